#!/bin/bash
# From a click to the first audible sample: Zuvo's first play after its start
# (which loads libmpv and makes its core) and a later Next, against mpv's own
# launch to sound and its playlist-next on the same files, in the same run.
#
#   bench/playback_start.sh [path/to/zuvo]   (default $ZUVO, else
#                                            /work/main/build-rel/src/zuvo)
#   RUNS=9 CPUS=2,3 bench/playback_start.sh build-rel/src/zuvo
#   BENCH_BIN=dir   where zuvo_sound_wait is (default ../bench beside zuvo)
#   CPUS=list       everything (X server, sound server, players) on those cores
#   BEFORE=old/zuvo another build of zuvo, measured in the same runs
#                   (interleaved: before, zuvo, mpv) and printed beside
#   CASES="tone"    which cases run (default "tone clip")
#
# Builds nothing: give it a built (Release) zuvo and zuvo_sound_wait
# (cmake --build build-rel --target zuvo zuvo_sound_wait). Installs mpv with
# apt-get when missing. Runs on a private X server and a private pulseaudio
# with a null sink (bench/lib_x.sh); the desktop is never touched.
#
# The stopwatch is bench/sound_wait.cpp: it records the null sink's monitor,
# then clicks (XTest, where the pointer is), starts a command or writes to a
# command socket, and gives the milliseconds from that to the first sample
# above 300 of 32767 in the recording (the moment the sink took it from the
# player's stream).
#
# Two cases, each a list of three media made with ffmpeg: a short one that
# sounds at once, a silent one, and one that sounds at once:
#   tone   WAV s16 44.1 kHz stereo, 440 Hz: 1 s, 30 s of digital silence, 5 s;
#   clip   MP4, 1280x720 H.264 at 30 fps + AAC 44.1 kHz stereo: 1 s with the
#          tone, 30 s with a silent track, then the 20 s clip with the tone.
# Each case RUNS times (default 5), interleaved:
#   - zuvo: a portable copy started with the three files; one second after
#     its panel shows (a person's click comes no sooner), play is clicked:
#     "first play" is the time to the first media's sound. When the short
#     one has ended and the silent one plays, Next (▷) is clicked: "next" is
#     the time to the third one's sound.
#   - mpv --no-config on the first file, started by the stopwatch: its
#     launch to sound; then mpv on the silent and the third file with
#     --input-ipc-server, and playlist-next written to its socket once the
#     silent one plays. The clips with the video output Zuvo's player uses
#     here (BX_MPV_GL in lib_x.sh) in a window of its video window's size.
# Printed: each run's figures, the medians and zuvo / mpv.
# Goals: zuvo's first play at most mpv's launch to sound; next at most 50 ms.

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib_x.sh"
bx_init "${1:-}"
bx_need_peers
RUNS=${RUNS:-5}
M=$BX_T/media
BENCH_BIN=${BENCH_BIN:-$(dirname "$BX_ZUVO")/../bench}
WAIT=$(readlink -f "$BENCH_BIN/zuvo_sound_wait")
[[ -x $WAIT ]] || bx_die "no zuvo_sound_wait in $BENCH_BIN (cmake --build build-rel --target zuvo_sound_wait)"
bx_pin
pin=("${BX_PIN[@]}")

tone() { echo "sine=frequency=440:sample_rate=44100:duration=$1"; }
ffmpeg -v error -f lavfi -i "$(tone 1)" -ac 2 -c:a pcm_s16le "$M/tone-1.wav"
ffmpeg -v error -f lavfi -i "anullsrc=r=44100:cl=stereo" -t 30 -c:a pcm_s16le "$M/tone-2.wav"
ffmpeg -v error -f lavfi -i "$(tone 5)" -ac 2 -c:a pcm_s16le "$M/tone-3.wav"
clip() {
    local out=$1 secs=$2 audio=$3
    ffmpeg -v error -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=$secs" -f lavfi -i "$audio" \
        -t "$secs" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -ar 44100 "$out"
}
clip "$M/clip-1.mp4" 1 "$(tone 1)"
clip "$M/clip-2.mp4" 30 "anullsrc=r=44100:cl=stereo"
clip "$M/clip-3.mp4" 20 "$(tone 20)"

# The stopwatch's figure, or "nan" (with its message on stderr).
stopwatch() {
    local out
    out=$("${pin[@]}" "$WAIT" "$@") && [[ -n $out ]] && echo "$out" && return 0
    echo nan
}

