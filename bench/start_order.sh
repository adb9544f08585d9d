#!/bin/bash
# Writes the order file of zuvo's own functions that an empty start runs
# (src/start.order), so that the linker puts them side by side: the start
# then maps fewer pages of the program.
#
#   bench/start_order.sh [path/to/zuvo] [out-file]
#       (defaults: build-rel/src/zuvo, src/start.order)
#
# The program runs under callgrind (valgrind) on a private X server and sound
# server (bench/lib_x.sh) as a second start of a portable copy, until the
# panel is shown and the sound device has loaded; then every function of the
# program's own binary that ran is listed. A function missing from the list
# (new code) only lands after the listed ones. Build with the release
# settings first: cmake --build build-rel --target zuvo
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib_x.sh"
command -v valgrind >/dev/null || bx_die "valgrind missing (apt-get install valgrind)"
bx_init "${1:-$here/../build-rel/src/zuvo}"
OUT=${2:-$here/../src/start.order}

dir=$BX_T/zuvo
mkdir -p "$dir/Lists"
bx_copy_zuvo "$BX_ZUVO" "$dir"
printf '[Zuvo]\r\nListFolder=%s\r\nLastList=default.zvl\r\n' "$dir/Lists" >"$dir/Zuvo.ini"
# The first start registers the list files; the second is the usual one.
"$dir/zuvo" >"$BX_T/first.log" 2>&1 &
first=$!
bx_wait 20 bx_window_of "$first" '^Zuvo$' >/dev/null || bx_die "no panel at the first start"
children=$(pgrep -P "$first")
bx_stop "$first"
# Its association helper may outlive it for a moment.
for child in $children; do
    bx_wait 20 bash -c "! kill -0 $child 2>/dev/null" || bx_die "the first start's child $child stays"
done

valgrind --tool=callgrind --demangle=no --dump-instr=no --compress-strings=no --compress-pos=no \
    --callgrind-out-file="$BX_T/cg.%p" "$dir/zuvo" >"$BX_T/cg.log" 2>&1 &
pid=$!
bx_pids+=("$pid")
bx_wait 120 bx_window_of "$pid" '^Zuvo$' >/dev/null || bx_die "no panel under callgrind: $(grep -v "^==" "$BX_T/cg.log" | tail -5)"
# The sound device loads libpulse once the panel shows.
bx_wait 60 grep -q libpulse "/proc/$pid/maps" || bx_log "libpulse not loaded; listing what ran"
sleep 3
bx_stop "$pid"

python3 - "$BX_T/cg.$pid" "$dir/zuvo" "$OUT" <<'PY'
import re, sys
profile, binary, out = sys.argv[1:]
names = set()
ob = cob = None
for line in open(profile, errors="replace"):
    key, _, value = line.rstrip("\n").partition("=")
    if key == "ob":
        ob = value
    elif key == "cob":
        cob = value
    elif key == "fn" and ob == binary:
        names.add(value)
    elif key == "cfn" and (cob or ob) == binary:
        names.add(value)
    if key == "calls":
        cob = None
names = sorted(n for n in names if re.match(r"^[A-Za-z_][\w.$]*$", n))
with open(out, "w") as f:
    f.write("# zuvo's own functions that an empty start runs, for the linker to\n"
            "# place side by side; written by bench/start_order.sh.\n")
    f.write("\n".join(names) + "\n")
print(f"{len(names)} functions -> {out}")
PY
