#!/usr/bin/env bash
# Pictures of the real program on a virtual X server: the splash with its last message, and the
# main window after "Next Full Moon" was pressed with "Show times in UTC" ticked.
#
#   tools/pictures.sh [--at "YYYY-MM-DD HH:MM:SS"] OUTPUT_DIR
#
# With --at, the program's clock starts at that UTC instant (libfaketime) and its time zone is UTC,
# so the pictures come out the same every time; without, it runs on the real clock and zone. The
# fonts are always the project's own (tests/support/fonts-conf), whatever the machine has. The program
# comes from the app build, made here when missing, or from $PROGRAM.
set -euo pipefail
self=$(realpath "$0")
at=""
if [ "${1:-}" = "--at" ] && [ $# -ge 2 ]; then
    at=$2
    shift 2
fi
[ $# -eq 1 ] || { echo "usage: tools/pictures.sh [--at 'YYYY-MM-DD HH:MM:SS'] OUTPUT_DIR" >&2; exit 2; }
out=$(realpath -m "$1")
cd "$(dirname "$self")/.."

if [ -z "${PICTURES_ON_XVFB:-}" ]; then
    purposes=(fonts pictures)
    [ -z "$at" ] || purposes+=(clock)
    scripts/need-packages "${purposes[@]}"
    if [ -z "${PROGRAM:-}" ]; then
        scripts/check-build-dir
        cmake --preset app >/dev/null
        cmake --build --preset app >/dev/null
    fi
    PICTURES_ON_XVFB=1 exec tools/with-xvfb 1280x1024 "$self" ${at:+--at "$at"} "$out"
fi

source tools/x11.sh
scratch=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
tests/support/fonts-conf "$scratch/fonts.conf"
export FONTCONFIG_FILE=$scratch/fonts.conf
program=$(realpath "${PROGRAM:-build/app/app/vespergild}")
title="Astronomy Events"
run=("$program")
if [ -n "$at" ]; then
    # libfaketime preloaded into the program itself: the faketime command would run it as a child
    # and, ended from outside, leave its shared memory behind. It comes ahead of any sanitizer
    # runtime, which then need not be first.
    libfaketime=$(dpkg -L libfaketime | grep '/libfaketime\.so\.1$') ||
        { echo "libfaketime.so.1 not found: install the Debian package libfaketime" >&2; exit 1; }
    run=(env TZ=UTC FAKETIME="@$at" FAKETIME_DONT_FAKE_MONOTONIC=1 LD_PRELOAD="$libfaketime"
        ASAN_OPTIONS=verify_asan_link_order=0 "$program")
fi
mkdir -p "$out"
[ -w "$out" ] || { echo "cannot write pictures into $out" >&2; exit 1; }

"${run[@]}" &
pid=$!

# The last message comes 4050 ms after the splash, the main window 5400 ms after it.
splash=$(x11_wait 5000 x11_splash) || { echo "no splash within 5 s" >&2; exit 1; }
sleep 4.7
x11_grab "$splash" "$out/splash.png"

window=$(x11_wait 10000 x11_title "$title") || { echo "no main window within 10 s" >&2; exit 1; }
x11_gone "$splash" 3000
# The keyboard starts on "Next Full Moon": back to the check box to tick it, then forward again to
# press the button with Return.
x11_keys "$window" shift+Tab space Tab Return
sleep 1
x11_grab "$window" "$out/main-window.png"

kill "$pid"
wait "$pid" || { echo "the program did not end cleanly" >&2; exit 1; }
pid=""
echo "Saved pictures of the program: $out/splash.png and $out/main-window.png"
