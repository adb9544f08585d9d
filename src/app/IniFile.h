#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuvo {

// An INI text read and written with the semantics of the classic profile
// functions: section and key names match regardless of letter case, the
// first matching section and the first matching key in it win, blanks around
// names and values are ignored, and a value in a matching pair of double or
// single quotes loses them. A write replaces the value in place, appends a
// missing key at the end of its section and a missing section at the end of
// the text, and leaves every other line byte for byte as it was.
class IniFile {
public:
    // Loads a file; a missing or unreadable file gives an empty text.
    bool load(const std::string& path);
    void setText(std::string_view text);
    std::string text() const;
    // Writes the text to path, replacing the old file only once the new one
    // is complete. False on failure.
    bool save(const std::string& path) const;

    // The value of key in section, or fallback when either is missing.
    std::string get(std::string_view section, std::string_view key,
                    std::string_view fallback) const;
    // Sets key in section to value, so that get gives it back exactly (in
    // double quotes where it has blanks at either end or is itself quoted).
    // What cannot be stored is refused (false, nothing changed): a value
    // holding CR, LF or NUL, a key holding those or "=" or beginning with
    // "[", a section name holding those or "]".
    bool set(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Line {
        std::string text; // without its line end
        std::string eol;  // "\r\n", "\n" or "" for a last line without one
    };
    // Index of the first header line of section, or npos.
    size_t findSection(std::string_view section) const;
    // Index of the first line of key within the section starting at header,
    // or npos; end receives the index one past the section's last line.
    size_t findKey(size_t header, std::string_view key, size_t& end) const;

    std::vector<Line> m_lines;
};

} // namespace zuvo
