#!/usr/bin/env bash
# The layers the build promises, checked on the sources:
#   - outside platform/ and main_ui.cpp, no file includes a backend header
#     (platform/mpv/, platform/pulse/, platform/xdg/, platform/qt/,
#     platform/dbus/): the windows see the platform interfaces only;
#   - the core folders include no Qt header.
# Usage: check_layers.sh SRC_DIR CORE_FOLDER...   (folders relative to SRC_DIR)
#        check_layers.sh --self-test              (plants violations in a temp
#                                                  tree and expects each caught)
set -u

check() {
    local src=$1
    shift
    local failed=0 hits
    hits=$(cd "$src" && grep -rnE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]platform/(mpv|pulse|xdg|qt|dbus)/' . |
        grep -vE '^\./(platform/|main_ui\.cpp:)')
    if [ -n "$hits" ]; then
        echo "backend headers included outside platform/ and main_ui.cpp:"
        echo "$hits"
        failed=1
    fi
    local folder
    for folder in "$@"; do
        [ -d "$src/$folder" ] || { echo "no core folder $src/$folder"; failed=1; continue; }
        hits=$(cd "$src" && grep -rnE --include='*.h' --include='*.cpp' \
            '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z0-9]*[/>.]|q[a-z0-9_]*\.h>)' "$folder")
        if [ -n "$hits" ]; then
            echo "Qt included in the core:"
            echo "$hits"
            failed=1
        fi
    done
    return $failed
}

selfTest() {
    root=$(mktemp -d) || exit 1
    trap 'rm -rf "$root"' EXIT
    mkdir -p "$root/src/app" "$root/src/panel" "$root/src/platform/qt" "$root/src/platform/mpv"
    printf '#include "app/AppState.h"\n#include <string>\n' >"$root/src/app/A.cpp"
    printf '#include "platform/MessageBox.h"\n#include <QWidget>\n' >"$root/src/panel/P.cpp"
    printf '#include "platform/qt/Q.h"\n' >"$root/src/platform/mpv/M.cpp"
    printf '#include "platform/mpv/MpvEngine.h"\n' >"$root/src/main_ui.cpp"
    check "$root/src" app >/dev/null || { echo "self-test: a clean tree failed"; return 1; }
    local planted=(
        'panel/P.cpp|#include "platform/qt/Fonts.h"'
        'panel/P.h|  #  include <platform/pulse/PulseContext.h>'
        'app/A.cpp|#include <QString>'
        'app/A.h|#include <QtCore/QObject>'
        'app/A.h|#include <qglobal.h>'
    )
    local p file line
    for p in "${planted[@]}"; do
        file=${p%%|*}
        line=${p#*|}
        cp -a "$root/src" "$root/try"
        echo "$line" >>"$root/try/$file"
        if check "$root/try" app >/dev/null; then
            echo "self-test: not caught: $line in $file"
            rm -rf "$root/try"
            return 1
        fi
        rm -rf "$root/try"
    done
    echo "self-test: every planted violation caught"
}

if [ "${1:-}" = "--self-test" ]; then
    selfTest
    exit $?
fi
[ $# -ge 1 ] || { echo "usage: $0 SRC_DIR CORE_FOLDER..." >&2; exit 2; }
check "$@"
