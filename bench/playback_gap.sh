#!/bin/bash
# The auto-advance gap: the silence between two media that Zuvo plays one
# after the other, against mpv on the same files in the same run.
#
#   bench/playback_gap.sh [path/to/zuvo]     (default $ZUVO, else
#                                             /work/main/build-rel/src/zuvo)
#   RUNS=5 bench/playback_gap.sh build-rel/src/zuvo
#   CPUS=12,13,14 bench/playback_gap.sh ...   servers and players on those cores
#
# Builds nothing: give it a built (Release) zuvo. Installs mpv and vlc with
# apt-get when missing. Runs on a private X server and a private pulseaudio
# with a null sink (bench/lib_x.sh); the desktop is never touched.
#
# Media, made with ffmpeg in a temp folder, four pairs of two same-format
# files of 1 s each, a steady tone at 44.1 kHz stereo, 440 Hz but where said:
#   tones   WAV, s16;
#   pitch   WAV, s16, 440 Hz then 660 Hz (the two media told apart by ear
#           in the recording);
#   aac     MP4 clips, 320x240 H.264 at 25 fps + AAC (the AAC encoder pads
#           each file to whole 1024-sample frames: mpv itself leaves some
#           30 ms of silence between two such clips, 22 ms with no video);
#   pcm     Matroska clips, the same H.264 + PCM s16, sample-exact audio
#           (mpv leaves some 10 ms between two such clips when it plays
#           their video, none with --vid=no).
#
# Each pair is played RUNS times (default 3) by:
#   - zuvo: a portable copy started with the two files as arguments, play
#     pressed on the panel; it plays a, b, then wraps to a; about 3.5 s are
#     recorded, so the gaps a->b, b->a (the wrap) and a->b are all measured;
#   - mpv --no-config (gapless audio is its default) on a then b: --vo=null
#     for the tones; for the clips --vo=gpu --gpu-api=opengl
#     --gpu-context=x11egl --opengl-sw=yes, the renderer and the software GL
#     that Zuvo's video window draws with here.
# The null sink's monitor is recorded with parec (raw s16le, 44.1 kHz,
# stereo) and bench/gap_analyze.py finds the quiet runs between the first and
# the last loud sample (threshold 100 of 32767; a 440 Hz tone at 1/8 of full
# scale stays under it one sample at a zero crossing). Printed: each run's
# longest silence and the list of silences of 0.1 ms or more (start after the
# first sound : length, in ms), the medians, and zuvo / mpv.
# Also printed for zuvo: the video window's captions seen while it played
# (they follow the entries), the sound server's stream ids it used (one id
# means the audio output stayed open across the advances) and how its video
# was drawn (bx_zuvo_video in lib_x.sh).
# Goal: at most 5 ms of silence at each advance.

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib_x.sh"
bx_init "${1:-}"
bx_need_peers
bx_pin
RUNS=${RUNS:-3}
M=$BX_T/media

ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" -ac 2 \
    -c:a pcm_s16le "$M/tone_a.wav"
cp "$M/tone_a.wav" "$M/tone_b.wav"
cp "$M/tone_a.wav" "$M/pitch_a.wav"
ffmpeg -v error -f lavfi -i "sine=frequency=660:sample_rate=44100:duration=1" -ac 2 \
    -c:a pcm_s16le "$M/pitch_b.wav"
for c in a b; do
    ffmpeg -v error -f lavfi -i "testsrc2=size=320x240:rate=25:duration=1" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" \
        -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -ar 44100 \
        "$M/clip_$c.mp4"
    ffmpeg -v error -i "$M/clip_$c.mp4" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" \
        -map 0:v -map 1:a -c:v copy -c:a pcm_s16le -ac 2 "$M/clip_$c.mkv"
done

rec_start() {
    parec -d nullsink.monitor --raw --format=s16le --rate=44100 --channels=2 \
        --latency-msec=10 >"$1" &
    REC_PID=$!
    bx_pids+=("$REC_PID")
    sleep 0.3
}
rec_stop() {
    sleep 0.4
    bx_stop "$REC_PID"
}
sink_inputs() { pactl list short sink-inputs 2>/dev/null | cut -f1 | tr '\n' ' '; }
analyze() { python3 "$here/gap_analyze.py" "$1" --rate 44100 --channels 2 --threshold 100; }
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" <<<"$2"; }

