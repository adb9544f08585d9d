#!/bin/bash
# The README's first command, as a new user runs it: in a fresh clone of the
# repository, with two media files it names, under a private X server. The
# command must build Zuvo and start it with those files; the test sees the
# control panel, quits with its close label, and finds the two files in the
# list that Zuvo saved.
#
# Usage: readme_run.sh /path/to/source-checkout
set -uo pipefail

SRC=${1:?usage: readme_run.sh /path/to/source-checkout}
for tool in git Xvfb xdotool ffmpeg; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
git -C "$SRC" rev-parse --verify -q HEAD >/dev/null || { echo "SKIP: $SRC is no git checkout"; exit 77; }

T=$(mktemp -d /tmp/zuvo-readme.XXXXXX)
XVFB_PID="" RUN_PID=""
cleanup() {
    for pid in $RUN_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$T"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- output of the command"; grep -v '^ALSA' "$T/run.log" 2>/dev/null | tail -30
    exit 1
}

wait_for() {
    local limit=$1; shift
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS >= end)) && return 1
        sleep 0.2
    done
}

# What has been committed, as a clone gets it.
git clone -q "$SRC" "$T/zuvo" || fail "git clone failed"
CLONE=$T/zuvo

# The first line of the README's first sh block.
COMMAND=$(awk '/^```sh$/ { inside = 1; next } inside && NF { print; exit }' "$CLONE/README.md")
[[ -n $COMMAND ]] || fail "the README has no sh block"
echo "command: $COMMAND"

# The media files the command names, made here.
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=1" -c:a libmp3lame "$CLONE/song.mp3" ||
    fail "ffmpeg could not make song.mp3"
ffmpeg -v error -y -f lavfi -i "color=c=red:size=160x120:rate=25:duration=1" \
    -c:v mpeg4 "$CLONE/clip.mkv" || fail "ffmpeg could not make clip.mkv"

# A private X server on a display it picks itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$T/display" >"$T/xvfb.log" 2>&1 &
XVFB_PID=$!
wait_for 10 grep -q '[0-9]' "$T/display" || fail "no X server could be started"
export DISPLAY=":$(tr -dc 0-9 <"$T/display")"
wait_for 5 xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the X server does not answer"

# Nothing of the developer's desktop, and no sound server.
export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
export XDG_CACHE_HOME=$T/home/.cache XDG_STATE_HOME=$T/home/.local/state XDG_RUNTIME_DIR=$T/run
export PULSE_SERVER=unix:$T/run/no-pulse
unset DBUS_SESSION_BUS_ADDRESS XDG_CURRENT_DESKTOP WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

(cd "$CLONE" && exec sh -c "$COMMAND") >"$T/run.log" 2>&1 </dev/null &
RUN_PID=$!

window() { xdotool search --onlyvisible --name '^Zuvo$' 2>/dev/null | head -1; }
panel_up() { [[ -n $(window) ]] || { kill -0 "$RUN_PID" 2>/dev/null || fail "the command ended without a panel"; false; }; }
wait_for 840 panel_up || fail "no control panel within 14 minutes"
echo "panel up after ${SECONDS} s"

# The panel is the Zuvo that the clone built.
PANEL=$(window)
ZUVO_PID=$(xdotool getwindowpid "$PANEL")
exe=$(readlink "/proc/$ZUVO_PID/exe")
[[ $exe == "$CLONE/build/src/zuvo" ]] || fail "the panel belongs to $exe"
eval "$(xdotool getwindowgeometry --shell "$PANEL")"
echo "panel: ${WIDTH}x${HEIGHT}+$X+$Y"
# Quit with the close label ("×" at 176, 2 px, 21 x 19 px).
xdotool mousemove $((X + 186)) $((Y + 11)) click 1
wait_for 10 bash -c "! kill -0 $RUN_PID 2>/dev/null" || fail "zuvo did not quit"
wait "$RUN_PID"
rc=$?
RUN_PID=""
((rc == 0)) || fail "zuvo exited with $rc"

list=$(find "$CLONE/build" -name '*.zvl' | head -1)
[[ -n $list ]] || fail "no list was saved"
expected=$(printf '%s\r\n%s\r\n' "$CLONE/song.mp3" "$CLONE/clip.mkv")
[[ $(cat "$list") == "$expected" ]] || fail "the saved list differs: $(od -c "$list" | head)"
echo "1 passed, 0 failed"
