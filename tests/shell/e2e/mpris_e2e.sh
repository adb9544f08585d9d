#!/bin/bash
# Zuvo on the session bus, driven by a real MPRIS client: playerctl (and
# dbus-send for what playerctl does not ask) on a private session bus,
# against the real binary on a private X server and sound server. Plays,
# skips both ways (the 5-second rule of Previous, the wrap at either end),
# seeks, sets the volume, stops, opens a URI, pauses and resumes, and quits;
# watches the signals.
# Also the name of the sound stream. Then a start without any session bus: Zuvo runs and launches no bus.
#
# Usage: mpris_e2e.sh /path/to/zuvo
set -uo pipefail
ZUVO_BIN=${1:?usage: mpris_e2e.sh /path/to/zuvo}
source "$(dirname "$0")/../../support/desktop.sh"
desktop_init "Xvfb xdotool ffmpeg pulseaudio pactl dbus-daemon dbus-send dbus-monitor playerctl"
start_x
start_pulse
start_bus

clip a 8 red
clip b 8 green
clip c 8 blue
portable_copy "$ZUVO_BIN"

dbus-monitor --session "type='signal',path='/org/mpris/MediaPlayer2'" >"$T/signals.log" 2>&1 &
DESKTOP_PIDS+=("$!")
(cd "$T" && exec "$T/app/zuvo" "$T/media/a.mp4" "$T/media/b.mp4" "$T/media/c.mp4") >"$T/zuvo.log" 2>&1 &
ZUVO_PID=$!
DESKTOP_PIDS+=("$ZUVO_PID")

pc() { playerctl --player=zuvo "$@" 2>/dev/null; }
prop() {
    dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.zuvo /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties.Get "string:$1" "string:$2" 2>/dev/null | tail -n +2
}
title_is() { [[ $(pc metadata xesam:title) == "$1" ]]; }
status_is() { [[ $(pc status) == "$1" ]]; }
# The entry is selected and its medium plays (a press in between would act
# on a player that is still opening it, as a press of the button would).
playing() { title_is "$1" && status_is Playing; }
# Position in whole tenths of a second.
position_below() { local p; p=$(pc position) && awk -v p="$p" -v l="$1" 'BEGIN { exit !(p < l) }'; }
position_above() { local p; p=$(pc position) && awk -v p="$p" -v l="$1" 'BEGIN { exit !(p > l) }'; }

wait_for 15 bash -c "playerctl -l 2>/dev/null | grep -qx zuvo" || fail "zuvo is not on the bus"

# The root interface.
[[ $(prop org.mpris.MediaPlayer2 Identity) == *'"Zuvo"'* ]] || fail "Identity: $(prop org.mpris.MediaPlayer2 Identity)"
[[ $(prop org.mpris.MediaPlayer2 DesktopEntry) == *'"zuvo"'* ]] || fail "DesktopEntry"
[[ $(prop org.mpris.MediaPlayer2 SupportedUriSchemes) == *'"file"'* ]] || fail "SupportedUriSchemes"
# SupportedMimeTypes is the desktop entry's MimeType, as the build made it.
entry=$(dirname "$ZUVO_BIN")/share/applications/zuvo.desktop
if [[ -f $entry ]]; then
    want=$(sed -n 's/^MimeType=//p' "$entry" | head -1 | tr ';' '\n' | sed '/^$/d')
    got=$(prop org.mpris.MediaPlayer2 SupportedMimeTypes | sed -n 's/^ *string "\(.*\)"$/\1/p')
    [[ -n $want && $got == "$want" ]] || fail "SupportedMimeTypes: $got"
fi
[[ $(prop org.mpris.MediaPlayer2 CanQuit) == *'boolean true'* ]] || fail "CanQuit"
[[ $(prop org.mpris.MediaPlayer2 HasTrackList) == *'boolean false'* ]] || fail "HasTrackList"

