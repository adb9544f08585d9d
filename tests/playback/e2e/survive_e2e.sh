#!/bin/bash
# The interface keeps answering while its sound server is frozen: the real
# zuvo binary on a private X server and sound server. The sound server is
# stopped (SIGSTOP) before zuvo starts, while the volume bar is dragged, and
# while a playing medium is stopped; through each, zuvo_wm_ping times the
# panel's answers to the window manager's ping, which Qt gives from the
# interface thread. After the server thaws, the volume set during the freeze
# must reach it; after the server is killed and started again, the playing
# medium's sound must come back.
#
# Usage: survive_e2e.sh ZUVO_BINARY ZUVO_WM_PING [freeze|restart|thaw]
# freeze (the default): the phases above. restart: the server is killed
# mid-play and started again; the sound must come back by itself. thaw: a
# medium played from a start against a frozen server shows its picture
# while the server is frozen, and gets its sound once the server thaws;
# the same for a player started during a freeze that began mid-play.
# SURVIVE_PHASE_MS (default 1500): how long each phase is timed.
# SURVIVE_LIMIT_MS (default 400): the slowest answer allowed; 0 reports only.
# SURVIVE_BACK_S (default 5, a loaded machine's bound): how soon the sound
# must be back; the figure is printed.
set -uo pipefail

ZUVO=${1:?usage: survive_e2e.sh ZUVO_BINARY ZUVO_WM_PING}
PING=${2:?usage: survive_e2e.sh ZUVO_BINARY ZUVO_WM_PING}
SCENARIO=${3:-freeze}
PHASE_MS=${SURVIVE_PHASE_MS:-1500}
LIMIT_MS=${SURVIVE_LIMIT_MS:-400}
for tool in Xvfb xdotool import ffmpeg pulseaudio pactl; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
# shellcheck source=../../../bench/lib_x.sh
. "$(dirname "$0")/../../../bench/lib_x.sh"
bx_init "$ZUVO"
PULSE_PID=${bx_pids[-1]}
thaw() { kill -CONT "$PULSE_PID" 2>/dev/null; }
trap 'thaw; bx_cleanup' EXIT

