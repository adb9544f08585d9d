#!/usr/bin/env python3
"""Silence between media in a recording of a sound server's monitor.

Reads raw signed 16-bit little-endian samples (interleaved channels, as
`parec --raw --format=s16le` writes them) and looks at the span from the
first to the last loud sample: a frame is quiet when every channel is at or
below the threshold. Prints one line of figures:

  sound_ms=<first to last loud sample> longest_ms=<longest quiet run>
  gaps=<start_ms:length_ms,...>

where gaps lists every quiet run of at least --min-ms, its start counted from
the first loud sample. A steady tone crosses zero for one or two samples at
most, so runs of that size are not silence; --min-ms (default 0.1 ms) keeps
them out of the list, while longest_ms reports the longest run of any size.

  gap_analyze.py REC.raw [--rate 44100] [--channels 2] [--threshold 100]
                 [--min-ms 0.1]

Standard library only.
"""

import argparse
import array
import sys


def quiet_runs(frames, threshold):
    """The first and last loud frame, and (start, length) of every quiet run
    between them."""
    first = next((i for i, v in enumerate(frames) if v > threshold), None)
    if first is None:
        return None, None, []
    last = next(i for i in range(len(frames) - 1, -1, -1) if frames[i] > threshold)
    runs = []
    i = first
    while i <= last:
        if frames[i] <= threshold:
            j = i
            while frames[j] <= threshold:
                j += 1
            runs.append((i, j - i))
            i = j
        else:
            i += 1
    return first, last, runs


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("recording")
    ap.add_argument("--rate", type=int, default=44100)
    ap.add_argument("--channels", type=int, default=2)
    ap.add_argument("--threshold", type=int, default=100,
                    help="quiet at or below this absolute sample value (of 32767)")
    ap.add_argument("--min-ms", type=float, default=0.1)
    args = ap.parse_args()

    samples = array.array("h")
    with open(args.recording, "rb") as f:
        raw = f.read()
    usable = len(raw) // (2 * args.channels) * (2 * args.channels)
    samples.frombytes(raw[:usable])
    if sys.byteorder != "little":
        samples.byteswap()
    ch = args.channels
    frames = [max(abs(v) for v in samples[k:k + ch]) for k in range(0, len(samples), ch)] \
        if ch > 1 else [abs(v) for v in samples]

    first, last, runs = quiet_runs(frames, args.threshold)
    if first is None:
        print("sound_ms=0 longest_ms=nan gaps=")
        return 1
    ms = 1000.0 / args.rate
    longest = max((n for _, n in runs), default=0)
    listed = [(s, n) for s, n in runs if n * ms >= args.min_ms]
    gaps = ",".join(f"{(s - first) * ms:.1f}:{n * ms:.2f}" for s, n in listed)
    print(f"sound_ms={(last - first + 1) * ms:.1f} longest_ms={longest * ms:.2f} gaps={gaps}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
