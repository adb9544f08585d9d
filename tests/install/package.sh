#!/bin/bash
# The Debian package, made with the build's CPack configuration (as the
# `package` target makes it) into a temp folder: its name, its control fields,
# that it holds exactly what `cmake --install` lays out under /usr, and that
# the packaged program runs and loads its GL video module from the package.
#
# Usage: package.sh /path/to/build libdir
set -uo pipefail

BUILD=${1:?usage: package.sh BUILD LIBDIR}
LIBDIR=${2:?usage: package.sh BUILD LIBDIR}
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
# dpkg-shlibdeps, in the program and in its GL video module.
for want in "libmpv2" "fonts-ipafont-gothic | fonts-noto-cjk" "qt6-wayland" "libqt6widgets6" \
    "libpulse0" "libqt6openglwidgets6"; do
    [[ ", $depends," == *", $want"[\ ,]* ]] || fail "Depends lacks $want: $depends"
done

# Exactly the files of the install, under /usr.
DESTDIR=$T/root cmake --install "$BUILD" --prefix /usr >/dev/null || fail "cmake --install failed"
(cd "$T/root" && find . -type f | sort) >"$T/installed"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$T/packaged"
diff -u "$T/installed" "$T/packaged" || fail "the package holds other files than the install"

# The packaged program runs, and finds its module in the package once a
# video asks for it (that part skipped without Weston and its tools).
dpkg-deb -x "$deb" "$T/unpacked"
[[ $("$T/unpacked/usr/bin/zuvo" --version) == "zuvo $version" ]] || fail "the packaged zuvo does not run"
[[ $LIBDIR == /* ]] && module=$T/unpacked$LIBDIR || module=$T/unpacked/usr/$LIBDIR
module+=/zuvo/zuvo-glvideo.so
[[ -f $module ]] || fail "the package has no ${module#$T/unpacked}"
bash "$(dirname "$0")/../playback/e2e/glvideo_e2e.sh" "$T/unpacked/usr/bin/zuvo" installed "$module" \
    >"$T/glvideo.log" 2>&1
case $? in
0) ;;
77) echo "not run: $(tail -1 "$T/glvideo.log")" ;;
*) fail "the packaged program and its GL video module: $(cat "$T/glvideo.log")" ;;
esac
[[ -x $T/unpacked/usr/libexec/zuvo/zuvo-association ]] || fail "the package lacks the association's helper"
answers=$(HOME=$T/home XDG_DATA_HOME=$T/home/data XDG_CONFIG_HOME=$T/home/config \
    "$T/unpacked/usr/libexec/zuvo/zuvo-association" | tail -c 3)
[[ $answers == end ]] || fail "the packaged helper gives no whole answer: '$answers'"

if ((failures)); then
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
