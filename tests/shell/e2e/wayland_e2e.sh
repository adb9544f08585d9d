#!/bin/bash
# Zuvo as a native Wayland client: the real binary under a headless Weston
# that the test starts in a runtime folder of its own, with
# QT_QPA_PLATFORM=wayland and no X server at all. The panel's window maps
# (seen in the Wayland protocol log), two clips play through to their ends
# (followed over MPRIS on a private bus), and SIGTERM's orderly exit saves
# the list.
#
# Usage: wayland_e2e.sh /path/to/zuvo
set -uo pipefail
ZUVO_BIN=${1:?usage: wayland_e2e.sh /path/to/zuvo}
source "$(dirname "$0")/../../support/desktop.sh"
desktop_init "weston ffmpeg pulseaudio dbus-daemon playerctl"
need_qt_wayland
start_pulse
start_bus
start_weston

clip a 2 red
clip b 2 blue
portable_copy "$ZUVO_BIN"
(cd "$T" && WAYLAND_DEBUG=client exec "$T/app/zuvo" "$T/media/a.mp4" "$T/media/b.mp4") \
    >"$T/zuvo.log" 2>"$T/wayland.log" &
ZUVO_PID=$!
DESKTOP_PIDS+=("$ZUVO_PID")

pc() { playerctl --player=zuvo "$@" 2>/dev/null; }
playing() { [[ $(pc metadata xesam:title) == "$1" && $(pc status) == Playing ]]; }

wait_for 15 bash -c "playerctl -l 2>/dev/null | grep -qx zuvo" || fail "zuvo did not come up on Wayland: $(grep -v wl_ "$T/wayland.log" | tail -5)"
# The panel is an xdg toplevel titled Zuvo with a buffer committed.
wait_for 5 grep -q 'xdg_toplevel@[0-9]*\.set_title("Zuvo")' "$T/wayland.log" ||
    fail "no Wayland toplevel for the panel"
wait_for 5 grep -q 'wl_surface@[0-9]*\.attach' "$T/wayland.log" || fail "the panel drew nothing"
pc play
wait_for 5 playing a || fail "a does not play: $(pc metadata xesam:title) $(pc status)"
# a ends and the list moves on to b, then wraps to a.
wait_for 10 playing b || fail "the list did not move on to b"
wait_for 10 playing a || fail "the list did not wrap to a"

end_zuvo "$ZUVO_PID"
[[ $(cat "$T/app/Lists/default.zvl" 2>/dev/null) == "$(printf '%s\r\n' "$T/media/a.mp4" "$T/media/b.mp4")" ]] ||
    fail "saved list: $(cat "$T/app/Lists/default.zvl" 2>/dev/null)"
echo "1 passed, 0 failed"