# Nothing selected yet: stopped, no track.
status_is Stopped || fail "status at start: $(pc status)"
[[ $(pc metadata mpris:trackid) == "'/org/mpris/MediaPlayer2/TrackList/NoTrack'" ]] || fail "a track before any play: $(pc metadata mpris:trackid)"
[[ $(prop org.mpris.MediaPlayer2.Player CanPlay) == *'boolean true'* ]] || fail "CanPlay"

# Play: the first entry, as the panel's button plays it.
pc play
wait_for 5 status_is Playing || fail "play: $(pc status)"
title_is a || fail "play played $(pc metadata xesam:title)"
[[ $(pc metadata xesam:url) == "file://$T/media/a.mp4" ]] || fail "url: $(pc metadata xesam:url)"
[[ $(pc metadata mpris:trackid) == "'/org/zuvo/track/0'" ]] || fail "trackid: $(pc metadata mpris:trackid)"
wait_for 3 bash -c "[[ \$(playerctl --player=zuvo metadata mpris:length) == 80????? ]]" ||
    fail "length: $(pc metadata mpris:length)"
wait_for 5 position_above 0.3 || fail "position does not move: $(pc position)"

# The sound stream carries Zuvo's name and the medium's, never mpv's.
streams=$(pactl list sink-inputs)
[[ $streams == *'application.name = "Zuvo"'* && $streams == *'media.name = "a.mp4"'* ]] ||
    fail "the sound stream: $(grep -E 'application.name|media.name' <<<"$streams")"
[[ $streams != *mpv* ]] || fail "the stream names mpv: $(grep mpv <<<"$streams")"

# Next and Previous, the wrap at either end.
pc next
wait_for 5 playing b || fail "next: $(pc metadata xesam:title) $(pc status)"
# SetPosition past 5 s, then Previous restarts the same entry.
pc position 5.5
wait_for 3 position_above 5.4 || fail "SetPosition: $(pc position)"
pc previous
wait_for 3 position_below 2 || fail "previous after 5 s did not restart: $(pc position)"
title_is b || fail "previous after 5 s changed the entry to $(pc metadata xesam:title)"
# Under 5 s it goes back one, and from the first to the last.
pc previous
wait_for 5 playing a || fail "previous under 5 s: $(pc metadata xesam:title)"
pc previous
wait_for 5 playing c || fail "previous from the first: $(pc metadata xesam:title)"
pc next
wait_for 5 playing a || fail "next from the last: $(pc metadata xesam:title)"
# Seek by an offset.
wait_for 5 position_above 0.2 || fail "a does not play on: $(pc position)"
pc position 3+
wait_for 5 position_above 3 || fail "Seek: $(pc position)"

# Volume is the device's: 0.5 is level 128, 0x8000 on both channels.
pc volume 0.5
wait_for 3 bash -c "pactl get-sink-volume @DEFAULT_SINK@ | grep -q 'front-left: 3276[89] /  50%.*front-right: 3276[89] /  50%'" ||
    fail "volume 0.5 gave $(pactl get-sink-volume @DEFAULT_SINK@)"
[[ $(pc volume) == 0.50196* ]] || fail "volume reads $(pc volume)"
pc volume 0
wait_for 3 bash -c "pactl get-sink-volume @DEFAULT_SINK@ | grep -q 'front-left: 0 /'" || fail "volume 0"
pc volume 1
wait_for 3 bash -c "pactl get-sink-volume @DEFAULT_SINK@ | grep -q 'front-left: 65281 /'" ||
    fail "volume 1 gave $(pactl get-sink-volume @DEFAULT_SINK@)"

# A change made elsewhere moves the bar, and Volume with it: 25 % is
# 0x4000, level 64.
pactl set-sink-volume @DEFAULT_SINK@ 25%
wait_for 2 bash -c "[[ \$(playerctl --player=zuvo volume) == 0.25098* ]]" ||
    fail "the mixer's 25 % reads as $(pc volume)"
