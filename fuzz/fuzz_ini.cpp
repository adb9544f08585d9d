// Feeds arbitrary bytes to the INI reader and writer, with section names,
// key names and values taken from the input too: the text must come back
// byte for byte, a value written must read back exactly, a write that cannot
// be stored must be refused and change nothing, the lines it did not own
// must stay as they were, and every other key must keep its value.
#include "app/IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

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

std::string trimmedLower(const std::string& s) {
    const char* blanks = " \t\v\f\r";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos)
        return {};
    std::string t = s.substr(b, s.find_last_not_of(blanks) - b + 1);
    for (char& c : t)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return t;
}

bool holdsAny(const std::string& s, const char* chars, size_t n) {
    return s.find_first_of(std::string(chars, n)) != std::string::npos;
}

// A name chosen from a few real ones or made of the input's bytes.
std::string name(FuzzedDataProvider& in, const std::vector<std::string>& real) {
    if (in.ConsumeBool())
        return real[in.ConsumeIntegralInRange<size_t>(0, real.size() - 1)];
    return in.ConsumeRandomLengthString(24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::vector<std::string> sections = {"Zuvo", "zuvo", " Zuvo ", "Other", "a b"};
    const std::vector<std::string> keys = {"Mute", "MUTE", "ListFolder", "LastList", "k"};
    const std::string section = name(in, sections);
    const std::string key = name(in, keys);
    const std::string otherSection = name(in, sections);
    const std::string otherKey = name(in, keys);
    const std::string value = in.ConsumeRandomLengthString(64);
    const std::string text = in.ConsumeRemainingBytesAsString();

    zuvo::IniFile ini;
    ini.setText(text);
    if (ini.text() != text)
        std::abort();
    const std::string otherBefore = ini.get(otherSection, otherKey, "\x01missing");

    // What no line can carry is refused, and the text stays.
    // (A key line beginning with "[" could read as a section header.)
    const bool storable = !holdsAny(value, "\r\n\0", 3) && !holdsAny(key, "\r\n\0=", 4) &&
                          !holdsAny(section, "\r\n\0]", 4) && trimmedLower(key)[0] != '[';
    const bool written = ini.set(section, key, value);
    if (!storable && written)
        std::abort();
    if (!written) {
        if (ini.text() != text)
            std::abort();
        return 0;
    }
    if (ini.get(section, key, "\x01missing") != value)
        std::abort();
    // Every other key keeps its value.
    const bool sameKey = trimmedLower(section) == trimmedLower(otherSection) &&
                         trimmedLower(key) == trimmedLower(otherKey);
    if (!sameKey && ini.get(otherSection, otherKey, "\x01missing") != otherBefore)
        std::abort();

    // The lines it did not own stay: one line replaced, or one inserted, or
    // a section of two lines appended.
    const std::vector<std::string> oldLines = lines(text), newLines = lines(ini.text());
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
    const std::string once = ini.text();
    ini.set(section, key, value);
    if (ini.text() != once)
        std::abort();
    return 0;
}
