#!/bin/bash
# Start-up benchmark: the time from starting a program to its first window
# being mapped, and its resident memory 3 s after the start (medians of RUNS
# interleaved runs, after one warm-up run each), on a private X server and a
# private sound server (bench/lib_x.sh).
#
# The runs go in rounds, one start of each program a round. The order
# changes from round to round as a balanced Latin square: over RUNS a
# multiple of the cycle (the number of programs, twice that when it is odd)
# every program takes every place in the round, and follows every other
# program, equally often. Each ratio is given as the ratio of the medians
# and as the median of the ratios within a round, where the two starts
# shared the machine's load, with the interval that holds it with a chance
# of about 95 %: two runs whose intervals overlap do not tell apart. The last lines give the starts
# by their place in the round and by the program started before them, as a
# share of each program's median: with a fair order they stay within the
# spread.
#
#   bench/startup.sh [path/to/zuvo]      (default $ZUVO, else build-rel/src/zuvo)
#   RUNS=15 bench/startup.sh build-rel/src/zuvo
#   PROGRAMS="floor zuvo zuvo-30k" bench/startup.sh build-rel/src/zuvo
#   CPUS=0,1 bench/startup.sh ...         everything (X and sound server too) on those cores
#   BEFORE=old/zuvo bench/startup.sh ...  also before, before-30k, before-100k from that binary
#   BEFORE_PROGRAMS="before before-first"  which of before, before-first, before-30k,
#                                          before-100k (the default: all but before-first)
#   BENCH_BIN=dir                         where zuvo_floor and zuvo_map_wait are (default ../bench beside zuvo)
#   PROGRAMS="floor floor-text floor-sound floor-list floor-all zuvo" bench/startup.sh ...
#                                         what the panel's parts cost over the floor
#   SMAPS=dir bench/startup.sh ...        also keeps each program's /proc/PID/smaps at 3 s,
#                                         as dir/NAME.ROUND.smaps, summed by mapping in
#                                         dir/NAME.ROUND.split (bench/smaps_split.py compare
#                                         sets two programs side by side)
#   RUNS_LOG=file bench/startup.sh ...    also keeps every start: round, place in the round,
#                                         program, the program before, start (s), RSS (kB)
#   PROGRAMS="floor floor@2 zuvo zuvo@2" bench/startup.sh ...
#                                         NAME@TAG is NAME once more, kept apart in the
#                                         figures (two of a kind should come out alike)
#
# The programs (PROGRAMS picks some; the default is all but the floor-*
# peers):
#   floor          bench/floor_window.cpp: a bare Qt Widgets program that maps
#                  one frameless window of the panel's size, and nothing else
#   floor-text     bench/floor_parts.cpp: the floor with the panel's texts in
#                  its fonts; floor-sound: with Zuvo's sound device reading and
#                  writing the volume as the volume bar does at start;
#                  floor-list: with the list view, the seven buttons and the
#                  two bars, without text; floor-all: with all three
#   zuvo           a portable copy, empty list, started before (a second start)
#   zuvo-first     the same in a fresh home, with the copy's settings as new,
#                  at every run: its first start, which registers the list
#                  files (the copy itself is made once, before the runs)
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
#   (and zuvo_floor_text zuvo_floor_sound zuvo_floor_list zuvo_floor_all for the peers)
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
# A program's kind: its name without a tag.
kind_of() { echo "${1%%@*}"; }
for name in "${programs[@]}"; do
    kind=$(kind_of "$name")
    if [[ $kind == floor-* ]]; then
        peer=$BENCH_BIN/zuvo_floor_${kind#floor-}
        [[ -x $peer ]] || bx_die "build the floor's peers beside zuvo: cmake --build $(dirname "$(dirname "$BX_ZUVO")") --target zuvo_floor_${kind#floor-}"
    fi
done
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
    mkdir -p "$dir"
    bx_copy_zuvo "$binary" "$dir"
    make_settings "$name" "$list"
}
# The settings and lists beside that copy, as they are before its first start.
make_settings() {
    local dir=$BX_T/$1 list=${2:-}
    rm -rf "$dir/Lists" "$dir/Zuvo.ini"
    mkdir -p "$dir/Lists"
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
for name in "${programs[@]}"; do
    case $(kind_of "$name") in
    zuvo-first) make_zuvo "$name" "$BX_ZUVO" ;;
    before-first) make_zuvo "$name" "$BEFORE" ;;
    esac
done

