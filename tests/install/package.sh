#!/bin/bash
# The Debian package, made with the build's CPack configuration (as the
# `package` target makes it) into a temp folder: its name, its control fields
# and that it holds exactly what `cmake --install` lays out under /usr.
#
# Usage: package.sh /path/to/build
set -uo pipefail

BUILD=${1:?usage: package.sh BUILD}
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

T=$(mktemp -d /tmp/zuvo-package.XXXXXX)
trap 'rm -rf "$T"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$BUILD/CPackConfig.cmake" -B "$T/out" >"$T/cpack.log" 2>&1 ||
    { cat "$T/cpack.log"; exit 1; }
version=$("$BUILD/src/zuvo" --version | awk '{ print $2 }')
arch=$(dpkg --print-architecture)
deb=$T/out/zuvo_${version}_$arch.deb
[[ -f $deb ]] || { ls "$T/out"; echo "FAIL: no $(basename "$deb")"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == zuvo ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
# Declared, since the program loads libmpv and libpulse itself, and found by
# dpkg-shlibdeps.
for want in "libmpv2" "fonts-ipafont-gothic | fonts-noto-cjk" "qt6-wayland" "libqt6widgets6" \
    "libpulse0"; do
    [[ ", $depends," == *", $want"[\ ,]* ]] || fail "Depends lacks $want: $depends"
done

# Exactly the files of the install, under /usr.
DESTDIR=$T/root cmake --install "$BUILD" --prefix /usr >/dev/null || fail "cmake --install failed"
(cd "$T/root" && find . -type f | sort) >"$T/installed"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$T/packaged"
diff -u "$T/installed" "$T/packaged" || fail "the package holds other files than the install"

# The packaged program runs.
dpkg-deb -x "$deb" "$T/unpacked"
[[ $("$T/unpacked/usr/bin/zuvo" --version) == "zuvo $version" ]] || fail "the packaged zuvo does not run"

if ((failures)); then
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
