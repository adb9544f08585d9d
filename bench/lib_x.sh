# shellcheck shell=bash disable=SC2034  # BX_ variables serve the scripts that source this
# Shared helpers of the playback benchmarks (playback_gap.sh, playback_cpu.sh,
# playback_memory.sh); sourced, never run.
#
# A benchmark calls bx_init first. Everything it starts then lives in a temp
# folder and is stopped at exit (normal end, error, Ctrl-C): a private X
# server on a display it picks itself, a private pulseaudio daemon
# with a null sink, and HOME, the XDG folders and the runtime folder under
# the temp folder. The developer's desktop and sound server are never used.
#
#   bx_init [zuvo-binary]   temp folder, traps, X server, sound server; sets
#                           BX_T, BX_ZUVO, DISPLAY and the pulse variables
#   bx_need_peers           installs mpv and vlc with apt-get when missing
#   bx_pin                  with CPUS set (a taskset list such as 12,13,14):
#                           moves the X and sound servers onto those cores
#                           and sets BX_PIN, the prefix the players run
#                           under; without CPUS it does nothing
#   bx_zuvo_start NAME ARGS...
#                           a portable copy of zuvo in $BX_T/NAME (its
#                           Zuvo.ini lands there, title-bar option on),
#                           started with ARGS (under BX_PIN, a command
#                           prefix such as taskset, when set); waits for the
#                           panel; sets ZUVO_PID and ZUVO_PANEL
#   bx_zuvo_play            clicks the panel's play button
#   bx_zuvo_quit            clicks the panel's close label, kills if need be
#   bx_screen_window PID    id of the video window ("Screen…") of PID, or empty
#   bx_zuvo_video PID       how zuvo shows video now: wid, render-api, null
#   bx_spawn VAR LOG CMD... starts CMD in the background, output to LOG, its
#                           pid in VAR, stopped at exit if still running
#   bx_stop PID             ends a process started here and reaps it
#   BX_AS_USER              command prefix: the unprivileged user when run
#                           as root (VLC refuses root), else nothing
#   bx_share_for_user       lets that user reach the sound server, the media
#                           and a home of its own ($BX_T/home-nobody)
#   bx_cpu_ticks PID        user + system time in clock ticks
#   bx_run_ns PID           time on a CPU of all its threads, in ns (finer
#                           than the ticks for the X server's small share)
#   bx_rss_kb PID / bx_pss_kb PID
#   bx_mem_kb PID           "rss anon file shmem pss" in kB, read at once
#   bx_sleep_until T0 SECS  sleeps until SECS after T0 (date +%s%N)
#   bx_median               median of numbers, one a line
#   bx_ratio A B            A / B with two decimals
#   BX_MPV_GL               mpv's options for video drawn as Zuvo draws it

set -uo pipefail

BX_HZ=$(getconf CLK_TCK)
# mpv drawing video the way Zuvo's video window does here: mpv's GPU
# renderer on OpenGL, which under Xvfb is Mesa's software GL (mpv refuses a
# software GL unless told). Zuvo's player uses the same renderer, either as
# mpv's own output in a child window (wid) or through libmpv's render API in
# Qt's GL context; bx_zuvo_video tells which.
BX_MPV_GL=(--vo=gpu --gpu-api=opengl --gpu-context=x11egl --opengl-sw=yes --gpu-hwdec-interop=no)
bx_pids=()
BX_PIN=()

bx_log() { echo "$*" >&2; }
bx_die() {
    echo "error: $*" >&2
    exit 1
}