home_of() { echo "$BX_T/home-$1"; }
make_home() {
    local home
    home=$(home_of "$1")
    rm -rf "$home"
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/run"
    chmod 700 "$home/run"
    if [[ $(kind_of "$1") == audacious-30k ]]; then
        mkdir -p "$home/.config/audacious/playlists"
        {
            echo "title=Big"
            sed -e 's/ /%20/g' -e 's|^|uri=file://|' "$M/30k.txt"
        } >"$home/.config/audacious/playlists/1000.audpl"
        printf 1000 >"$home/.config/audacious/playlists/order"
    fi
}

command_of() {
    local kind
    kind=$(kind_of "$1")
    case "$kind" in
    floor) echo "$FLOOR" ;;
    floor-*) readlink -f "$BENCH_BIN/zuvo_floor_${kind#floor-}" ;;
    zuvo-first | before-first) echo "$BX_T/$1/zuvo" ;;
    zuvo* | before*) echo "$BX_T/$kind/zuvo" ;;
    audacious*) echo "audacious" ;;
    mpv) echo "mpv --idle --force-window --vo=x11 --no-config" ;;
    vlc) echo "vlc --no-qt-privacy-ask" ;;
    esac
}

# run_once NAME: one start; prints "seconds rss_kB" ("nan nan": no window in 20 s).
run_once() {
    local name=$1 home cmd
    case $(kind_of "$name") in
    zuvo-first | before-first)
        # A new home and the copy's settings as new; the program's files are
        # the ones copied before the loop, as an installed or unpacked
        # program's were written long before its first start in a new home.
        make_home "$name"
        make_settings "$name"
        ;;
    esac
    home=$(home_of "$name")
    [[ $(id -u) -eq 0 ]] && chown -R nobody:nogroup "$home" "$BX_T"/zuvo* "$BX_T"/before* 2>/dev/null
    read -r -a cmd <<<"$(command_of "$name")"
    local smaps=()
    [[ -n ${SMAPS:-} && -n ${round:-} ]] && smaps=(-s "$SMAPS/$name.$round.smaps")
    "$MAP_WAIT" -r 3 "${smaps[@]}" -- "${BX_AS_USER[@]}" env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$home" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
        PULSE_SERVER="$PULSE_SERVER" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        "${pin[@]}" "${cmd[@]}" 2>>"$BX_T/$name.log" || true
    sleep 0.2
}

