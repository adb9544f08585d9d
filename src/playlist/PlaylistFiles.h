#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuvo {

// Other players' playlist files (M3U and M3U8, PLS, XSPF), read by Zuvo
// itself when they are given as entries: each stands for its own entries, in
// order, so one entry handed to the player is always one medium.

// True when path names a regular file (links followed) whose extension is
// .m3u, .m3u8, .pls or .xspf in any letter case. A folder is never one.
bool isPlaylistFile(const std::string& path);

// The entries of a playlist file's text, in order. Relative entries are
// taken against folder (the playlist file's own), file: URIs become their
// local paths and other URLs stay as they stand; entries that name nothing
// (a broken file: URI) are left out.
std::vector<std::string> parseM3u(std::string_view text, const std::string& folder);
std::vector<std::string> parsePls(std::string_view text, const std::string& folder);
// XSPF is XML: the first location of each track, in track order. Reading
// stops at the first fault in the XML; the tracks before it are kept.
std::vector<std::string> parseXspf(std::string_view text, const std::string& folder);

// Each path in order, a playlist file replaced by its entries. A playlist
// named inside one is read too, a few levels deep; one that names itself,
// directly or through others, is left out there. A playlist file that cannot
// be read stays one entry, like any other file.
std::vector<std::string> expandPlaylistFiles(const std::vector<std::string>& paths);

} // namespace zuvo
