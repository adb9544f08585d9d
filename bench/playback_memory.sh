#!/bin/bash
# Memory while playing: resident size (VmRSS) and proportional set size (Pss
# from smaps_rollup) of Zuvo, mpv and VLC, 10 s into a 20 s 720p H.264 clip,
# with that clip alone and with it first in a list of 30,000 entries.
#
#   bench/playback_memory.sh [path/to/zuvo]  (default $ZUVO, else
#                                             /work/main/build-rel/src/zuvo)
#   RUNS=1 bench/playback_memory.sh build-rel/src/zuvo
#   RUNS=9 CPUS=12,13,14 PROGS="zuvo mpv" CASES=clip bench/playback_memory.sh build-rel/src/zuvo
#   RUNS=5 CPUS=8,9,10 PROGS="zuvo mpv mpv-lean floor-mpv" CASES=clip SPLIT="zuvo floor-mpv" \
#       bench/playback_memory.sh build-rel/src/zuvo
#
# Builds nothing: give it a built (Release) zuvo. Installs mpv and vlc with
# apt-get when missing. Runs on a private X server (1280x800) and a private
# pulseaudio with a null sink (bench/lib_x.sh); the desktop is never touched.
# About 20 s per program and case; RUNS (default 3) rounds, medians printed.
#   CPUS    X server, sound server and the programs on those cores (a
#           decoder's thread count follows the cores a program may use)
#   PROGS   the programs, of "zuvo mpv vlc-dummy vlc-qt" (the default),
#           mpv-wid, mpv-lean and floor-mpv
#   CASES   the cases, of "clip list same" (the default)
#   SAMPLES the moments of the samples, in seconds after the program's
#           stream appears on the sound server (default "6 8 10 12 14")
#   SPLIT   two of the programs ("zuvo floor-mpv"): their resident memory
#           by mapping (bench/smaps_split.py), taken at the middle sample of
#           each run, the median of the runs side by side
#   BENCH_BIN where zuvo_floor_mpv is (default ../bench beside zuvo)
# Each run's figure is the median of its samples, so that one moment's
# frame queues do not decide it; the figure of a program is the median of
# its runs. The programs take turns in each round, in the opposite order in
# the next, so that a drift of the machine's load reaches all of them alike.
# Besides RSS and PSS, RSS is split as the kernel counts it (anonymous,
# file-backed, shared memory), to show where two programs differ.
#
# Media, made with ffmpeg in a temp folder: the clip of playback_cpu.sh
# (testsrc2 1280x720 at 30 fps, H.264 veryfast + AAC, 20 s) and 29,999 empty
# files; the 30,000-entry list is the clip then those files, as a .zvl list
# file given to zuvo as its argument and as an .m3u playlist for mpv and VLC;
# the "30,000 clips" list names the clip 30,000 times (every entry a medium).
#
# The programs, all drawing the video on the X server's software GL and
# sending the sound to the null sink:
#   zuvo        a portable copy; play pressed on its panel (its video
#               window at its designed size; how it draws is printed)
#   mpv         mpv --no-config with BX_MPV_GL (lib_x.sh) in a window of
#               Zuvo's video window's size, --no-keepaspect; the list as
#               --playlist=list.m3u
#   mpv-wid     the same, drawing with --wid into a plain window of that
#               size (bench/hold_window.py), as Zuvo's player draws into its
#               video window; not in PROGS unless named
#   mpv-lean    mpv in its own window as "mpv", with the options Zuvo gives
#               its libmpv (no scripts, OSD, terminal or bindings): what the
#               player alone holds, so that zuvo's excess over it is what
#               Zuvo adds around the player; not in PROGS unless named
#   floor-mpv   the start-up benchmark's floor (bench/floor_window.cpp) with
#               libmpv playing into a native child window of a second
#               window of Zuvo's video window's size, with the options
#               Zuvo's engine gives libmpv (bench/floor_mpv.cpp): no text,
#               no sound-device volume, no list; the least a Qt Widgets
#               program embedding libmpv holds, so that zuvo's excess over
#               it is Zuvo's own; the clip alone only
#   vlc-dummy   vlc -I dummy (no interface; what cvlc runs), its default
#               video output in its own window
#   vlc-qt      vlc -I qt --no-qt-privacy-ask, the full GUI
# VLC refuses to run as root: when the script runs as root, VLC runs as
# "nobody" with a home of its own under the temp folder.

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib_x.sh"
bx_init "${1:-}"
bx_need_peers
bx_share_for_user
bx_pin
RUNS=${RUNS:-3}
M=$BX_T/media
read -r -a SAMPLES <<<"${SAMPLES:-6 8 10 12 14}"
read -r -a progs <<<"${PROGS:-zuvo mpv vlc-dummy vlc-qt}"
read -r -a cases <<<"${CASES:-clip list same}"
read -r -a split <<<"${SPLIT:-}"
((${#split[@]} == 0 || ${#split[@]} == 2)) || bx_die "SPLIT names two programs"
mkdir -p "$BX_T/split"
BENCH_BIN=${BENCH_BIN:-$(dirname "$BX_ZUVO")/../bench}
FLOOR_MPV=$(readlink -f "$BENCH_BIN/zuvo_floor_mpv")
[[ " ${progs[*]} " != *" floor-mpv "* || -x $FLOOR_MPV ]] ||
    bx_die "build the floor with libmpv beside zuvo: cmake --build $(dirname "$(dirname "$BX_ZUVO")") --target zuvo_floor_mpv"

ffmpeg -v error -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=20" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=20" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -ar 44100 "$M/clip720.mp4"
mkdir -p "$M/many"
(cd "$M/many" && seq -f 'entry %05g.mp3' 1 29999 | xargs -d '\n' touch)
{
    echo "$M/clip720.mp4"
    seq -f "$M/many/entry %05g.mp3" 1 29999
} >"$M/list.m3u"
sed 's/$/\r/' "$M/list.m3u" >"$M/list.zvl"
yes "$M/clip720.mp4" | head -n 30000 >"$M/same.m3u"
sed 's/$/\r/' "$M/same.m3u" >"$M/same.zvl"
chmod -R a+rX "$M"
[[ $(wc -l <"$M/list.zvl") -eq 30000 ]] || bx_die "the list has not 30,000 entries"

# shellcheck disable=SC2317  # called through bx_wait
playing() { pactl list short sink-inputs 2>/dev/null | grep -q .; }
gl_of() { grep -qE '_dri\.so|libgallium' "/proc/$1/maps" 2>/dev/null && echo yes || echo no; }

# sample PID NAME [SPLIT-FILE]: waits for the stream, then takes a sample at
# each of SAMPLES; prints the median of each figure of bx_mem_kb ("rss anon
# file shmem pss", kB) and whether the program draws through GL. With
# SPLIT-FILE, the middle sample's mappings are written there too.
sample() {
    local pid=$1 name=$2 splitfile=${3:-} t0 at i n=0
    local -a fig=("" "" "" "" "")
    bx_wait 20 playing || {
        bx_log "$name: no sound stream after 20 s"
        echo "nan nan nan nan nan no"
        return
    }
    t0=$(date +%s%N)
    for at in "${SAMPLES[@]}"; do
        bx_sleep_until "$t0" "$at"
        kill -0 "$pid" 2>/dev/null || {
            bx_log "$name: exited before the sample at $at s"
            echo "nan nan nan nan nan no"
            return
        }
        read -r -a now <<<"$(bx_mem_kb "$pid")"
        for i in 0 1 2 3 4; do fig[i]+="${now[i]} "; done
        if [[ -n $splitfile ]] && ((n++ == ${#SAMPLES[@]} / 2)); then
            python3 "$here/smaps_split.py" take "$pid" "$splitfile" || rm -f "$splitfile"
        fi
    done
    local out=""
    for i in 0 1 2 3 4; do
        out+="$(tr ' ' '\n' <<<"${fig[i]}" | grep -v -e '^$' -e nan | bx_median) "
    done
    echo "$out$(gl_of "$pid")"
}

# run PROGRAM CASE ROUND: one start, play, sample, stop; RESULT is the sample.
SCREEN_SIZE=297x286
run() {
    local prog=$1 kase=$2 round=$3 target out pid="" splitfile=""
    [[ $kase == clip ]] && target=clip || target=$kase
    [[ " ${split[*]} " == *" $prog "* ]] && splitfile=$BX_T/split/$prog.$kase.$round
    case $prog in
    zuvo)
        if [[ $target != clip ]]; then
            bx_zuvo_start zuvo-mem "$M/$target.zvl"
        else
            bx_zuvo_start zuvo-mem "$M/clip720.mp4"
        fi
        bx_zuvo_play
        out=$(sample "$ZUVO_PID" zuvo "$splitfile")
        ZUVO_VIDEO=$(bx_zuvo_video "$ZUVO_PID")
        local w
        w=$(bx_screen_window "$ZUVO_PID")
        [[ -n $w ]] && SCREEN_SIZE=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { print $2 }')
        bx_zuvo_quit
        ;;
    mpv | mpv-wid | mpv-lean)
        local args=("$M/clip720.mp4") holder="" wid=()
        [[ $target != clip ]] && args=(--playlist="$M/$target.m3u")
        # As src/platform/mpv/MpvEngine.cpp sets them before the core starts.
        [[ $prog == mpv-lean ]] && args+=(--load-scripts=no --osc=no --ytdl=no --load-stats-overlay=no
            --load-osd-console=no --load-auto-profiles=no --input-default-bindings=no
            --input-vo-keyboard=no --input-cursor=no --cursor-autohide=no --terminal=no --osd-level=0
            --audio-client-name=Zuvo --keep-open=no --idle=yes)
        if [[ $prog == mpv-wid ]]; then
            # A plain window of the same size for mpv to draw into, as it
            # draws into Zuvo's video window.
            coproc HOLD { exec python3 "$here/hold_window.py" "$SCREEN_SIZE+426+96"; }
            holder=$HOLD_PID
            read -r -t 5 win <&"${HOLD[0]}" || bx_die "no window to draw into"
            wid=(--wid="$win")
        fi
        bx_spawn pid "$BX_T/$prog.log" "${BX_PIN[@]}" mpv --no-config --really-quiet "${BX_MPV_GL[@]}" --geometry="$SCREEN_SIZE" \
            --no-keepaspect "${wid[@]}" "${args[@]}"
        out=$(sample "$pid" "$prog" "$splitfile")
        bx_stop "$pid"
        [[ -n $holder ]] && { kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; }
        ;;
    floor-mpv)
        # The player alone in a bare window: no list to play.
        if [[ $target != clip ]]; then
            RESULT="nan nan nan nan nan no"
            return
        fi
        bx_spawn pid "$BX_T/$prog.log" "${BX_PIN[@]}" "$FLOOR_MPV" "$SCREEN_SIZE+426+96" "$M/clip720.mp4"
        out=$(sample "$pid" "$prog" "$splitfile")
        bx_stop "$pid"
        ;;
    vlc-dummy | vlc-qt)
        local intf=(-I dummy)
        [[ $prog == vlc-qt ]] && intf=(-I qt --no-qt-privacy-ask)
        local h=$BX_T/home-nobody
        bx_spawn pid "$BX_T/$prog.log" "${BX_PIN[@]}" "${BX_AS_USER[@]}" env HOME="$h" XDG_CONFIG_HOME="$h/.config" \
            XDG_CACHE_HOME="$h/.cache" XDG_DATA_HOME="$h/.local/share" \
            vlc "${intf[@]}" --no-dbus --no-media-library "$M/$([[ $target != clip ]] && echo "$target.m3u" || echo clip720.mp4)"
        out=$(sample "$pid" "$prog" "$splitfile")
        bx_stop "$pid"
        ;;
    esac
    # The next program starts with no stream left over.
    bx_wait 5 bash -c '! pactl list short sink-inputs | grep -q .'
    RESULT=$out
}

mb() { awk -v k="$1" 'BEGIN { if (k == "nan") print "nan"; else printf "%.1f", k / 1024 }'; }

declare -A rss pss anon file shm gl
echo "zuvo: $BX_ZUVO   display $DISPLAY   $RUNS rounds${CPUS:+, on cores $CPUS}   samples at ${SAMPLES[*]} s" \
    "into the clip   load: $(bx_load)"
for r in $(seq "$RUNS"); do
    order=("${progs[@]}")
    if ((r % 2 == 0)); then
        order=()
        for ((i = ${#progs[@]} - 1; i >= 0; i--)); do order+=("${progs[i]}"); done
    fi
    for kase in "${cases[@]}"; do
        for prog in "${order[@]}"; do
            run "$prog" "$kase" "$r"
            read -r a an fi sh b g <<<"$RESULT"
            rss[$prog,$kase]+="$a " anon[$prog,$kase]+="$an " file[$prog,$kase]+="$fi "
            shm[$prog,$kase]+="$sh " pss[$prog,$kase]+="$b "
            gl[$prog,$kase]=$g
        done
    done
done

median_of() { tr ' ' '\n' <<<"$1" | grep -v -e '^$' -e nan | bx_median; }
echo
printf '%-10s %-13s %9s %9s %9s %9s %9s  %-4s  %s\n' program case "RSS MB" "PSS MB" "anon MB" "file MB" \
    "shmem MB" GL "RSS of each run (kB)"
declare -A mr mp
for kase in "${cases[@]}"; do
    for prog in "${progs[@]}"; do
        mr[$prog,$kase]=$(median_of "${rss[$prog,$kase]}")
        mp[$prog,$kase]=$(median_of "${pss[$prog,$kase]}")
        printf '%-10s %-13s %9s %9s %9s %9s %9s  %-4s  %s\n' "$prog" \
            "$(case $kase in list) echo "30,000 list" ;; same) echo "30,000 clips" ;; *) echo "clip alone" ;; esac)" \
            "$(mb "${mr[$prog,$kase]}")" "$(mb "${mp[$prog,$kase]}")" \
            "$(mb "$(median_of "${anon[$prog,$kase]}")")" "$(mb "$(median_of "${file[$prog,$kase]}")")" \
            "$(mb "$(median_of "${shm[$prog,$kase]}")")" "${gl[$prog,$kase]}" "${rss[$prog,$kase]}"
    done
done
echo
[[ -n ${ZUVO_VIDEO:-} ]] &&
    echo "mpv window and Zuvo's video window: $SCREEN_SIZE; zuvo's video seen as: $ZUVO_VIDEO" \
        "(wid: mpv's output in a child window; render-api: in Qt's GL context)"
[[ " ${progs[*]} " == *" zuvo "* ]] || exit 0
for kase in "${cases[@]}"; do
    # A program without a figure in this case (floor-mpv has no list) is left out.
    peers=()
    for prog in "${progs[@]}"; do
        [[ $prog == zuvo || ${mr[$prog,$kase]} == nan ]] || peers+=("$prog")
    done
    ((${#peers[@]} > 0)) || continue
    line="$kase: zuvo RSS /"
    for prog in "${peers[@]}"; do
        line+=" $prog $(bx_ratio "${mr[zuvo,$kase]}" "${mr[$prog,$kase]}")x"
    done
    line+="; PSS /"
    for prog in "${peers[@]}"; do
        line+=" $prog $(bx_ratio "${mp[zuvo,$kase]}" "${mp[$prog,$kase]}")x"
    done
    echo "$line"
done
if [[ " ${cases[*]} " == *" clip "* ]]; then
    for prog in "${progs[@]}"; do
        for kase in list same; do
            [[ " ${cases[*]} " == *" $kase "* && ${mr[$prog,$kase]} != nan ]] || continue
            echo "$prog: the $([[ $kase == list ]] && echo "30,000-entry list" || echo "30,000 clips") add" \
                "$(awk -v a="${mr[$prog,$kase]}" -v b="${mr[$prog,clip]}" 'BEGIN { printf "%.1f", (a - b) / 1024 }') MB RSS"
        done
    done
fi
if [[ " ${progs[*]} " == *" floor-mpv "* && " ${cases[*]} " == *" clip "* ]]; then
    line=""
    for prog in "${progs[@]}"; do
        [[ $prog == zuvo || $prog == floor-mpv ]] ||
            line+=" $prog $(bx_ratio "${mr[floor-mpv,clip]}" "${mr[$prog,clip]}")x"
    done
    [[ -n $line ]] && echo "clip: floor-mpv RSS /$line"
fi
if ((${#split[@]} == 2)); then
    for kase in "${cases[@]}"; do
        a=("$BX_T/split/${split[0]}.$kase".*) b=("$BX_T/split/${split[1]}.$kase".*)
        [[ -f ${a[0]} && -f ${b[0]} ]] || continue
        echo
        echo "$kase: ${split[0]} against ${split[1]}, at the middle sample"
        python3 "$here/smaps_split.py" compare "${split[0]}" "${split[1]}" "${a[@]}" -- "${b[@]}"
    done
fi
echo "load after: $(bx_load)"
exit 0
