/*
 * Replaces playlist files among the given paths by the entries they list. The extension picks one
 * of three parsers; each works on text already in memory and resolves its entries against the
 * playlist's folder into absolute paths or URLs. The expansion reads a file, parses it and calls
 * itself for entries that are playlist files too, while a chain of the files being expanded stops
 * loops. Entries that can't be resolved are dropped one by one, but a fault in the XML ends the
 * reading of that text.
 */
#include "playlist/PlaylistFiles.h"

#include "platform/posix/FileSystem.h"
#include "playlist/MediaUrl.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvo {

namespace {

// Far above any real playlist (30,000 entries are about 3 MB); a larger
// file is not read, so a link to a huge file cannot fill the memory.
constexpr off_t kMaxPlaylistBytes = 64 << 20;
// Counted from 0 for a file given directly: playlists at depths 0 to 3 are expanded, and a
// readable one at depth 4 adds nothing.
constexpr int kMaxNesting = 4;

enum class Kind { None, M3u, Pls, Xspf };

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// A dot before the last slash belongs to a folder name: "/a.m3u/song" has no extension and gives
// None.
Kind kindOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return Kind::None;
    const std::string_view ext = std::string_view(path).substr(dot + 1);
    if (equalNoCase(ext, "m3u") || equalNoCase(ext, "m3u8"))
        return Kind::M3u;
    if (equalNoCase(ext, "pls"))
        return Kind::Pls;
    if (equalNoCase(ext, "xspf"))
        return Kind::Xspf;
    return Kind::None;
}

// Reads a regular file whole; never blocks on a FIFO or a device.
bool readPlaylist(const std::string& path, std::string& out) {
    out.clear();
    const int fd = fs::openRegularFile(path);
    if (fd < 0)
        return false;
    struct stat st;
    // The size is taken from the open descriptor, so it belongs to the very file read below, even
    // if the path is changed meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && st.st_size <= kMaxPlaylistBytes;
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        // One read may return less than asked, so the loop goes on until the measured size or the
        // end of the file. EINTR means a signal came before any data, and the call is repeated.
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        // Cuts off the zero bytes that resize put in and no read filled, as when the file has
        // shrunk since fstat.
        out.resize(got);
    }
    ::close(fd);
    return ok;
}

// Returns a view into s, so the text behind s must outlive the result. Text of nothing but spaces
// gives an empty view.
std::string_view trim(std::string_view s) {
    const char* const space = " \t\r\n\f\v";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Without this, the mark would stick to the first line, and a leading "#" or "[" would no longer
// be its first character.
std::string_view withoutBom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

// Calls take(line) for each line; lines end at CR LF, LF or a lone CR.
template <typename F> void forEachLine(std::string_view text, F take) {
    // The lines are views into text. Blank lines are passed on as empty views, but a line end at
    // the very end of the text adds no further line.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        take(text.substr(pos, end - pos));
        pos = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++pos;
    }
}

bool isFileUri(std::string_view entry) {
    return entry.size() >= 5 && equalNoCase(entry.substr(0, 5), "file:");
}

