#!/bin/bash
# End to end, as a person would: the real zuvo binary on its own X server and
# sound server, two generated clips on its command line. Plays the list by a
# double click on the first row, follows the video window's caption as the
# list advances and wraps, looks for the clips' colours on the screen, drags
# and clicks the video, goes into full screen and back, and quits with the
# panel's close label; the list must then be saved.
#
# Usage: playback_e2e.sh /path/to/zuvo
set -uo pipefail

ZUVO_BIN=${1:?usage: playback_e2e.sh /path/to/zuvo}
source "$(dirname "$0")/../../support/desktop.sh"
desktop_init "Xvfb xdotool import ffmpeg pulseaudio"
ZUVO_PID=""
# Zuvo ends before its servers do.
cleanup() {
    [[ -n $ZUVO_PID ]] && kill "$ZUVO_PID" 2>/dev/null && wait "$ZUVO_PID" 2>/dev/null
    desktop_cleanup
}
trap cleanup EXIT

# Its own X server and sound server.
start_x
start_pulse

# Two clips of one solid colour each, red and blue, with a tone.
clip() {
    ffmpeg -v error -y -f lavfi -i "color=c=$2:size=320x240:rate=25:duration=2" \
        -f lavfi -i "sine=frequency=$3:duration=2" -c:v libx264 -pix_fmt yuv420p \
        -c:a aac -shortest "$T/media/$1.mp4" || fail "ffmpeg could not make $1"
}
clip red red 440
clip blue blue 660

# A portable copy: its GL video module and its settings file beside it, with
# the title bar option on.
cp "$ZUVO_BIN" "$T/app/zuvo" && cp "$(dirname "$ZUVO_BIN")/zuvo-glvideo.so" "$T/app/" ||
    fail "no copy of $ZUVO_BIN with its GL video module"
printf '[Zuvo]\r\nCaption=True\r\n' >"$T/app/Zuvo.ini"
(cd "$T" && exec "$T/app/zuvo" "$T/media/red.mp4" "$T/media/blue.mp4") >"$T/zuvo.log" 2>&1 &
ZUVO_PID=$!

window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
panel_up() { [[ -n $(window '^Zuvo$') ]]; }
wait_for 15 panel_up || fail "the control panel did not appear"
PANEL=$(window '^Zuvo$')
eval "$(xdotool getwindowgeometry --shell "$PANEL")"
PX=$X PY=$Y

# Double-click the first row (list1 starts at 4, 20 px in the panel).
xdotool mousemove $((PX + 14)) $((PY + 28)) click 1
sleep 0.3
xdotool click --repeat 2 --delay 60 1

