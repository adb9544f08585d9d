#pragma once

#include <string>
#include <vector>

namespace zuvo::fs {

// fileexists for many paths at once: answer i is 1 when paths[i] names an
// existing file that is not a folder (links followed), else 0. The tests are
// spread over a bounded pool of threads, one for each core this process may
// run on and at most eight; a short list is tested on the caller's thread
// alone, where threads would cost more than they save.
std::vector<unsigned char> fileexistsEach(const std::vector<std::string>& paths);

} // namespace zuvo::fs
