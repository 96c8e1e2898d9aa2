#!/usr/bin/env bash
# The real program on a real X server, seen from outside: the splash first, the main window
# 5.4 s after launch and before 9 s, dark, titled and with the program's icon, the splash gone once
# it is up, nothing on standard output, and exit status 0 once the window is closed.
#
# smoke_test.sh PROGRAM X11_CLOSE PEAK_MEMORY SPLASH_SIZE [PICTURE]
# The splash must be SPLASH_SIZE ("800 600", in the screen's pixels), or any size for "any". With
# PICTURE, a copy of the program runs with PICTURE beside it as splash.png. The program runs under
# PEAK_MEMORY (tests/support/peak_memory.cpp); with PEAK_MIB set, its peak memory, its picture
# reader's included, must stay below that many MiB. Its time limits stretch by SLOWDOWN, where set.
# Run on an X server (tests/support/with-xvfb).
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
program=$1
export X11_CLOSE=$2
peak_memory=$3
splash_size=$4
title="Astronomy Events"
slowdown=${SLOWDOWN:-1}
scratch=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT

if [ $# -ge 5 ]; then
    cp "$program" "$scratch/"
    cp "$5" "$scratch/splash.png"
    program="$scratch/$(basename "$program")"
fi

launched=$(now_ms)
"$peak_memory" "$scratch/peak" "$program" >"$scratch/stdout" &
pid=$!

splash=$(x11_wait $((5000 * slowdown)) x11_splash) || fail "no splash within $((5 * slowdown)) s"
size=$(x11_size "$splash")
[ "$splash_size" = any ] || [ "$size" = "$splash_size" ] ||
    fail "the splash is $size, not $splash_size"

# The picture is read within 1 s, then the splash shows for 5.4 s.
window=$(x11_wait $((15000 * slowdown)) x11_title "$title") ||
    fail "no window titled \"$title\" within $((15 * slowdown)) s"
seen=$(now_ms)
echo "main window on screen $((seen - launched)) ms after launch"
[ $((seen - launched)) -ge 5400 ] || fail "the window came before 5400 ms"
[ $((seen - launched)) -lt $((9000 * slowdown)) ] || fail "the window came after $((9000 * slowdown)) ms"
x11_gone "$splash" 3000 || fail "the splash stayed after the main window came up"

# Set by the program itself: no window manager runs here to make one up. Read whole first: grep -q
# leaving early would break xprop's pipe.
icon=$(xprop -id "$window" _NET_WM_ICON)
grep -q 'Icon (128 x 128)' <<<"$icon" || fail "the window has no icon"

# The dark theme's window colour, just inside the window's edge.
pixel=$(x11_pixel "$window" 3 3)
[ "$pixel" = "18 18 18" ] || fail "window background is $pixel, not 18 18 18"

"$X11_CLOSE" "$window"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program exited with status $status"
peak=$(($(cat "$scratch/peak") / 1024))
echo "peak memory $peak MiB"
[ -z "${PEAK_MIB:-}" ] || [ "$peak" -lt "$PEAK_MIB" ] || fail "peak memory $peak MiB, not below $PEAK_MIB"
[ ! -s "$scratch/stdout" ] || fail "standard output: $(cat "$scratch/stdout")"
echo "closed cleanly"
