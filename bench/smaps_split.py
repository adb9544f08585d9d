#!/usr/bin/env python3
"""Resident memory by mapping, for the memory benchmark's split of two programs.

  smaps_split.py take PID OUT      sums /proc/PID/smaps by what is mapped (a
                                   file's name, [heap], [stack], [anon],
                                   memfd:...) into OUT: "rss anon name" in kB;
                                   in place of PID, a copy of a smaps file
  smaps_split.py compare A B FILES_A... -- FILES_B...
                                   the median of each mapping over each
                                   program's takes, side by side, largest
                                   difference first

"anon" is the mapping's anonymous part: for a file it is the pages written
since (relocations, data), which the kernel counts as anonymous memory."""
import collections
import os
import statistics
import sys


def take(pid, out):
    rss = collections.Counter()
    anon = collections.Counter()
    name = None
    with open(f"/proc/{pid}/smaps" if pid.isdigit() else pid) as f:
        for line in f:
            head, _, rest = line.partition(" ")
            if "-" in head and not head.endswith(":"):
                fields = line.split(None, 5)
                path = fields[5].strip() if len(fields) > 5 else ""
                if path.startswith("/"):
                    path = os.path.basename(path.replace(" (deleted)", ""))
                elif path.startswith("memfd:"):
                    path = path.replace(" (deleted)", "")
                name = path or "[anon]"
            elif head == "Rss:":
                rss[name] += int(rest.split()[0])
            elif head == "Anonymous:":
                anon[name] += int(rest.split()[0])
    with open(out, "w") as f:
        for n in rss:
            f.write(f"{rss[n]} {anon[n]} {n}\n")


def load(files):
    """Median rss and anon of each mapping over the takes (0 where a take lacks it)."""
    takes = []
    for path in files:
        t = {}
        with open(path) as f:
            for line in f:
                r, a, n = line.rstrip("\n").split(" ", 2)
                t[n] = (int(r), int(a))
        takes.append(t)
    names = set().union(*takes) if takes else set()
    return {n: (statistics.median(t.get(n, (0, 0))[0] for t in takes),
                statistics.median(t.get(n, (0, 0))[1] for t in takes)) for n in names}


def compare(a, b, files_a, files_b):
    ma, mb = load(files_a), load(files_b)
    names = sorted(set(ma) | set(mb),
                   key=lambda n: (-abs(ma.get(n, (0, 0))[0] - mb.get(n, (0, 0))[0]), n))
    print(f"resident kB by mapping, median of {len(files_a)} and {len(files_b)} takes "
          f"(anon: the written part)")
    print(f"{'mapping':<36} {a + ' rss':>12} {'anon':>7} {b + ' rss':>12} {'anon':>7} {'diff':>8}")
    small_rss = small_n = 0
    for n in names:
        ra, aa = ma.get(n, (0, 0))
        rb, ab = mb.get(n, (0, 0))
        if abs(ra - rb) < 64:
            small_rss += ra - rb
            small_n += 1
            continue
        print(f"{n[:36]:<36} {ra:>12.0f} {aa:>7.0f} {rb:>12.0f} {ab:>7.0f} {ra - rb:>+8.0f}")
    print(f"{'(' + str(small_n) + ' mappings within 64 kB)':<36} {'':>12} {'':>7} {'':>12} {'':>7} "
          f"{small_rss:>+8.0f}")
    ta = sum(v[0] for v in ma.values())
    tb = sum(v[0] for v in mb.values())
    print(f"{'sum of the medians':<36} {ta:>12.0f} {'':>7} {tb:>12.0f} {'':>7} {ta - tb:>+8.0f}")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "take":
        take(sys.argv[2], sys.argv[3])
    elif len(sys.argv) > 4 and sys.argv[1] == "compare" and "--" in sys.argv:
        cut = sys.argv.index("--")
        compare(sys.argv[2], sys.argv[3], sys.argv[4:cut], sys.argv[cut + 1:])
    else:
        sys.exit(__doc__)
