#!/bin/bash
# The X session and Zuvo: the real zuvo binary on a private X server, under
# a session manager of the test's own.
#   end         the session asks for a save as a logout does, then tells
#               Zuvo to die: the list and the settings are saved and Zuvo
#               ends by itself.
#   checkpoint  the session asks for a save only: the list and the settings
#               are saved and Zuvo goes on running.
#
# Usage: session_e2e.sh /path/to/zuvo /path/to/zuvo_test_session end|checkpoint
ZUVO_BIN=${1:?usage: session_e2e.sh /path/to/zuvo /path/to/zuvo_test_session end|checkpoint}
SESSION_BIN=${2:?usage: session_e2e.sh /path/to/zuvo /path/to/zuvo_test_session end|checkpoint}
CASE=${3:?usage: session_e2e.sh /path/to/zuvo /path/to/zuvo_test_session end|checkpoint}
source "$(dirname "$0")/lib.sh"

e2e_start none
# The session's own files stay in the temp home too.
export ICEAUTHORITY=$HOME/.ICEauthority
if [[ $CASE == checkpoint ]]; then
    "$SESSION_BIN" "$T/go" --checkpoint >"$T/session.log" 2>&1 &
else
    "$SESSION_BIN" "$T/go" >"$T/session.log" 2>&1 &
fi
E2E_PIDS+=("$!")
wait_for 5 grep -q / "$T/session.log" || fail "no session manager: $(cat "$T/session.log")"
SESSION_MANAGER=$(head -1 "$T/session.log")
export SESSION_MANAGER
steps() { tr '\n' ' ' <"$T/session.log"; }

e2e_zuvo "$ZUVO_BIN" "Mute=True"$'\r\n' "$T/media/a.mp3" "$T/media/b.mp3"
wait_for 10 grep -q '^registered$' "$T/session.log" || fail "zuvo did not join the session: $(steps)"
# Now the session asks.
: >"$T/go"
wait_for 20 grep -q '^saved$' "$T/session.log" || fail "zuvo did not answer the save request: $(steps)"
if [[ $CASE == checkpoint ]]; then
    sleep 0.5
    kill -0 "$E2E_ZUVO_PID" 2>/dev/null || fail "zuvo ended on a save request"
else
    wait_for 20 bash -c "! kill -0 $E2E_ZUVO_PID 2>/dev/null" || fail "zuvo did not end with the session: $(steps)"
    wait "$E2E_ZUVO_PID"
    rc=$?
    ((rc == 0)) || fail "zuvo exited with $rc"
fi
[[ $(cat "$T/app/Lists/default.zvl" 2>&1) == "$T/media/a.mp3"$'\r\n'"$T/media/b.mp3"$'\r' ]] ||
    fail "saved list: $(cat -A "$T/app/Lists/default.zvl" 2>&1)"
grep -q 'LastList=default.zvl' "$T/app/Zuvo.ini" || fail "settings not saved: $(cat "$T/app/Zuvo.ini")"
grep -q 'Mute=True' "$T/app/Zuvo.ini" || fail "the options were not kept: $(cat "$T/app/Zuvo.ini")"
echo "PASS: $CASE"
