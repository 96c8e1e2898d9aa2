#!/usr/bin/env bash
# The real program on a real X server: its window comes up 5.4 s after launch, dark and titled,
# and the program exits with status 0 once the window is closed.
# Arguments: the program, then x11_probe. Run under xvfb-run.
set -euo pipefail
program=$1
probe=$2
title="Astronomy Events"

launched=$(date +%s%3N)
"$program" &
pid=$!
seen=$("$probe" wait --title "$title" 15000)
echo "window on screen $((seen - launched)) ms after launch"
[ $((seen - launched)) -ge 5400 ] || { echo "FAIL: the window came before 5400 ms"; exit 1; }

# The dark theme's window colour, just inside the window's edge.
"$probe" wait --title "$title" 1000 >/dev/null
pixel=$("$probe" pixel --title "$title" 3 3)
[ "$pixel" = "18 18 18" ] || { echo "FAIL: window background is $pixel, not 18 18 18"; exit 1; }

"$probe" close --title "$title"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the program exited with status $status"; exit 1; }
echo "closed cleanly"
