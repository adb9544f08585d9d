#!/bin/sh
# Installs every Debian package that building, running and testing Zuvo
# needs. Idempotent: when everything is present it only checks and exits.
set -eu

# python3 reads the benchmarks' recordings (bench/). qt6-wayland runs Zuvo
# natively on Wayland; dbus-daemon, playerctl and weston serve the desktop tests;
# pipewire-bin runs the private PipeWire of the sound-stream test.
# lld links zuvo with the functions its start runs side by side.
# librsvg2-bin renders the icons at build time; appstream, groff-base and file
# check what an install lays out, dpkg-dev makes the package; git makes the
# fresh clone of the README test.
# libsm-dev builds the session manager of the session tests; libxtst-dev the
# benchmarks' click. libavformat-dev gives the header of the format check (the
# library itself is the one libmpv loads).
PACKAGES="cmake g++ make pkg-config git lld librsvg2-bin
qt6-base-dev libqt6opengl6-dev libgl-dev libx11-dev libxtst-dev libfontconfig-dev
libmpv-dev libavformat-dev libpulse-dev libglib2.0-dev libglib2.0-bin
libgtest-dev libgmock-dev libbenchmark-dev
ffmpeg pulseaudio pulseaudio-utils xvfb xauth libsm-dev
xdg-utils libfile-mimeinfo-perl shared-mime-info desktop-file-utils
fonts-ipafont-gothic imagemagick xdotool x11-utils openbox
qt6-wayland dbus-daemon playerctl weston pipewire-bin
appstream groff-base file dpkg-dev
python3 python3-pyatspi at-spi2-core"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