# The caption follows the entries: red, then blue, then red again (wrap).
seen=()
end=$((SECONDS + 20))
while ((SECONDS < end)) && ((${#seen[@]} < 3)); do
    w=$(window '^Screen : ')
    name=""
    [[ -n $w ]] && name=$(xdotool getwindowname "$w" 2>/dev/null)
    # "Screen : " alone: shown by Play before the first change names the row.
    if [[ $name == "Screen : "?* && ( ${#seen[@]} -eq 0 || ${seen[-1]} != "$name" ) ]]; then
        seen+=("$name")
        # While an entry plays its colour fills the video window.
        # The first frame may take a moment on a loaded machine: look a few
        # times while the entry plays (the clip lasts 2 s).
        if [[ $name == "Screen : red" || $name == "Screen : blue" ]]; then
            want=${name#Screen : }
            shown=""
            for _ in 1 2 3 4 5 6 7 8 9 10; do
                sleep 0.15
                eval "$(xdotool getwindowgeometry --shell "$w")"
                pixel=$(import -window root -crop "1x1+$((X + WIDTH / 2))+$((Y + HEIGHT / 3))" \
                    -depth 8 txt:- 2>/dev/null | tail -1)
                if [[ $pixel =~ \(([0-9]+),([0-9]+),([0-9]+)\) ]]; then
                    r=${BASH_REMATCH[1]} b=${BASH_REMATCH[3]}
                    case $want in
                    red) ((r > 180 && b < 80)) && shown=yes ;;
                    blue) ((b > 180 && r < 80)) && shown=yes ;;
                    esac
                fi
                [[ -n $shown ]] && break
            done
            echo "$name: $pixel"
            [[ -n $shown ]] || fail "no $want video: $pixel"
        fi
    fi
    sleep 0.1
done
echo "captions: ${seen[*]}"
[[ ${seen[0]:-} == "Screen : red" && ${seen[1]:-} == "Screen : blue" && ${seen[2]:-} == "Screen : red" ]] ||
    fail "captions did not follow the list: ${seen[*]}"
# mpv draws into a window of its own on X11: nothing of GL video is mapped.
gl=$(grep -oE '[^/ ]*(libQt6OpenGL|libQt6OpenGLWidgets|zuvo-glvideo)\.so[^ ]*$' "/proc/$ZUVO_PID/maps" | sort -u)
[[ -z $gl ]] || fail "GL video is mapped for mpv's own window: $gl"

VIDEO=$(window "^Screen : ")
echo "video window: $VIDEO"
eval "$(xdotool getwindowgeometry --shell "$VIDEO")"
SX=$X SY=$Y SW=$WIDTH SH=$HEIGHT

# A click without a drag hides the panel; the next shows it again.
xdotool mousemove $((SX + SW / 2)) $((SY + SH / 2)) click 1
wait_for 3 bash -c "! xdotool search --onlyvisible --name '^Zuvo\$' >/dev/null" ||
    fail "a click on the video did not hide the panel"
sleep 0.6
xdotool click 1
wait_for 3 panel_up || fail "a second click did not show the panel"
sleep 0.6

# Dragging the video drags the window, and leaves the panel as it was.
xdotool mousemove $((SX + SW / 2)) $((SY + SH / 2)) mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove $((SX + SW / 2 + step * 10)) $((SY + SH / 2 + step * 6))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$VIDEO")"
((X >= SX + 30 && Y >= SY + 18)) || fail "the window did not follow the drag ($SX,$SY -> $X,$Y)"
panel_up || fail "a drag changed the panel"
SX=$X SY=$Y
sleep 0.6

# A double click goes into full screen: the window and the panel hide.
xdotool mousemove $((SX + SW / 2)) $((SY + SH / 2)) click --repeat 2 --delay 60 1
wait_for 3 bash -c "! xdotool search --onlyvisible --name '^Screen : ' >/dev/null" ||
    fail "the double click did not enter full screen"
panel_up && fail "the panel stayed up in full screen"
FULL=$(window '^Screen$')
[[ -n $FULL ]] || fail "no full-screen display"
eval "$(xdotool getwindowgeometry --shell "$FULL")"
echo "full-screen display: ${WIDTH}x${HEIGHT}+$X+$Y"
sleep 0.6
# And another one, on the full-screen display, comes back. Its first click
# shows the panel over the video, so the double click goes beside the panel.
eval "$(xdotool getwindowgeometry --shell --prefix P_ "$PANEL")"
FX=$((X + WIDTH / 2)) FY=$((Y + HEIGHT / 2))
if ((FX < P_X + P_WIDTH && FY < P_Y + P_HEIGHT)); then
    ((X + WIDTH > P_X + P_WIDTH)) || fail "the full-screen display lies under the panel"
    FX=$(((P_X + P_WIDTH + X + WIDTH) / 2))
fi
xdotool mousemove "$FX" "$FY" click --repeat 2 --delay 60 1
wait_for 3 bash -c "xdotool search --onlyvisible --name '^Screen : ' >/dev/null" ||
    fail "the second double click did not leave full screen"
wait_for 3 panel_up || fail "the panel did not come back"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$VIDEO")"
pixel=$(import -window root -crop "1x1+$((X + WIDTH / 2))+$((Y + HEIGHT / 3))" -depth 8 txt:- 2>/dev/null | tail -1)
echo "back in the window: $pixel"
[[ $pixel =~ \(([0-9]+),([0-9]+),([0-9]+)\) ]] &&
    ((BASH_REMATCH[1] > 180 || BASH_REMATCH[3] > 180)) || fail "no video back in the window: $pixel"

# Quit with the panel's close label ("×" at 176, 2 px, 21 x 19 px).
PANEL=$(window '^Zuvo$')
eval "$(xdotool getwindowgeometry --shell "$PANEL")"
xdotool mousemove $((X + 186)) $((Y + 11)) click 1
wait_for 10 bash -c "! kill -0 $ZUVO_PID 2>/dev/null" || fail "zuvo did not quit"
wait "$ZUVO_PID"
rc=$?
ZUVO_PID=""
((rc == 0)) || fail "zuvo exited with $rc"

list=$(find "$T/app" -name '*.zvl' | head -1)
[[ -n $list ]] || fail "no list was saved"
expected=$(printf '%s\r\n%s\r\n' "$T/media/red.mp4" "$T/media/blue.mp4")
[[ $(cat "$list") == "$expected" ]] || fail "the saved list differs: $(od -c "$list" | head)"
echo "list saved: $list"
echo "1 passed, 0 failed"