bx_cleanup() {
    local i pid
    # Newest first: players before the sound server, the sound server
    # before the X server.
    for ((i = ${#bx_pids[@]} - 1; i >= 0; i--)); do
        pid=${bx_pids[i]}
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
            for _ in $(seq 40); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.05
            done
            kill -9 "$pid" 2>/dev/null
        fi
        wait "$pid" 2>/dev/null
    done
    bx_pids=()
    [[ -n ${BX_T:-} && -d $BX_T ]] && rm -rf "$BX_T"
}

bx_spawn() {
    local _var=$1 _log=$2
    shift 2
    "$@" >"$_log" 2>&1 &
    bx_pids+=("$!")
    printf -v "$_var" '%s' "$!"
}

bx_stop() {
    local pid=$1
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 60); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

bx_pin() {
    [[ -n ${CPUS:-} ]] || return 0
    BX_PIN=(taskset -c "$CPUS")
    taskset -a -p -c "$CPUS" "$BX_XVFB_PID" >/dev/null || bx_die "cannot pin to cores $CPUS"
    taskset -a -p -c "$CPUS" "$BX_PULSE_PID" >/dev/null
}

# bx_load: the load averages, to print beside each figure.
bx_load() { cut -d' ' -f1-3 /proc/loadavg; }

# bx_wait SECS CMD...: retries CMD every 50 ms until it succeeds.
bx_wait() {
    local limit=$1
    shift
    local end=$(($(date +%s%N) + limit * 1000000000))
    until "$@"; do
        (($(date +%s%N) >= end)) && return 1
        sleep 0.05
    done
}

bx_need_peers() {
    local missing=()
    command -v mpv >/dev/null || missing+=(mpv)
    command -v vlc >/dev/null || missing+=(vlc)
    command -v setpriv >/dev/null || missing+=(util-linux)
    ((${#missing[@]} == 0)) && return 0
    bx_log "installing ${missing[*]} (benchmark peers only)"
    local sudo=()
    (($(id -u) == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >"$BX_T/apt.log" 2>&1 ||
        bx_die "apt-get install ${missing[*]} failed (see the log above)"
}

# A command prefix (an array, so the pid of a spawned command stays the
# program's own: setpriv execs it).
BX_AS_USER=()
(($(id -u) == 0)) && BX_AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)

# A private X server on a display number it picks itself (-displayfd), so
# that no other program can take the same one and stale locks of killed
# servers cost nothing.
#
# The server's allocator gets fixed thresholds: with glibc's sliding ones a
# player's frames (one PutImage of a few hundred kB each) are either taken
# from the heap or mapped and returned to the kernel each time, depending on
# what the server allocated before, which doubles or halves the server's CPU
# time from one run to the next whatever the player does. Fixed, every frame
# comes from the heap and the server's time follows the requests.
bx_start_x() {
    local size=${1:-1280x800} pid n
    rm -f "$BX_T/display"
    GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864 \
        Xvfb -displayfd 3 -screen 0 "${size}x24" -ac -nolisten tcp 3>"$BX_T/display" >"$BX_T/xvfb.log" 2>&1 &
    pid=$!
    if bx_wait 10 grep -q '[0-9]' "$BX_T/display"; then
        n=$(tr -dc 0-9 <"$BX_T/display")
        if DISPLAY=":$n" bx_wait 5 xdotool getdisplaygeometry >/dev/null 2>&1; then
            bx_pids+=("$pid")
            BX_XVFB_PID=$pid
            export DISPLAY=":$n"
            return 0
        fi
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    bx_die "no X server could be started: $(tail -3 "$BX_T/xvfb.log")"
}

bx_start_pulse() {
    export XDG_RUNTIME_DIR=$BX_T/run PULSE_RUNTIME_PATH=$BX_T/run/pulse
    export PULSE_STATE_PATH=$BX_T/pulse-state PULSE_COOKIE=$BX_T/pulse-cookie
    export PULSE_SERVER=unix:$BX_T/run/pulse/native
    mkdir -p "$XDG_RUNTIME_DIR" "$PULSE_STATE_PATH"
    chmod 700 "$XDG_RUNTIME_DIR"
    local pid
    bx_spawn pid "$BX_T/pulse.out" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --log-target=file:"$BX_T/pulse.log" \
        -L "module-null-sink sink_name=nullsink rate=44100 channels=2" \
        -L "module-native-protocol-unix auth-anonymous=1"
    BX_PULSE_PID=$pid
    bx_wait 5 pactl info >/dev/null 2>&1 || bx_die "the private sound server did not start"
    pactl set-default-sink nullsink
}

bx_init() {
    local tool
    for tool in Xvfb xdotool xwininfo ffmpeg pulseaudio pactl parec python3 setpriv; do
        command -v "$tool" >/dev/null || bx_die "$tool missing (run scripts/install-deps.sh)"
    done
    BX_ZUVO=${1:-${ZUVO:-/work/main/build-rel/src/zuvo}}
    [[ -x $BX_ZUVO ]] || bx_die "no zuvo binary at $BX_ZUVO (give its path or set ZUVO)"
    BX_ZUVO=$(readlink -f "$BX_ZUVO")
    BX_T=$(mktemp -d /tmp/zuvo-bench-G.XXXXXX)
    chmod 755 "$BX_T"
    trap bx_cleanup EXIT
    trap 'exit 130' INT TERM
    export HOME=$BX_T/home XDG_CONFIG_HOME=$BX_T/home/.config
    export XDG_DATA_HOME=$BX_T/home/.local/share XDG_CACHE_HOME=$BX_T/home/.cache
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$BX_T/media"
    unset WAYLAND_DISPLAY SESSION_MANAGER
    # No session bus: nothing may start one (libdbus would autolaunch a
    # daemon that outlives the benchmark).
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$BX_T/no-session-bus
    bx_start_x "${BX_SCREEN:-1280x800}"
    bx_start_pulse
}

# Lets the unprivileged user reach the sound server and a home of its own
# (for VLC, which refuses to run as root).
bx_share_for_user() {
    (($(id -u) == 0)) || return 0
    chmod 755 "$BX_T/run" "$BX_T/run/pulse"
    mkdir -p "$BX_T/home-nobody/.config" "$BX_T/home-nobody/.cache" "$BX_T/home-nobody/.local/share"
    chown -R nobody:nogroup "$BX_T/home-nobody"
    chmod -R a+rX "$BX_T/media"
}

# bx_window_of PID NAME-REGEX: the first visible window of PID so named.
bx_window_of() {
    xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1
}

bx_screen_window() { bx_window_of "$1" '^Screen'; }

# bx_zuvo_video PID: how zuvo's player shows video right now, from the X
# window tree and the libraries it loaded: "wid" (mpv's own GPU output in a
# native child window of the video window), "render-api" (drawn in Qt's GL
# context), "null" (no GL at all) or "none" (no video window).
bx_zuvo_video() {
    local w
    w=$(bx_screen_window "$1")
    if [[ -z $w ]]; then
        echo none
    elif xwininfo -tree -id "$w" 2>/dev/null | grep -q '"mpv")'; then
        echo wid
    elif grep -qE '_dri\.so|libgallium' "/proc/$1/maps" 2>/dev/null; then
        echo render-api
    else
        echo null
    fi
}

# bx_copy_zuvo BINARY DIR: a copy of zuvo in DIR, with what it finds beside
# itself (the association's helper, the GL video module) where the binary
# has them.
bx_copy_zuvo() {
    cp "$1" "$2/zuvo"
    local part
    for part in zuvo-association zuvo-glvideo.so; do
        if [[ -f $(dirname "$1")/$part ]]; then cp "$(dirname "$1")/$part" "$2/"; fi
    done
}

bx_zuvo_start() {
    local name=$1
    shift
    local dir=$BX_T/$name
    mkdir -p "$dir"
    bx_copy_zuvo "$BX_ZUVO" "$dir"
    # The title-bar option on, so the video window's name follows the entry.
    printf '[Zuvo]\r\nCaption=True\r\n' >"$dir/Zuvo.ini"
    (cd "$BX_T/media" && exec "${BX_PIN[@]}" "$dir/zuvo" "$@") >"$dir/zuvo.log" 2>&1 &
    ZUVO_PID=$!
    bx_pids+=("$ZUVO_PID")
    ZUVO_PANEL=
    local end=$((SECONDS + 20))
    while [[ -z $ZUVO_PANEL ]]; do
        kill -0 "$ZUVO_PID" 2>/dev/null || {
            kill -0 "$BX_XVFB_PID" 2>/dev/null || bx_log "the X server is gone: $(tail -5 "$BX_T/xvfb.log")"
            bx_die "zuvo exited at start (log: $(tail -3 "$dir/zuvo.log"))"
        }
        ((SECONDS < end)) || bx_die "no zuvo panel window after 20 s"
        sleep 0.05
        ZUVO_PANEL=$(bx_window_of "$ZUVO_PID" '^Zuvo$')
    done
    sleep 0.3
}

# The play button: 780, 3870 twips, 375 x 285, at 15 twips a pixel.
bx_zuvo_play() {
    xdotool mousemove --window "$ZUVO_PANEL" 64 267 click 1
}

# The close label "×": 2640, 30 twips, 315 x 285.
bx_zuvo_quit() {
    xdotool mousemove --window "$ZUVO_PANEL" 186 11 click 1 2>/dev/null
    for _ in $(seq 60); do
        kill -0 "$ZUVO_PID" 2>/dev/null || break
        sleep 0.05
    done
    bx_stop "$ZUVO_PID"
}

bx_cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
bx_run_ns() {
    local t s=0
    for t in /proc/"$1"/task/*/schedstat; do
        s=$((s + $(cut -d' ' -f1 "$t" 2>/dev/null || echo 0)))
    done
    echo "$s"
}
bx_rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
bx_pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null; }
bx_mem_kb() {
    local pss
    pss=$(bx_pss_kb "$1")
    awk -v p="${pss:-nan}" '/^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 }
        /^RssShmem:/ { s = $2 } END { if (r == "") print "nan nan nan nan nan"; else print r, a, f, s, p }' \
        "/proc/$1/status" 2>/dev/null || echo "nan nan nan nan nan"
}
bx_sleep_until() {
    local left
    left=$(awk -v t0="$1" -v s="$2" -v now="$(date +%s%N)" \
        'BEGIN { d = (t0 + s * 1e9 - now) / 1e9; printf "%.3f", (d > 0 ? d : 0) }')
    sleep "$left"
}

bx_median() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2];
        else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

bx_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "nan"; else printf "%.2f", a / b }'; }
