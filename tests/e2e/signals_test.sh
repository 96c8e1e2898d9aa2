#!/usr/bin/env bash
# Started as a launcher or a script may start it, the program still answers its signals: with
# standard input, output and error closed and no XDG_RUNTIME_DIR, so that the toolkit has a warning
# to write at once; and as a script's background job, which bash starts with SIGINT ignored, so
# that a Ctrl+C meant for the job in the foreground leaves it alone. A SIGINT while the splash shows
# leaves it running, and the main window comes; a SIGTERM then ends it with status 0.
#
# signals_test.sh PROGRAM
# Run on an X server (tests/support/with-xvfb).
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
program=$1

launch env -u XDG_RUNTIME_DIR "$program" <&- >&- 2>&-
x11_splash_came
kill -INT "$PROGRAM_PID"
if ! x11_wait "$HANG_MS" x11_title "$MAIN_TITLE" >/dev/null; then
    ! ended "$PROGRAM_PID" || fail "the SIGINT that was to be ignored ended the program"
    fail "no main window after the SIGINT: the program hangs"
fi
terminate