# zuvo_run A B REC: one zuvo run; RESULT is the analysis, then notes. (Run
# in this shell, not in a $(...), so that the exit trap knows its pids.)
zuvo_run() {
    local a=$1 b=$2 rec=$3
    rec_start "$rec"
    bx_zuvo_start zuvo-gap "$M/$a" "$M/$b"
    bx_zuvo_play
    local end=$((SECONDS + 10)) ids="" titles="" t id
    until [[ -n $(sink_inputs) ]]; do
        ((SECONDS < end)) || break
        sleep 0.02
    done
    local stop_at=$(($(date +%s%N) + 3500000000))
    while (($(date +%s%N) < stop_at)); do
        for id in $(sink_inputs); do
            [[ " $ids " == *" $id "* ]] || ids+="${ids:+ }$id"
        done
        t=$(xdotool getwindowname "$(bx_screen_window "$ZUVO_PID")" 2>/dev/null)
        [[ -n $t && $t != "${titles##*|}" ]] && titles+="|$t"
        sleep 0.05
    done
    local video
    video=$(bx_zuvo_video "$ZUVO_PID")
    rec_stop
    bx_zuvo_quit
    RESULT="$(analyze "$rec") streams=${ids:-none} video=$video captions=${titles#|}"
}

# mpv_run A B REC VO-OPTIONS...: RESULT is the analysis.
mpv_run() {
    local a=$1 b=$2 rec=$3
    shift 3
    rec_start "$rec"
    "${BX_PIN[@]}" mpv --no-config --really-quiet "$@" "$M/$a" "$M/$b" >"$BX_T/mpv.log" 2>&1
    rec_stop
    RESULT=$(analyze "$rec")
}

median_longest() { while read -r l; do field longest_ms "$l"; done <<<"$1" | bx_median; }
# The first advance's silence: the first listed gap, else the longest run
# (under 0.1 ms, a zero crossing at most).
first_gap() {
    local g
    g=$(field gaps "$1")
    if [[ -n $g ]]; then
        g=${g%%,*}
        echo "${g#*:}"
    else
        field longest_ms "$1"
    fi
}
median_first() { while read -r l; do first_gap "$l"; done <<<"$1" | bx_median; }

declare -A med
echo "zuvo: $BX_ZUVO   display $DISPLAY   $RUNS runs per player and pair"
for pair in tones pitch aac pcm; do
    case $pair in
    tones) a=tone_a.wav b=tone_b.wav vo=(--vo=null) ;;
    pitch) a=pitch_a.wav b=pitch_b.wav vo=(--vo=null) ;;
    aac) a=clip_a.mp4 b=clip_b.mp4 vo=("${BX_MPV_GL[@]}") ;;
    pcm) a=clip_a.mkv b=clip_b.mkv vo=("${BX_MPV_GL[@]}") ;;
    esac
    zl="" ml=""
    for i in $(seq "$RUNS"); do
        zuvo_run "$a" "$b" "$BX_T/z-$pair-$i.raw"
        zl+="$RESULT"$'\n'
        mpv_run "$a" "$b" "$BX_T/m-$pair-$i.raw" "${vo[@]}"
        ml+="$RESULT"$'\n'
    done
    echo
    echo "$pair ($a, $b):"
    echo "  zuvo (gaps a->b, b->a wrap, a->b):"
    med[z$pair]=$(median_longest "${zl%$'\n'}")
    while read -r l; do echo "    $l"; done <<<"${zl%$'\n'}"
    echo "  mpv --no-config ${vo[*]} (gap a->b):"
    med[m$pair]=$(median_longest "${ml%$'\n'}")
    while read -r l; do echo "    $l"; done <<<"${ml%$'\n'}"
    zf=$(median_first "${zl%$'\n'}")
    echo "  median silence a->b: zuvo $zf ms, mpv ${med[m$pair]} ms," \
        "zuvo - mpv $(awk -v a="$zf" -v b="${med[m$pair]}" 'BEGIN { printf "%.2f", a - b }') ms," \
        "zuvo / mpv $(bx_ratio "$zf" "${med[m$pair]}")x"
    echo "  median longest silence of zuvo's advances (wrap included): ${med[z$pair]} ms" \
        "(goal: at most 5 ms)"
done
exit 0
