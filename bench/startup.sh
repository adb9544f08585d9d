#!/bin/bash
# Start-up benchmark: the time from starting a program to its first window
# being mapped, and its resident memory 3 s after the start (medians of RUNS
# interleaved runs, after one warm-up run each), on a private X server and a
# private sound server (bench/lib_x.sh).
#
#   bench/startup.sh [path/to/zuvo]      (default $ZUVO, else build-rel/src/zuvo)
#   RUNS=15 bench/startup.sh build-rel/src/zuvo
#   PROGRAMS="floor zuvo zuvo-30k" bench/startup.sh build-rel/src/zuvo
#   CPUS=0,1 bench/startup.sh ...         everything (X and sound server too) on those cores
#   BEFORE=old/zuvo bench/startup.sh ...  also before, before-30k, before-100k from that binary
#   BEFORE_PROGRAMS="before before-first"  which of before, before-first, before-30k,
#                                          before-100k (the default: all but before-first)
#   BENCH_BIN=dir                         where zuvo_floor and zuvo_map_wait are (default ../bench beside zuvo)
#
# The programs (PROGRAMS picks some, in this order):
#   floor          bench/floor_window.cpp: a bare Qt Widgets program that maps
#                  one frameless window of the panel's size, and nothing else
#   zuvo           a portable copy, empty list, started before (a second start)
#   zuvo-first     the same in a fresh home (and a fresh copy) at every run:
#                  its first start, which registers the list files
#   zuvo-30k       restoring a last list of 30,000 existing files (warm cache)
#   zuvo-100k      the same with 100,000
#   audacious      empty playlist; audacious-30k: the same 30,000 files as its
#                  last playlist
#   mpv            mpv --idle --force-window --vo=x11 --no-config
#   vlc            vlc with its Qt interface
# Each program has its own HOME, XDG folders and runtime folder, and runs as
# "nobody" when the script runs as root (VLC refuses root). The stopwatch is
# bench/map_wait.cpp: it forks the program and waits for the X server's
# MapNotify of its first top-level window, so nothing polls the X server.
# Needs the bench targets built beside zuvo:
#   cmake --build build-rel --target zuvo zuvo_floor zuvo_map_wait
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib_x.sh"
bx_init "${1:-}"
bx_need_peers
command -v audacious >/dev/null || {
    bx_log "installing audacious (benchmark peer only)"
    sudo=()
    (($(id -u) == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends audacious >"$BX_T/apt.log" 2>&1 ||
        bx_die "apt-get install audacious failed"
}
bx_share_for_user

RUNS=${RUNS:-9}
PROGRAMS=${PROGRAMS:-"floor zuvo zuvo-first zuvo-30k zuvo-100k audacious audacious-30k mpv vlc"}
BENCH_BIN=${BENCH_BIN:-$(dirname "$BX_ZUVO")/../bench}
FLOOR=$(readlink -f "$BENCH_BIN/zuvo_floor")
MAP_WAIT=$(readlink -f "$BENCH_BIN/zuvo_map_wait")
[[ -x $FLOOR && -x $MAP_WAIT ]] ||
    bx_die "build the floor and the stopwatch beside zuvo: cmake --build $(dirname "$(dirname "$BX_ZUVO")") --target zuvo_floor zuvo_map_wait"
read -r -a programs <<<"$PROGRAMS"
if [[ -n ${BEFORE:-} ]]; then
    BEFORE=$(readlink -f "$BEFORE")
    read -r -a before_programs <<<"${BEFORE_PROGRAMS:-before before-30k before-100k}"
    programs+=("${before_programs[@]}")
fi
pin=()
if [[ -n ${CPUS:-} ]]; then
    pin=(taskset -c "$CPUS")
    taskset -a -p -c "$CPUS" "$BX_XVFB_PID" >/dev/null
    # The sound server is the last process lib_x.sh started.
    taskset -a -p -c "$CPUS" "${bx_pids[-1]}" >/dev/null
fi

M=$BX_T/media
mkdir -p "$M"
(cd "$M" && seq -f 'track %06g.mp3' 1 100000 | xargs -d '\n' touch)
seq -f "$M/track %06g.mp3" 1 100000 >"$M/100k.txt"
head -n 30000 "$M/100k.txt" >"$M/30k.txt"

# A portable zuvo in $BX_T/NAME restoring LIST (a file of paths, or nothing).
make_zuvo() {
    local name=$1 binary=$2 list=${3:-}
    local dir=$BX_T/$name
    rm -rf "$dir"
    mkdir -p "$dir/Lists"
    bx_copy_zuvo "$binary" "$dir"
    printf '[Zuvo]\r\nListFolder=%s\r\nLastList=default.zvl\r\n' "$dir/Lists" >"$dir/Zuvo.ini"
    [[ -n $list ]] && sed 's/$/\r/' "$list" >"$dir/Lists/default.zvl"
    true
}
make_zuvo zuvo "$BX_ZUVO"
make_zuvo zuvo-30k "$BX_ZUVO" "$M/30k.txt"
make_zuvo zuvo-100k "$BX_ZUVO" "$M/100k.txt"
if [[ -n ${BEFORE:-} ]]; then
    make_zuvo before "$BEFORE"
    make_zuvo before-30k "$BEFORE" "$M/30k.txt"
    make_zuvo before-100k "$BEFORE" "$M/100k.txt"
fi

home_of() { echo "$BX_T/home-$1"; }
make_home() {
    local home
    home=$(home_of "$1")
    rm -rf "$home"
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/run"
    chmod 700 "$home/run"
    if [[ $1 == audacious-30k ]]; then
        mkdir -p "$home/.config/audacious/playlists"
        {
            echo "title=Big"
            sed -e 's/ /%20/g' -e 's|^|uri=file://|' "$M/30k.txt"
        } >"$home/.config/audacious/playlists/1000.audpl"
        printf 1000 >"$home/.config/audacious/playlists/order"
    fi
}

command_of() {
    case "$1" in
    floor) echo "$FLOOR" ;;
    zuvo-first) echo "$BX_T/zuvo-first/zuvo" ;;
    zuvo* | before*) echo "$BX_T/$1/zuvo" ;;
    audacious*) echo "audacious" ;;
    mpv) echo "mpv --idle --force-window --vo=x11 --no-config" ;;
    vlc) echo "vlc --no-qt-privacy-ask" ;;
    esac
}

