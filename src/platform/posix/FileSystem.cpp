#include "platform/posix/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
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

bool writeInPlace(const std::string& path, std::string_view data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, data);
    if (::close(fd) != 0)
        ok = false;
    return ok;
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

bool readFile(const std::string& path, std::string& out) {
    out.clear();
    if (path.empty() || hasNul(path))
        return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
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
    if (pathIn.empty() || hasNul(pathIn))
        return false;
    const std::string path = resolveLinks(pathIn);

    struct stat old;
    const bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return false;
    // A file that this user may not write stays as it is, as an in-place
    // write would have failed on it.
    if (existed && ::access(path.c_str(), W_OK) != 0)
        return false;

    std::string tmp = folderOf(path) + "/." + nameOf(path) + ".XXXXXX";
    std::vector<char> tmpl(tmp.begin(), tmp.end());
    tmpl.push_back('\0');
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return writeInPlace(path, data);
    const std::string tmpPath(tmpl.data());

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
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(tmpPath.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(tmpPath.c_str());
    return ok;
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
