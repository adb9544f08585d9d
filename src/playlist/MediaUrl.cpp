/*
 * Tells URLs and file: URIs from plain paths by their spelling alone, and decodes a file: URI into
 * a local path. Nothing here touches the file system, so a result may name a file that doesn't
 * exist.
 */
#include "playlist/MediaUrl.h"

namespace zuvo {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
// Folds s but not prefix, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool hasFileScheme(std::string_view arg) {
    return startsWithNoCase(arg, "file:");
}

bool isUrl(std::string_view arg) {
    if (arg.empty() || !isAlpha(arg[0]))
        return false;
    size_t i = 1;
    while (i < arg.size() &&
           (isAlpha(arg[i]) || isDigit(arg[i]) || arg[i] == '+' || arg[i] == '-' || arg[i] == '.'))
        ++i;
    return arg.substr(i, 3) == "://";
}

std::optional<std::string> fileUriToPath(std::string_view uri) {
    if (!hasFileScheme(uri))
        return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // The length test is needed because the comparison covers a prefix: "localhost2" would
        // pass without it.
        if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest[0] != '/' || rest.find('#') != std::string_view::npos)
        return std::nullopt;
    std::string path;
    path.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must be inside the text: in "/a%4" the percent is at 2, and 2 + 2 reaches
        // the size 4.
        if (i + 2 >= rest.size())
            return std::nullopt;
        const int hi = hexValue(rest[i + 1]), lo = hexValue(rest[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        const char byte = static_cast<char>(hi * 16 + lo);
        // A decoded NUL would end the path early for C calls, and a decoded "/" would split one
        // name into two.
        if (byte == '\0' || byte == '/')
            return std::nullopt;
        path += byte;
        i += 2;
    }
    return path;
}

} // namespace zuvo
