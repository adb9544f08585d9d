#pragma once

#include "app/Options.h"

#include <string>

namespace zuvo {

class AppState;

// Section "Zuvo" of Zuvo.ini: read at start-up, written once at exit.

// One value, "0" when the file, the section or the key is missing; cut at a
// NUL byte and to 143 bytes, the size of the classic profile buffer.
std::string GetIniString(const std::string& section, const std::string& key,
                         const std::string& file);
// GetIniString for section "Zuvo" of the application's settings file.
std::string ReadIniValue(const AppState& state, const std::string& key);
// A flag's text as a truth value: "True"/"False" in any letter case, or a
// number (0 false, any other true). Any other text reads as false.
bool iniFlag(const std::string& text);
// The text a flag is written as.
const char* iniFlagText(bool value);
// The six options, read in the order the control panel reads them.
Options readOptions(const AppState& state);
// Writes the eight keys in their fixed order. An empty sListFolder becomes
// the application's folder first.
void SaveSettings(AppState& state, const Options& options);

} // namespace zuvo
