#!/bin/bash
# A long auto-advance: 300 short clips played through by themselves while a
# sampler records Zuvo's resident memory, descriptors, threads and the X
# server's windows; prints the samples and a summary by two-minute windows.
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
# the summary starts after WARMUP (default 30) s. Fails when Zuvo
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
: >"$BX_T/samples"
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
        row="$((SECONDS - start)) $(bx_rss_kb "$ZUVO_PID") $(fds) $(threads) $(x_windows)"
        echo "$row" >>"$BX_T/samples"
        # shellcheck disable=SC2086  # five numbers
        printf '%6d %10d %6d %8d %9d %7d  %s\n' $row "$starts" "$c"
        next=$((next + EVERY))
    fi
    sleep 0.2
done
# The samples fall on video (decoder threads, the video output's window) and
# on sound alone in turn: growth is told by windows of two minutes each,
# from the end of the warm-up.
echo "caption changes: $starts; per window: rss min-max kB, then the highest fds, threads, X windows"
awk -v warm="$WARMUP" -v span=120 '$1 >= warm {
        w = int(($1 - warm) / span); if (w > last) last = w
        if (!(w in lo) || $2 < lo[w]) lo[w] = $2
        if ($2 > hi[w]) hi[w] = $2
        if ($3 > f[w]) f[w] = $3; if ($4 > t[w]) t[w] = $4; if ($5 > x[w]) x[w] = $5 }
    END {
        for (w = 0; w <= last; w++)
            printf "  %4d-%4d s  rss %d-%d  fds %d  threads %d  X windows %d\n",
                warm + w * span, warm + (w + 1) * span, lo[w], hi[w], f[w], t[w], x[w]
        if (last > 0) printf "growth of the highest rss, first window to last: %.3fx\n", hi[last] / hi[0]
    }' "$BX_T/samples"
bx_zuvo_quit
