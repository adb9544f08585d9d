#!/bin/bash
# CPU time to play a 20 s 720p H.264 clip to its end: Zuvo against mpv on the
# same file, in the same run.
#
#   bench/playback_cpu.sh [path/to/zuvo]     (default $ZUVO, else
#                                             /work/main/build-rel/src/zuvo)
#   RUNS=5 MODES=gl bench/playback_cpu.sh build-rel/src/zuvo
#
# Builds nothing: give it a built (Release) zuvo. Installs mpv and vlc with
# apt-get when missing. Runs on a private X server (1280x800) and a private
# pulseaudio with a null sink (bench/lib_x.sh); the desktop is never touched.
# Takes about 25 s per run; RUNS (default 3) runs of each player in each mode,
# interleaved, and the medians.
#
# The clip: ffmpeg testsrc2 1280x720 at 30 fps, H.264 (-preset veryfast,
# yuv420p) + AAC stereo 44.1 kHz (a 440 Hz sine), 20 s. Both players send the
# sound to the null sink through pulseaudio.
#
# Modes (MODES, default "gl null"):
#   gl    what Zuvo does on a desktop with OpenGL, here on Mesa's software
#         GL (llvmpipe): its player draws with mpv's GPU renderer, as mpv's
#         output in a native child window of the video window (wid) or
#         through libmpv's render API in a Qt GL widget; the script prints
#         which it saw. mpv runs its GPU renderer on the same software GL
#         (BX_MPV_GL in lib_x.sh) in a window of the size of Zuvo's video
#         window, video stretched as Zuvo shows it (--geometry=WxH
#         --no-keepaspect).
#   null  no drawing: Zuvo started with QT_XCB_GL_INTEGRATION=none, so Qt has
#         no GL and Zuvo's player falls back to mpv's null video output (the
#         script checks that no GL driver got loaded); mpv with --vo=null.
#         This compares decoding and Zuvo's own work without the renderer.
#
# CPU time = user + system of the process, all threads: for zuvo from
# /proc/<pid>/stat when the clip has ended, for mpv from GNU time at its exit.
# Both include the program's start. Zuvo's end: once it plays, the clip file
# is renamed (the open file plays on), so the queued next entry (the same
# clip, the list wraps) fails to open; with every entry failed, Zuvo stops
# and closes its video window, and the time is read then. The figure of Zuvo
# at the press of play (its start and idle panel) is printed apart, and the
# X server's CPU time in each run, since both players hand their frames to
# it.
# Other load on the machine shows in the figures: the runs are interleaved
# so that both players see the same.
# Goal: zuvo at most 1.1x mpv.

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib_x.sh"
bx_init "${1:-}"
bx_need_peers
RUNS=${RUNS:-3}
MODES=${MODES:-gl null}
M=$BX_T/media
[[ -x /usr/bin/time ]] || {
    bx_log "installing GNU time"
    apt-get install -y -qq time >/dev/null 2>&1 || bx_die "GNU time missing"
}

ffmpeg -v error -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=20" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=20" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -ar 44100 "$M/clip720.mp4"
XVFB_PID=$BX_XVFB_PID
SCREEN_SIZE=""

uses_gl() { grep -qE '_dri\.so|libgallium' "/proc/$1/maps" 2>/dev/null; }
secs() { awk -v t="$1" -v hz="$BX_HZ" 'BEGIN { printf "%.2f", t / hz }'; }

