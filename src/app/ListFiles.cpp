#include "app/ListFiles.h"

#include "app/AppState.h"
#include "platform/posix/FileSystem.h"
#include "platform/posix/FileTests.h"
#include "playlist/colFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace zuvo {

namespace {

const char* const kDefaultList = "default.zvl";

// A path that holds a line end or NUL cannot be stored on one line.
bool storable(const std::string& path) {
    const char* p = path.data();
    const size_t n = path.size();
    return n > 0 && std::memchr(p, '\n', n) == nullptr && std::memchr(p, '\r', n) == nullptr &&
           std::strlen(p) == n;
}

// Appends the lines that name existing files, in their order. The files are
// tested all at once, spread over the cores: a long list is mostly waiting on
// the file system.
void addExisting(colFiles& files, std::vector<std::string>& lines) {
    const std::vector<unsigned char> exists = fs::fileexistsEach(lines);
    files.reserve(static_cast<size_t>(std::count(exists.begin(), exists.end(), 1)));
    // The lines are not needed afterwards: each path moves into its entry.
    for (size_t i = 0; i < lines.size(); ++i)
        if (exists[i])
            files.Add(std::move(lines[i]), -1);
}

} // namespace

std::string formatList(const AppState& state) {
    std::string out;
    const colFiles* filesIfAny = state.filesIfAny();
    if (!filesIfAny)
        return out;
    const colFiles& files = *filesIfAny;
    size_t size = 0;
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
    trySaveList(state, name, nullptr);
}

bool trySaveList(AppState& state, std::string& name, int* error) {
    auto fail = [error](int code) {
        if (error)
            *error = code != 0 ? code : EIO;
        return false;
    };
    if (name.empty())
        name = kDefaultList;
    state.sLastList = name;
    if (state.sListFolder.empty())
        state.sListFolder = state.paths().appFolder + "/List";
    errno = 0;
    if (!fs::folderexists(state.sListFolder) && !fs::MakeFolders(state.sListFolder))
        return fail(errno);
    const std::string path = state.sListFolder + "/" + name;
    if (fs::folderexists(path))
        return fail(EISDIR);
    if (fs::fileexists(path) && fs::isReadOnly(path))
        return fail(EACCES);
    errno = 0;
    if (!fs::replaceFile(path, formatList(state)))
        return fail(errno);
    if (error)
        *error = 0;
    return true;
}

bool readListLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    const int fd = fs::openRegularFile(path);
    if (fd < 0)
        return false;
    std::string line;
    bool tooLong = false; // the current line passed PATH_MAX and is dropped
    bool afterCr = false; // the last line ended at a CR, whose LF may follow
    auto endLine = [&] {
        if (!tooLong && !line.empty())
            lines.push_back(line);
        line.clear();
        tooLong = false;
    };
    std::vector<char> buf(65536);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        std::string_view chunk(buf.data(), static_cast<size_t>(n));
        if (afterCr && chunk.front() == '\n')
            chunk.remove_prefix(1);
        afterCr = false;
        while (!chunk.empty()) {
            // The first line end: an LF, or a CR before it.
            const void* lf = std::memchr(chunk.data(), '\n', chunk.size());
            const size_t limit =
                lf ? static_cast<size_t>(static_cast<const char*>(lf) - chunk.data())
                   : chunk.size();
            const void* cr = std::memchr(chunk.data(), '\r', limit);
            const size_t end = cr ? static_cast<size_t>(static_cast<const char*>(cr) - chunk.data())
                               : lf ? limit
                                    : std::string_view::npos;
            const std::string_view part = chunk.substr(0, end);
            if (!tooLong) {
                if (line.size() + part.size() > PATH_MAX) {
                    tooLong = true;
                    line.clear();
                    line.shrink_to_fit();
                } else {
                    line.append(part);
                }
            }
            if (end == std::string_view::npos)
                break;
            endLine();
            // Lines end at CR LF, LF or a lone CR.
            if (chunk[end] == '\r') {
                if (end + 1 == chunk.size())
                    afterCr = true;
                else if (chunk[end + 1] == '\n')
                    chunk.remove_prefix(1);
            }
            chunk.remove_prefix(end + 1);
        }
    }
    endLine();
    ::close(fd);
    return ok;
}

void LoadList(AppState& state, std::string& name) {
    if (name.empty())
        name = kDefaultList;
    const std::string path = fs::GetAbsolutePathName(state.sListFolder + "/" + name);
    // Only a regular file is a list; anything else (a pipe, a device) is
    // passed over as a missing list is.
    if (!fs::isRegularFile(path))
        return;
    state.sLastList = name;
    colFiles& files = state.files();
    files.Clear();

    std::vector<std::string> lines;
    readListLines(path, lines);
    addExisting(files, lines);
}

} // namespace zuvo
