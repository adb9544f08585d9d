#!/bin/bash
# The X server dies under a running zuvo, playing a video and idle: zuvo
# must end once, with exit code 1 and no crash, after saving the list and
# the settings as its orderly exit does.
#
# Usage: lost_display_e2e.sh ZUVO_BINARY [ROUNDS]   (ROUNDS of each, default 2)
set -uo pipefail

ZUVO=${1:?usage: lost_display_e2e.sh ZUVO_BINARY [ROUNDS]}
ROUNDS=${2:-2}
for tool in Xvfb xdotool ffmpeg pulseaudio; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
# shellcheck source=../../../bench/lib_x.sh
. "$(dirname "$0")/../../../bench/lib_x.sh"
bx_init "$ZUVO"

ffmpeg -v error -y -f lavfi -i "color=c=blue:size=320x240:rate=25:duration=30" \
    -f lavfi -i "sine=frequency=440:duration=30" -c:v libx264 -pix_fmt yuv420p -c:a aac \
    -shortest "$BX_T/media/clip.mp4" || bx_die "ffmpeg could not make the clip"

failed=0
round() {
    local mode=$1 n=$2 dir=$BX_T/app
    rm -rf "$dir"
    bx_zuvo_start app "$BX_T/media/clip.mp4"
    if [[ $mode == playing ]]; then
        bx_zuvo_play
        bx_wait 10 test -n "$(bx_screen_window "$ZUVO_PID")" || bx_die "no video window"
        sleep 0.5
    fi
    local killed=$BX_XVFB_PID
    kill -9 "$killed"
    # A killed server leaves its lock and socket behind.
    local display=${DISPLAY#:}
    local rc=0 end=$((SECONDS + 10))
    while kill -0 "$ZUVO_PID" 2>/dev/null && ((SECONDS < end)); do sleep 0.05; done
    if kill -0 "$ZUVO_PID" 2>/dev/null; then
        echo "FAIL: $mode $n: zuvo did not end"
        failed=1
        bx_stop "$ZUVO_PID"
    fi
    wait "$ZUVO_PID"
    rc=$?
    local list=$dir/Lists/default.zvl what=""
    ((rc == 1)) || what+=" exit code $rc;"
    grep -qiE 'segmentation|double free|AddressSanitizer|runtime error:|core dumped' "$dir/zuvo.log" && what+=" crashed;"
    grep -q "clip.mp4" "$list" 2>/dev/null || what+=" no list saved;"
    grep -q "^LastList=" "$dir/Zuvo.ini" 2>/dev/null || what+=" no settings saved;"
    if [[ -n $what ]]; then
        echo "FAIL: $mode $n:$what"
        grep -v '^ALSA' "$dir/zuvo.log" | tail -5
        failed=1
    else
        echo "ok: $mode $n: exit code 1, list and settings saved"
    fi
    # Only while the lock still names the killed server: by now another
    # test's X server may have taken the number, and its socket is not ours.
    if [[ $({ tr -dc 0-9 <"/tmp/.X$display-lock"; } 2>/dev/null) == "$killed" ]]; then
        rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"
    fi
    bx_start_x
}

for ((i = 1; i <= ROUNDS; i++)); do
    round playing "$i"
    round idle "$i"
done
exit "$failed"
