# The private desktop the playback benchmarks run on: an X server on a free
# display, a sound server with a null sink, and HOME and the XDG folders in a
# temp folder. Sourced by gap_bench.sh, cpu_bench.sh and memory_bench.sh.
#
# Gives: $T (the temp folder, removed at exit), $DISPLAY, the pulse
# variables, bench_cleanup_pids (pids to end at exit) and these helpers:
#   bench_need TOOL...        installs mpv or vlc when missing (apt-get)
#   bench_wait SECS CMD...    waits for CMD to succeed
#   bench_window REGEX        id of a visible window whose name matches
#   bench_shown REGEX         whether such a window is visible
#   zuvo_start ARGS...        a portable copy of zuvo, caption on; sets ZUVO_PID
#   zuvo_play_first           double-clicks the first row of the panel
#   cpu_ticks PID             user + system time of a process, in clock ticks

set -uo pipefail

ZUVO_BIN=${ZUVO_BIN:-$(dirname "$0")/../build-rel/src/zuvo}
[[ -x $ZUVO_BIN ]] || { echo "no zuvo binary at $ZUVO_BIN (set ZUVO_BIN)"; exit 1; }
ZUVO_BIN=$(readlink -f "$ZUVO_BIN")

T=$(mktemp -d /tmp/zuvo-bench.XXXXXX)
bench_cleanup_pids=()
bench_cleanup() {
    local pid
    for pid in "${bench_cleanup_pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$T"
}
trap bench_cleanup EXIT

bench_wait() {
    local limit=$1; shift
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS >= end)) && return 1
        sleep 0.05
    done
}

bench_need() {
    local tool missing=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    ((${#missing[@]} == 0)) && return 0
    echo "installing ${missing[*]} to compare against"
    apt-get install -y -qq "${missing[@]/cvlc/vlc}" >/dev/null
}

for tool in Xvfb xdotool ffmpeg pulseaudio parec python3; do
    command -v "$tool" >/dev/null || { echo "$tool missing (scripts/install-deps.sh)"; exit 1; }
done

for n in $(seq 60 99); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$T/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    if bench_wait 5 xdotool getdisplaygeometry >/dev/null 2>&1 && sleep 0.3 &&
        kill -0 "$xvfb_pid" 2>/dev/null; then
        bench_cleanup_pids+=("$xvfb_pid")
        break
    fi
    kill "$xvfb_pid" 2>/dev/null
    unset xvfb_pid
done
[[ -n ${xvfb_pid:-} ]] || { echo "no X server"; exit 1; }

export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
export XDG_CACHE_HOME=$T/home/.cache XDG_STATE_HOME=$T/home/.local/state
export XDG_RUNTIME_DIR=$T/run PULSE_RUNTIME_PATH=$T/run/pulse PULSE_STATE_PATH=$T/state
export PULSE_COOKIE=$T/cookie PULSE_SERVER=unix:$T/run/pulse/native
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$T/media" && chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-target=file:"$T/pa.log" \
    -L "module-null-sink sink_name=nullsink rate=44100 channels=2" \
    -L "module-native-protocol-unix auth-anonymous=1" &
bench_cleanup_pids+=($!)
bench_wait 5 test -S "$T/run/pulse/native" || { echo "no sound server"; exit 1; }

bench_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
bench_shown() { [[ -n $(bench_window "$1") ]]; }

zuvo_start() {
    mkdir -p "$T/app"
    cp "$ZUVO_BIN" "$T/app/zuvo"
    rm -rf "$T/app/Lists" "$T/app/List"
    printf '[Zuvo]\r\nCaption=True\r\n' >"$T/app/Zuvo.ini"
    (cd "$T" && exec "$T/app/zuvo" "$@") >"$T/zuvo.log" 2>&1 &
    ZUVO_PID=$!
    bench_cleanup_pids+=("$ZUVO_PID")
    bench_wait 15 bench_shown '^Zuvo$' || { echo "zuvo did not start"; exit 1; }
}

zuvo_play_first() {
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$(bench_window '^Zuvo$')")"
    xdotool mousemove $((X + 14)) $((Y + 28)) click 1 sleep 0.3 click --repeat 2 --delay 60 1
}

zuvo_stop() {
    kill "$ZUVO_PID" 2>/dev/null && wait "$ZUVO_PID" 2>/dev/null
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
