#pragma once

#include <atomic>
#include <string>

namespace zuvo::mpvformat {

// Tells, before mpv opens a local file, that mpv would find nothing to open
// it with, for about a third of what mpv's own detection costs there. mpv
// runs libavformat's probe over the file twice, without and then with its
// name, each time at sizes doubling from 2 KiB to the whole file (at most
// 10 MiB), and gives up on a file only after both rounds. A name can only
// raise a format's score, so one round with the name, in which no size gives
// any format a score that mpv would accept, stands for both; and the last,
// repeated size of each round is skipped (the same bytes give the same
// answer). mpv's own demuxers are looked at as mpv does: Matroska by its
// header, pictures by their extension; the others (playlists, EDL, cue
// sheets, archives, discs) need access to other files, which the engine
// does not allow.
//
// A file is only ever refused where mpv must refuse it too; whatever is in
// doubt, a file that cannot be read included, goes to mpv.

enum class Verdict {
    MayOpen, // hand it to mpv
    Refused, // mpv would find no demuxer for it
    Cancelled,
};

// True where the rules above are those of the libraries this process runs:
// libmpv 0.35 (client API 2.0) and the libavformat 59 it loaded. False
// before libmpv is loaded, and with any other version (then every file goes
// to mpv).
bool available();

// Judges the file at path as mpv would when asked to load that same path,
// with no demuxer forced and access to other files off. Reads the file: run
// it away from the interface thread. Gives up with Cancelled once
// `cancelled` is set.
Verdict check(const std::string& path, const std::atomic<bool>& cancelled);

} // namespace zuvo::mpvformat
