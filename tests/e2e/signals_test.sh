#!/usr/bin/env bash
# Started as a launcher or a script may start it, the program still answers its signals: with
# standard input, output and error closed and no XDG_RUNTIME_DIR, so that the toolkit has a warning
# to write at once; and as a script's background job, which bash starts with SIGINT ignored, so
# that a Ctrl+C meant for the job in the foreground leaves it alone. A SIGINT while the splash shows
# leaves it running, and the main window comes; a SIGTERM then ends it with status 0 within 1 s.
#
# signals_test.sh PROGRAM
# Run on an X server (tests/support/with-xvfb).
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
program=$1
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null' EXIT

env -u XDG_RUNTIME_DIR "$program" <&- >&- 2>&- &
pid=$!
x11_wait 5000 x11_splash >/dev/null || fail "no splash within 5 s"
kill -INT "$pid"
x11_wait 15000 x11_title "Astronomy Events" >/dev/null ||
    fail "no main window: the SIGINT that was to be ignored ended the program"

sent=$(now_ms)
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
took=$(($(now_ms) - sent))
echo "ended $took ms after SIGTERM"
[ "$status" -eq 0 ] || fail "the program exited with status $status"
[ "$took" -lt 1000 ] || fail "the program took $took ms to end on SIGTERM"
