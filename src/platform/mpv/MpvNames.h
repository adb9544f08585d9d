/*
 * Gives the strings handed to mpv a compile-time constant each, so that a misspelled constant
 * fails the build, whereas mpv could reject a misspelled literal only at run time.
 */
#pragma once

// Every mpv option, property and command name that Zuvo uses, in one place.
namespace zuvo::mpvnames {

// Options set before the core starts.
inline constexpr const char* kConfig = "config";
inline constexpr const char* kLoadScripts = "load-scripts";
inline constexpr const char* kOsc = "osc";
inline constexpr const char* kYtdl = "ytdl";
inline constexpr const char* kLoadStats = "load-stats-overlay";
inline constexpr const char* kLoadConsole = "load-osd-console";
inline constexpr const char* kLoadAutoProfiles = "load-auto-profiles";
inline constexpr const char* kInputDefaultBindings = "input-default-bindings";
inline constexpr const char* kInputVoKeyboard = "input-vo-keyboard";
inline constexpr const char* kInputCursor = "input-cursor";
inline constexpr const char* kCursorAutohide = "cursor-autohide";
inline constexpr const char* kTerminal = "terminal";
// With this on, a sound device that cannot be opened leaves the medium playing against mpv's null
// output instead of without an audio output.
inline constexpr const char* kAudioFallbackToNull = "audio-fallback-to-null";
inline constexpr const char* kKeepOpen = "keep-open";
inline constexpr const char* kResumePlayback = "resume-playback";
inline constexpr const char* kSavePositionOnQuit = "save-position-on-quit";
// The start options set this to yes, so the core stays alive with nothing loaded and can take the
// next load.
inline constexpr const char* kIdle = "idle";
inline constexpr const char* kOsdLevel = "osd-level";
inline constexpr const char* kVo = "vo";
inline constexpr const char* kAo = "ao";
inline constexpr const char* kAccessReferences = "access-references";
inline constexpr const char* kAudioClientName = "audio-client-name";
inline constexpr const char* kTitle = "title";
inline constexpr const char* kAoReload = "ao-reload";
// A value for kAo rather than an option; it has the same spelling as kVoNull, which belongs to
// kVo.
inline constexpr const char* kAoNull = "null";
inline constexpr const char* kHwdecInterop = "gpu-hwdec-interop";
inline constexpr const char* kGpuContext = "gpu-context";
inline constexpr const char* kOpenglSw = "opengl-sw";

// Values.
inline constexpr const char* kVoLibmpv = "libmpv";
// MpvSurfaceFactory compares this with a std::string, which compares the text; == between two of
// these pointers would compare addresses.
inline constexpr const char* kVoGpu = "gpu";
inline constexpr const char* kVoX11 = "x11";
inline constexpr const char* kX11Egl = "x11egl";
inline constexpr const char* kVoNull = "null";
inline constexpr const char* kYes = "yes";
inline constexpr const char* kNo = "no";
inline constexpr const char* kAuto = "auto";

// Properties observed or written while running.
inline constexpr const char* kTimePos = "time-pos";
inline constexpr const char* kDuration = "duration";
inline constexpr const char* kPause = "pause";
// Tells whether the core is idle now, while kIdle only permits it to be.
inline constexpr const char* kIdleActive = "idle-active";
// With kKeepOpen at no, mpv unloads a finished file, so this hardly stays true long enough to be
// relied on.
inline constexpr const char* kEofReached = "eof-reached";
// The display size, after filters and aspect correction, so it can differ from the coded size of
// the video.
inline constexpr const char* kDwidth = "dwidth";
inline constexpr const char* kDheight = "dheight";
inline constexpr const char* kMute = "mute";
inline constexpr const char* kCurrentAo = "current-ao";
inline constexpr const char* kKeepAspect = "keepaspect";
inline constexpr const char* kVideoUnscaled = "video-unscaled";
inline constexpr const char* kVid = "vid";
inline constexpr const char* kWid = "wid";

// Commands and their arguments.
inline constexpr const char* kLoadfile = "loadfile";
inline constexpr const char* kReplace = "replace";
// Unlike kReplace, which ends the current file and plays the new one, this only queues the file.
inline constexpr const char* kAppend = "append";
inline constexpr const char* kStop = "stop";
// Keeps the entry that is playing; kStop is the command that ends playback.
inline constexpr const char* kPlaylistClear = "playlist-clear";

// Fields of command results.
inline constexpr const char* kPlaylistEntryId = "playlist_entry_id";

} // namespace zuvo::mpvnames
