// Feeds arbitrary bytes to the INI reader and writer: the text must come back
// byte for byte, a value just written must read back, and the lines it did
// not own must stay as they were.
#include "app/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The line texts, without their ends, as the writer sees them.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(pos, end - pos);
        if (nl != std::string::npos && !line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    // The first bytes choose the section, the key and the value to write.
    const std::string sections[] = {"Zuvo", "zuvo", "Other", "a b", ""};
    const std::string keys[] = {"Mute", "MUTE", "ListFolder", "k", "x1"};
    const std::string section = sections[data[0] % 5];
    const std::string key = keys[data[1] % 5];
    const std::string value = "v" + std::to_string(data[2]) + "/x y";
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

    zuvo::IniFile ini;
    ini.SetText(text);
    if (ini.Text() != text)
        std::abort();
    (void)ini.Get(section, key, "0");

    if (!ini.Set(section, key, value))
        std::abort();
    if (ini.Get(section, key, "0") != value)
        std::abort();
    // The lines it did not own stay: one line replaced, or one inserted, or
    // a section of two lines appended.
    const std::vector<std::string> oldLines = lines(text), newLines = lines(ini.Text());
    size_t differ = 0;
    if (newLines.size() == oldLines.size()) {
        for (size_t i = 0; i < oldLines.size(); ++i)
            differ += oldLines[i] != newLines[i];
        if (differ > 1)
            std::abort();
    } else if (newLines.size() == oldLines.size() + 1) {
        size_t i = 0;
        while (i < oldLines.size() && oldLines[i] == newLines[i])
            ++i;
        for (; i < oldLines.size(); ++i)
            if (oldLines[i] != newLines[i + 1])
                std::abort();
    } else if (newLines.size() == oldLines.size() + 2) {
        for (size_t i = 0; i < oldLines.size(); ++i)
            if (oldLines[i] != newLines[i])
                std::abort();
    } else {
        std::abort();
    }
    // Writing the same value again changes nothing.
    const std::string once = ini.Text();
    ini.Set(section, key, value);
    if (ini.Text() != once)
        std::abort();
    return 0;
}
