#!/usr/bin/env bash
# The libraries the program loads itself when it needs them are not linked:
# the program's own libraries at exec (ldd, so also through any other
# library) name none of libmpv, libpulse, GIO and GObject, which would make
# every start map and relocate them and what they bring before main, nor
# QtOpenGL and QtOpenGLWidgets, which come with the GL video module. That
# module is beside the program, every library it links is found, it needs
# no symbol of the program (ldd -r resolves all of its symbols in its own
# libraries), and it exports nothing but its entry.
# Usage: check_links.sh BINARY MODULE
#        check_links.sh --self-test LIBMPV MODULE CXX   (libmpv links libpulse
#                                       and GIO, the module QtOpenGL and
#                                       QtOpenGLWidgets: the check must name
#                                       them; a missing module, and one built
#                                       with CXX that needs a symbol of its
#                                       program, must fail)
set -u

check() {
    local binary=$1 libs hits
    [ -e "$binary" ] || { echo "no binary $binary"; return 2; }
    libs=$(ldd "$binary") || { echo "ldd failed on $binary"; return 2; }
    hits=$(grep -E '^[[:space:]]*(libmpv|libpulse|libgio-2\.0|libgobject-2\.0|libQt6OpenGL|libQt6OpenGLWidgets)[.-]' <<<"$libs")
    if [ -n "$hits" ]; then
        echo "$binary links what it loads at run time:"
        echo "$hits"
        return 1
    fi
    echo "$binary links none of libmpv, libpulse, GIO, GObject, QtOpenGL, QtOpenGLWidgets"
}

checkModule() {
    local module=$1 out exports
    [ -f "$module" ] || { echo "no GL video module at $module"; return 1; }
    out=$(ldd -r "$module" 2>&1) || { echo "ldd failed on $module: $out"; return 1; }
    if grep -qE 'not found|undefined symbol' <<<"$out"; then
        echo "$module needs what its libraries do not give:"
        grep -E 'not found|undefined symbol' <<<"$out"
        return 1
    fi
    # Its own definitions: weak ones are other libraries' type information,
    # which the sanitized build carries, merged by the loader.
    exports=$(nm -D --defined-only "$module" | awk '$2 ~ /^[TDBRi]$/ && $3 !~ /^(_end|_edata|__bss_start)$/ { print $3 }')
    if [ "$exports" != zuvo_glvideo_surface_1 ]; then
        echo "$module exports more than its entry:"
        echo "$exports"
        return 1
    fi
    echo "$module needs nothing of the program and exports only its entry"
}

if [ "${1:-}" = --self-test ]; then
    out=$(check "$2")
    rc=$?
    echo "$out"
    [ $rc -eq 1 ] && grep -q libpulse <<<"$out" && grep -q libgio <<<"$out" ||
        { echo "self-test: the check did not name libpulse and GIO in $2"; exit 1; }
    out=$(check "$3")
    rc=$?
    echo "$out"
    [ $rc -eq 1 ] && grep -q 'libQt6OpenGL\.' <<<"$out" && grep -q libQt6OpenGLWidgets <<<"$out" ||
        { echo "self-test: the check did not name QtOpenGL and QtOpenGLWidgets in $3"; exit 1; }
    checkModule "$3.missing" >/dev/null && { echo "self-test: a missing module passed"; exit 1; }
    # libmpv exports far more than an entry.
    checkModule "$2" >/dev/null && { echo "self-test: a library with many exports passed"; exit 1; }
    dir=$(mktemp -d) || exit 1
    trap 'rm -rf "$dir"' EXIT
    printf '%s\n' 'void zuvoProgramFunction();' \
        'extern "C" __attribute__((visibility("default"))) void zuvo_glvideo_surface_1() { zuvoProgramFunction(); }' |
        "$4" -x c++ -shared -fPIC -fvisibility=hidden -o "$dir/zuvo-glvideo.so" - ||
        { echo "self-test: $4 could not build a module"; exit 1; }
    out=$(checkModule "$dir/zuvo-glvideo.so")
    [ $? -eq 1 ] && grep -q zuvoProgramFunction <<<"$out" ||
        { echo "self-test: a module needing a symbol of its program passed: $out"; exit 1; }
    echo "self-test: caught"
    exit 0
fi
check "$1" && checkModule "$2"
