#!/bin/bash
# One Zuvo per settings file, with real processes of the real binary on a
# private X server, sound server and session bus: a later start hands its
# files to the running Zuvo (played, or only enqueued with --enqueue, a list
# file loaded, nothing: the panel raised) and ends at once; the list saved
# at exit holds both starts' files. A socket left by a Zuvo that died blocks
# nothing, and two starts at the same moment end as one Zuvo with both sets.
#
# Usage: instance_e2e.sh /path/to/zuvo
set -uo pipefail
ZUVO_BIN=${1:?usage: instance_e2e.sh /path/to/zuvo}
source "$(dirname "$0")/../../support/desktop.sh"
desktop_init "Xvfb xdotool xprop openbox ffmpeg pulseaudio dbus-daemon playerctl"
start_x
# A window manager, to minimise the panel with.
start_openbox DESKTOP_PIDS
start_pulse
start_bus
for c in a b c d e; do clip "$c" 6 gray; done
portable_copy "$ZUVO_BIN"
LIST=$T/app/Lists/default.zvl

pc() { playerctl --player=zuvo "$@" 2>/dev/null; }
playing() { [[ $(pc metadata xesam:title) == "$1" && $(pc status) == Playing ]]; }
panels() { xdotool search --onlyvisible --name '^Zuvo$' 2>/dev/null | wc -l; }
on_bus() { playerctl -l 2>/dev/null | grep -q '^zuvo'; }
zuvo_count() { pgrep -c -f "^$T/app/zuvo" 2>/dev/null || echo 0; }
start_first() {
    (cd "$T" && exec "$T/app/zuvo" "$@") >>"$T/zuvo.log" 2>&1 &
    FIRST=$!
    DESKTOP_PIDS+=("$FIRST")
    wait_for 15 on_bus || fail "the first start did not come up"
}
# A later start from another folder, with relative paths; it must end at
# once with 0 and show no window of its own.
later() {
    local rc start=$SECONDS
    (cd "$T/media" && exec timeout 10 "$T/app/zuvo" "$@") >>"$T/zuvo-later.log" 2>&1
    rc=$?
    ((rc == 0)) || fail "a later start ($*) ended with $rc"
    ((SECONDS - start <= 2)) || fail "a later start took $((SECONDS - start)) s"
    (($(panels) <= 1)) || fail "$(panels) panels after a later start ($*)"
}
quit_and_wait() {
    kill -TERM "$1"
    wait_for 10 bash -c "! kill -0 $1 2>/dev/null" || fail "zuvo did not end on SIGTERM"
}
saved() { printf '%s\r\n' "$@"; }

# Open, enqueue, raise.
start_first "$T/media/a.mp4" "$T/media/b.mp4"
later c.mp4
wait_for 5 playing c || fail "the handed-over file does not play: $(pc metadata xesam:title) $(pc status)"
later --enqueue d.mp4
sleep 0.3
playing c || fail "--enqueue changed what plays: $(pc metadata xesam:title)"
(($(panels) == 1)) || fail "$(panels) panels after the hand-overs"
xdotool windowminimize --sync "$(xdotool search --onlyvisible --name '^Zuvo$' | head -1)"
(($(panels) == 0)) || fail "the panel could not be minimised"
later
wait_for 3 bash -c "(( \$(xdotool search --onlyvisible --name '^Zuvo\$' | wc -l) == 1 ))" ||
    fail "a start without files did not restore the panel"
quit_and_wait "$FIRST"
[[ $(cat "$LIST") == "$(saved "$T"/media/{a,b,c,d}.mp4)" ]] || fail "saved list: $(cat "$LIST")"
echo "hand-over: ok"

# A Zuvo that dies leaves its socket; the next start takes over.
start_first
kill -KILL "$FIRST"
wait "$FIRST" 2>/dev/null
left=0
for f in "$XDG_RUNTIME_DIR"/zuvo-*; do
    [[ -S $f ]] || continue
    left=1
    # Only its owner may hand files over.
    (((8#$(stat -c %a "$f") & 8#077) == 0)) || fail "the socket is open to others: $(stat -c %A "$f")"
done
((left)) || fail "no socket was left to test with"
start_first "$T/media/e.mp4"
later "$T/media/a.mp4"
wait_for 5 playing a || fail "no hand-over after a stale socket"
# A list file is loaded as the load-list dialog loads one.
mkdir -p "$T/lists"
saved "$T/media/b.mp4" "$T/media/c.mp4" >"$T/lists/party.zvl"
later "$T/lists/party.zvl"
quit_and_wait "$FIRST"
grep -q '^LastList=party.zvl' "$T/app/Zuvo.ini" || fail "the list file was not loaded: $(cat "$T/app/Zuvo.ini")"
[[ $(cat "$T/lists/party.zvl") == "$(saved "$T"/media/{b,c}.mp4)" ]] || fail "party.zvl: $(cat "$T/lists/party.zvl")"
echo "stale socket and list file: ok"

# Two starts at the same moment: one Zuvo, holding both.
printf '[Zuvo]\r\n' >"$T/app/Zuvo.ini"
rm -rf "$T/app/Lists"
(cd "$T" && exec "$T/app/zuvo" "$T/media/a.mp4") >>"$T/zuvo.log" 2>&1 &
P1=$!
(cd "$T" && exec "$T/app/zuvo" "$T/media/b.mp4") >>"$T/zuvo.log" 2>&1 &
P2=$!
DESKTOP_PIDS+=("$P1" "$P2")
wait_for 15 on_bus || fail "neither simultaneous start came up"
wait_for 10 bash -c "! kill -0 $P1 2>/dev/null || ! kill -0 $P2 2>/dev/null" || fail "both starts stay"
sleep 0.5
if kill -0 "$P1" 2>/dev/null; then LEFT=$P1; else LEFT=$P2; fi
kill -0 "$P1" 2>/dev/null && kill -0 "$P2" 2>/dev/null && fail "two Zuvos run"
(($(panels) == 1)) || fail "$(panels) panels after simultaneous starts"
quit_and_wait "$LEFT"
sort "$LIST" | tr -d '\r' >"$T/got"
printf '%s\n' "$T/media/a.mp4" "$T/media/b.mp4" >"$T/want"
cmp -s "$T/got" "$T/want" || fail "simultaneous starts saved: $(cat "$LIST")"
echo "simultaneous starts: ok"
echo "3 passed, 0 failed"
