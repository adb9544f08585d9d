#!/bin/bash
# Video without a usable GPU: the real zuvo binary where mpv's renderer
# cannot have OpenGL. x11: an X server without GLX, and no EGL vendor for
# libglvnd to load, so no GL at all. wayland: a headless Weston, where Qt's
# GL works but is too old for mpv's renderer (Mesa told to offer 2.0), so
# the render-API widget gets no render context. Every clip with sound must
# play through with its sound stream, on X11 with its picture (mpv's x11
# output), on Wayland in a black window without one, and the list must move
# on at each clip's end; SIGTERM's orderly exit still ends it.
#
# Usage: nogpu_e2e.sh /path/to/zuvo x11|wayland
set -uo pipefail
ZUVO_BIN=${1:?usage: nogpu_e2e.sh /path/to/zuvo x11|wayland}
MODE=${2:-x11}
source "$(dirname "$0")/../../support/desktop.sh"
if [[ $MODE == x11 ]]; then
    desktop_init "Xvfb xdotool import ffmpeg pulseaudio pactl dbus-daemon playerctl"
else
    desktop_init "weston weston-screenshooter convert ffmpeg pulseaudio pactl dbus-daemon playerctl"
    need_qt_wayland
fi
start_pulse
start_bus

if [[ $MODE == x11 ]]; then
    # libglvnd finds no EGL driver in an empty folder.
    mkdir -p "$T/no-egl"
    export __EGL_VENDOR_LIBRARY_DIRS=$T/no-egl
    start_x -extension GLX
else
    export MESA_GL_VERSION_OVERRIDE=2.0
    # Pixman draws the desktop so that it can be photographed (--debug
    # allows the screenshooter).
    start_weston --use-pixman --debug --width=1024 --height=768
fi

clip a 4 red
clip b 4 blue
portable_copy "$ZUVO_BIN"
# The title-bar option on: the video window is named after the entry.
printf '[Zuvo]\r\nCaption=True\r\n' >"$T/app/Zuvo.ini"
(cd "$T" && exec "$T/app/zuvo" "$T/media/a.mp4" "$T/media/b.mp4") >"$T/zuvo.log" 2>&1 &
ZUVO_PID=$!
DESKTOP_PIDS+=("$ZUVO_PID")

pc() { playerctl --player=zuvo "$@" 2>/dev/null; }
playing() { [[ $(pc metadata xesam:title) == "$1" && $(pc status) == Playing ]]; }
has_stream() { [[ -n $(pactl list short sink-inputs 2>/dev/null) ]]; }

# The clip's colour in the middle of the video window (X11).
shows() {
    local w pixel
    w=$(xdotool search --onlyvisible --name "^Screen : $1\$" 2>/dev/null | head -1)
    [[ -n $w ]] || return 1
    eval "$(xdotool getwindowgeometry --shell "$w")"
    pixel=$(import -window root -crop "1x1+$((X + WIDTH / 2))+$((Y + HEIGHT / 3))" -depth 8 txt:- 2>/dev/null | tail -1)
    [[ $pixel =~ \(([0-9]+),([0-9]+),([0-9]+)\) ]] || return 1
    local r=${BASH_REMATCH[1]} b=${BASH_REMATCH[3]}
    case $2 in
    red) ((r > 180 && b < 80)) ;;
    blue) ((b > 180 && r < 80)) ;;
    esac
}

# The share of the Wayland desktop that is see-through in its photograph, in
# percent: a video window that draws nothing leaves its pixels so.
clear_percent() {
    rm -f "$T"/wayland-screenshot*.png
    (cd "$T" && timeout 5 weston-screenshooter) >/dev/null 2>&1
    convert "$T"/wayland-screenshot*.png -alpha extract -negate -threshold 50% \
        -format '%[fx:int(mean*100)]' info: 2>/dev/null
}

# What the test needs of GL: none at all loaded (x11), or Qt's (wayland).
gl_loaded() { grep -qE 'libEGL_mesa|libGLX_mesa|_dri\.so|libgallium' "/proc/$ZUVO_PID/maps"; }
check_gl() {
    if [[ $MODE == x11 ]] && gl_loaded; then
        fail "a GL driver was loaded: $(grep -oE '[^/]*(EGL_mesa|GLX_mesa|_dri\.so)[^ ]*' "/proc/$ZUVO_PID/maps" | sort -u)"
    elif [[ $MODE != x11 ]] && ! gl_loaded; then
        fail "Qt made no GL context on Wayland: the render-API widget was not tried"
    fi
}

wait_for 15 bash -c "playerctl -l 2>/dev/null | grep -qx zuvo" || fail "zuvo is not on the bus"
check_gl

pc play
for entry in a:red b:blue; do
    name=${entry%%:*} colour=${entry#*:}
    wait_for 8 playing "$name" || fail "$name does not play: $(pc metadata xesam:title) $(pc status)"
    wait_for 3 has_stream || fail "$name plays without a sound stream"
    if [[ $MODE == x11 ]]; then
        wait_for 3 shows "$name" "$colour" || fail "no $colour picture for $name"
    fi
    # Still this entry a second later: it was not skipped as unplayable.
    sleep 1
    if [[ $MODE != x11 ]]; then
        # By now the video window is up and drawn: black, not see-through.
        clear=$(clear_percent)
        [[ $clear == 0 ]] || fail "the video window is not black: ${clear:-no photograph}% of the desktop see-through"
    fi
    playing "$name" || fail "$name did not play on: $(pc metadata xesam:title) $(pc status)"
    has_stream || fail "$name lost its sound stream"
    if [[ $MODE == x11 ]]; then
        echo "ok: $name plays with its sound and its $colour picture"
    else
        echo "ok: $name plays with its sound in a black window"
    fi
done
check_gl

end_zuvo "$ZUVO_PID"
echo "no usable GL on $MODE: both clips played"