# The bar only follows: nothing is written back.
sleep 0.3
pactl get-sink-volume @DEFAULT_SINK@ | grep -q 'front-left: 16384 /' ||
    fail "the bar wrote back: $(pactl get-sink-volume @DEFAULT_SINK@)"

# Stop closes the video window, as the panel's stop button does.
pc stop
wait_for 3 status_is Stopped || fail "stop: $(pc status)"

# OpenUri: appended and played.
clip d 8 yellow
pc open "file://$T/media/d.mp4"
wait_for 5 title_is d || fail "open: $(pc metadata xesam:title)"
wait_for 5 status_is Playing || fail "open did not play"
[[ $(pc metadata mpris:trackid) == "'/org/zuvo/track/3'" ]] || fail "opened entry: $(pc metadata mpris:trackid)"

# Pause holds the medium where it is; Play (like the panel's button) and
# PlayPause resume it from there.
wait_for 8 position_above 0.5 || fail "d does not play on: $(pc position)"
pc pause
wait_for 3 status_is Paused || fail "pause: $(pc status)"
held=$(pc position)
sleep 0.5
[[ $(pc position) == "$held" ]] || fail "the position moved while paused: $held, $(pc position)"
pc play
wait_for 3 status_is Playing || fail "play after pause: $(pc status)"
title_is d || fail "play after pause opened $(pc metadata xesam:title)"
position_above "$held" || fail "play after pause started again: $(pc position)"
pc play-pause
wait_for 3 status_is Paused || fail "play-pause while playing: $(pc status)"
pc play-pause
wait_for 3 status_is Playing || fail "play-pause while paused: $(pc status)"

# The signals a client follows.
sleep 0.3
grep -q 'string "PlaybackStatus"' "$T/signals.log" || fail "no PropertiesChanged for the status"
grep -q 'string "Metadata"' "$T/signals.log" || fail "no PropertiesChanged for the metadata"
grep -q 'string "Volume"' "$T/signals.log" || fail "no PropertiesChanged for the volume"
# SetPosition, Previous's restart and Seek: each is a seek.
(($(grep -c 'member=Seeked' "$T/signals.log") >= 3)) || fail "no Seeked after each seek"

# Quit: the orderly exit, which saves the list.
dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.zuvo /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Quit >/dev/null || fail "Quit got no reply"
wait_for 10 bash -c "! kill -0 $ZUVO_PID 2>/dev/null" || fail "Quit did not end zuvo"
wait "$ZUVO_PID"; rc=$?
((rc == 0)) || fail "zuvo exited with $rc"
expected=$(printf '%s\r\n' "$T/media/a.mp4" "$T/media/b.mp4" "$T/media/c.mp4" "$T/media/d.mp4")
[[ $(cat "$T/app/Lists/default.zvl" 2>/dev/null) == "$expected" ]] || fail "saved list: $(cat "$T/app/Lists/default.zvl")"
echo "MPRIS: ok"

# No session bus: Zuvo starts as ever and never launches one (a dbus-launch
# earlier in PATH would record the attempt).
mkdir -p "$T/bin"
printf '#!/bin/sh\necho "$@" >>%s/launched\nexit 1\n' "$T" >"$T/bin/dbus-launch"
chmod +x "$T/bin/dbus-launch"
rm -f "$T/run/bus"
(unset DBUS_SESSION_BUS_ADDRESS; export PATH=$T/bin:$PATH; cd "$T" && exec "$T/app/zuvo") >"$T/zuvo-nobus.log" 2>&1 &
ZUVO_PID=$!
DESKTOP_PIDS+=("$ZUVO_PID")
wait_for 15 bash -c "xdotool search --onlyvisible --name '^Zuvo\$' >/dev/null 2>&1" ||
    fail "no panel without a session bus"
sleep 0.5
kill -0 "$ZUVO_PID" 2>/dev/null || fail "zuvo ended without a session bus"
[[ ! -e $T/launched ]] || fail "zuvo tried to launch a bus: $(cat "$T/launched")"
echo "no bus: ok"
echo "2 passed, 0 failed"