# order_of_round R: the indexes of the programs in the order of round R
# (from 0): row R of a balanced Latin square (Williams), whose first row is
# 0, 1, n-1, 2, n-2, ... and each next one that plus 1 (mod n). With an
# even n each program follows each other once in n rounds; with an odd n
# the mirrored rows follow, and it takes 2n. Turning the order round alone
# would keep the same program after the same one in nearly every round.
n_programs=${#programs[@]}
cycle=$((n_programs % 2 ? 2 * n_programs : n_programs))
order_of_round() {
    local row=$(($1 % cycle)) j k order=()
    for ((j = 0; j < n_programs; j++)); do
        if ((j == 0)); then
            k=0
        elif ((j % 2)); then
            k=$(((j + 1) / 2))
        else
            k=$((n_programs - j / 2))
        fi
        order+=($(((k + row) % n_programs)))
    done
    if ((row >= n_programs)); then
        for ((j = n_programs - 1; j >= 0; j--)); do printf '%s ' "${order[j]}"; done
    else
        printf '%s ' "${order[@]}"
    fi
}

declare -A start rss at_round
# Every start: round, place, program, the program before, start (s), RSS
# (kB); kept as RUNS_LOG when that names a file.
runs_log=$BX_T/runs.txt
if [[ -n ${SMAPS:-} ]]; then
    mkdir -p "$SMAPS" || bx_die "cannot make $SMAPS"
    SMAPS=$(readlink -f "$SMAPS")
fi
: >"$runs_log"
echo "display $DISPLAY, $RUNS runs each after one warm-up${CPUS:+, on cores $CPUS}, load $(bx_load); zuvo: $BX_ZUVO${BEFORE:+; before: $BEFORE}"
((RUNS % cycle == 0)) ||
    echo "(RUNS=$RUNS is not a multiple of $cycle: the places in the round, or the programs before, are not taken quite equally often)"
for name in "${programs[@]}"; do
    make_home "$name"
    run_once "$name" >/dev/null
done
previous=${programs[-1]}
# Interleaved, so that every program sees the same load on the machine.
for ((round = 0; round < RUNS; round++)); do
    place=0
    for i in $(order_of_round "$round"); do
        name=${programs[i]}
        read -r s r < <(run_once "$name")
        s=${s:-nan} r=${r:-nan}
        start[$name]+="$s "
        rss[$name]+="$r "
        at_round[$name,$round]="$s $r"
        echo "$round $((++place)) $name $previous $s $r" >>"$runs_log"
        previous=$name
    done
done
echo "load at the end $(bx_load)"
[[ -n ${RUNS_LOG:-} ]] && cp "$runs_log" "$RUNS_LOG"
if [[ -n ${SMAPS:-} ]]; then
    for f in "$SMAPS"/*.smaps; do
        [[ -e $f ]] && python3 "$here/smaps_split.py" take "$f" "${f%.smaps}.split"
    done
fi

median() { tr ' ' '\n' | grep -v -e '^$' -e nan | bx_median; }
# median_and_interval: "low median high" of numbers, one a line: the median
# and the ranks around it that hold the median of what is measured with a
# chance of about 95 % (the sign test's interval, which assumes nothing of
# the spread).
median_and_interval() {
    sort -g | awk '{ v[NR] = $1 }
        END {
            if (NR == 0) { print "nan nan nan"; exit }
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            lo = int(NR / 2 - 0.98 * sqrt(NR) + 0.5); if (lo < 1) lo = 1
            printf "%.2f %.2f %.2f\n", v[lo], m, v[NR + 1 - lo]
        }'
}
declare -A med_s med_r
printf '\n%-14s %10s %12s   %s\n' program "start (s)" "RSS at 3 s" "start of each run (s; nan: no window in 20 s)"
for name in "${programs[@]}"; do
    med_s[$name]=$(median <<<"${start[$name]}")
    med_r[$name]=$(median <<<"${rss[$name]}")
    printf '%-14s %10.4f %9.1f MB   %s\n' "$name" "${med_s[$name]}" \
        "$(awk -v k="${med_r[$name]}" 'BEGIN { print k / 1024 }')" "${start[$name]}"
done

# paired A B FIELD: the median of A / B within each round (FIELD 1 the
# start, 2 the memory), over the rounds in which both had a window, with
# its interval.
paired() {
    local round a b
    for ((round = 0; round < RUNS; round++)); do
        read -r -a a <<<"${at_round[$1,$round]:-nan nan}"
        read -r -a b <<<"${at_round[$2,$round]:-nan nan}"
        [[ ${a[$3 - 1]} == nan || ${b[$3 - 1]} == nan ]] && continue
        awk -v a="${a[$3 - 1]}" -v b="${b[$3 - 1]}" 'BEGIN { if (b + 0 != 0) print a / b }'
    done | median_and_interval
}
# ratio LABEL A B: the start and memory ratios of two programs, when both
# ran: of the medians, then the median of the ratios in a round [its 95 %
# interval].
ratio() {
    [[ -n ${med_s[$2]:-} && -n ${med_s[$3]:-} ]] || return 0
    local ps pr
    read -r -a ps < <(paired "$2" "$3" 1)
    read -r -a pr < <(paired "$2" "$3" 2)
    printf '%-34s start %5sx, in a round %sx [%s-%s]   RSS %5sx, in a round %sx\n' "$1" \
        "$(bx_ratio "${med_s[$2]}" "${med_s[$3]}")" "${ps[1]}" "${ps[0]}" "${ps[2]}" \
        "$(bx_ratio "${med_r[$2]}" "${med_r[$3]}")" "${pr[1]}"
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
ratio "floor-text / floor" floor-text floor
ratio "floor-sound / floor" floor-sound floor
ratio "floor-list / floor" floor-list floor
ratio "floor-all / floor" floor-all floor
ratio "zuvo / floor-all" zuvo floor-all
# Two of a kind: NAME@TAG against NAME.
for name in "${programs[@]}"; do
    [[ $name == *@* ]] && ratio "$name / $(kind_of "$name")" "$name" "$(kind_of "$name")"
done

# Each start as a share of its program's median, by its place in the round
# and by the program started before it: the medians of those shares.
echo
by() {
    local field=$1 label=$2 key list=""
    while read -r key; do
        list+=$(printf '  %s %.2f' "$key" "$(awk -v f="$field" -v k="$key" '$f == k { print $6 }' "$BX_T/shares.txt" | median)")
    done < <(awk -v f="$field" '{ print $f }' "$BX_T/shares.txt" | sort -u -V)
    printf '%-34s%s\n' "$label" "$list"
}
while read -r round place name before s _; do
    [[ $s == nan ]] && continue
    echo "$round $place $name $before $s $(awk -v s="$s" -v m="${med_s[$name]}" 'BEGIN { printf "%.3f", s / m }')"
done <"$runs_log" >"$BX_T/shares.txt"
by 2 "start / median, by place in round"
by 4 "start / median, by the one before"
