#pragma once

#include <string>

namespace zuvo {

class ClassStore;

// The two registry string operations, the only calls into the class store.
// Only default values (value name "") are kept by the store: a named value
// reads as "" and cannot be written.

// The value's text, or "" when the key or the value cannot be read.
std::string RegGetString(ClassStore& root, const std::string& subkey, const std::string& valueName);
// True when the key was created or opened and the value written.
bool RegSetString(ClassStore& root, const std::string& subkey, const std::string& valueName,
                  const std::string& data);

} // namespace zuvo
