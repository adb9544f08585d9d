#!/bin/bash
# The GL video module of the real zuvo binary, under a headless Weston where
# the video is drawn by the GL widget. The program starts without
# QtOpenGLWidgets and the module mapped, and maps both, the module from where
# its layout keeps it, once a clip plays. (QtOpenGL itself comes with Qt's
# Wayland EGL integration, before the panel shows; on X11 the program maps
# none of them, see GlVideo.* and playback_e2e.sh.) Without the module it
# says why on stderr and plays the clip without its picture.
#
# Usage: glvideo_e2e.sh ZUVO copy       a portable copy, the module beside it
#        glvideo_e2e.sh ZUVO missing    a portable copy without the module
#        glvideo_e2e.sh ZUVO installed MODULE
#                                       ZUVO where it is installed (run in
#                                       place), its module expected at MODULE
set -uo pipefail
ZUVO_BIN=${1:?usage: glvideo_e2e.sh ZUVO copy|missing|installed MODULE}
MODE=${2:?usage: glvideo_e2e.sh ZUVO copy|missing|installed MODULE}
source "$(dirname "$0")/../../support/desktop.sh"
desktop_init "weston ffmpeg pulseaudio pactl dbus-daemon playerctl"
need_qt_wayland
start_pulse
start_bus
start_weston

clip a 3 red
case $MODE in
copy)
    portable_copy "$ZUVO_BIN"
    ZUVO=$T/app/zuvo MODULE=$T/app/zuvo-glvideo.so
    ;;
missing)
    portable_copy "$ZUVO_BIN"
    rm "$T/app/zuvo-glvideo.so"
    ZUVO=$T/app/zuvo MODULE=
    ;;
installed)
    ZUVO=$ZUVO_BIN MODULE=${3:?usage: glvideo_e2e.sh ZUVO installed MODULE}
    [[ -f $MODULE ]] || fail "no module at $MODULE"
    ;;
*) fail "unknown mode $MODE" ;;
esac
(cd "$T" && exec "$ZUVO" "$T/media/a.mp4") >"$T/zuvo.log" 2>&1 &
ZUVO_PID=$!
DESKTOP_PIDS+=("$ZUVO_PID")

pc() { playerctl --player=zuvo "$@" 2>/dev/null; }
playing() { [[ $(pc status) == Playing ]]; }
has_stream() { [[ -n $(pactl list short sink-inputs 2>/dev/null) ]]; }
# The GL video files the program has mapped, one a line.
mapped() {
    grep -oE '/[^ ]*(libQt6OpenGLWidgets\.so|zuvo-glvideo\.so)[^ ]*$' "/proc/$ZUVO_PID/maps" |
        sort -u
}

wait_for 15 bash -c "playerctl -l 2>/dev/null | grep -qx zuvo" || fail "zuvo is not on the bus"
before=$(mapped)
[[ -z $before ]] || fail "mapped before any video was asked for: $before"

pc play
wait_for 8 playing || fail "a does not play: $(pc status)"
wait_for 3 has_stream || fail "a plays without a sound stream"
after=$(mapped)
if [[ -n $MODULE ]]; then
    module=$(realpath "$MODULE")
    grep -q '/libQt6OpenGLWidgets\.so' <<<"$after" ||
        fail "QtOpenGLWidgets is not mapped while a video plays: $after"
    grep -qx "$module" <<<"$after" || fail "the module is not mapped from $module: $after"
    grep -q 'GL video module' "$T/zuvo.log" && fail "the program complains of its module"
    echo "ok: the module comes from $module with the first video"
else
    [[ -z $after ]] || fail "GL video is mapped without the module: $after"
    grep -A2 'the GL video module cannot be loaded' "$T/zuvo.log" | grep -q "$T/app/zuvo-glvideo.so" ||
        fail "no word on stderr of the module that is missing"
    # A second later the clip still plays, with its sound.
    sleep 1
    playing && has_stream || fail "a did not play on without the module: $(pc status)"
    echo "ok: without the module the clip plays without its picture, and stderr says why"
fi

end_zuvo "$ZUVO_PID"
echo "1 passed, 0 failed"
