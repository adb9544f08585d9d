/*
 * Builds a player whose surface factory shares its mpv engine; a caller that takes the engine too
 * holds its own reference, which keeps it alive after the player goes.
 */
#include "support/qt/MpvPlayer.h"

#include "platform/mpv/MpvSurfaceFactory.h"

namespace zuvo::test {

MpvEngine::Config silentMpv() {
    MpvEngine::Config config;
    config.videoOutput = "null";
    config.audioOutput = "null";
    return config;
}

std::unique_ptr<MediaPlayer1> makeMpvPlayer(const MpvEngine::Config& config,
                                            std::shared_ptr<MpvEngine>* engine) {
    auto mpv = std::make_shared<MpvEngine>(config);
    if (engine)
        *engine = mpv;
    return std::make_unique<MediaPlayer1>(mpv, std::make_unique<MpvSurfaceFactory>(mpv));
}

} // namespace zuvo::test
