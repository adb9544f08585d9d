#!/bin/bash
# What `cmake --install` lays out, installed into a temp folder (DESTDIR):
# every file in its place, each one clean for its validator, the installed
# program loading its GL video module from the library folder, and the
# desktop tools of a temp desktop reading the list type and the entry from
# there.
#
# Usage: install_layout.sh /path/to/build install-prefix libdir
set -uo pipefail

BUILD=${1:?usage: install_layout.sh BUILD PREFIX LIBDIR}
PREFIX=${2:?usage: install_layout.sh BUILD PREFIX LIBDIR}
LIBDIR=${3:?usage: install_layout.sh BUILD PREFIX LIBDIR}
for tool in desktop-file-validate appstreamcli groff xdg-mime gio update-mime-database \
    update-desktop-database file; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

T=$(mktemp -d /tmp/zuvo-install.XXXXXX)
trap 'rm -rf "$T"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR=$T/root cmake --install "$BUILD" >"$T/install.log" 2>&1 || { cat "$T/install.log"; exit 1; }
P=$T/root$PREFIX
ID=$(sed -n 's/.*<id>\(.*\)<\/id>.*/\1/p' "$P"/share/metainfo/*.metainfo.xml | head -1)

# Every file in its place.
expected=(
    bin/zuvo
    libexec/zuvo/zuvo-association
    share/applications/zuvo.desktop
    share/mime/packages/zuvo.xml
    share/icons/hicolor/scalable/apps/zuvo.svg
    share/icons/hicolor/scalable/mimetypes/application-x-zuvo-list.svg
    "share/metainfo/$ID.metainfo.xml"
    share/man/man1/zuvo.1
    share/doc/zuvo/readme.htm
    share/doc/zuvo/LICENSE
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/zuvo.png"
        "share/icons/hicolor/${size}x$size/mimetypes/application-x-zuvo-list.png")
done
for f in "${expected[@]}"; do
    [[ -f $P/$f ]] || fail "missing: $f"
done
# The GL video module, in the library folder (an absolute one stands alone).
[[ $LIBDIR == /* ]] && MODULE=$T/root$LIBDIR/zuvo/zuvo-glvideo.so || MODULE=$P/$LIBDIR/zuvo/zuvo-glvideo.so
[[ -f $MODULE ]] || fail "missing: ${MODULE#$T/root}"
[[ -z $(find "$T/root" -name zuvo-glvideo.so ! -path "$MODULE") ]] ||
    fail "a GL video module elsewhere: $(find "$T/root" -name zuvo-glvideo.so)"
for png in "$P"/share/icons/hicolor/*x*/*/*.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    info=$(file -b "$png")
    [[ $info == "PNG image data, ${size/x/ x },"* ]] || fail "$png is not $size: $info"
done
[[ -x $P/bin/zuvo ]] || fail "bin/zuvo is not executable"
[[ -x $P/libexec/zuvo/zuvo-association ]] || fail "the association's helper is not executable"
# Nothing that would make Zuvo the default of any type: a package declares, the user chooses.
found=$(find "$T/root" -name mimeapps.list -o -name defaults.list -o -name '*-mimeapps.list')
[[ -z $found ]] || fail "an install sets defaults: $found"

# Each file clean for its validator.
out=$(desktop-file-validate "$P/share/applications/zuvo.desktop" 2>&1) && [[ -z $out ]] ||
    fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net --pedantic "$P/share/metainfo/$ID.metainfo.xml" 2>&1) ||
    fail "appstreamcli: $out"
grep -qE '^[EWI]: ' <<<"$out" && fail "appstreamcli has remarks: $out"
out=$(groff -man -ww -z "$P/share/man/man1/zuvo.1" 2>&1) && [[ -z $out ]] || fail "groff: $out"
# The metadata's release, the man page and the binary give one version.
version=$("$P/bin/zuvo" --version | awk '{ print $2 }')
grep -q "<release version=\"$version\"" "$P/share/metainfo/$ID.metainfo.xml" ||
    fail "the metadata's release is not $version"
grep -q "\"Zuvo $version\"" "$P/share/man/man1/zuvo.1" || fail "the man page is not of $version"
grep -q "<launchable type=\"desktop-id\">zuvo.desktop</launchable>" "$P/share/metainfo/$ID.metainfo.xml" ||
    fail "the metadata does not launch zuvo.desktop"

# The installed program finds its module where the install put it, once a
# video asks for it (skipped without Weston and the tools it needs).
bash "$(dirname "$0")/../playback/e2e/glvideo_e2e.sh" "$P/bin/zuvo" installed "$MODULE" >"$T/glvideo.log" 2>&1
case $? in
0) ;;
77) echo "not run: $(tail -1 "$T/glvideo.log")" ;;
*) fail "the installed program and its GL video module: $(cat "$T/glvideo.log")" ;;
esac

# A desktop of its own that reads the installed tree as its system folders.
export HOME=$T/home XDG_DATA_HOME=$T/home/.local/share XDG_CONFIG_HOME=$T/home/.config
export XDG_DATA_DIRS=$P/share XDG_CONFIG_DIRS=$T/etc XDG_CACHE_HOME=$T/home/.cache PATH=$P/bin:$PATH
unset XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS DE
mkdir -p "$HOME"
update-mime-database "$P/share/mime" || fail "update-mime-database failed"
update-desktop-database "$P/share/applications" || fail "update-desktop-database failed"
: >"$T/empty.zvl"
printf '/music/a.mp3\r\n' >"$T/party.zvl"
for f in empty.zvl party.zvl; do
    type=$(xdg-mime query filetype "$T/$f")
    [[ $type == application/x-zuvo-list ]] || fail "xdg-mime types $f as $type"
done
# GIO types every empty file text/plain whatever its name (GLib 2.74), so
# only the list with content is asked here.
type=$(gio info -a standard::content-type "$T/party.zvl" | sed -n 's/.*content-type: //p')
[[ $type == application/x-zuvo-list ]] || fail "gio types party.zvl as $type"
# The association's helper answers there, its answers closed by "end".
answers=$("$P/libexec/zuvo/zuvo-association" | tail -c 3)
[[ $answers == end ]] || fail "the association's helper gives no whole answer: '$answers'"
default=$(xdg-mime query default application/x-zuvo-list)
[[ $default == zuvo.desktop ]] || fail "the list type opens with '$default'"
offered=$(gio mime application/x-zuvo-list)
[[ $offered == *zuvo.desktop* ]] || fail "gio does not offer zuvo.desktop: $offered"

if ((failures)); then
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
