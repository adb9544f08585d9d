#!/bin/bash
# What a screen reader sees: the real binary under a private X server and
# session bus with the accessibility bus running, its tree read over AT-SPI
# (pyatspi). Every control must be there with a name that says what it does,
# and the two bars must report a value.
#
# Usage: atspi_e2e.sh /path/to/zuvo
set -uo pipefail
ZUVO=${1:?usage: atspi_e2e.sh /path/to/zuvo}
source "$(dirname "$0")/../../support/desktop.sh"

LAUNCHER=/usr/libexec/at-spi-bus-launcher
PYTHON=/usr/bin/python3
[[ -x $LAUNCHER ]] || { echo "SKIP: at-spi2-core missing"; exit 77; }
"$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi missing"; exit 77; }
desktop_init "Xvfb xdotool dbus-daemon"
start_x
start_bus

# The accessibility bus and its registry, as a desktop session starts them.
"$LAUNCHER" --launch-immediately >"$T/launcher.log" 2>&1 &
LAUNCHER_PID=$!
stop_launcher() {
    local child
    for child in $(pgrep -P "$LAUNCHER_PID"); do kill "$child" 2>/dev/null; done
    kill "$LAUNCHER_PID" 2>/dev/null && wait "$LAUNCHER_PID" 2>/dev/null
    desktop_cleanup
}
trap stop_launcher EXIT

portable_copy "$ZUVO"
: >"$T/media/first.mp3" && : >"$T/media/second.mp3"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$T/app/zuvo" "$T/media/first.mp3" "$T/media/second.mp3" \
    >"$T/zuvo.log" 2>&1 &
ZUVO_PID=$!
DESKTOP_PIDS=("$ZUVO_PID" "${DESKTOP_PIDS[@]}")
wait_for 15 bash -c "xdotool search --onlyvisible --name '^Zuvo\$' >/dev/null" ||
    fail "the control panel did not appear"

cat >"$T/dump.py" <<'PY'
import sys, time, pyatspi

def walk(acc, out):
    value = ""
    try:
        value = "%g" % acc.queryValue().currentValue
    except NotImplementedError:
        pass
    out.append("%s|%s|%s" % (acc.getRoleName(), acc.name, value))
    for i in range(acc.childCount):
        walk(acc.getChildAtIndex(i), out)

# The application registers itself a moment after its window shows.
for _ in range(50):
    apps = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "zuvo"]
    if apps:
        break
    time.sleep(0.1)
if not apps:
    sys.exit("zuvo is not on the accessibility bus")
out = []
walk(apps[0], out)
print("\n".join(out))
PY
timeout 30 "$PYTHON" "$T/dump.py" >"$T/tree.txt" 2>"$T/dump.log" ||
    fail "no accessibility tree: $(cat "$T/dump.log")"
cat "$T/tree.txt"

errors=0
expect() {
    grep -qx -- "$1" "$T/tree.txt" || { echo "missing: $1"; errors=1; }
}
for name in 前へ 停止 再生 次へ 削除 下へ 上へ オプション ヘルプ 最小化 終了; do
    expect "push button|$name|"
done
expect "list|プレイリスト|"
expect "list item|first|"
expect "list item|second|"
for bar in 再生位置 音量; do
    grep -qE "^slider\|$bar\|[0-9.]+$" "$T/tree.txt" || { echo "missing: slider $bar with a value"; errors=1; }
done
# No push button, list or slider goes without a name.
if grep -E '^(push button|list|slider)\|\|' "$T/tree.txt"; then
    echo "a control without a name"; errors=1
fi
((errors == 0)) || fail "the accessibility tree is not what a screen reader needs"

kill -TERM "$ZUVO_PID"
wait_for 10 bash -c "! kill -0 $ZUVO_PID 2>/dev/null" || fail "zuvo did not quit"
echo "1 passed, 0 failed"
