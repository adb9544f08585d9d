#!/bin/bash
# CPU time to play a 20 s 720p H.264 clip to its end: Zuvo against mpv on the
# same file, in the same run.
#
#   bench/playback_cpu.sh [path/to/zuvo]     (default $ZUVO, else
#                                             /work/main/build-rel/src/zuvo)
#   RUNS=5 bench/playback_cpu.sh build-rel/src/zuvo
#   RUNS=7 CPUS=12,13,14 bench/playback_cpu.sh build-rel/src/zuvo
#                       X server, sound server and players on those cores
#   BEFORE=old/zuvo bench/playback_cpu.sh build-rel/src/zuvo
#                       another build of zuvo too, in the same rounds
#
# Builds nothing: give it a built (Release) zuvo. Installs mpv and vlc with
# apt-get when missing. Runs on a private X server (1280x800) and a private
# pulseaudio with a null sink (bench/lib_x.sh); the desktop is never touched.
# Takes about 45 s per round; RUNS (default 3) runs of each player,
# interleaved, and the medians.
#
# The clip: ffmpeg testsrc2 1280x720 at 30 fps, H.264 (-preset veryfast,
# yuv420p) + AAC stereo 44.1 kHz (a 440 Hz sine), 20 s. Both players send the
# sound to the null sink through pulseaudio.
#
# The output settings: Zuvo as it is, on Mesa's software GL (llvmpipe) here.
# The script looks at how its player drew while it played (bx_zuvo_video in
# lib_x.sh, in the first run only) and gives mpv the same:
#   wid         Zuvo's player has mpv's GPU output (vo=gpu, x11egl) draw into
#               a native child window of its video window: mpv runs
#               BX_MPV_GL (lib_x.sh) in a window of the size of Zuvo's video
#               window, the picture stretched as Zuvo shows it
#               (--geometry=WxH --no-keepaspect);
#   render-api  Zuvo draws through libmpv's render API in a Qt GL widget
#               (the same renderer): mpv as for wid;
#   null        no GL: mpv --vo=null.
#
# CPU time = user + system of the process, all threads: for zuvo from
# /proc/<pid>/stat when the clip has ended, for mpv from GNU time at its exit.
# Both include the program's start. Zuvo's end: once it plays, the clip file
# is renamed (the open file plays on), so the queued next entry (the same
# clip, the list wraps) fails to open; with every entry failed, Zuvo stops
# and closes its video window, and the time is read then. While Zuvo plays
# the script asks only the sound server whether it still does, so that the X
# server's time is the players' own. The figure of Zuvo
# at the press of play (its start and idle panel) is printed apart, and the
# X server's CPU time in each run (from its threads' schedstat, in ns: it is
# a tenth of a second, too little for clock ticks), since both players hand
# their frames to it. The X server's time while the clip plays is also
# taken alone, per second, between the same two moments of each player's
# run (STEADY, default "2 14": seconds after its stream appears on the sound
# server), without either player's start and end.
# Other load on the machine shows in the figures: the runs are interleaved
# so that both players see the same.
# Goals: zuvo at most 1x mpv; the X server's time for zuvo at most 1.1x its
# time for mpv.

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib_x.sh"
bx_init "${1:-}"
bx_need_peers
bx_pin
RUNS=${RUNS:-3}
read -r STEADY_FROM STEADY_TO <<<"${STEADY:-2 14}"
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

sounding() { pactl list short sink-inputs 2>/dev/null | grep -q .; }
uses_gl() { grep -qE '_dri\.so|libgallium' "/proc/$1/maps" 2>/dev/null; }
ns_secs() { awk -v t="$1" 'BEGIN { printf "%.3f", t / 1e9 }'; }
secs() { awk -v t="$1" -v hz="$BX_HZ" 'BEGIN { printf "%.2f", t / hz }'; }

# steady_x T0_NS: the X server's time per second from STEADY_FROM to
# STEADY_TO seconds after T0_NS (when the stream appeared), in ms; STEADY_X
# is set to it.
steady_x() {
    local a b t0=$1
    bx_sleep_until "$t0" "$STEADY_FROM"
    a=$(bx_run_ns "$XVFB_PID")
    bx_sleep_until "$t0" "$STEADY_TO"
    b=$(bx_run_ns "$XVFB_PID")
    STEADY_X=$(awk -v a="$a" -v b="$b" -v s=$((STEADY_TO - STEADY_FROM)) \
        'BEGIN { printf "%.2f", (b - a) / 1e6 / s }')
}