failed=0
# ping NAME: times the panel's answers for PHASE_MS, in the background;
# `ping_done` collects the figures.
ping_start() {
    PING_NAME=$1
    "$PING" "$ZUVO_PANEL" 10 "$PHASE_MS" >"$BX_T/ping.out" 2>&1 &
    PING_PID=$!
}
ping_done() {
    wait "$PING_PID"
    local rc=$? line
    line=$(cat "$BX_T/ping.out")
    echo "$PING_NAME: $line"
    local max=${line#*max_ms=}
    max=${max%% *}
    if ((rc != 0)) || { ((LIMIT_MS > 0)) && awk -v m="$max" -v l="$LIMIT_MS" 'BEGIN { exit !(m > l) }'; }; then
        echo "FAIL: $PING_NAME: the panel answered slower than $LIMIT_MS ms"
        failed=1
    fi
}

ffmpeg -v error -y -f lavfi -i "color=c=green:size=320x240:rate=25:duration=30" \
    -f lavfi -i "sine=frequency=440:duration=30" -c:v libx264 -pix_fmt yuv420p -c:a aac \
    -shortest "$BX_T/media/tone.mp4" || bx_die "ffmpeg could not make the clip"

has_stream() { [[ -n $(pactl list short sink-inputs 2>/dev/null) ]]; }
# The clip's green in the middle of the video window.
shows_green() {
    local w pixel
    w=$(bx_screen_window "$ZUVO_PID")
    [[ -n $w ]] || return 1
    eval "$(xdotool getwindowgeometry --shell "$w")"
    pixel=$(import -window root -crop "1x1+$((X + WIDTH / 2))+$((Y + HEIGHT / 3))" -depth 8 txt:- 2>/dev/null | tail -1)
    [[ $pixel =~ \(([0-9]+),([0-9]+),([0-9]+)\) ]] && ((BASH_REMATCH[2] > 100 && BASH_REMATCH[1] < 60))
}

if [[ $SCENARIO == thaw ]]; then
    # Waiting for a frozen server to open the sound would hold the player
    # (and its picture) until the server answers, or for good once libpulse
    # gives up on it after 30 s.
    kill -STOP "$PULSE_PID"
    bx_zuvo_start app "$BX_T/media/tone.mp4"
    sleep 0.3
    bx_zuvo_play
    bx_wait 5 shows_green || { echo "FAIL: no picture while the sound server is frozen"; failed=1; }
    thaw
    thaw_ms=$(date +%s%3N)
    if bx_wait "${SURVIVE_BACK_S:-5}" has_stream; then
        echo "sound server thawed: the stream is there after $(($(date +%s%3N) - thaw_ms)) ms"
    else
        echo "FAIL: no sound stream within ${SURVIVE_BACK_S:-5} s of the thaw"
        failed=1
    fi
    bx_wait 2 shows_green || { echo "FAIL: the picture went with the thaw"; failed=1; }

    # A freeze that begins mid-play, while zuvo's connection to the server
    # is open and idle; a fresh player (stop, play) during it must not wait
    # for the server either, and its sound must come through the server
    # after the thaw, not through another output.
    bx_wait 3 has_stream || bx_die "no sound stream before the second freeze"
    last=$(pactl list short sink-inputs | awk 'END { print $1 + 0 }')
    # A medium that plays through a freeze keeps its stream: its output is
    # not opened again at the thaw, which would hold its picture once more.
    sleep 0.5
    kill -STOP "$PULSE_PID"
    sleep 1.2
    thaw
    sleep 1.5
    streams=$(pactl list short sink-inputs | awk '{ printf "%s ", $1 }')
    [[ $streams == "$last " ]] || {
        echo "FAIL: the playing medium's stream was opened again at the thaw: $last, then $streams"
        failed=1
    }
    last=$(pactl list short sink-inputs | awk 'END { print $1 + 0 }')
    kill -STOP "$PULSE_PID"
    sleep 1
    ping_start "stop and play, server frozen mid-play"
    xdotool mousemove --window "$ZUVO_PANEL" 40 267 click 1
    bx_wait 3 test -z "$(bx_screen_window "$ZUVO_PID")" || bx_die "the video window stayed after stop"
    bx_zuvo_play
    bx_wait 5 shows_green || { echo "FAIL: no picture from a player started while the server is frozen"; failed=1; }
    ping_done
    thaw
    thaw_ms=$(date +%s%3N)
    # A stream of zuvo's own output, newer than the one before the freeze.
    new_stream() {
        pactl list sink-inputs 2>/dev/null |
            awk -v last="$last" '/^Sink Input #/ { n = substr($3, 2) + 0 }
                /application.name = "Zuvo"/ && n > last { found = 1 } END { exit !found }'
    }
    if bx_wait "${SURVIVE_BACK_S:-5}" new_stream; then
        echo "sound server thawed again: the new player's stream after $(($(date +%s%3N) - thaw_ms)) ms"
    else
        echo "FAIL: no stream of the new player within ${SURVIVE_BACK_S:-5} s of the thaw: $(pactl list short sink-inputs)"
        failed=1
    fi
    kill -0 "$ZUVO_PID" 2>/dev/null || { echo "FAIL: zuvo ended"; failed=1; }
    exit "$failed"
fi

if [[ $SCENARIO == restart ]]; then
    bx_zuvo_start app "$BX_T/media/tone.mp4"
    # The server is killed mid-play and started again: the playing medium's
    # sound comes back by itself (the goal: within 2 s).
    bx_zuvo_play
    bx_wait 10 has_stream || bx_die "no sound stream while playing"
    sleep 1
    kill -9 "$PULSE_PID"
    wait "$PULSE_PID" 2>/dev/null
    sleep 0.5
    bx_start_pulse
    PULSE_PID=${bx_pids[-1]}
    back_ms=$(date +%s%3N)
    if bx_wait "${SURVIVE_BACK_S:-5}" has_stream; then
        echo "sound server restarted: the stream is back after $(($(date +%s%3N) - back_ms)) ms"
    else
        echo "FAIL: no sound stream within ${SURVIVE_BACK_S:-5} s of the server's restart"
        failed=1
    fi
    kill -0 "$ZUVO_PID" 2>/dev/null || { echo "FAIL: zuvo ended"; failed=1; }
    exit "$failed"
fi

# A start against a frozen server.
kill -STOP "$PULSE_PID"
start_ms=$(date +%s%3N)
bx_zuvo_start app "$BX_T/media/tone.mp4"
echo "frozen start: panel after $(($(date +%s%3N) - start_ms - 300)) ms"
ping_start "frozen start, idle"
ping_done

# A drag of the volume bar (the frame's inner area at 183, 21 px) that ends
# at its top: full volume.
drag_volume() {
    xdotool mousemove --window "$ZUVO_PANEL" 185 200 mousedown 1
    local end=$(($(date +%s%3N) + PHASE_MS - 300)) y=200
    while (($(date +%s%3N) < end)); do
        y=$(((y + 37) % 230 + 22))
        xdotool mousemove --window "$ZUVO_PANEL" 185 "$y"
    done
    xdotool mousemove --window "$ZUVO_PANEL" 185 21 mouseup 1
}
ping_start "volume drag, server frozen"
drag_volume
ping_done

thaw
full() { pactl get-sink-volume @DEFAULT_SINK@ 2>/dev/null | grep -qE 'front-left: (6[45][0-9]{3}) '; }
bx_wait 3 full || {
    echo "FAIL: the volume set while frozen did not reach the server: $(pactl get-sink-volume @DEFAULT_SINK@)"
    failed=1
}
# The same with the server answering, to compare.
ping_start "volume drag, server running"
drag_volume
ping_done

# Play, then press stop while the server is frozen: the video window goes.
bx_zuvo_play
bx_wait 10 test -n "$(bx_screen_window "$ZUVO_PID")" || bx_die "no video window"
sleep 1
kill -STOP "$PULSE_PID"
ping_start "stop while playing, server frozen"
sleep 0.2
xdotool mousemove --window "$ZUVO_PANEL" 40 267 click 1
ping_done

# Play and stop again, the server still frozen: the new player cannot open
# its sound output.
ping_start "play and stop, server frozen"
sleep 0.2
bx_zuvo_play
sleep 0.6
xdotool mousemove --window "$ZUVO_PANEL" 40 267 click 1
ping_done
thaw

kill -0 "$ZUVO_PID" 2>/dev/null || { echo "FAIL: zuvo ended"; failed=1; }
exit "$failed"
