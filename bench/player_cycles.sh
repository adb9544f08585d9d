#!/bin/bash
# Resident memory over many player cycles: Next, Previous, ■, ▶ on video
# entries, pressed on the panel with xdotool, each press waiting for its
# effect (the video window's caption names the entry that started, or the
# window is gone after ■). Every ■ ▶ ends a player and starts a fresh one.
#
#   bench/player_cycles.sh [path/to/zuvo]   (default $ZUVO, else
#                                            /work/main/build-rel/src/zuvo)
#   CYCLES=100 bench/player_cycles.sh build-rel/src/zuvo
#   ZUVO_ENV="MALLOC_ARENA_MAX=1" bench/player_cycles.sh ...   (environment
#                                            given to zuvo only)
#
# Media, made with ffmpeg in a temp folder: three 20 s 640x360 H.264 + AAC
# clips. Prints VmRSS after cycles 1, 10, 50, 100, then every 100 up to
# CYCLES (default 500), the threads and descriptors with it, and the ratio
# of the last to the value after 10. Private X server and sound server
# (bench/lib_x.sh); about 1 s a cycle.

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib_x.sh"
bx_init "${1:-}"
CYCLES=${CYCLES:-500}
M=$BX_T/media

for i in 1 2 3; do
    ffmpeg -v error -f lavfi -i "testsrc2=size=640x360:rate=30:duration=20" \
        -f lavfi -i "sine=frequency=$((300 + i * 100)):sample_rate=44100:duration=20" \
        -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 "$M/clip$i.mp4"
done
printf '%s\r\n' "$M/clip1.mp4" "$M/clip2.mp4" "$M/clip3.mp4" >"$M/clips.zvl"

if [[ -n ${ZUVO_ENV:-} ]]; then
    # shellcheck disable=SC2086,SC2163  # words of the form NAME=VALUE
    export ${ZUVO_ENV}
fi
bx_zuvo_start cycles "$M/clips.zvl"
[[ -n ${ZUVO_ENV:-} ]] && for kv in ${ZUVO_ENV}; do unset "${kv%%=*}"; done

# Buttons at 60, 420, 780, 1140 twips, 375 x 285, top 3870; 15 twips a pixel.
press() { xdotool mousemove --window "$ZUVO_PANEL" "$1" 267 click 1; }
press_previous() { press 16; }
press_stop() { press 40; }
press_play() { press 64; }
press_next() { press 88; }

playing() { [[ -n $(xdotool search --all --onlyvisible --pid "$ZUVO_PID" --name "^Screen : $1\$" 2>/dev/null) ]]; }
closed() { [[ -z $(bx_screen_window "$ZUVO_PID") ]]; }
expect() {
    bx_wait 10 "$@" || bx_die "cycle $cycle: '$*' not reached (log: $(tail -3 "$BX_T/cycles/zuvo.log"))"
    # Let the decoders run a moment, as a user's press would.
    sleep 0.15
}

threads() { awk '/^Threads:/ { print $2 }' "/proc/$ZUVO_PID/status"; }
fds() { find "/proc/$ZUVO_PID/fd" -mindepth 1 2>/dev/null | wc -l; }

cycle=0
press_play
expect playing clip1
printf '%6s %10s %8s %6s\n' cycle rss_kB threads fds
rss10=
for ((cycle = 1; cycle <= CYCLES; cycle++)); do
    press_next
    expect playing clip2
    press_previous
    expect playing clip1
    press_stop
    expect closed
    press_play
    expect playing clip1
    if ((cycle == 1 || cycle == 10 || cycle == 50 || cycle % 100 == 0 || cycle == CYCLES)); then
        # The ended cores go on another thread: let them finish.
        sleep 1
        rss=$(bx_rss_kb "$ZUVO_PID")
        ((cycle == 10)) && rss10=$rss
        printf '%6d %10d %8d %6d\n' "$cycle" "$rss" "$(threads)" "$(fds)"
    fi
done
[[ -n $rss10 ]] && echo "after $CYCLES / after 10: $(bx_ratio "$rss" "$rss10")"
bx_zuvo_quit
