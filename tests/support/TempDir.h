#pragma once

#include <string>

namespace zuvo::test {

// A folder of its own under the test run's temp root, removed with its
// content when the object goes.
class TempDir {
public:
    TempDir();
    // A folder directly under the folder under (e.g. "/tmp" for a short
    // socket path, which may hold at most 107 bytes).
    explicit TempDir(const std::string& under);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Writes bytes to a file (creating its folder), and reads one back.
void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);
// Creates an empty file.
void touch(const std::string& path);

// Points HOME, the XDG folders and the sound server at a fresh temp root so
// that no test touches the developer's desktop; removes it at the end.
void isolateEnvironment();
const std::string& isolatedRoot();

} // namespace zuvo::test
