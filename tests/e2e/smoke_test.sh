#!/usr/bin/env bash
# The real program on a real X server, seen from outside: the splash first, the main window
# 5.4 s after launch, dark and titled, the splash gone once it is up, nothing on standard output,
# and exit status 0 once the window is closed.
#
# smoke_test.sh PROGRAM X11_PROBE [PICTURE SPLASH_SIZE]
# With PICTURE, a copy of the program runs with PICTURE beside it as splash.png, and the splash
# must be SPLASH_SIZE ("800 400"); without, the generated 800 by 600 splash. Run under xvfb-run.
set -euo pipefail
program=$1
probe=$2
splash_size=${4:-800 600}
title="Astronomy Events"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

if [ $# -ge 3 ]; then
    cp "$program" "$scratch/"
    cp "$3" "$scratch/splash.png"
    program="$scratch/$(basename "$program")"
fi

launched=$(date +%s%3N)
"$program" >"$scratch/stdout" &
pid=$!

"$probe" wait --splash 5000 >/dev/null
size=$("$probe" size --splash)
[ "$size" = "$splash_size" ] || fail "the splash is $size, not $splash_size"

seen=$("$probe" wait --title "$title" 15000)
echo "main window on screen $((seen - launched)) ms after launch"
[ $((seen - launched)) -ge 5400 ] || fail "the window came before 5400 ms"
"$probe" gone --splash 3000 || fail "the splash stayed after the main window came up"

# The dark theme's window colour, just inside the window's edge.
pixel=$("$probe" pixel --title "$title" 3 3)
[ "$pixel" = "18 18 18" ] || fail "window background is $pixel, not 18 18 18"

"$probe" close --title "$title"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the program exited with status $status"
[ ! -s "$scratch/stdout" ] || fail "standard output: $(cat "$scratch/stdout")"
echo "closed cleanly"
