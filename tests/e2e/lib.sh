# Shared steps of the window tests: the real zuvo binary on a private X
# server, with openbox or without a window manager, in a temp home with its
# own XDG folders; no sound server and no session bus are reachable, so
# nothing of the developer's desktop is touched. Source it, then call
# e2e_start WM and e2e_zuvo ARGS...; everything is stopped on exit.

set -uo pipefail

for tool in Xvfb xdotool xwininfo xprop ffmpeg; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/../support/desktop.sh"

T=$(mktemp -d /tmp/zuvo-e2e.XXXXXX)
E2E_PIDS=()
E2E_ZUVO_PID=""
# Zuvo and the window manager end before the X server does.
e2e_cleanup() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null && wait "${E2E_PIDS[i]}" 2>/dev/null
    done
    desktop_cleanup
}
trap e2e_cleanup EXIT

# e2e_start openbox|none: a private X server and the window manager asked
# for.
e2e_start() {
    local wm=$1
    if [[ $wm == openbox ]]; then
        command -v openbox >/dev/null || { echo "SKIP: openbox missing"; exit 77; }
    fi
    start_x

    export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
    export XDG_CACHE_HOME=$T/home/.cache XDG_STATE_HOME=$T/home/.local/state
    export XDG_RUNTIME_DIR=$T/run PULSE_SERVER=unix:$T/run/no-sound-server
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$T/run/no-session-bus
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

    if [[ $wm == openbox ]]; then
        start_openbox E2E_PIDS
    fi
}

# e2e_clip NAME SECONDS: a 320x240 video of one colour, without sound.
e2e_clip() {
    mkdir -p "$T/media"
    ffmpeg -v error -y -f lavfi -i "color=c=$1:size=320x240:rate=25:duration=$2" \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$T/media/$1.mp4" ||
        fail "ffmpeg could not make $1"
}

# e2e_zuvo ZUVO INI ARGS...: a portable copy of zuvo with INI as its
# settings (lines without the section), started on ARGS; waits for the panel.
e2e_zuvo() {
    local bin=$1 ini=$2
    shift 2
    mkdir -p "$T/app"
    cp "$bin" "$T/app/zuvo"
    printf '[Zuvo]\r\n%s' "$ini" >"$T/app/Zuvo.ini"
    (cd "$T" && exec "$T/app/zuvo" "$@") >"$T/zuvo.log" 2>&1 &
    E2E_ZUVO_PID=$!
    E2E_PIDS+=("$E2E_ZUVO_PID")
    wait_for 15 panel_up || fail "the control panel did not appear"
    PANEL=$(window '^Zuvo$')
}

window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
panel_up() { [[ -n $(window '^Zuvo$') ]]; }

# inner WINDOW: X Y W H of the window's inner area, on the screen.
inner() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}

# outer WINDOW: X Y W H of the window with the frame the window manager gave it.
outer() {
    local x y w h l=0 r=0 t=0 b=0 ext
    read -r x y w h < <(inner "$1")
    ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
    [[ -n $ext ]] && read -r l r t b <<<"$ext"
    echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

# Plays the first row with a double click, and waits for the video window.
e2e_play_first() {
    local px py pw ph
    read -r px py pw ph < <(inner "$PANEL")
    # Two clicks only: a third would land on the video window that the
    # double click opens under the pointer, and hide the panel.
    xdotool mousemove $((px + 14)) $((py + 28)) click --repeat 2 --delay 60 1
    wait_for 10 bash -c "xdotool search --onlyvisible --name '^Screen' >/dev/null 2>&1" ||
        fail "no video window after a double click on the first row"
    VIDEO=$(window '^Screen')
    sleep 0.3
}

# near A B: the two numbers differ by at most a pixel.
near() { (($1 - $2 <= 1 && $2 - $1 <= 1)); }

# at WINDOW X Y: the window's inner area starts at X,Y within a pixel.
at() {
    local x y w h
    read -r x y w h < <(inner "$1")
    near "$x" "$2" && near "$y" "$3"
}

# Puts the panel at X,Y as a person would who moved it there.
panel_to() {
    xdotool windowmove "$PANEL" "$1" "$2"
    wait_for 3 at "$PANEL" "$1" "$2" || fail "the panel did not go to $1,$2"
}

# Chooses the first item of the "！" label's menu (at 129, 3 px in the panel).
option_first() {
    local px py pw ph
    read -r px py pw ph < <(inner "$PANEL")
    xdotool mousemove $((px + 134)) $((py + 12)) click 1
    wait_for 3 menu_up || fail "the option menu did not open"
    xdotool key Down Return
    wait_for 3 eval '! menu_up' || fail "the option menu did not close"
}

# A pop-up menu of zuvo's is open: a window of its class that the window
# manager does not manage.
menu_up() {
    local id
    for id in $(xdotool search --onlyvisible --class '^zuvo$' 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}

# outer_is WINDOWNAME X Y W H: the outer rectangle of the visible window of
# that name, within a pixel.
outer_is() {
    local x y w h
    read -r x y w h < <(outer "$(window "$1")")
    near "$x" "$2" && near "$y" "$3" && near "$w" "$4" && near "$h" "$5"
}
# A video display covers the whole screen.
fullscreen_up() {
    local id x y w h
    for id in $(xdotool search --onlyvisible --name '^Screen' 2>/dev/null); do
        read -r x y w h < <(inner "$id")
        ((x == 0 && y == 0 && w == 1280 && h == 800)) && return 0
    done
    return 1
}
outer_not() { [[ $(outer "$(window "$1")") != "$2" ]]; }

# A message box of zuvo's is open: a second visible window named "Zuvo"
# besides the panel.
box_up() { (($(xdotool search --onlyvisible --name '^Zuvo$' 2>/dev/null | wc -l) > 1)); }
# The message box holds the keyboard: a window named as the panel, not the panel.
box_has_focus() {
    local focused
    focused=$(xdotool getwindowfocus 2>/dev/null) || return 1
    [[ $focused != "$PANEL" && $(xdotool getwindowname "$focused" 2>/dev/null) == Zuvo ]]
}

# The keyboard focus is in the load-list dialog.
dialog_has_focus() { [[ $(xdotool getwindowfocus getwindowname 2>/dev/null) == リスト読込 ]]; }
