/*
 * Keeps an INI text as a list of lines, each with its own line end, and answers reads and writes
 * by scanning that list afresh, so there is no index to keep in step. setText splits and text
 * joins, and what was not changed in between comes back byte for byte. get and set both go through
 * findSection and then findKey, so they agree on which line holds a key. Changes stay in memory
 * until save.
 */
#include "app/IniFile.h"

#include "platform/posix/FileSystem.h"

namespace zuvo {

namespace {

// LF is not listed because setText has already split on it; a CR that no LF follows stays inside
// its line.
constexpr std::string_view kBlanks = " \t\v\f\r";

// The result points into s, so it must not outlive the text behind s.
std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Only A to Z are folded, whatever the locale; bytes from 0x80 up must match exactly.
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The section name of a header line "[name]", or false when it is none.
bool sectionName(std::string_view line, std::string_view& name) {
    std::string_view t = trim(line);
    if (t.empty() || t.front() != '[')
        return false;
    // The last "]" closes the name and what follows it is ignored: "[a]b] x" gives "a]b".
    size_t close = t.rfind(']');
    if (close == std::string_view::npos || close == 0)
        return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

// The key name of a line "key=value", or false when it holds no "=".
bool keyName(std::string_view line, std::string_view& name, std::string_view& value) {
    // The first "=" splits the line, so "a=b=c" gives the name "a" and the value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    name = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return true;
}

// The value as written, so that it reads back exactly: one with blanks at
// either end, or already in a pair of quotes, goes in double quotes (a read
// trims the blanks and then takes off one pair of quotes).
std::string storedValue(std::string_view value) {
    // 'a' in single quotes is stored as "'a'", and get then takes off the outer pair only. A lone
    // quote character needs no wrapping, as get strips nothing from a value shorter than two.
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    if (trim(value) == value && !quoted)
        return std::string(value);
    return "\"" + std::string(value) + "\"";
}

} // namespace

bool IniFile::load(const std::string& path) {
    std::string data;
    bool ok = fs::readFile(path, data);
    setText(ok ? data : std::string());
    return ok;
}

void IniFile::setText(std::string_view text) {
    m_lines.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        Line line;
        if (nl == std::string_view::npos) {
            line.text = text.substr(pos);
            pos = text.size();
        } else {
            size_t end = nl;
            // The test against pos comes first because an LF at the very start of the text has no
            // byte before it.
            if (end > pos && text[end - 1] == '\r') {
                --end;
                line.eol = "\r\n";
            } else {
                line.eol = "\n";
            }
            line.text = text.substr(pos, end - pos);
            // A text that ends in LF leaves the loop here with no empty line added, so only the
            // last line can have an empty eol.
            pos = nl + 1;
        }
        m_lines.push_back(std::move(line));
    }
}

std::string IniFile::text() const {
    std::string out;
    size_t size = 0;
    for (const Line& l : m_lines)
        size += l.text.size() + l.eol.size();
    out.reserve(size);
    for (const Line& l : m_lines) {
        out += l.text;
        out += l.eol;
    }
    return out;
}

bool IniFile::save(const std::string& path) const {
    return fs::replaceFile(path, text());
}

size_t IniFile::findSection(std::string_view section) const {
    std::string_view wanted = trim(section);
    std::string_view name;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (sectionName(m_lines[i].text, name) && sameName(name, wanted))
            return i;
    return std::string::npos;
}

size_t IniFile::findKey(size_t header, std::string_view key, size_t& end) const {
    std::string_view wanted = trim(key);
    size_t found = std::string::npos;
    std::string_view name, value;
    size_t i = header + 1;
    // The scan goes on after a match because the caller needs end in either case; for a section
    // without lines end is header + 1.
    for (; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i].text, name))
            break;
        if (found == std::string::npos && keyName(m_lines[i].text, name, value) &&
            sameName(name, wanted))
            found = i;
    }
    end = i;
    return found;
}

std::string IniFile::get(std::string_view section, std::string_view key,
                         std::string_view fallback) const {
    size_t header = findSection(section);
    if (header == std::string::npos)
        return std::string(fallback);
    size_t end;
    size_t at = findKey(header, key, end);
    if (at == std::string::npos)
        return std::string(fallback);
    std::string_view name, value;
    // Cannot fail here, since findKey matched this line through the same split.
    keyName(m_lines[at].text, name, value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

bool IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    // The length is passed because the set holds a NUL, at which a plain literal would end. A line
    // break in a value would turn its rest into a line of its own on the next load.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return false;
    // A key "a=b" would read back as key "a", as the first "=" splits the line.
    if (key.find_first_of(std::string_view("\r\n\0=", 4)) != std::string_view::npos ||
        section.find_first_of(std::string_view("\r\n\0]", 4)) != std::string_view::npos)
        return false;
    // A key line that begins with "[" may read as a section header.
    if (trim(key).substr(0, 1) == "[")
        return false;
    // value is a view, so the quoted text needs an owner that lives until the function returns.
    const std::string stored = storedValue(value);
    value = stored;

    // Gives a last line without a line end one before another line follows it; otherwise text
    // would run the two together.
    auto endLine = [this](size_t i) {
        if (m_lines[i].eol.empty())
            m_lines[i].eol = "\r\n";
    };
    size_t header = findSection(section);
    if (header == std::string::npos) {
        if (!m_lines.empty())
            endLine(m_lines.size() - 1);
        m_lines.push_back({"[" + std::string(trim(section)) + "]", "\r\n"});
        m_lines.push_back({std::string(trim(key)) + "=" + std::string(value), "\r\n"});
        return true;
    }
    size_t end;
    size_t at = findKey(header, key, end);
    if (at != std::string::npos) {
        std::string_view name, old;
        keyName(m_lines[at].text, name, old);
        // The right side is built in full before the assignment, which matters because name points
        // into the text being replaced. The key keeps its spelling from the file and the line its
        // eol, but blanks around the name and old quotes go.
        m_lines[at].text = std::string(name) + "=" + std::string(value);
        return true;
    }
    // After the section's last line that is not blank, so that blank lines
    // before the next section stay where they are.
    size_t last = end - 1;
    // With "[A]", "x=1", "", "[B]" and header 0, end is 3, last goes from 2 down to 1, and the new
    // key lands at index 2, ahead of the blank line. Stopping at header covers a section that
    // holds only blanks.
    while (last > header && trim(m_lines[last].text).empty())
        --last;
    endLine(last);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                   Line{std::string(trim(key)) + "=" + std::string(value), "\r\n"});
    return true;
}

} // namespace zuvo
