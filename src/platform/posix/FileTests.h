#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::fs {

// fileexists for one thread's paths, one after another: a path in the same
// folder as the one before is tested against that folder, opened once, so
// that the kernel walks only its last component.
class FileTester {
public:
    FileTester() = default;
    FileTester(const FileTester&) = delete;
    FileTester& operator=(const FileTester&) = delete;
    ~FileTester() { close(); }

    // fileexists(path); path is followed in memory by a NUL.
    bool exists(std::string_view path);

private:
    void close();

    std::string m_folder;
    int m_fd = -1;
    bool m_open = false;
};

// fileexists for many paths at once: answer i is 1 when paths[i] names an
// existing file that is not a folder (links followed), else 0. The tests are
// spread over a bounded pool of threads (parallelRuns); a short list is
// tested on the caller's thread alone.
std::vector<unsigned char> fileexistsEach(const std::vector<std::string>& paths);

// The same tests for paths held elsewhere, each followed in memory by a NUL
// (which is not part of it): found(i) is called once for each paths[i] that
// fileexists answers true for, on whichever thread tested it, so several at
// a time.
void forEachExisting(std::span<const std::string_view> paths,
                     const std::function<void(size_t)>& found);

} // namespace zuvo::fs
