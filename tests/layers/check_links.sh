#!/usr/bin/env bash
# The libraries the program loads itself when it needs them are not linked:
# the program's own libraries at exec (ldd, so also through any other
# library) name none of libmpv, libpulse, GIO and GObject, which would make
# every start map and relocate them and what they bring before main.
# Usage: check_links.sh BINARY
#        check_links.sh --self-test LIBMPV   (libmpv links libpulse and GIO:
#                                             the check must name both)
set -u

check() {
    local binary=$1 libs hits
    [ -e "$binary" ] || { echo "no binary $binary"; return 2; }
    libs=$(ldd "$binary") || { echo "ldd failed on $binary"; return 2; }
    hits=$(grep -E '^[[:space:]]*(libmpv|libpulse|libgio-2\.0|libgobject-2\.0)[.-]' <<<"$libs")
    if [ -n "$hits" ]; then
        echo "$binary links what it loads at run time:"
        echo "$hits"
        return 1
    fi
    echo "$binary links none of libmpv, libpulse, GIO, GObject"
}

if [ "${1:-}" = --self-test ]; then
    out=$(check "$2")
    rc=$?
    echo "$out"
    [ $rc -eq 1 ] && grep -q libpulse <<<"$out" && grep -q libgio <<<"$out" ||
        { echo "self-test: the check did not name libpulse and GIO in $2"; exit 1; }
    echo "self-test: caught"
    exit 0
fi
check "$1"
