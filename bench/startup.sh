#!/bin/bash
# Start-up benchmark under Xvfb: the time from starting a player to its main
# window being mapped (median of RUNS runs, after one warm-up run), and its
# resident memory 3 s after the start. Zuvo starts once with an empty list and
# once restoring a 30,000-entry last list whose files exist; audacious,
# `mpv --idle --force-window --vo=x11` and VLC start empty in the same run.
#
#   bench/startup.sh [path/to/zuvo]   (or ZUVO_BIN=...; default build-rel/src/zuvo, built if missing)
#   RUNS=9 bench/startup.sh
#
# The peers are installed with apt-get when missing; they are only needed here.
# Nothing touches the desktop: each program gets its own HOME, XDG folders and
# runtime folder, no sound server, and a private X server.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
zuvo="${1:-${ZUVO_BIN:-$root/build-rel/src/zuvo}}"
runs="${RUNS:-7}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

if [ ! -x "$zuvo" ]; then
    cmake -S "$root" -B "$root/build-rel" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build-rel" -j"$(nproc)" --target zuvo >/dev/null
fi
missing=()
for p in audacious mpv vlc Xvfb xdotool; do
    command -v "$p" >/dev/null || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    pkgs=()
    for p in "${missing[@]}"; do
        case "$p" in
        Xvfb) pkgs+=(xvfb) ;;
        *) pkgs+=("$p") ;;
        esac
    done
    $sudo apt-get install -y --no-install-recommends "${pkgs[@]}" >/dev/null
fi

work="$(mktemp -d /tmp/zuvo-bench-XXXXXX)"
chmod 755 "$work"
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 99 -1 50); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -ac -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.05
done
export DISPLAY="$display"

# VLC refuses to run as root; every program runs as the same unprivileged user.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# A portable Zuvo: the binary in a folder of its own, beside its Zuvo.ini.
mkdir -p "$work/zuvo-empty" "$work/zuvo-30k/Lists" "$work/media"
cp "$zuvo" "$work/zuvo-empty/zuvo"
cp "$zuvo" "$work/zuvo-30k/zuvo"
printf '[Zuvo]\nListFolder=%s\nLastList=default.zvl\n' "$work/zuvo-empty/Lists" \
    >"$work/zuvo-empty/Zuvo.ini"
printf '[Zuvo]\nListFolder=%s\nLastList=default.zvl\n' "$work/zuvo-30k/Lists" \
    >"$work/zuvo-30k/Zuvo.ini"
(cd "$work/media" && seq -f 'track %05g.mp3' 1 30000 | xargs -d '\n' touch)
seq -f "$work/media/track %05g.mp3" 1 30000 | sed 's/$/\r/' >"$work/zuvo-30k/Lists/default.zvl"
chown -R nobody:nogroup "$work" 2>/dev/null || true

# run NAME CLASS COMMAND...: one start; prints "seconds rss_kB".
run_once() {
    local name="$1" class="$2"
    shift 2
    local home="$work/home-$name"
    mkdir -p "$home/.config" "$home/.local/share" "$home/run"
    chmod 700 "$home/run"
    chown -R nobody:nogroup "$home" 2>/dev/null || true
    local t0 t1
    t0=$(date +%s%N)
    "${as_user[@]}" env -i PATH=/usr/bin:/bin DISPLAY="$display" HOME="$home" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
        PULSE_SERVER="$home/run/no-pulse" "$@" >"$work/$name.log" 2>&1 &
    app_pid=$!
    local deadline=$((t0 + 20000000000))
    while ! xdotool search --onlyvisible --class "$class" >/dev/null 2>&1; do
        if [ "$(date +%s%N)" -gt "$deadline" ] || ! kill -0 "$app_pid" 2>/dev/null; then
            echo "$name: no window" >&2
            kill "$app_pid" 2>/dev/null || true
            wait "$app_pid" 2>/dev/null || true
            app_pid=""
            echo "nan nan"
            return
        fi
        sleep 0.002
    done
    t1=$(date +%s%N)
    # Resident memory 3 s after the start.
    local left=$((3000000000 - (t1 - t0)))
    [ "$left" -gt 0 ] && sleep "$(awk -v n="$left" 'BEGIN { printf "%.3f", n / 1e9 }')"
    local rss
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null || echo nan)
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    sleep 0.3
    awk -v a="$t0" -v b="$t1" -v r="$rss" 'BEGIN { printf "%.4f %s\n", (b - a) / 1e9, r }'
}

# The median of the numbers on standard input; failed runs ("nan") are left out.
median() { grep -v nan | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A start rss
names=(zuvo-empty zuvo-30k audacious mpv vlc)
command_of() {
    case "$1" in
    zuvo-empty) echo "zuvo $work/zuvo-empty/zuvo" ;;
    zuvo-30k) echo "zuvo $work/zuvo-30k/zuvo" ;;
    audacious) echo "audacious audacious" ;;
    mpv) echo "mpv mpv --idle --force-window --vo=x11 --no-config" ;;
    vlc) echo "vlc vlc --no-qt-privacy-ask" ;;
    esac
}

echo "display $display, $runs runs each (after one warm-up), Zuvo: $zuvo"
for name in "${names[@]}"; do
    read -r class cmd <<<"$(command_of "$name")"
    # shellcheck disable=SC2086
    run_once "$name" "$class" $cmd >/dev/null
done
# Interleaved, so that every program sees the same machine load.
for i in $(seq "$runs"); do
    for name in "${names[@]}"; do
        read -r class cmd <<<"$(command_of "$name")"
        # shellcheck disable=SC2086
        read -r s r < <(run_once "$name" "$class" $cmd)
        start[$name]+="$s "
        rss[$name]+="$r "
    done
done

printf '\n%-12s %12s %14s   %s\n' program "start (s)" "RSS at 3 s" "start of each run (s; nan: no window in 20 s)"
declare -A med_s med_r
for name in "${names[@]}"; do
    med_s[$name]=$(tr ' ' '\n' <<<"${start[$name]}" | grep -v '^$' | median)
    med_r[$name]=$(tr ' ' '\n' <<<"${rss[$name]}" | grep -v '^$' | median)
    printf '%-12s %12.3f %11.1f MB   %s\n' "$name" "${med_s[$name]}" \
        "$(awk -v k="${med_r[$name]}" 'BEGIN { print k / 1024 }')" "${start[$name]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "zuvo-empty / audacious start: $(ratio "${med_s[zuvo-empty]}" "${med_s[audacious]}")x" \
    " / mpv: $(ratio "${med_s[zuvo-empty]}" "${med_s[mpv]}")x" \
    " / vlc: $(ratio "${med_s[zuvo-empty]}" "${med_s[vlc]}")x"
echo "zuvo-30k - zuvo-empty start: $(awk -v a="${med_s[zuvo-30k]}" -v b="${med_s[zuvo-empty]}" \
    'BEGIN { printf "%.3f", a - b }') s"
echo "zuvo-empty / audacious RSS: $(ratio "${med_r[zuvo-empty]}" "${med_r[audacious]}")x" \
    " / vlc: $(ratio "${med_r[zuvo-empty]}" "${med_r[vlc]}")x"
