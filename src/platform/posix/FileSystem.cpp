#include "platform/posix/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zuvo::fs {

namespace {

bool hasNul(const std::string& s) {
    return s.find('\0') != std::string::npos;
}

bool statOf(const std::string& path, struct stat& st) {
    return !path.empty() && !hasNul(path) && ::stat(path.c_str(), &st) == 0;
}

bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The temp files of a save: a short name of Zuvo's own, so that neither the
// length of the file's name nor that of its path can keep a save from
// making one.
constexpr std::string_view kTempPrefix = ".zuvo-save-";
constexpr size_t kTempRandom = 6;

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool endsInRandom(std::string_view name) {
    if (name.size() < kTempRandom)
        return false;
    for (char c : name.substr(name.size() - kTempRandom))
        if (!isAlnum(c))
            return false;
    return true;
}

bool endsWithNoCase(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size())
        return false;
    s = s.substr(s.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i])
            return false;
    }
    return true;
}

// A temp file that only a save of Zuvo's makes: ".zuvo-save-XXXXXX", or the
// ".NAME.XXXXXX" of earlier versions for a list file or the settings file.
bool isOwnTempName(std::string_view name) {
    if (name.size() == kTempPrefix.size() + kTempRandom &&
        name.substr(0, kTempPrefix.size()) == kTempPrefix)
        return endsInRandom(name);
    if (name.size() < kTempRandom + 3 || name[0] != '.' ||
        name[name.size() - kTempRandom - 1] != '.' || !endsInRandom(name))
        return false;
    const std::string_view base = name.substr(1, name.size() - kTempRandom - 2);
    return (base.size() > 4 && endsWithNoCase(base, ".zvl")) || base == "Zuvo.ini";
}

// Removes the temp files that killed saves left in the folder: only Zuvo's
// own names, only regular files of this user, and never one that a save in
// progress holds locked.
void removeStaleTemps(int dirfd) {
    const int listFd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    std::vector<std::string> stale;
    while (const struct dirent* e = ::readdir(dir))
        if (isOwnTempName(e->d_name))
            stale.emplace_back(e->d_name);
    ::closedir(dir);
    for (const std::string& name : stale) {
        int fd = ::openat(dirfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirfd, name.c_str(), 0);
        ::close(fd);
    }
}

// Creates a new temp file in the folder, locked while the save holds it.
int makeTemp(int dirfd, std::string& name) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kTempRandom];
        if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(kTempRandom))
            for (size_t i = 0; i < kTempRandom; ++i)
                random[i] = static_cast<unsigned char>(
                    (static_cast<unsigned>(::getpid()) * 31u + static_cast<unsigned>(attempt) * 7u +
                     static_cast<unsigned>(std::clock()) + i * 13u) &
                    0xff);
        name = std::string(kTempPrefix);
        for (unsigned char r : random)
            name += kAlphabet[r % (sizeof kAlphabet - 1)];
        int fd = ::openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            (void)::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// The last resort where the folder takes no new file but the file may be
// written: nothing is cut before the new content is in place. Space for it
// is taken first, so a full disk fails the save before any byte changes;
// then the whole content goes in with one write, the old tail is cut, and
// the file is synced.
bool writeInPlace(int dirfd, const std::string& name, std::string_view data) {
    int fd = ::openat(dirfd, name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && static_cast<off_t>(data.size()) > st.st_size) {
        const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(data.size()));
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
            errno = err;
            ok = false;
        }
    }
    size_t done = 0;
    while (ok && done < data.size()) {
        ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    if (ok && ::ftruncate(fd, static_cast<off_t>(data.size())) != 0)
        ok = false;
    if (ok && ::fsync(fd) != 0)
        ok = false;
    const int saved = errno;
    if (::close(fd) != 0 && ok)
        return false;
    errno = saved;
    return ok;
}

bool syncFd(int fd) {
    while (::fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        // A folder opened only for its path, or a file system that cannot
        // sync a folder: nothing more can be done.
        return errno == EBADF || errno == EINVAL || errno == EROFS;
    }
    return true;
}

// Follows a chain of links so that a replaced file keeps its link.
std::string resolveLinks(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size());
        if (n < 0)
            return current;
        std::string target(buf.data(), static_cast<size_t>(n));
        current = (!target.empty() && target[0] == '/') ? target : folderOf(current) + "/" + target;
    }
    return current;
}

} // namespace

