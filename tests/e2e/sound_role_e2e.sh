#!/bin/bash
# The sound stream as a PipeWire desktop's mixer sees it: the real zuvo
# binary on a private X server plays through a private PipeWire daemon with
# a null sink (no session manager: the stream stays unlinked, which is
# enough to read its properties). A song's stream carries the media role
# "Music", a clip's with a picture "Movie" (PipeWire's names of the roles),
# and both are named Zuvo.
#
# Usage: sound_role_e2e.sh /path/to/zuvo
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
ZUVO_BIN=${1:?usage: sound_role_e2e.sh /path/to/zuvo}
for tool in pipewire pw-dump python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

e2e_start none
cat >"$T/pipewire.conf" <<'EOF'
context.properties = { core.daemon = true core.name = pipewire-0 support.dbus = false }
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-access }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
]
context.objects = [
    { factory = spa-node-factory
      args = { factory.name = support.node.driver node.name = Dummy-Driver priority.driver = 8000 } }
    { factory = adapter
      args = { factory.name = support.null-audio-sink node.name = nullsink
               media.class = Audio/Sink audio.position = [ FL FR ] } }
]
EOF
export PIPEWIRE_RUNTIME_DIR=$XDG_RUNTIME_DIR
pipewire -c "$T/pipewire.conf" >"$T/pipewire.log" 2>&1 &
E2E_PIDS+=("$!")
wait_for 5 test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "no PipeWire: $(tail -3 "$T/pipewire.log")"

mkdir -p "$T/media"
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=20" "$T/media/song.mp3" ||
    fail "ffmpeg could not make the song"
ffmpeg -v error -y -f lavfi -i "color=c=red:size=160x120:rate=25:duration=20" \
    -f lavfi -i "sine=frequency=440:duration=20" -c:v libx264 -preset ultrafast \
    -pix_fmt yuv420p -c:a aac -shortest "$T/media/clip.mp4" || fail "ffmpeg could not make the clip"

# The role and the application name of Zuvo's playback stream, if one is there.
stream() {
    timeout 5 pw-dump 2>/dev/null | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    p = (o.get("info") or {}).get("props") or {}
    if p.get("media.class") == "Stream/Output/Audio" and p.get("node.name") == "Zuvo":
        print(p.get("media.role", "-"), p.get("application.name", "-"))'
}

for medium in song.mp3:Music clip.mp4:Movie; do
    file=${medium%%:*} role=${medium##*:}
    e2e_zuvo "$ZUVO_BIN" "" "$T/media/$file"
    e2e_play_first
    wait_for 10 eval '[[ -n $(stream) ]]' || fail "$file: no sound stream on PipeWire"
    echo "$file: $(stream)"
    [[ $(stream) == "$role Zuvo" ]] || fail "$file: the stream is \"$(stream)\", not \"$role Zuvo\""
    kill "$E2E_ZUVO_PID" && wait "$E2E_ZUVO_PID" 2>/dev/null
done
echo "1 passed, 0 failed"
