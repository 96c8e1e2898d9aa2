#!/usr/bin/env bash
# The real program on a real X server, seen from outside: the splash first, the main window no
# sooner than 5.4 s after launch, dark, titled and with the program's icon, the splash gone once it
# is up, nothing on standard output, and exit status 0 once the window is closed.
#
# smoke_test.sh PROGRAM X11_CLOSE SPLASH_SIZE [PICTURE]
# The splash must be SPLASH_SIZE ("800 600", in the screen's pixels), or any size for "any". With
# PICTURE, a copy of the program runs with PICTURE beside it as splash.png. With PEAK_MIB set, its
# peak memory, its picture reader's included, must stay below that many MiB. Run on an X server
# (tests/support/with-xvfb).
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
program=$1
x11_close=$2
splash_size=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

[ $# -lt 4 ] || program=$(program_copy "$scratch/program" "$program" "$4")

launch --peak "$scratch/peak" "$program" >"$scratch/stdout"
x11_splash_came
# The splash's size for good: with a picture, once its reader has answered and ended. Where the
# main window comes first, as it may for a picture that takes the reader its whole budget on a busy
# machine, the size it last had is judged.
reader=""
[ $# -lt 4 ] || reader=$(first_child "$PROGRAM_PID") || true
settled() {
    local size
    size=$(x11_size "$SPLASH" 2>/dev/null) && x11_viewable "$SPLASH" || return 0
    echo "$size" >"$scratch/size"
    [ "$size" = "$splash_size" ] && { [ -z "$reader" ] || ended "$reader"; }
}
if [ "$splash_size" != any ]; then
    poll "$HANG_MS" settled || fail "the splash is $(cat "$scratch/size"), not $splash_size"
    if [ ! -f "$scratch/size" ]; then
        echo "the splash went before its size could be read"
    elif [ "$(cat "$scratch/size")" != "$splash_size" ]; then
        fail "the splash was $(cat "$scratch/size") when it went, not $splash_size"
    fi
fi
x11_main_window
x11_splash_went
[ "$CAME" -ge 5400 ] || fail "the window came before 5400 ms"

# Set by the program itself: no window manager runs here to make one up. Read whole first: grep -q
# leaving early would break xprop's pipe.
icon=$(xprop -id "$WINDOW" _NET_WM_ICON)
grep -q 'Icon (128 x 128)' <<<"$icon" || fail "the window has no icon"

# The dark theme's window colour, just inside the window's edge, once the window has drawn itself:
# it is on screen a moment before.
dark() { [ "$(x11_pixel "$WINDOW" 3 3)" = "18 18 18" ]; }
poll "$HANG_MS" dark || fail "window background is $(x11_pixel "$WINDOW" 3 3), not 18 18 18"

"$x11_close" "$WINDOW"
closed
peak=$(peak_mib "$scratch/peak")
echo "peak memory $peak MiB"
[ -z "${PEAK_MIB:-}" ] || [ "$peak" -lt "$PEAK_MIB" ] || fail "peak memory $peak MiB, not below $PEAK_MIB"
[ ! -s "$scratch/stdout" ] || fail "standard output: $(cat "$scratch/stdout")"
echo "closed cleanly"