bool folderexists(const std::string& path) {
    struct stat st;
    return statOf(path, st) && S_ISDIR(st.st_mode);
}

bool fileexists(const std::string& path) {
    struct stat st;
    return statOf(path, st) && !S_ISDIR(st.st_mode);
}

std::string GetAbsolutePathName(const std::string& path) {
    std::filesystem::path p(path);
    if (!p.is_absolute()) {
        std::error_code ec;
        std::filesystem::path cwd = std::filesystem::current_path(ec);
        p = cwd / p;
    }
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

bool isReadOnly(const std::string& path) {
    struct stat st;
    return statOf(path, st) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool makeFolder(const std::string& path) {
    return !path.empty() && !hasNul(path) && ::mkdir(path.c_str(), 0777) == 0;
}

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
            if (!folderexists(acc) && !makeFolder(acc))
                return false;
        }
        first = false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return statOf(path, st) && S_ISREG(st.st_mode);
}

std::vector<std::string> regularFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty() || hasNul(folder))
        return names;
    const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return names;
    DIR* dir = ::fdopendir(dirfd);
    if (!dir) {
        ::close(dirfd);
        return names;
    }
    while (const struct dirent* e = ::readdir(dir)) {
        struct stat st;
        if (::fstatat(dirfd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

bool removeFile(const std::string& path) {
    if (path.empty() || hasNul(path)) {
        errno = ENOENT;
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

int openRegularFile(const std::string& path) {
    if (path.empty() || hasNul(path)) {
        errno = ENOENT;
        return -1;
    }
    // Non-blocking, so that a pipe without a writer cannot hold the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool readFile(const std::string& path, std::string& out) {
    out.clear();
    int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool replaceFile(const std::string& pathIn, std::string_view data) {
    if (pathIn.empty() || hasNul(pathIn)) {
        errno = EINVAL;
        return false;
    }
    const std::string path = resolveLinks(pathIn);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const std::string name = nameOf(path);
    if (name.empty()) {
        errno = EISDIR;
        return false;
    }

    // Every step is taken relative to the folder, so no path length limits it.
    int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0 && errno == EACCES)
        dirfd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return false;
    struct DirCloser {
        int fd;
        ~DirCloser() { ::close(fd); }
    } closer{dirfd};

    struct stat old;
    const bool existed = ::fstatat(dirfd, name.c_str(), &old, 0) == 0;
    // Only a regular file is replaced: a folder, a device or a pipe (a list
    // linked to /dev/null, say) stays what it is.
    if (existed && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EEXIST;
        return false;
    }
    // A file that this user may not write stays as it is, as an in-place
    // write would have failed on it.
    if (existed && ::faccessat(dirfd, name.c_str(), W_OK, AT_EACCESS) != 0)
        return false;

    removeStaleTemps(dirfd);
    std::string tmp;
    int fd = makeTemp(dirfd, tmp);
    if (fd < 0) {
        // The folder itself refuses new files: the one case for writing in place.
        if (existed && (errno == EACCES || errno == EPERM))
            return writeInPlace(dirfd, name, data);
        return false;
    }

    bool ok = writeAll(fd, data);
    mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~[] {
        mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }());
    if (ok && ::fchmod(fd, mode) != 0)
        ok = false;
    if (ok && existed)
        (void)!::fchown(fd, old.st_uid, old.st_gid);
    // The content is on the disk before the name points at it.
    if (ok && !syncFd(fd))
        ok = false;
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        saved = errno;
        ok = false;
    }
    if (ok && ::renameat(dirfd, tmp.c_str(), dirfd, name.c_str()) != 0) {
        saved = errno;
        ok = false;
    }
    if (!ok) {
        ::unlinkat(dirfd, tmp.c_str(), 0);
        errno = saved;
        return false;
    }
    // And the new name is on the disk too.
    return syncFd(dirfd);
}

std::string folderOf(const std::string& path) {
    size_t pos = path.rfind('/');
    return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

std::string nameOf(const std::string& path) {
    size_t pos = path.rfind('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

} // namespace zuvo::fs
