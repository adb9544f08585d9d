#!/bin/bash
# CPU time to play a 20 s 720p H.264 clip (with an AAC tone) to its end, in
# zuvo and in mpv, both drawing the video through OpenGL (Mesa's software
# renderer under Xvfb) into a window of the same size and playing the sound
# into the null sink.
#
# zuvo is measured from its start until its list moves on to a second, tiny
# entry (the caption names it), which is just after the clip's end; mpv from
# its start to its exit at the clip's end.
#
# Usage: ZUVO_BIN=build-rel/src/zuvo bench/cpu_bench.sh [runs]
source "$(dirname "$0")/gap_env.sh"
RUNS=${1:-3}
bench_need mpv
HZ=$(getconf CLK_TCK)

ffmpeg -v error -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=20" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=20" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$T/media/clip.mp4"
ffmpeg -v error -f lavfi -i "color=c=black:size=64x64:rate=25:duration=1" \
    -c:v libx264 -pix_fmt yuv420p "$T/media/end.mp4"

seconds() { awk -v t="$1" -v hz="$HZ" 'BEGIN {printf "%.2f", t / hz}'; }

zuvo_cpu() {
    local before after
    zuvo_start "$T/media/clip.mp4" "$T/media/end.mp4"
    before=$(cpu_ticks "$ZUVO_PID")
    zuvo_play_first
    bench_wait 10 bench_shown '^Screen : clip$' || echo "(zuvo did not start the clip)" >&2
    bench_wait 40 bench_shown '^Screen : end$' || echo "(zuvo did not reach the end)" >&2
    after=$(cpu_ticks "$ZUVO_PID")
    # The video window's inner size, for mpv's window.
    eval "$(xdotool getwindowgeometry --shell --prefix V_ "$(bench_window '^Screen : ')")"
    zuvo_stop
    RESULT="$(seconds "$after") $(seconds "$((after - before))")"
}

mpv_cpu() {
    local geometry=$1
    shift
    /usr/bin/env time -f '%U %S' -o "$T/time" mpv --no-config --really-quiet --ao=pulse \
        --vo=gpu --gpu-context=x11egl --geometry="$geometry" "$@" "$T/media/clip.mp4" >/dev/null 2>&1
    RESULT=$(awk '{printf "%.2f", $1 + $2}' "$T/time")
}

command -v time >/dev/null || [[ -x /usr/bin/time ]] || bench_need time
echo "CPU seconds to play a 20 s 720p H.264 clip (runs: $RUNS)"
z=() zp=() m=() ms=()
for ((r = 0; r < RUNS; r++)); do
    zuvo_cpu
    z+=("${RESULT% *}")
    zp+=("${RESULT#* }")
    mpv_cpu "${V_WIDTH}x${V_HEIGHT}"
    m+=("$RESULT")
    # Zuvo's normal display stretches the picture over the window; mpv
    # letterboxes it and so draws fewer pixels. The same work: stretched.
    mpv_cpu "${V_WIDTH}x${V_HEIGHT}" --no-keepaspect
    ms+=("$RESULT")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
zm=$(median "${z[@]}") mm=$(median "${m[@]}")
echo "zuvo, whole run:        ${z[*]}   (median $zm s)"
echo "zuvo, from Play on:     ${zp[*]}   (median $(median "${zp[@]}") s)"
echo "mpv (${V_WIDTH}x${V_HEIGHT} window): ${m[*]}   (median $mm s)"
msm=$(median "${ms[@]}")
echo "mpv stretched like zuvo: ${ms[*]}   (median $msm s)"
awk -v z="$zm" -v m="$mm" 'BEGIN {printf "ratio zuvo / mpv: %.2f\n", z / m}'
awk -v z="$zm" -v m="$msm" 'BEGIN {printf "ratio zuvo / mpv stretched (same pixels): %.2f\n", z / m}'
