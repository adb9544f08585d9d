/*
 * Turns the files of the application state into text, one path per line, stores it under a name in
 * the list folder and reads it back. Saving settles name and folder, checks the target and then
 * hands the whole text to a single replace call. Loading clears the current entries and keeps the
 * lines that name existing files. Both fill an empty name with the default and record the name in
 * the state, loading once the file is found.
 */
#include "playlist/ListFiles.h"

#include "app/AppState.h"
#include "platform/posix/FileSystem.h"
#include "platform/posix/FileTests.h"
#include "playlist/colFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace zuvo {

namespace {

const char* const kDefaultList = "default.zvl";

// A path that holds a line end or NUL cannot be stored on one line.
bool storable(const std::string& path) {
    // strlen stops at the first NUL, so it equals n when none is inside: "ab", NUL, "c" has size 4
    // but strlen 2.
    const char* p = path.data();
    const size_t n = path.size();
    return n > 0 && std::memchr(p, '\n', n) == nullptr && std::memchr(p, '\r', n) == nullptr &&
           std::strlen(p) == n;
}

// Appends the lines that name existing files, in their order. The files are
// tested all at once, spread over the cores: a long list is mostly waiting on
// the file system.
void addExisting(colFiles& files, const std::vector<std::string>& lines) {
    const std::vector<unsigned char> exists = fs::fileexistsEach(lines);
    files.Reserve(static_cast<size_t>(std::count(exists.begin(), exists.end(), 1)));
    for (size_t i = 0; i < lines.size(); ++i)
        if (exists[i])
            files.Add(lines[i], -1);
}

} // namespace

std::string FormatList(const AppState& state) {
    std::string out;
    const colFiles* filesIfAny = state.FilesIfAny();
    if (!filesIfAny)
        return out;
    const colFiles& files = *filesIfAny;
    size_t size = 0;
    // The 2 is the CR LF after each path. Entries skipped below are counted too, so the sum is an
    // upper bound.
    for (const clsFile& f : files)
        size += f.sFile.size() + 2;
    out.reserve(size);
    for (const clsFile& f : files) {
        if (!storable(f.sFile))
            continue;
        out += f.sFile;
        out += "\r\n";
    }
    return out;
}

void SaveList(AppState& state, std::string& name) {
    TrySaveList(state, name, nullptr);
}

bool TrySaveList(AppState& state, std::string& name, int* error) {
    // A code of 0 becomes EIO, so a failure can't be read as the 0 that reports success.
    auto fail = [error](int code) {
        if (error)
            *error = code != 0 ? code : EIO;
        return false;
    };
    if (name.empty())
        name = kDefaultList;
    state.sLastList = name;
    if (state.sListFolder.empty())
        state.sListFolder = state.Paths().appFolder + "/List";
    // Cleared so that a value left by an earlier call isn't reported as the cause of this failure.
    errno = 0;
    if (!fs::folderexists(state.sListFolder) && !MakeFolders(state.sListFolder))
        return fail(errno);
    const std::string path = state.sListFolder + "/" + name;
    if (fs::folderexists(path))
        return fail(EISDIR);
    if (fs::fileexists(path) && fs::isReadOnly(path))
        return fail(EACCES);
    errno = 0;
    if (!fs::replaceFile(path, FormatList(state)))
        return fail(errno);
    if (error)
        *error = 0;
    return true;
}

void LoadList(AppState& state, std::string& name) {
    if (name.empty())
        name = kDefaultList;
    const std::string path = fs::GetAbsolutePathName(state.sListFolder + "/" + name);
    if (!fs::fileexists(path))
        return;
    state.sLastList = name;
    colFiles& files = state.Files();
    // Cleared before the read: when the read fails, the list stays empty.
    files.Clear();

    std::string data;
    if (!fs::readFile(path, data))
        return;
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(std::count(data.begin(), data.end(), '\n')) + 1);

    // Lines end at CR LF, LF or a lone CR.
    size_t pos = 0;
    const size_t n = data.size();
    while (pos < n) {
        size_t end = data.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = n;
        lines.emplace_back(data, pos, end - pos);
        pos = end + 1;
        // CR LF counts as one line end. In "a\r\nb" the CR is at 1, pos becomes 2, and the LF
        // there moves it to 3, where "b" starts.
        if (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n')
            ++pos;
    }
    addExisting(files, lines);
}

// Makes each missing level from the top down: "/a/b" tests "/a", then "/a/b". It stops at the
// first failure, and levels already made stay.
bool MakeFolders(const std::string& path) {
    std::string acc;
    size_t start = 0;
    bool first = true;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string piece =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (first && piece.empty() && slash == 0) {
            // A path from the root: the root exists, like a drive.
        } else {
            acc = (first && acc.empty()) ? piece : acc + "/" + piece;
            if (!fs::folderexists(acc) && !fs::makeFolder(acc))
                return false;
        }
        first = false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

} // namespace zuvo
