#!/bin/bash
# A long auto-advance: 300 short clips played through by themselves while a
# sampler records Zuvo's resident memory, descriptors, threads and the X
# server's windows; prints the samples and the growth from the first sample
# after the warm-up to the last.
#
#   bench/soak_advance.sh [path/to/zuvo]   (default $ZUVO, else
#                                           /work/main/build-rel/src/zuvo)
#   SECONDS_TO_RUN=120 EVERY=5 bench/soak_advance.sh build-rel/src/zuvo
#
# Media, made with ffmpeg in a temp folder: ten 2 s clips (H.264 + AAC at
# four picture sizes, MPEG-4 part 2 + MP3, tone-only AAC, MP3, FLAC, Opus
# and VP9 + Opus in WebM), copied to 300 files so that each entry is a file
# of its own; the list is those 300 in a shuffled but fixed order.
# Runs SECONDS_TO_RUN (default 600) and samples every EVERY s (default 10);
# WARMUP (default 30) s pass before the reference sample. Fails when Zuvo
# exits or the video window stays on one entry for 20 s. Private X server
# and sound server (bench/lib_x.sh).

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib_x.sh"
bx_init "${1:-}"
RUN_S=${SECONDS_TO_RUN:-600}
EVERY=${EVERY:-10}
WARMUP=${WARMUP:-30}
M=$BX_T/media

mk() { ffmpeg -v error -y "$@"; }
tone() { echo "sine=frequency=$1:sample_rate=44100:duration=2"; }
src() { echo "testsrc2=size=$1:rate=25:duration=2"; }
mk -f lavfi -i "$(src 320x240)" -f lavfi -i "$(tone 330)" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$M/c0.mp4"
mk -f lavfi -i "$(src 640x360)" -f lavfi -i "$(tone 440)" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$M/c1.mp4"
mk -f lavfi -i "$(src 1280x720)" -f lavfi -i "$(tone 550)" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$M/c2.mp4"
mk -f lavfi -i "$(src 176x144)" -f lavfi -i "$(tone 660)" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$M/c3.mkv"
mk -f lavfi -i "$(src 480x270)" -f lavfi -i "$(tone 770)" -c:v mpeg4 -c:a libmp3lame "$M/c4.avi"
mk -f lavfi -i "$(tone 880)" -c:a aac "$M/c5.m4a"
mk -f lavfi -i "$(tone 990)" -c:a libmp3lame "$M/c6.mp3"
mk -f lavfi -i "$(tone 1100)" -c:a flac "$M/c7.flac"
mk -f lavfi -i "$(tone 1210)" -c:a libopus "$M/c8.opus"
mk -f lavfi -i "$(src 320x180)" -f lavfi -i "$(tone 1320)" -c:v libvpx-vp9 -deadline realtime -c:a libopus "$M/c9.webm"
mkdir -p "$M/list"
clips=("$M"/c?.*)
((${#clips[@]} == 10)) || bx_die "ffmpeg made ${#clips[@]} clips of 10"
for ((i = 0; i < 300; i++)); do
    c=${clips[i * 7 % 10]}
    cp "$c" "$M/list/$(printf '%03d' "$i").${c##*.}"
done
printf '%s\r\n' "$M"/list/* >"$M/soak.zvl"

bx_zuvo_start soak "$M/soak.zvl"
bx_zuvo_play

x_windows() { xwininfo -root -tree 2>/dev/null | grep -c '^ *0x'; }
threads() { awk '/^Threads:/ { print $2 }' "/proc/$ZUVO_PID/status"; }
fds() { find "/proc/$ZUVO_PID/fd" -mindepth 1 2>/dev/null | wc -l; }
caption() {
    local w
    w=$(bx_screen_window "$ZUVO_PID")
    [[ -n $w ]] && xdotool getwindowname "$w" 2>/dev/null
}

printf '%6s %10s %6s %8s %9s %7s  %s\n' t_s rss_kB fds threads xwindows starts caption
start=$SECONDS
next=0
last_caption=
changed=$SECONDS
starts=0
ref=
while ((SECONDS - start <= RUN_S)); do
    kill -0 "$ZUVO_PID" 2>/dev/null || bx_die "zuvo exited after $((SECONDS - start)) s"
    c=$(caption)
    if [[ $c != "$last_caption" ]]; then
        last_caption=$c
        changed=$SECONDS
        starts=$((starts + 1))
    fi
    ((SECONDS - changed > 20)) && bx_die "stuck on '$c' for 20 s"
    if ((SECONDS - start >= next)); then
        row="$(bx_rss_kb "$ZUVO_PID") $(fds) $(threads) $(x_windows)"
        # shellcheck disable=SC2086  # four numbers
        printf '%6d %10d %6d %8d %9d %7d  %s\n' $((SECONDS - start)) $row "$starts" "$c"
        ((SECONDS - start >= WARMUP)) && [[ -z $ref ]] && ref=$row
        last=$row
        next=$((next + EVERY))
    fi
    sleep 0.2
done
read -r r0 f0 t0 x0 <<<"$ref"
read -r r1 f1 t1 x1 <<<"$last"
echo "growth from ${WARMUP} s to the end: rss ${r0} -> ${r1} kB ($(bx_ratio "$r1" "$r0")x)," \
    "fds ${f0} -> ${f1}, threads ${t0} -> ${t1}, X windows ${x0} -> ${x1}; caption changes ${starts}"
bx_zuvo_quit
