#!/bin/bash
# How long Zuvo takes to give up on a list where nothing plays: from the play
# button to the video window closing once every entry in a row has failed.
#
#   bench/garbage_entries.sh [path/to/zuvo]   (default $ZUVO, else
#                                              /work/main/build-rel/src/zuvo)
#   COUNT=300 RUNS=1 bench/garbage_entries.sh build-rel/src/zuvo
#
# Cases, each a list of COUNT (default 3000) entries given as a .zvl list:
#   garbage   files of random bytes named .mp4 (SIZE KiB each, default 64)
#   missing   paths that name no file (the floor: rejected before mpv)
# and, as the peer in the same run, mpv itself on the garbage files
# (mpv --no-config with BX_MPV_GL, --idle=no, the list as --playlist): from
# its start to its exit. Prints the time and the cost of one entry.
# Private X server and sound server (bench/lib_x.sh); RUNS (default 1).
# CPUS=list pins everything (X server, sound server, zuvo, mpv) to those cores.
# PROFILE=FILE records zuvo's garbage case with perf (perf report -i FILE).

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib_x.sh"
bx_init "${1:-}"
COUNT=${COUNT:-3000}
SIZE=${SIZE:-64}
RUNS=${RUNS:-1}
M=$BX_T/media
pin=()
if [[ -n ${CPUS:-} ]]; then
    pin=(taskset -c "$CPUS")
    BX_PIN=("${pin[@]}")
    taskset -a -p -c "$CPUS" "$BX_XVFB_PID" >/dev/null
    # The sound server is the last process lib_x.sh started.
    taskset -a -p -c "$CPUS" "${bx_pids[-1]}" >/dev/null
fi

mkdir -p "$M/garbage"
python3 - "$M/garbage" "$COUNT" "$SIZE" <<'EOF'
import os, sys
folder, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) * 1024
for i in range(count):
    with open(os.path.join(folder, "junk%05d.mp4" % i), "wb") as f:
        f.write(os.urandom(size))
EOF
printf '%s\n' "$M"/garbage/*.mp4 >"$M/garbage.m3u"
seq -f "$M/gone/missing%05g.mp4" 1 "$COUNT" >"$M/missing.m3u"
for l in garbage missing; do sed 's/$/\r/' "$M/$l.m3u" >"$M/$l.zvl"; done

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# zuvo_case LIST: ms from the play button to the video window's end, and
# zuvo's CPU time meanwhile. A case too fast for the window to be seen ends
# when it has not shown within 2 s (the time is then that wait, an upper
# bound).
zuvo_case() {
    local list=$1 start end seen='' ticks0 perf=''
    bx_zuvo_start "zuvo-$list" "$M/$list.zvl"
    ticks0=$(bx_cpu_ticks "$ZUVO_PID")
    if [[ -n ${PROFILE:-} && $list == garbage ]]; then
        bx_spawn perf "$BX_T/perf.log" perf record -g -o "$PROFILE" -p "$ZUVO_PID"
        sleep 0.5
    fi
    start=$(now_ms)
    bx_zuvo_play
    while :; do
        if [[ -n $(bx_screen_window "$ZUVO_PID") ]]; then
            seen=1
        elif [[ -n $seen ]] || (($(now_ms) - start > 2000)); then
            break
        fi
        (($(now_ms) - start > 600000)) && {
            bx_log "zuvo: still trying after 600 s"
            break
        }
        sleep 0.01
    done
    end=$(now_ms)
    local cpu=$(($(bx_cpu_ticks "$ZUVO_PID") - ticks0))
    [[ -n $perf ]] && kill -INT "$perf" && wait "$perf"
    bx_zuvo_quit
    # An unseen window: the time is only a bound.
    local bound=''
    [[ -z $seen ]] && bound='<'
    echo "$bound$((end - start)) $((cpu * 1000 / BX_HZ))"
}

mpv_case() {
    command -v mpv >/dev/null || {
        echo "nan nan"
        return
    }
    local start end
    start=$(now_ms)
    "${pin[@]}" mpv --no-config "${BX_MPV_GL[@]}" --idle=no --really-quiet --playlist="$M/garbage.m3u" \
        >"$BX_T/mpv.log" 2>&1
    end=$(now_ms)
    echo "$((end - start)) nan"
}

echo "zuvo: $BX_ZUVO   ${CPUS:+on cores $CPUS   }$(nproc) CPUs   load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %8s %10s %12s   (%d entries, %d KiB garbage)\n' case ms cpu_ms ms_per_entry "$COUNT" "$SIZE"
for ((r = 1; r <= RUNS; r++)); do
    for c in garbage missing mpv; do
        if [[ $c == mpv ]]; then read -r ms cpu < <(mpv_case); else read -r ms cpu < <(zuvo_case "$c"); fi
        printf '%-8s %8s %10s %12s\n' "$c" "$ms" "$cpu" \
            "${ms//[0-9]/}$(awk -v a="${ms#<}" -v n="$COUNT" 'BEGIN { printf "%.2f", a / n }')"
    done
done
