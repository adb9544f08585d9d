#!/bin/bash
# The windows as a person moves them on a Wayland desktop: the real zuvo
# binary as a native Wayland client of a Weston that runs in a window of a
# private X server, so that xdotool's pointer and keys reach Zuvo through
# the compositor. What the compositor shows is read from screenshots of the
# X server: the panel is found by its violet, the video by the clip's cyan.
# Dragging the panel's background moves the panel, the video plays through
# the render-API widget, dragging the video moves its window, a double click
# gives full screen and keeps it, another leaves it, and the title bar
# option gives the video window a title bar.
#
# Usage: wayland_windows_e2e.sh /path/to/zuvo
set -uo pipefail
ZUVO_BIN=${1:?usage: wayland_windows_e2e.sh /path/to/zuvo}
source "$(dirname "$0")/../support/desktop.sh"
desktop_init weston
start_x

# The compositor's output, at the X server's top-left corner; the X screen
# is larger, so the pointer can leave the output and come back.
OUT_W=1200 OUT_H=760
cat >"$T/weston.ini" <<'EOF'
[core]
shell=desktop-shell.so
idle-time=0
[shell]
background-color=0xff103010
panel-position=none
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none
[input-method]
path=/bin/true
EOF
weston --backend=x11-backend.so --use-pixman --width=$OUT_W --height=$OUT_H \
    --socket=zuvo-wl --config="$T/weston.ini" >"$T/weston.log" 2>&1 &
DESKTOP_PIDS+=("$!")
wait_for 10 test -S "$XDG_RUNTIME_DIR/zuvo-wl" || fail "weston did not start: $(tail -5 "$T/weston.log")"
# Weston's X11 output follows the pointer by its motion and takes its place
# only when it enters the output: in from outside, so both agree.
xdotool mousemove $((OUT_W + 40)) $((OUT_H + 20))
sleep 0.2
xdotool mousemove 600 400

# shot: a screenshot of the compositor's output in $T/shot.png.
shot() { import -window root -crop ${OUT_W}x$OUT_H+0+0 +repage "$T/shot.png" 2>/dev/null; }
# box COLOUR FUZZ: W H X Y of the pixels near COLOUR in the last shot, or
# nothing when there are none.
box() {
    local b
    b=$(convert "$T/shot.png" -fill '#fe01fd' -fuzz "$2" -opaque "$1" -fuzz 0 \
        -fill black +opaque '#fe01fd' -format '%@' info: 2>/dev/null)
    [[ $b =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    ((BASH_REMATCH[1] > 1 && BASH_REMATCH[2] > 1)) || return 1
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}
PANEL_COLOUR='#6860c7'
VIDEO_COLOUR='#00ffff'
panel_box() { shot && box "$PANEL_COLOUR" 12%; }
video_box() { shot && box "$VIDEO_COLOUR" 15%; }
# seen NAME W H X Y: the named box is W x H at X,Y within a pixel.
seen() {
    local b w h x y
    b=$("${1}_box") || return 1
    read -r w h x y <<<"$b"
    near "$w" "$2" && near "$h" "$3" && near "$x" "$4" && near "$y" "$5"
}
near() { (($1 - $2 <= 1 && $2 - $1 <= 1)); }
# A full-screen picture: 4:3 in the output's full height.
full_screen() {
    local w h x y
    read -r w h x y < <(video_box) || return 1
    ((h == OUT_H && w > OUT_W / 2))
}

ffmpeg -v error -y -f lavfi -i "color=c=cyan:size=320x240:rate=25:duration=20" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$T/media/cyan.mp4" || fail "ffmpeg could not make the clip"
portable_copy "$ZUVO_BIN"
# No X for Zuvo: it is a Wayland client only.
(cd "$T" && exec env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=zuvo-wl \
    "$T/app/zuvo" "$T/media/cyan.mp4") >"$T/zuvo.log" 2>&1 &
DESKTOP_PIDS+=("$!")

wait_for 15 panel_box >/dev/null || fail "the panel did not appear"
read -r pw ph px py < <(panel_box)
echo "panel ${pw}x$ph at $px,$py"

# The panel's background between its logo and its labels.
dx=$((px > OUT_W / 2 ? -250 : 250)) dy=$((py > OUT_H / 2 ? -120 : 120))
drag $((px + 70)) $((py + 8)) $dx $dy
wait_for 3 seen panel "$pw" "$ph" $((px + dx)) $((py + dy)) ||
    fail "dragged by $dx,$dy, the panel went from $px,$py to $(panel_box)"
px=$((px + dx)) py=$((py + dy))

# A double click on the first row plays it in the video window.
xdotool mousemove $((px + 14)) $((py + 28)) click --repeat 2 --delay 60 1
wait_for 10 video_box >/dev/null || fail "no picture of the clip"
read -r vw vh vx vy < <(video_box)
echo "picture ${vw}x$vh at $vx,$vy"
((vw > 200 && vw < 400 && vh > 150 && vh < 400)) || fail "the picture is ${vw}x$vh, not the window's"

# Dragging the picture moves the window, pressed well inside it.
dx=$((vx > OUT_W / 2 ? -200 : 200)) dy=$((vy > OUT_H / 2 ? -100 : 100))
drag $((vx + vw / 2)) $((vy + vh / 2)) $dx $dy
wait_for 3 seen video "$vw" "$vh" $((vx + dx)) $((vy + dy)) ||
    fail "dragged by $dx,$dy, the picture went from $vx,$vy to $(video_box)"
vx=$((vx + dx)) vy=$((vy + dy))

# Full screen, and it stays: the video window giving way to the full-screen
# display is no switch to another application.
sleep 0.5 # not a double click with the drag's release
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)) click --repeat 2 --delay 60 1
wait_for 5 full_screen || fail "a double click gave no full screen: $(video_box)"
sleep 1
full_screen || fail "full screen ended by itself: $(video_box)"
xdotool click --repeat 2 --delay 60 1
wait_for 5 eval '! full_screen && video_box >/dev/null' || fail "a double click did not leave full screen"
read -r vw vh vx vy < <(video_box)

# The title bar option ("！", first item): the window gets a title bar,
# drawn above the picture.
wait_for 5 panel_box >/dev/null || fail "no panel after full screen"
read -r pw ph px py < <(panel_box)
xdotool mousemove $((px + 134)) $((py + 12)) click 1
sleep 0.5
xdotool key Down Return
titled() {
    local w h x y
    read -r w h x y < <(video_box) || return 1
    ((y > 10)) || return 1
    # A light bar above the picture, where the dark background was.
    convert "$T/shot.png" -crop "${w}x1+$x+$((y - 5))" +repage -format '%[fx:mean.g > 0.7 ? 1 : 0]' \
        info: 2>/dev/null | grep -qx 1
}
wait_for 5 titled || fail "no title bar above the picture: $(video_box)"
echo "1 passed, 0 failed"