// A plain path or a URL, as M3U and PLS entries are written.
std::optional<std::string> resolvePath(std::string_view entry, const std::string& folder) {
    // A NUL is refused because C file calls would take the path to end there.
    if (entry.empty() || entry.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (isFileUri(entry))
        return fileUriToPath(entry);
    if (isUrl(entry))
        return std::string(entry);
    if (entry.front() == '/')
        return fs::GetAbsolutePathName(std::string(entry));
    return fs::GetAbsolutePathName(folder + "/" + std::string(entry));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// A URI reference without a scheme, as XSPF locations are: its escapes are
// decoded before it is taken against the folder.
std::optional<std::string> resolveReference(std::string_view ref, const std::string& folder) {
    if (isFileUri(ref) || isUrl(ref))
        return resolvePath(ref, folder);
    // Cut before the escapes are decoded, so that "%3F" and "%23" can still put a real "?" or "#"
    // into a file name.
    const size_t cut = ref.find_first_of("?#");
    if (cut != std::string_view::npos)
        ref = ref.substr(0, cut);
    std::string path;
    for (size_t i = 0; i < ref.size(); ++i) {
        if (ref[i] != '%') {
            path += ref[i];
            continue;
        }
        const int hi = i + 2 < ref.size() ? hexValue(ref[i + 1]) : -1;
        // lo is looked at only when hi is valid, so the one test of lo below covers a short escape
        // as well as a bad first or second digit.
        const int lo = hi >= 0 ? hexValue(ref[i + 2]) : -1;
        if (lo < 0)
            return std::nullopt;
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // The decoded path goes through the same checks as a plain entry, so an empty one or one with
    // a decoded NUL is refused there.
    return resolvePath(path, folder);
}

// ---------------------------------------------------------------------------
// A small XML reader: enough of XML to find elements and their text safely.

void appendUtf8(std::string& out, unsigned long cp) {
    // The lead byte tells the length, and each later byte carries six bits. 0x20AC takes the third
    // branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC. The last branch relies on the
    // caller keeping cp at or below 0x10FFFF.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Character data with its references decoded; false on a broken reference.
bool appendText(std::string& out, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        out.append(
            text.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
        if (amp == std::string_view::npos)
            return true;
        const size_t semi = text.find(';', amp);
        if (semi == std::string_view::npos)
            return false;
        const std::string_view name = text.substr(amp + 1, semi - amp - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            // Only a lower case "x" marks hexadecimal. "&#X41;" is read as decimal and refused
            // because of its "X".
            const bool hex = name[1] == 'x';
            const std::string digits(name.substr(hex ? 2 : 1));
            // Eight digits at most keep strtoul in range even where unsigned long has 32 bits: the
            // largest value is FFFFFFFF.
            if (digits.empty() || digits.size() > 8 ||
                digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                    std::string::npos)
                return false;
            const unsigned long cp = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
            // Zero, values past the end of Unicode and the surrogate range name no character that
            // UTF-8 may hold.
            if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            appendUtf8(out, cp);
        } else {
            // Names beyond the five built into XML are not known here, so "&nbsp;" counts as
            // broken.
            return false;
        }
        i = semi + 1;
    }
    return true;
}

// Drops a namespace prefix, so "x:track" is matched as "track" whatever the prefix stands for.
std::string_view localName(std::string_view qname) {
    const size_t colon = qname.rfind(':');
    return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

// NUL needs its own test, as the string_view made from the literal ends before the terminating
// NUL.
bool isNameChar(char c) {
    return c != '\0' && std::string_view(" \t\r\n/>=\"'<").find(c) == std::string_view::npos;
}

// The end of a start or end tag that begins at pos ('<'), past its '>'; npos
// when the tag is broken. Quoted attribute values may hold '>'.
size_t tagEnd(std::string_view text, size_t pos) {
    for (size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            // Jumps to the matching quote of the same kind, so the ">" in title="a>b" doesn't end
            // the tag.
            const size_t close = text.find(c, i + 1);
            if (close == std::string_view::npos)
                return std::string_view::npos;
            i = close;
        } else if (c == '<') {
            return std::string_view::npos;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

} // namespace

bool isPlaylistFile(const std::string& path) {
    // The name is tested first, so the file system is asked only about paths with a playlist
    // extension.
    return kindOf(path) != Kind::None && fs::isRegularFile(path);
}

std::vector<std::string> parseM3u(std::string_view text, const std::string& folder) {
    std::vector<std::string> out;
    forEachLine(withoutBom(text), [&](std::string_view line) {
        line = trim(line);
        // Lines that start with "#" are comments or directives such as #EXTINF and name no medium.
        if (line.empty() || line.front() == '#')
            return;
        if (auto entry = resolvePath(line, folder))
            out.push_back(std::move(*entry));
    });
    return out;
}

std::vector<std::string> parsePls(std::string_view text, const std::string& folder) {
    // FileN=path in the [playlist] section, taken in the order of N.
    std::vector<std::pair<unsigned long, std::string>> numbered;
    bool inPlaylist = true; // keys before any section header count too
    forEachLine(withoutBom(text), [&](std::string_view line) {
        line = trim(line);
        if (line.empty())
            return;
        if (line.front() == '[') {
            // The test for "]" also guards the substr: a line of just "[" fails it, so size() - 2
            // is never taken from a length of 1.
            inPlaylist = line.back() == ']' &&
                         equalNoCase(trim(line.substr(1, line.size() - 2)), "playlist");
            return;
        }
        const size_t eq = line.find('=');
        if (!inPlaylist || eq == std::string_view::npos)
            return;
        const std::string_view key = trim(line.substr(0, eq));
        // Five characters are the least that hold "file" and one digit.
        if (key.size() < 5 || !equalNoCase(key.substr(0, 4), "file"))
            return;
        const std::string_view digits = key.substr(4);
        // At most nine digits, so the number fits an unsigned long of 32 bits. A key such as
        // "Filename" is left out here.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return;
        if (auto entry = resolvePath(trim(line.substr(eq + 1)), folder))
            numbered.emplace_back(std::strtoul(std::string(digits).c_str(), nullptr, 10),
                                  std::move(*entry));
    });
    // Compares numbers, so File10 comes after File2. The sort is stable, and entries with the same
    // number keep the order of their lines.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    out.reserve(numbered.size());
    for (auto& [n, entry] : numbered)
        out.push_back(std::move(entry));
    return out;
}

// Walks the markup once, keeping the open elements on a stack. Text is collected while a location
// is open and resolved at its end tag. Any fault returns what has been gathered so far.
std::vector<std::string> parseXspf(std::string_view text, const std::string& folder) {
    std::vector<std::string> out;
    text = withoutBom(text);
    std::vector<std::string> open; // local names of the open elements
    std::string location;          // text of the location being read
    bool trackHasEntry = false;
    // The whole path must match, so a location directly under the playlist, or deeper inside a
    // track, is ignored.
    auto inLocation = [&] {
        return open.size() == 4 && open[0] == "playlist" && open[1] == "trackList" &&
               open[2] == "track" && open[3] == "location";
    };

    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '<') {
            const size_t lt = text.find('<', pos);
            const std::string_view chars =
                text.substr(pos, lt == std::string_view::npos ? std::string_view::npos : lt - pos);
            // References are checked only inside a location. A broken one in a title, say, doesn't
            // stop the reading.
            if (inLocation() && !appendText(location, chars))
                return out;
            if (lt == std::string_view::npos)
                break;
            pos = lt;
            continue;
        }
        const std::string_view rest = text.substr(pos);
        if (rest.substr(0, 4) == "<!--") {
            const size_t end = text.find("-->", pos + 4);
            if (end == std::string_view::npos)
                return out;
            pos = end + 3;
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            const size_t end = text.find("]]>", pos + 9);
            if (end == std::string_view::npos)
                return out;
            // Taken as it stands: "&amp;" in a CDATA section remains five characters. Appending
            // joins it to text before and after it in the same location.
            if (inLocation())
                location.append(text.substr(pos + 9, end - pos - 9));
            pos = end + 3;
        } else if (rest.substr(0, 2) == "<?") {
            const size_t end = text.find("?>", pos + 2);
            if (end == std::string_view::npos)
                return out;
            pos = end + 2;
        } else if (rest.substr(0, 2) == "<!") {
            // A document type declaration, with or without an internal subset.
            const size_t bracket = text.find('[', pos);
            size_t end = text.find('>', pos);
            // When "[" comes before the first ">", that ">" may end a declaration inside the
            // subset, so the end is sought at "]>" instead. With no bracket, npos is the largest
            // value and the test is false.
            if (bracket < end) {
                end = text.find("]>", bracket);
                if (end != std::string_view::npos)
                    ++end;
            }
            if (end == std::string_view::npos)
                return out;
            pos = end + 1;
        } else {
            const size_t end = tagEnd(text, pos);
            if (end == std::string_view::npos)
                return out;
            const bool closing = rest.size() > 1 && rest[1] == '/';
            // end lies just past the ">", so end - 2 is the character before it: the "/" of
            // "<track/>".
            const bool empty = !closing && text[end - 2] == '/';
            size_t n = pos + (closing ? 2 : 1);
            const size_t nameStart = n;
            while (n < end && isNameChar(text[n]))
                ++n;
            const std::string_view name = localName(text.substr(nameStart, n - nameStart));
            if (name.empty())
                return out;
            if (closing) {
                // End tags must close the innermost open element. Local names are compared, so a
                // differing prefix goes unnoticed.
                if (open.empty() || open.back() != name)
                    return out;
                // Must run before pop_back, since inLocation needs the closing element still on
                // the stack.
                if (inLocation()) {
                    // The flag is set by the first location that resolves, so when one is refused,
                    // a later one in the same track can still supply the entry.
                    if (!trackHasEntry) {
                        if (auto entry = resolveReference(trim(location), folder)) {
                            out.push_back(std::move(*entry));
                            trackHasEntry = true;
                        }
                    }
                    location.clear();
                }
                open.pop_back();
            } else if (!empty) {
                open.emplace_back(name);
                // The new element is already counted, so 3 means a track directly inside the list,
                // and each one starts without an entry.
                if (open.size() == 3 && name == "track")
                    trackHasEntry = false;
            }
            pos = end;
        }
    }
    return out;
}

namespace {

// chain holds the playlists being expanded at this moment, outermost first, and out collects the
// result in order. Each call leaves chain as it found it.
void expandInto(const std::string& path, int depth, std::vector<std::string>& chain,
                std::vector<std::string>& out) {
    const Kind kind = kindOf(path);
    std::string text;
    // Comes before the depth and loop tests, so a playlist that can't be read stays an entry at
    // any depth.
    if (kind == Kind::None || !readPlaylist(path, text)) {
        out.push_back(path);
        return;
    }
    char real[PATH_MAX];
    // The resolved path is the key, so a link or another spelling of the same file is still
    // recognised as a loop. If it can't be resolved, path itself serves.
    const std::string key = ::realpath(path.c_str(), real) ? std::string(real) : path;
    if (depth >= kMaxNesting || std::find(chain.begin(), chain.end(), key) != chain.end())
        return;
    const std::string folder = fs::folderOf(fs::GetAbsolutePathName(path));
    const std::vector<std::string> entries = kind == Kind::M3u   ? parseM3u(text, folder)
                                             : kind == Kind::Pls ? parsePls(text, folder)
                                                                 : parseXspf(text, folder);
    chain.push_back(key);
    for (const std::string& entry : entries) {
        // The extension alone isn't enough: a stream URL ending in ".m3u8" has one too, and the
        // file test lets it through as an ordinary entry.
        if (kindOf(entry) != Kind::None && fs::isRegularFile(entry))
            expandInto(entry, depth + 1, chain, out);
        else
            out.push_back(entry);
    }
    // Taken off again so that the same playlist may be listed twice side by side; only nesting
    // within itself is refused.
    chain.pop_back();
}

} // namespace

std::vector<std::string> expandPlaylistFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    // Empty again after each path, so a playlist given twice is expanded twice.
    std::vector<std::string> chain;
    for (const std::string& path : paths) {
        if (isPlaylistFile(path))
            expandInto(path, 0, chain, out);
        else
            out.push_back(path);
    }
    return out;
}

} // namespace zuvo