# zuvo_run MODE: RESULT is "total_s at_play_s xserver_s gl_loaded wall_s
# video", wall_s from the press of play to the close of the video window,
# video as bx_zuvo_video saw it while playing.
zuvo_run() {
    local mode=$1 x0 x1 idle total gl=no
    cp "$M/clip720.mp4" "$M/cpu.mp4"
    x0=$(bx_cpu_ticks "$XVFB_PID")
    if [[ $mode == null ]]; then
        QT_XCB_GL_INTEGRATION=none bx_zuvo_start "zuvo-cpu" "$M/cpu.mp4"
    else
        bx_zuvo_start "zuvo-cpu" "$M/cpu.mp4"
    fi
    idle=$(bx_cpu_ticks "$ZUVO_PID")
    local t0 t1
    t0=$(date +%s%N)
    bx_zuvo_play
    local end=$((SECONDS + 15)) w=""
    until [[ -n $w ]] && pactl list short sink-inputs | grep -q .; do
        ((SECONDS < end)) || bx_die "zuvo did not start playing"
        sleep 0.05
        w=$(bx_screen_window "$ZUVO_PID")
    done
    [[ $mode == gl && -z $SCREEN_SIZE ]] &&
        SCREEN_SIZE=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { print $2 }')
    sleep 1
    local video
    video=$(bx_zuvo_video "$ZUVO_PID")
    mv "$M/cpu.mp4" "$M/cpu-gone.mp4"
    end=$((SECONDS + 40))
    while [[ -n $(bx_screen_window "$ZUVO_PID") ]]; do
        ((SECONDS < end)) || {
            bx_log "zuvo did not stop after the clip"
            break
        }
        sleep 0.05
    done
    total=$(bx_cpu_ticks "$ZUVO_PID")
    t1=$(date +%s%N)
    x1=$(bx_cpu_ticks "$XVFB_PID")
    uses_gl "$ZUVO_PID" && gl=yes
    bx_zuvo_quit
    rm -f "$M/cpu-gone.mp4"
    local wall
    wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
    RESULT="$(secs "$total") $(secs "$idle") $(secs $((x1 - x0))) $gl $wall $video"
}

# mpv_run MODE: RESULT is "total_s xserver_s".
mpv_run() {
    local mode=$1 x0 x1 vo
    if [[ $mode == null ]]; then
        vo=(--vo=null)
    else
        vo=("${BX_MPV_GL[@]}" --geometry="${SCREEN_SIZE:-297x286}" --no-keepaspect)
    fi
    x0=$(bx_cpu_ticks "$XVFB_PID")
    /usr/bin/time -f "%U %S" -o "$BX_T/time.txt" \
        mpv --no-config --really-quiet "${vo[@]}" "$M/clip720.mp4" >"$BX_T/mpv.log" 2>&1
    x1=$(bx_cpu_ticks "$XVFB_PID")
    RESULT="$(awk '{ printf "%.2f", $1 + $2 }' "$BX_T/time.txt") $(secs $((x1 - x0)))"
}

echo "zuvo: $BX_ZUVO   display $DISPLAY   $RUNS runs per player and mode   $(nproc) CPUs"
for mode in $MODES; do
    zt=() zi=() zx=() zg=() zw=() zv=() mt=() mx=()
    for i in $(seq "$RUNS"); do
        zuvo_run "$mode"
        read -r t idle x gl wall video <<<"$RESULT"
        zt+=("$t") zi+=("$idle") zx+=("$x") zg+=("$gl") zw+=("$wall") zv+=("$video")
        mpv_run "$mode"
        read -r t x <<<"$RESULT"
        mt+=("$t") mx+=("$x")
    done
    med() { printf '%s\n' "$@" | bx_median; }
    zm=$(med "${zt[@]}") mm=$(med "${mt[@]}")
    echo
    if [[ $mode == gl ]]; then
        echo "mode gl: zuvo's video seen as: ${zv[*]} (software GL);" \
            "mpv ${BX_MPV_GL[*]} --geometry=${SCREEN_SIZE:-297x286} --no-keepaspect"
    else
        echo "mode null: zuvo with QT_XCB_GL_INTEGRATION=none, video seen as: ${zv[*]};" \
            "mpv --vo=null"
    fi
    echo "  zuvo CPU s: ${zt[*]} (median $zm; at the press of play: ${zi[*]};" \
        "X server: ${zx[*]}; GL driver loaded: ${zg[*]}; s from play to the end: ${zw[*]})"
    echo "  mpv  CPU s: ${mt[*]} (median $mm; X server: ${mx[*]})"
    echo "  zuvo / mpv: $(bx_ratio "$zm" "$mm")x   (goal: at most 1.1x)"
done
exit 0
