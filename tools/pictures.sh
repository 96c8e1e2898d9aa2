#!/usr/bin/env bash
# Pictures of the real program on a virtual X server: the splash with its last message, and the
# main window after "Next Full Moon" was pressed with "Show times in UTC" ticked.
#
#   tools/pictures.sh [--at "YYYY-MM-DD HH:MM:SS"] OUTPUT_DIR
#
# With --at, the program's clock starts at that UTC instant (libfaketime) and its time zone is UTC,
# so the pictures come out the same every time; without, it runs on the real clock and zone. The
# fonts are always the project's own (tests/support/fonts-conf), whatever the machine has. The
# program comes from the app build, made here when missing, or from $PROGRAM.
set -euo pipefail
source "$(dirname "$0")/../tests/support/lib.sh"
# shellcheck source=../tests/support/x11.sh
source "$SUPPORT/x11.sh"
at=""
if [ "${1:-}" = "--at" ] && [ $# -ge 2 ]; then
    at=$2
    shift 2
fi
[ $# -eq 1 ] || { echo "usage: tools/pictures.sh [--at 'YYYY-MM-DD HH:MM:SS'] OUTPUT_DIR" >&2; exit 2; }
out=$(realpath -m "$1")
cd "$(dirname "$SCRIPT")/.."

if [ -z "${ON_PROJECT_XVFB:-}" ]; then
    scripts/need-packages pictures
    if [ -z "${PROGRAM:-}" ]; then
        scripts/check-build-dir
        cmake --preset app >/dev/null
        cmake --build --preset app >/dev/null
    fi
fi
on_xvfb 1280x1024 ${at:+--at "$at"} "$out"

program=$(realpath "${PROGRAM:-build/app/app/vespergild}")
title="Astronomy Events"
mkdir -p "$out"
[ -w "$out" ] || fail "cannot write pictures into $out"

if [ -n "$at" ]; then
    at_time "$at" "$program" &
else
    "$program" &
fi
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# The last message comes 4050 ms after the splash, the main window 5400 ms after it.
splash=$(x11_wait 5000 x11_splash) || fail "no splash within 5 s"
sleep 4.7
x11_grab "$splash" "$out/splash.png"

window=$(x11_wait 10000 x11_title "$title") || fail "no main window within 10 s"
x11_gone "$splash" 3000
# The keyboard starts on "Next Full Moon": back to the check box to tick it, then forward again to
# press the button with Return.
x11_keys "$window" shift+Tab space Tab Return
sleep 1
x11_grab "$window" "$out/main-window.png"

kill "$pid"
wait "$pid" || fail "the program did not end cleanly"
trap - EXIT
echo "Saved pictures of the program: $out/splash.png and $out/main-window.png"