SCREEN_SIZE=""
# zuvo_run CASE EXT: RESULT is "first_ms next_ms".
zuvo_run() {
    local c=$1 ext=$2 first next
    bx_zuvo_start "zuvo-$c" "$M/$c-1.$ext" "$M/$c-2.$ext" "$M/$c-3.$ext"
    sleep 1
    xdotool mousemove --window "$ZUVO_PANEL" 64 267
    first=$(stopwatch click)
    # The short medium ends, the silent one plays.
    sleep 2
    local w
    w=$(bx_screen_window "$ZUVO_PID")
    [[ $c == clip && -n $w && -z $SCREEN_SIZE ]] &&
        SCREEN_SIZE=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { print $2 }')
    xdotool mousemove --window "$ZUVO_PANEL" 88 267
    next=$(stopwatch click)
    bx_zuvo_quit
    RESULT="$first $next"
}

# mpv_run CASE EXT: RESULT is "launch_ms next_ms".
mpv_run() {
    local c=$1 ext=$2 vo=(--vo=null) launch next pid
    [[ $c == clip ]] && vo=("${BX_MPV_GL[@]}" ${SCREEN_SIZE:+--geometry="$SCREEN_SIZE"})
    launch=$(stopwatch exec "${pin[@]}" mpv --no-config --really-quiet "${vo[@]}" "$M/$c-1.$ext")
    rm -f "$BX_T/mpv.sock"
    bx_spawn pid "$BX_T/mpv.log" "${pin[@]}" mpv --no-config --really-quiet "${vo[@]}" \
        --input-ipc-server="$BX_T/mpv.sock" "$M/$c-2.$ext" "$M/$c-3.$ext"
    bx_wait 10 test -S "$BX_T/mpv.sock"
    sleep 2
    next=$(stopwatch send "$BX_T/mpv.sock" '{ "command": ["playlist-next"] }')
    bx_stop "$pid"
    RESULT="$launch $next"
}

ZUVO_BIN=$BX_ZUVO
[[ -n ${BEFORE:-} ]] && { BEFORE=$(readlink -f "$BEFORE") && [[ -x $BEFORE ]] || bx_die "no zuvo at BEFORE"; }
declare -A EXT=([tone]=wav [clip]=mp4)
echo "zuvo: $BX_ZUVO${BEFORE:+   before: $BEFORE}   display $DISPLAY   $RUNS runs per case${CPUS:+, on cores $CPUS}   $(nproc) CPUs   load: $(bx_load)"
for c in ${CASES:-tone clip}; do
    ext=${EXT[$c]:-}
    [[ -n $ext ]] || bx_die "no case $c (tone, clip)"
    zf=() zn=() ml=() mn=() bf=() bn=()
    for _ in $(seq "$RUNS"); do
        if [[ -n ${BEFORE:-} ]]; then
            BX_ZUVO=$BEFORE
            zuvo_run "$c" "$ext"
            read -r f n <<<"$RESULT"
            bf+=("$f") bn+=("$n")
            BX_ZUVO=$ZUVO_BIN
        fi
        zuvo_run "$c" "$ext"
        read -r f n <<<"$RESULT"
        zf+=("$f") zn+=("$n")
        mpv_run "$c" "$ext"
        read -r f n <<<"$RESULT"
        ml+=("$f") mn+=("$n")
    done
    med() { printf '%s\n' "$@" | grep -v nan | bx_median; }
    a=$(med "${zf[@]}") b=$(med "${ml[@]}") x=$(med "${zn[@]}") y=$(med "${mn[@]}")
    echo
    echo "$c ($ext):"
    echo "  zuvo first play ms: ${zf[*]} (median $a)"
    echo "  mpv launch ms:      ${ml[*]} (median $b)"
    echo "  zuvo next ms:       ${zn[*]} (median $x)"
    echo "  mpv next ms:        ${mn[*]} (median $y)"
    echo "  first play / mpv launch: $(bx_ratio "$a" "$b")x (goal: at most 1x);" \
        "next: $x ms (goal: at most 50 ms; mpv $y ms)"
    if [[ -n ${BEFORE:-} ]]; then
        p=$(med "${bf[@]}") q=$(med "${bn[@]}")
        echo "  before first play ms: ${bf[*]} (median $p: $(bx_ratio "$p" "$b")x mpv launch;" \
            "zuvo / before $(bx_ratio "$a" "$p")x)"
        echo "  before next ms:       ${bn[*]} (median $q)"
    fi
done
echo "load after: $(bx_load)"
exit 0
