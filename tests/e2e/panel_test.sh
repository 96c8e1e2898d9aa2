#!/usr/bin/env bash
# On a desktop whose panel reserves a strip of the screen, the splash lies whole within what the
# panel leaves, in its picture's own proportions (4:3 for the generated picture, within 1 %), at
# the scale the program is run at (QT_SCALE_FACTOR): openbox with tint2's panel at the foot of the
# screen.
#
# panel_test.sh PROGRAM
# Run on an X server (tests/support/with-xvfb).
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
program=$1
scratch=$(mktemp -d)
desktop=()
trap 'kill "${desktop[@]}" 2>/dev/null; rm -rf "$scratch"' EXIT

# Both keep their settings and caches in the scratch folder, not in the user's home.
export XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
desktop+=($!)
tint2 >"$scratch/tint2.log" 2>&1 &
desktop+=($!)
# work_area: the area the panel leaves, "X Y WIDTH HEIGHT", once it leaves less than the screen.
work_area() {
    local screen area
    screen=$(xwininfo -root | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }')
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')
    [ -n "$area" ] && [ "${area#* * }" != "$screen" ] && echo "$area"
}
area=$(poll "$HANG_MS" work_area) || fail "the panel reserved no strip of the screen: $(cat "$scratch/tint2.log")"
read -r left top width height <<<"$area"
echo "the panel leaves ${width}x$height at $left,$top"

launch "$program"
x11_splash_came
read -r x y < <(xwininfo -id "$SPLASH" |
    awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }')
read -r w h < <(x11_size "$SPLASH")
echo "the splash is ${w}x$h at $x,$y"
if [ "$x" -lt "$left" ] || [ "$y" -lt "$top" ] || [ $((x + w)) -gt $((left + width)) ] ||
    [ $((y + h)) -gt $((top + height)) ]; then
    fail "the splash runs outside what the panel leaves"
fi
# 4:3 within 1 %.
if [ $((300 * w)) -lt $((396 * h)) ] || [ $((300 * w)) -gt $((404 * h)) ]; then
    fail "the splash is not in its picture's proportions, 4:3"
fi
terminate
