#!/bin/bash
# The auto-advance gap: the silence between two media that play one after
# the other, recorded from the null sink's monitor. Two same-format WAV tones
# (1 s, 440 Hz then 660 Hz), then two short H.264 + AAC clips (2 s each),
# through zuvo (its list, advancing by itself) and through mpv on the same
# files in the same run.
#
# Usage: ZUVO_BIN=build-rel/src/zuvo bench/gap_bench.sh [runs]
source "$(dirname "$0")/gap_env.sh"
RUNS=${1:-3}
bench_need mpv

ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" -ac 2 \
    -c:a pcm_s16le "$T/media/tone1.wav"
ffmpeg -v error -f lavfi -i "sine=frequency=660:sample_rate=44100:duration=1" -ac 2 \
    -c:a pcm_s16le "$T/media/tone2.wav"
for c in 1 2; do
    ffmpeg -v error -f lavfi -i "testsrc2=size=320x240:rate=25:duration=2" \
        -f lavfi -i "sine=frequency=$((220 * (c + 1))):sample_rate=44100:duration=2" \
        -c:v libx264 -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$T/media/clip$c.mp4"
done

record_start() {
    parec -d nullsink.monitor --raw --format=s16le --rate=44100 --channels=1 >"$T/rec.raw" &
    PAREC_PID=$!
    sleep 0.3
}
record_stop() {
    kill "$PAREC_PID" 2>/dev/null
    wait "$PAREC_PID" 2>/dev/null
}

# The longest silence that begins where the first medium ends ($1 seconds
# after the first sound), in milliseconds.
gap_ms() {
    python3 - "$T/rec.raw" "$1" <<'EOF'
import array, sys
data = array.array('h')
with open(sys.argv[1], 'rb') as f:
    raw = f.read()
    data.frombytes(raw[: len(raw) // 2 * 2])
rate, first_len = 44100, float(sys.argv[2])
thr = 300  # about 1% of full scale; a zero crossing of the tones stays under it 2 to 3 samples
start = next((i for i, v in enumerate(data) if abs(v) > thr), None)
if start is None:
    print("nan"); sys.exit()
lo, hi = start + int((first_len - 0.01) * rate), start + int((first_len + 0.06) * rate)
best, best_end, i = 0, lo, lo
while i < min(hi, len(data)):
    if abs(data[i]) <= thr:
        j = i
        while j < len(data) and abs(data[j]) <= thr:
            j += 1
        if j < len(data) and j - i > best:  # sound follows: a gap, not the end
            best, best_end = j - i, j
        i = j
    else:
        i += 1
# The second medium must really have played: sound through most of the
# 100 ms that begin 50 ms after the gap.
probe = data[best_end + int(0.05 * rate): best_end + int(0.15 * rate)]
if not probe or sum(1 for v in probe if abs(v) > thr) < len(probe) // 2:
    print("nan"); sys.exit()
print(f"{best * 1000.0 / rate:.2f}")
EOF
}

zuvo_gap() { # first second
    local first=$1 second=$2 length=$3 name
    record_start
    zuvo_start "$T/media/$first" "$T/media/$second"
    zuvo_play_first
    name="Screen : ${second%.*}"
    bench_wait 20 bench_shown "^$name\$" || echo "(the caption never named $second)" >&2
    sleep "$length"
    sleep 0.5
    zuvo_stop
    record_stop
    RESULT=$(gap_ms "$length")
}

mpv_gap() {
    local first=$1 second=$2 length=$3 video=$4
    record_start
    mpv --no-config --really-quiet --ao=pulse $video "$T/media/$first" "$T/media/$second" \
        >/dev/null 2>&1
    sleep 0.3
    record_stop
    RESULT=$(gap_ms "$length")
}

report() { # label values...
    local label=$1; shift
    printf '%-28s %s   (median %s ms)\n' "$label" "$*" \
        "$(printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
}

echo "silence between two media, ms (runs: $RUNS)"
for kind in tones clips; do
    if [[ $kind == tones ]]; then
        a=tone1.wav b=tone2.wav len=1 video="--no-video"
    else
        a=clip1.mp4 b=clip2.mp4 len=2 video="--vo=gpu --gpu-context=x11egl --geometry=297x286"
    fi
    z=() m=()
    for ((r = 0; r < RUNS; r++)); do
        zuvo_gap "$a" "$b" "$len"
        z+=("$RESULT")
        mpv_gap "$a" "$b" "$len" "$video"
        m+=("$RESULT")
    done
    report "zuvo, $kind:" "${z[@]}"
    report "mpv, $kind:" "${m[@]}"
done
# A control: mpv reopening its audio output between the tones must show a gap.
mpv_gap tone1.wav tone2.wav 1 "--no-video --gapless-audio=no"
report "mpv, tones, not gapless:" "$RESULT"
