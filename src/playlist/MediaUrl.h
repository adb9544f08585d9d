#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuvo {

// True for "scheme://..." with a scheme as URLs spell it.
bool isUrl(std::string_view arg);
// True when arg begins with "file:" in any case (a file: URI, well formed
// or not).
bool hasFileScheme(std::string_view arg);
// The local path a file: URI names ("file:///p", "file://localhost/p",
// "file:/p"), percent escapes decoded byte for byte. Nothing when it is no
// file: URI, names another host, or holds an escape that no path can take
// (a broken one, NUL, "/") or a fragment.
std::optional<std::string> fileUriToPath(std::string_view uri);

} // namespace zuvo
