#pragma once

#include <string>

namespace zuvo::test {

// Small media made with ffmpeg at run time, once per test run, in a folder
// under the run's temp root. Paths stay valid for the whole run.
struct Media {
    std::string clip;      // 2 s, 64x48 video at 25 fps with a 440 Hz tone
    std::string audioOnly; // 2 s tone, no video
    std::string broken;    // bytes that no demuxer takes, named .mp4
    std::string missing;   // a path where nothing exists
    std::string folder;    // an existing folder
};

// Generates the set on first call; throws when ffmpeg fails.
const Media& media();

// Runs ffmpeg with these arguments (after "-v error -y"); true on success.
bool runFfmpeg(const std::string& arguments);

} // namespace zuvo::test
