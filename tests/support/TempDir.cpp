/*
 * Gives tests disposable folders and a private environment. isolateEnvironment makes one temp
 * root, points the home, XDG and sound variables below it and registers its removal at exit. A
 * default-constructed TempDir then nests its own folder in that root, or in the system's temp
 * folder when no root was set. The root's path is shared state, so isolateEnvironment has to run
 * before the tests that must stay inside it.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace zuvo::test {

namespace {

std::string g_root;

std::string makeTemp(const std::string& under) {
    // mkdtemp replaces the six X's in place, so it gets a writable, NUL-terminated copy of the
    // template.
    std::string tmpl = under + "/zuvo-test-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed under " + under);
    return buf.data();
}

void removeRoot() {
    if (!g_root.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_root, ec);
    }
}

} // namespace

TempDir::TempDir() {
    const std::string& root = isolatedRoot();
    m_path = makeTemp(root.empty() ? std::filesystem::temp_directory_path().string() : root);
}

TempDir::TempDir(const std::string& under) { m_path = makeTemp(under); }

TempDir::~TempDir() {
    // Errors go into ec instead of being thrown, since an exception that leaves a destructor ends
    // the process.
    std::error_code ec;
    // Read-only folders made by a test must not stop the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, just like an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void touch(const std::string& path) {
    writeBytes(path, "");
}

void isolateEnvironment() {
    // A second call keeps the first root, so folders already handed out stay valid.
    if (!g_root.empty())
        return;
    g_root = makeTemp(std::filesystem::temp_directory_path().string());
    auto set = [](const char* name, const std::string& sub) {
        std::string p = g_root + "/" + sub;
        std::filesystem::create_directories(p);
        ::setenv(name, p.c_str(), 1);
    };
    set("HOME", "home");
    set("XDG_CONFIG_HOME", "home/.config");
    set("XDG_DATA_HOME", "home/.local/share");
    set("XDG_CACHE_HOME", "home/.cache");
    set("XDG_STATE_HOME", "home/.local/state");
    set("XDG_RUNTIME_DIR", "run");
    // The runtime folder must be private to its user.
    std::filesystem::permissions(g_root + "/run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    set("XDG_DATA_DIRS", "sys/share");
    set("XDG_CONFIG_DIRS", "sys/etc");
    // No sound server unless a test starts its own.
    ::setenv("PULSE_SERVER", (g_root + "/run/no-pulse").c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Registered after g_root was constructed, so the handler runs before g_root is destroyed and
    // can still read it.
    std::atexit(removeRoot);
}

const std::string& isolatedRoot() {
    return g_root;
}

} // namespace zuvo::test
