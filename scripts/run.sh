#!/bin/sh
# Installs what is missing, builds, and starts Zuvo with the given files.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target zuvo
exec "$root/build/src/zuvo" "$@"
