#!/usr/bin/env bash
# Pictures of the real program on a virtual X server: the splash with its last message, and the
# main window after "Next Full Moon" was pressed with "Show times in UTC" ticked.
#
#   tools/pictures.sh [--at "YYYY-MM-DD HH:MM:SS"] OUTPUT_DIR
#
# With --at, the program's clock starts at that UTC instant (faketime) and its time zone is UTC,
# so the pictures come out the same every time; without, it runs on the real clock and zone. The
# program and the probe come from the app build, made here when missing, or from $PROGRAM and
# $X11_PROBE.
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
    # The fonts fix how the pictures look: DejaVu Sans for the window, Liberation Mono for Courier.
    packages=(xvfb xauth fonts-dejavu-core fonts-liberation2)
    [ -z "$at" ] || packages+=(faketime)
    scripts/need-packages "${packages[@]}"
    if [ -z "${PROGRAM:-}" ]; then
        cmake --preset app >/dev/null
        cmake --build --preset app >/dev/null
    fi
    PICTURES_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$self" ${at:+--at "$at"} "$out"
fi

program=$(realpath "${PROGRAM:-build/app/app/vespergild}")
probe=$(realpath "${X11_PROBE:-build/app/tools/x11_probe}")
title="Astronomy Events"
run=("$program")
# faketime preloads its library ahead of any sanitizer runtime; the sanitizer need not come first.
[ -z "$at" ] || run=(env TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS=verify_asan_link_order=0
    faketime "$at" "$program")
mkdir -p "$out"

"${run[@]}" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# The last message comes 4050 ms after the splash, the main window 5400 ms after it.
shown=$("$probe" wait --splash 5000)
delay=$((shown + 4700 - $(date +%s%3N)))
[ "$delay" -le 0 ] || sleep "$((delay / 1000)).$(printf %03d $((delay % 1000)))"
"$probe" grab --splash "$out/splash.png"

"$probe" wait --title "$title" 10000 >/dev/null
"$probe" gone --splash 3000
# The keyboard starts on the check box: tick it, go on to "Next Full Moon" and press it.
"$probe" keys --title "$title" space Tab space
sleep 1
"$probe" grab --title "$title" "$out/main-window.png"

"$probe" close --title "$title"
wait "$pid"
trap - EXIT
echo "Saved pictures of the program: $out/splash.png and $out/main-window.png"
