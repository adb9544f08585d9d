#!/bin/bash
# Resident memory while playing a 20 s 720p H.264 clip, with the clip alone
# in the list and with 30,000 entries in it, in zuvo, mpv and VLC. Each
# player draws the video in a window under Xvfb and plays the sound into the
# null sink; the resident size (VmRSS) is read 8 s into playback, with the
# peak (VmHWM) beside it.
#
# Usage: ZUVO_BIN=build-rel/src/zuvo bench/memory_bench.sh
source "$(dirname "$0")/gap_env.sh"
bench_need mpv cvlc

ffmpeg -v error -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=20" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=20" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$T/media/clip.mp4"
CLIP=$T/media/clip.mp4
# 30,000 entries: the clip first, then 29,999 more names of it.
python3 - "$T" "$CLIP" <<'EOF'
import sys
t, clip = sys.argv[1], sys.argv[2]
entries = [clip] + [f"{t}/media/clip.mp4" for _ in range(29999)]
with open(f"{t}/media/big.zvl", "w", newline="") as f:
    f.write("".join(e + "\r\n" for e in entries))
with open(f"{t}/media/big.m3u", "w") as f:
    f.write("".join(e + "\n" for e in entries))
EOF

mem_of() { # pid -> "rss_MiB peak_MiB"
    awk '/^VmRSS/ {r = $2} /^VmHWM/ {h = $2} END {printf "%.1f %.1f", r / 1024, h / 1024}' \
        "/proc/$1/status"
}

zuvo_mem() {
    zuvo_start "$@"
    zuvo_play_first
    bench_wait 15 bench_shown '^Screen : clip$' || echo "(zuvo did not start the clip)" >&2
    sleep 8
    RESULT=$(mem_of "$ZUVO_PID")
    zuvo_stop
}

# The process named $2 among $1 and its descendants.
named_in_tree() {
    local pid=$1 name=$2 child found
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == "$name" ]] && { echo "$pid"; return; }
    for child in $(pgrep -P "$pid"); do
        found=$(named_in_tree "$child" "$name")
        [[ -n $found ]] && { echo "$found"; return; }
    done
}

# Runs a player (its process named $1) in the background, reads its memory
# 8 s after it started playing (it is given 1 s to start), then ends it.
other_mem() {
    local name=$1; shift
    "$@" >"$T/player.log" 2>&1 &
    local pid=$!
    sleep 9
    local player
    player=$(named_in_tree "$pid" "$name")
    RESULT="- -"
    [[ -n $player ]] && RESULT=$(mem_of "$player")
    [[ -n $player ]] && kill "$player" 2>/dev/null
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

MPV=(mpv --no-config --really-quiet --ao=pulse --vo=gpu --gpu-context=x11egl --geometry=297x286)
# VLC will not run as root: it runs as nobody, who is let into the servers.
VLC=(cvlc --quiet --no-video-title-show --aout=pulse)
if ((EUID == 0)); then
    chmod -R a+rwX "$T"
    mkdir -p "$T/nobody"
    chown nobody "$T/nobody"
    VLC=(runuser -u nobody -- env HOME="$T/nobody" XDG_RUNTIME_DIR="$T/nobody"
        PULSE_SERVER="$PULSE_SERVER" PULSE_COOKIE="$T/cookie" DISPLAY="$DISPLAY" "${VLC[@]}")
fi

printf '%-34s %10s %10s\n' "resident memory while playing, MiB" "VmRSS" "VmHWM"
row() { printf '%-34s %10s %10s\n' "$1" ${RESULT}; }
zuvo_mem "$CLIP"
row "zuvo, 1 entry"
zuvo_mem "$T/media/big.zvl"
row "zuvo, 30,000 entries"
other_mem mpv "${MPV[@]}" "$CLIP"
row "mpv, 1 entry"
other_mem mpv "${MPV[@]}" --playlist="$T/media/big.m3u"
row "mpv, 30,000 entries"
other_mem vlc "${VLC[@]}" "$CLIP"
row "VLC, 1 entry"
other_mem vlc "${VLC[@]}" "$T/media/big.m3u"
row "VLC, 30,000 entries"
