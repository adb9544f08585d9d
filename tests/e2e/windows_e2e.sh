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

# The panel carries its icon. A click on the video hides the panel and the
# next shows it, at the place it had: where the window manager put it, where
# the user dragged it, and when it is shown over the full-screen display.
case_panel_place() {
    e2e_zuvo "$ZUVO_BIN" "" "$T/media/red.mp4"
    # The panel takes its icon once it shows, every size of it.
    wait_for 3 bash -c "[[ \$(xprop -len 1000000 -id $PANEL _NET_WM_ICON | grep -c 'Icon (') == 8 ]]" ||
        fail "the panel's icon has $(xprop -len 1000000 -id "$PANEL" _NET_WM_ICON | grep -c 'Icon (') of its 8 sizes"
    e2e_play_first
    local px py pw ph vx vy vw vh round
    read -r vx vy vw vh < <(inner "$VIDEO")
    for round in placed dragged; do
        if [[ $round == dragged ]]; then
            read -r px py pw ph < <(inner "$PANEL")
            drag $((px + 60)) $((py + 8)) 70 50
            wait_for 2 at "$PANEL" $((px + 70)) $((py + 50)) || fail "the panel did not follow its drag"
        fi
        read -r px py pw ph < <(inner "$PANEL")
        for i in 1 2; do
            xdotool mousemove $((vx + 30)) $((vy + 30)) click 1
            wait_for 3 bash -c '! xdotool search --onlyvisible --name "^Zuvo\$" >/dev/null 2>&1' ||
                fail "a click on the video did not hide the panel"
            sleep 0.5 # not a double click
            xdotool click 1
            wait_for 3 panel_up || fail "a second click on the video did not show the panel"
            wait_for 2 at "$PANEL" "$px" "$py"
            echo "$round, hidden and shown: $px,$py -> $(inner "$PANEL")"
            at "$PANEL" "$px" "$py" || fail "$round: the panel moved from $px,$py to $(inner "$PANEL")"
            sleep 0.5
        done
    done
    # Full screen hides the panel; a click on the full-screen display shows it
    # where it was.
    xdotool mousemove $((vx + 30)) $((vy + 30)) click --repeat 2 --delay 60 1
    wait_for 3 bash -c '! xdotool search --onlyvisible --name "^Zuvo\$" >/dev/null 2>&1' ||
        fail "the double click did not enter full screen"
    wait_for 5 fullscreen_up || fail "no full-screen display"
    sleep 0.5 # not a double click
    xdotool mousemove 1200 700 click 1
    wait_for 3 panel_up || fail "a click on the full-screen display did not show the panel"
    wait_for 2 at "$PANEL" "$px" "$py"
    echo "over full screen: $px,$py -> $(inner "$PANEL")"
    at "$PANEL" "$px" "$py" || fail "over full screen the panel moved from $px,$py to $(inner "$PANEL")"
}

# The title bar option off and on, ten times: Left, Top and Width stay, the
# outer height changes by the caption metric taken as twips (a pixel or two),
# and the window ends where it began.
case_caption_cycles() {
    e2e_zuvo "$ZUVO_BIN" "Caption=True"$'\r\n' "$T/media/red.mp4"
    e2e_play_first
    panel_to 900 100
    local start off x y w h i
    start=$(outer "$VIDEO")
    echo "title bar on: $start (inner $(inner "$VIDEO"))"
    option_first
    wait_for 3 outer_not '^Screen' "$start"
    sleep 0.3
    off=$(outer "$(window '^Screen')")
    echo "title bar off: $off (inner $(inner "$(window '^Screen')"))"
    read -r x y w h <<<"$off"
    read -r x0 y0 w0 h0 <<<"$start"
    near "$x" "$x0" && near "$y" "$y0" && near "$w" "$w0" ||
        fail "title bar off: the window went from $start to $off"
    ((h - h0 <= 2 && h0 - h <= 2)) || fail "title bar off: the outer height went from $h0 to $h"
    for i in $(seq 10); do
        if ((i > 1)); then
            option_first
            wait_for 2 outer_is '^Screen' $off ||
                fail "title bar off, cycle $i: $(outer "$(window '^Screen')"), not $off"
        fi
        option_first
        wait_for 2 outer_is '^Screen' $start ||
            fail "title bar on, cycle $i: $(outer "$(window '^Screen')"), not $start"
    done
    echo "after ten cycles: $(outer "$(window '^Screen')")"
}

# The load-list dialog opens beside the panel at the panel's outer size,
# whatever frame the window manager gives it. After the box that asks
# whether to delete a list closes, the keyboard is the dialog's again: a
# second Delete asks again, and never deletes the panel's selected entry.
case_load_list() {
    mkdir -p "$T/app/Lists"
    printf '%s\r\n' "$T/media/red.mp4" >"$T/app/Lists/a.zvl"
    e2e_zuvo "$ZUVO_BIN" "" "$T/media/red.mp4"
    panel_to 100 100
    local px py pw ph
    read -r px py pw ph < <(inner "$PANEL")
    # Select the panel's row, then open the dialog ("ファイル読込", the menu's
    # seventh item).
    xdotool mousemove $((px + 14)) $((py + 28)) click 1
    xdotool mousemove $((px + 134)) $((py + 12)) click 1
    wait_for 3 menu_up || fail "the option menu did not open"
    xdotool key Down Down Down Down Down Down Down Return
    wait_for 5 bash -c "xdotool search --onlyvisible --name '^リスト読込\$' >/dev/null 2>&1" ||
        fail "the load-list dialog did not open"
    local dialog
    dialog=$(window '^リスト読込$')
    local x y w h dx dy dw dh
    read -r x y w h < <(outer "$PANEL")
    wait_for 3 outer_is '^リスト読込$' $((x + w)) "$y" "$w" "$h"
    read -r dx dy dw dh < <(outer "$dialog")
    echo "panel $x $y $w $h, dialog $dx $dy $dw $dh (inner $(inner "$dialog"))"
    outer_is '^リスト読込$' $((x + w)) "$y" "$w" "$h" ||
        fail "the dialog is at $dx,$dy ${dw}x$dh outside, not beside the ${w}x$h panel"

    local ix iy iw ih round
    read -r ix iy iw ih < <(inner "$dialog")
    xdotool mousemove $((ix + 20)) $((iy + 10)) click 1
    for round in 1 2; do
        xdotool key Delete
        wait_for 3 box_up || fail "Delete ($round) asked nothing"
        # A key sent before the box holds the keyboard would go elsewhere.
        wait_for 3 box_has_focus || fail "the box did not take the keyboard"
        xdotool key Escape
        wait_for 3 eval '! box_up' || fail "the box did not close"
        wait_for 2 dialog_has_focus
        dialog_has_focus || fail "after the box, the keyboard is at $(xdotool getwindowfocus getwindowname 2>&1)"
    done
    kill "$E2E_ZUVO_PID" && wait "$E2E_ZUVO_PID" 2>/dev/null
    [[ -e $T/app/Lists/a.zvl ]] || fail "Cancel deleted the list"
    grep -q red.mp4 "$T/app/Lists/default.zvl" || fail "the playlist lost its entry"
}

e2e_start "$WM"
e2e_clip red 30
"case_$CASE"
echo "1 passed, 0 failed"
