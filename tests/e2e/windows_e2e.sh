#!/bin/bash
# The windows as a person moves them: the real zuvo binary on its own X
# server, with openbox or with no window manager, driven with xdotool; each
# case checks the geometry the X server reports.
#
# Usage: windows_e2e.sh /path/to/zuvo openbox|none CASE
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ZUVO_BIN=${1:?usage: windows_e2e.sh /path/to/zuvo openbox|none CASE}
WM=${2:?}
CASE=${3:?}

# Dragging the video moves the window by the pointer's movement, with and
# without a title bar; a press 100 px inside does not pull the corner to it.
case_video_drag() {
    local caption
    for caption in True False; do
        e2e_zuvo "$ZUVO_BIN" "Caption=$caption"$'\r\n' "$T/media/red.mp4"
        e2e_play_first
        local x y w h nx ny nw nh
        read -r x y w h < <(inner "$VIDEO")
        drag $((x + 100)) $((y + 100)) 30 20
        wait_for 2 at "$VIDEO" $((x + 30)) $((y + 20))
        read -r nx ny nw nh < <(inner "$VIDEO")
        echo "caption $caption: $x,$y -> $nx,$ny"
        at "$VIDEO" $((x + 30)) $((y + 20)) ||
            fail "caption $caption: dragged by 30,20, the window went from $x,$y to $nx,$ny"
        # And a second drag from where the first left it.
        drag $((nx + 60)) $((ny + 50)) -40 25
        wait_for 2 at "$VIDEO" $((nx - 40)) $((ny + 25))
        read -r x y w h < <(inner "$VIDEO")
        at "$VIDEO" $((nx - 40)) $((ny + 25)) ||
            fail "caption $caption: dragged by -40,25, the window went from $nx,$ny to $x,$y"
        kill "$E2E_ZUVO_PID" && wait "$E2E_ZUVO_PID" 2>/dev/null
    done
}

e2e_start "$WM"
e2e_clip red 30
"case_$CASE"
echo "1 passed, 0 failed"
