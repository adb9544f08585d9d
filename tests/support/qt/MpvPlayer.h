#pragma once

#include "platform/mpv/MpvEngine.h"
#include "playback/MediaPlayer1.h"

#include <memory>

namespace zuvo::test {

// mpv with null audio and null video.
MpvEngine::Config silentMpv();

// The player component on a real mpv engine and its surfaces; engine, when
// given, receives the engine so that a test can ask mpv itself.
std::unique_ptr<MediaPlayer1> makeMpvPlayer(const MpvEngine::Config& config,
                                            std::shared_ptr<MpvEngine>* engine = nullptr);

} // namespace zuvo::test
