# Shared by the end-to-end scripts that run the real zuvo binary: a temp
# folder, a private X server, sound server and session bus, and media made
# with ffmpeg. Source it, then call desktop_init first. Every server is
# stopped by its PID when the script exits.

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local limit=$1; shift
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS >= end)) && return 1
        sleep 0.05
    done
}

fail() {
    echo "FAIL: $*"
    local log
    for log in "$T"/zuvo*.log; do
        [[ -f $log ]] || continue
        echo "--- $log"; grep -v -e '^ALSA' -e 'pw.conf' "$log" | tail -20
    done
    exit 1
}

DESKTOP_PIDS=()
desktop_cleanup() {
    local pid
    for pid in "${DESKTOP_PIDS[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    [[ -n ${T:-} ]] && rm -rf "$T"
}

# Makes the temp folder $T and points HOME, the XDG folders and the sound
# server into it. $1: the tools the script needs (skipped when one is missing).
desktop_init() {
    local tool
    for tool in $1; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
    done
    T=$(mktemp -d /tmp/zuvo-desk.XXXXXX)
    trap desktop_cleanup EXIT
    export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
    export XDG_CACHE_HOME=$T/home/.cache XDG_STATE_HOME=$T/home/.local/state
    export XDG_RUNTIME_DIR=$T/run PULSE_RUNTIME_PATH=$T/run/pulse PULSE_STATE_PATH=$T/state
    export PULSE_COOKIE=$T/cookie PULSE_SERVER=unix:$T/run/pulse/native
    unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY DISPLAY
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$T/media" "$T/app" && chmod 700 "$XDG_RUNTIME_DIR"
}

# A private X server on a display it picks itself (so no other test can
# take the same one); sets DISPLAY. Arguments go to Xvfb.
start_x() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp "$@" 3>"$T/display" >"$T/xvfb.log" 2>&1 &
    DESKTOP_PIDS+=("$!")
    wait_for 10 grep -qs '[0-9]' "$T/display" || fail "no X server could be started"
    export DISPLAY=":$(tr -dc 0-9 <"$T/display")"
    wait_for 5 xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the X server does not answer"
}

# openbox on $DISPLAY, once it has announced itself; its PID joins the array
# named $1. Now and then, on a loaded machine, openbox cannot open a display
# that has just answered; it is started again then.
start_openbox() {
    local -n pids=$1
    local try ob
    for try in 1 2 3; do
        openbox --sm-disable >"$T/openbox.log" 2>&1 &
        ob=$!
        pids+=("$ob")
        wait_for 10 eval '! kill -0 $ob 2>/dev/null || wm_announced'
        kill -0 "$ob" 2>/dev/null && wm_announced && return 0
    done
    fail "openbox did not start on $DISPLAY: $(cat "$T/openbox.log")"
}

# A window manager has announced itself on the display.
wm_announced() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

start_pulse() {
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --log-target=file:"$T/pa.log" -L "module-null-sink sink_name=nullsink" \
        -L "module-native-protocol-unix auth-anonymous=1" &
    DESKTOP_PIDS+=("$!")
    wait_for 5 test -S "$T/run/pulse/native" || fail "no sound server"
}

# A private session bus; sets DBUS_SESSION_BUS_ADDRESS.
start_bus() {
    dbus-daemon --session --nofork --nosyslog --address="unix:path=$T/run/bus" \
        --print-pid=3 3>"$T/bus.pid" 2>"$T/bus.log" &
    DESKTOP_PIDS+=("$!")
    wait_for 5 test -S "$T/run/bus" || fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$T/run/bus
}

# Skips the script where Qt has no Wayland platform plugin.
need_qt_wayland() {
    [[ -n $(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*' -print -quit 2>/dev/null) ]] ||
        { echo "SKIP: qt6-wayland missing"; exit 77; }
}

# A headless Weston on a socket in $XDG_RUNTIME_DIR; Qt is pointed at it.
# Arguments go to weston.
start_weston() {
    weston --backend=headless-backend.so --socket=zuvo-wl --idle-time=0 --no-config "$@" \
        >"$T/weston.log" 2>&1 &
    DESKTOP_PIDS+=("$!")
    wait_for 10 test -S "$XDG_RUNTIME_DIR/zuvo-wl" || fail "weston did not start: $(tail -5 "$T/weston.log")"
    export WAYLAND_DISPLAY=zuvo-wl QT_QPA_PLATFORM=wayland
}

# Ends zuvo ($1, a child of the script) with SIGTERM, its orderly exit, and
# fails unless it ends in time with 0.
end_zuvo() {
    local rc
    kill -TERM "$1"
    wait_for 10 bash -c "! kill -0 $1 2>/dev/null" || fail "zuvo did not end on SIGTERM"
    wait "$1"
    rc=$?
    ((rc == 0)) || fail "zuvo ended with $rc"
}

# clip NAME SECONDS COLOUR: a small video with a tone in $T/media/NAME.mp4.
clip() {
    ffmpeg -v error -y -f lavfi -i "color=c=$3:size=160x120:rate=25:duration=$2" \
        -f lavfi -i "sine=frequency=440:duration=$2" -c:v libx264 -pix_fmt yuv420p \
        -c:a aac -shortest "$T/media/$1.mp4" || fail "ffmpeg could not make $1"
}

# Drags with the left button from X,Y by DX,DY at a hand's pace: a window
# manager's or compositor's move begins only once it has taken the pointer,
# and motion before that is lost on a loaded machine.
drag() {
    local x=$1 y=$2 dx=$3 dy=$4 i
    xdotool mousemove "$x" "$y"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.15
    for i in 1 2 3 4 5; do
        xdotool mousemove $((x + dx * i / 5)) $((y + dy * i / 5))
        sleep 0.06
    done
    sleep 0.1
    xdotool mouseup 1
    sleep 0.3
}

# A portable copy of the binary in $T/app: its GL video module, its
# association helper and its settings beside it, as in the build folder.
portable_copy() {
    cp "$1" "$T/app/zuvo" && : >"$T/app/Zuvo.ini" || fail "no copy of $1"
    cp "$(dirname "$1")/zuvo-glvideo.so" "$T/app/" || fail "no GL video module beside $1"
    cp "$(dirname "$1")/zuvo-association" "$T/app/" || fail "no association helper beside $1"
}