# zuvo_run: RESULT is "total_s at_play_s xserver_s gl_loaded wall_s video",
# wall_s from the press of play to the close of the video window, gl_loaded
# and video (bx_zuvo_video) as seen while it played.
zuvo_run() {
    local x0 x1 idle total gl=no t0 t1 video wall
    cp "$M/clip720.mp4" "$M/cpu.mp4"
    x0=$(bx_run_ns "$XVFB_PID")
    bx_zuvo_start "zuvo-cpu" "$M/cpu.mp4"
    idle=$(bx_cpu_ticks "$ZUVO_PID")
    t0=$(date +%s%N)
    bx_zuvo_play
    # The waits ask the sound server, not the X server, whose CPU time is
    # measured: a search of the window tree 20 times a second costs the X
    # server more than the panel does.
    local end=$((SECONDS + 15)) w=""
    until sounding; do
        ((SECONDS < end)) || bx_die "zuvo did not start playing"
        sleep 0.05
    done
    local sound_at
    sound_at=$(date +%s%N)
    # The queued next entry (the same clip) is made to fail.
    sleep 1
    mv "$M/cpu.mp4" "$M/cpu-gone.mp4"
    steady_x "$sound_at"
    # How zuvo draws, asked of the X server once: each query is X time too.
    if [[ -z $SCREEN_SIZE ]]; then
        w=$(bx_screen_window "$ZUVO_PID")
        SCREEN_SIZE=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { print $2 }')
        ZUVO_VIDEO=$(bx_zuvo_video "$ZUVO_PID")
    fi
    video=$ZUVO_VIDEO
    uses_gl "$ZUVO_PID" && gl=yes
    end=$((SECONDS + 40))
    while sounding; do
        ((SECONDS < end)) || break
        sleep 0.05
    done
    # The sound has stopped; the window closes right after.
    while [[ -n $(bx_screen_window "$ZUVO_PID") ]]; do
        ((SECONDS < end)) || {
            bx_log "zuvo did not stop after the clip"
            break
        }
        sleep 0.2
    done
    total=$(bx_cpu_ticks "$ZUVO_PID")
    t1=$(date +%s%N)
    x1=$(bx_run_ns "$XVFB_PID")
    bx_zuvo_quit
    rm -f "$M/cpu-gone.mp4"
    wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
    RESULT="$(secs "$total") $(secs "$idle") $(ns_secs $((x1 - x0))) $gl $wall $video $STEADY_X"
}

# mpv_run VIDEO: RESULT is "total_s xserver_s steady_x_ms"; VIDEO is how
# zuvo drew.
mpv_run() {
    local x0 x1
    if [[ $1 == null ]]; then
        MPV_VO=(--vo=null)
    else
        MPV_VO=("${BX_MPV_GL[@]}" --geometry="$SCREEN_SIZE" --no-keepaspect)
    fi
    local pid end=$((SECONDS + 15))
    x0=$(bx_run_ns "$XVFB_PID")
    "${BX_PIN[@]}" /usr/bin/time -f "%U %S" -o "$BX_T/time.txt" \
        mpv --no-config --really-quiet "${MPV_VO[@]}" "$M/clip720.mp4" >"$BX_T/mpv.log" 2>&1 &
    pid=$!
    until sounding; do
        ((SECONDS < end)) || bx_die "mpv did not start playing"
        sleep 0.05
    done
    steady_x "$(date +%s%N)"
    wait "$pid"
    x1=$(bx_run_ns "$XVFB_PID")
    RESULT="$(awk '{ printf "%.2f", $1 + $2 }' "$BX_T/time.txt") $(ns_secs $((x1 - x0))) $STEADY_X"
}

echo "zuvo: $BX_ZUVO   display $DISPLAY   $RUNS runs per player${CPUS:+, on cores $CPUS}   $(nproc) CPUs   load: $(bx_load)"
zt=() zi=() zx=() zg=() zw=() zv=() zs=() mt=() mx=() ms=() bt=() bx=() bs=()
ZUVO_BIN=$BX_ZUVO
[[ -n ${BEFORE:-} ]] && { BEFORE=$(readlink -f "$BEFORE") && [[ -x $BEFORE ]] || bx_die "no zuvo at BEFORE"; }
for _ in $(seq "$RUNS"); do
    if [[ -n ${BEFORE:-} ]]; then
        BX_ZUVO=$BEFORE
        zuvo_run
        read -r t _ x _ _ _ steady <<<"$RESULT"
        bt+=("$t") bx+=("$x") bs+=("$steady")
        BX_ZUVO=$ZUVO_BIN
    fi
    zuvo_run
    read -r t idle x gl wall video steady <<<"$RESULT"
    zt+=("$t") zi+=("$idle") zx+=("$x") zg+=("$gl") zw+=("$wall") zv+=("$video") zs+=("$steady")
    mpv_run "$video"
    read -r t x steady <<<"$RESULT"
    mt+=("$t") mx+=("$x") ms+=("$steady")
done
med() { printf '%s\n' "$@" | bx_median; }
zm=$(med "${zt[@]}") mm=$(med "${mt[@]}") zxm=$(med "${zx[@]}") mxm=$(med "${mx[@]}")
zsm=$(med "${zs[@]}") msm=$(med "${ms[@]}")
echo
echo "zuvo's video seen as: ${zv[*]}; GL driver loaded: ${zg[*]}"
echo "mpv --no-config ${MPV_VO[*]}"
echo "  zuvo CPU s: ${zt[*]} (median $zm; at the press of play: ${zi[*]};" \
    "X server: ${zx[*]}; s from play to the end: ${zw[*]})"
echo "  mpv  CPU s: ${mt[*]} (median $mm; X server: ${mx[*]})"
echo "  zuvo / mpv: $(bx_ratio "$zm" "$mm")x   (goal: at most 1x)"
echo "  X server for zuvo / for mpv: $(bx_ratio "$zxm" "$mxm")x   (goal: at most 1.1x)"
echo "  X server while playing, ms per s (${STEADY_FROM}-${STEADY_TO} s after the stream appears):" \
    "zuvo ${zs[*]} (median $zsm), mpv ${ms[*]} (median $msm): $(bx_ratio "$zsm" "$msm")x"
if [[ -n ${BEFORE:-} ]]; then
    bm=$(med "${bt[@]}") bxm=$(med "${bx[@]}") bsm=$(med "${bs[@]}")
    echo "  before ($BEFORE): CPU s ${bt[*]} (median $bm: $(bx_ratio "$bm" "$mm")x mpv);" \
        "X server ${bx[*]} (median $bxm: $(bx_ratio "$bxm" "$mxm")x); while playing ${bs[*]}" \
        "(median $bsm: $(bx_ratio "$bsm" "$msm")x)"
fi
echo "load after: $(bx_load)"
exit 0
