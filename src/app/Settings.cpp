/*
 * Turns the settings section of the INI file into values and option flags, and writes them back.
 * The read functions load the file anew on each call, so nothing is cached between them.
 * SaveSettings also starts from the file as it is now, changes just its own keys and writes the
 * whole text, which keeps foreign lines and sections.
 */
#include "app/Settings.h"

#include "app/AppState.h"
#include "app/IniFile.h"
#include "platform/posix/FileSystem.h"

#include <cstdlib>

namespace zuvo {

namespace {

const char* const kSection = "Zuvo";
// Applied when reading; SaveSettings writes values at full length.
constexpr size_t kValueLimit = 143;

// b must be in lower case, since only a is folded.
bool sameWord(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i])
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

} // namespace

std::string GetIniString(const std::string& section, const std::string& key,
                         const std::string& file) {
    IniFile ini;
    ini.load(file);
    // The fallback "0" also marks a missing key: Main tests for it, and iniFlag reads it as false.
    std::string value = ini.get(section, key, "0");
    size_t nul = value.find('\0');
    if (nul != std::string::npos)
        value.resize(nul);
    if (value.size() > kValueLimit)
        value.resize(kValueLimit);
    return value;
}

std::string ReadIniValue(const AppState& state, const std::string& key) {
    return GetIniString(kSection, key, state.paths().iniPath);
}

bool iniFlag(const std::string& textIn) {
    std::string text = textIn;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    size_t b = text.find_first_not_of(" \t");
    text = b == std::string::npos ? std::string() : text.substr(b);
    if (sameWord(text, "true"))
        return true;
    if (sameWord(text, "false") || text.empty())
        return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    double number = std::strtod(begin, &end);
    // The number must take up the whole text: "2" and "-0.5" are true, "1x" is false.
    if (end == begin || *end != '\0')
        return false;
    return number != 0.0;
}

const char* iniFlagText(bool value) {
    return value ? "True" : "False";
}

Options readOptions(const AppState& state) {
    IniFile ini;
    ini.load(state.paths().iniPath);
    // One load serves all the flags, where ReadIniValue would load the file for each key.
    auto flag = [&ini](const char* key) {
        std::string v = ini.get(kSection, key, "0");
        if (v.size() > kValueLimit)
            v.resize(kValueLimit);
        return iniFlag(v);
    };
    Options o;
    for (const OptionEntry& option : kOptionTable)
        o.*option.field = flag(option.key);
    return o;
}

void SaveSettings(AppState& state, const Options& options) {
    // Changes the state itself, not just the value written.
    if (state.sListFolder.empty())
        state.sListFolder = state.paths().appFolder;

    const std::string& path = state.paths().iniPath;
    IniFile ini;
    ini.load(path);
    // Each write stands alone: one that cannot be made leaves its old line.
    // A new file holds the keys in the order written: the two list keys
    // stand between the options, after Mute.
    for (const OptionEntry& option : kOptionTable) {
        ini.set(kSection, option.key, iniFlagText(options.*option.field));
        if (option.field == &Options::Mute) {
            ini.set(kSection, "ListFolder", state.sListFolder);
            ini.set(kSection, "LastList", state.sLastList);
        }
    }

    // Replacing the file needs its folder, which may not exist before the first save.
    const std::string folder = fs::folderOf(path);
    if (!folder.empty() && !fs::folderexists(folder))
        fs::MakeFolders(folder);
    ini.save(path);
}

} // namespace zuvo
