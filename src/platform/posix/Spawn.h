#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace zuvo {

// How a started program's standard streams are set up.
struct SpawnStreams {
    static constexpr int kKept = -1; // the caller's own
    static constexpr int kNull = -2; // /dev/null
    int in = kKept;
    int out = kKept; // kKept, kNull or a descriptor to put there
    int err = kKept;
};

// Starts argv[0] with the program's environment, without copying the program
// as a fork would. It keeps none of the program's other files and no signal
// the program blocks; with defaultSignals, no signal the program ignores
// either. The started program's pid, or -1.
pid_t spawnProgram(const std::vector<std::string>& argv, const SpawnStreams& streams,
                   bool defaultSignals = false);

} // namespace zuvo
