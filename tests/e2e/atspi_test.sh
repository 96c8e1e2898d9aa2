#!/usr/bin/env bash
# The real program from the keyboard alone and through assistive technology (AT-SPI), as
# atspi_test.py works it, with its clock pinned to 2300-01-01 00:00:00 UTC; then SIGTERM ends it
# with status 0.
#
# atspi_test.sh PROGRAM
# Run on an X server (tests/support/with-xvfb) inside a D-Bus session (dbus-run-session).
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
private_session_services
launch --at "2300-01-01 00:00:00" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1"
"$(dirname "$SCRIPT")/atspi_test.py" || fail "the program failed the checks above"
terminate