# run_once NAME: one start; prints "seconds rss_kB" ("nan nan": no window in 20 s).
run_once() {
    local name=$1 home cmd
    if [[ $name == zuvo-first ]]; then
        make_home "$name"
        make_zuvo zuvo-first "$BX_ZUVO"
    elif [[ $name == before-first ]]; then
        make_home "$name"
        make_zuvo before-first "$BEFORE"
    fi
    home=$(home_of "$name")
    [[ $(id -u) -eq 0 ]] && chown -R nobody:nogroup "$home" "$BX_T"/zuvo* "$BX_T"/before* 2>/dev/null
    read -r -a cmd <<<"$(command_of "$name")"
    "$MAP_WAIT" -r 3 -- "${BX_AS_USER[@]}" env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$home" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
        PULSE_SERVER="$PULSE_SERVER" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        "${pin[@]}" "${cmd[@]}" 2>>"$BX_T/$name.log" || true
    sleep 0.2
}

declare -A start rss
echo "display $DISPLAY, $RUNS runs each after one warm-up${CPUS:+, on cores $CPUS}; zuvo: $BX_ZUVO${BEFORE:+; before: $BEFORE}"
for name in "${programs[@]}"; do
    make_home "$name"
    run_once "$name" >/dev/null
done
# Interleaved, so that every program sees the same load on the machine.
for _ in $(seq "$RUNS"); do
    for name in "${programs[@]}"; do
        read -r s r < <(run_once "$name")
        start[$name]+="$s "
        rss[$name]+="$r "
    done
done

median() { tr ' ' '\n' | grep -v -e '^$' -e nan | bx_median; }
declare -A med_s med_r
printf '\n%-14s %10s %12s   %s\n' program "start (s)" "RSS at 3 s" "start of each run (s; nan: no window in 20 s)"
for name in "${programs[@]}"; do
    med_s[$name]=$(median <<<"${start[$name]}")
    med_r[$name]=$(median <<<"${rss[$name]}")
    printf '%-14s %10.4f %9.1f MB   %s\n' "$name" "${med_s[$name]}" \
        "$(awk -v k="${med_r[$name]}" 'BEGIN { print k / 1024 }')" "${start[$name]}"
done

# ratio LABEL A B: the start and memory ratios of two programs, when both ran.
ratio() {
    [[ -n ${med_s[$2]:-} && -n ${med_s[$3]:-} ]] || return 0
    printf '%-34s start %5sx   RSS %5sx\n' "$1" "$(bx_ratio "${med_s[$2]}" "${med_s[$3]}")" \
        "$(bx_ratio "${med_r[$2]}" "${med_r[$3]}")"
}
echo
ratio "zuvo / floor" zuvo floor
ratio "zuvo-first / zuvo (second start)" zuvo-first zuvo
ratio "before-first / before" before-first before
ratio "zuvo-first / before-first" zuvo-first before-first
ratio "zuvo-30k / zuvo" zuvo-30k zuvo
ratio "zuvo-100k / zuvo" zuvo-100k zuvo
ratio "zuvo-30k / audacious-30k" zuvo-30k audacious-30k
ratio "zuvo / audacious" zuvo audacious
ratio "zuvo / mpv" zuvo mpv
ratio "zuvo / vlc" zuvo vlc
ratio "zuvo / before" zuvo before
ratio "zuvo-30k / before-30k" zuvo-30k before-30k
ratio "zuvo-100k / before-100k" zuvo-100k before-100k
ratio "before / floor" before floor
