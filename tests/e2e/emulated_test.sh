#!/usr/bin/env bash
# The program built for another architecture (arm64's), run under its emulator (qemu-user) on a
# real X server with the clock pinned, seen from outside: its splash, then the main window; "Next
# Full Moon" pressed from the keyboard with "Show times in UTC" ticked shows the window of
# REFERENCE, the right answer among it (same_boxes.py); SIGTERM ends it with status 0, and it
# printed nothing at all. How long the splash and the window took to come, and the program to end,
# is said, not judged: that is the emulator's pace, not the program's.
#
#   emulated_test.sh REFERENCE PROGRAM EMULATOR [EMULATOR_ARG...]
# Run on an X server (tests/support/with-xvfb), with LIBFAKETIME the other architecture's copy.
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
reference=$1
program=$2
EMULATOR=("${@:3}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A desktop session's own folder, which the toolkit otherwise complains aloud of missing.
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

launch --at "2026-12-15 12:00:00" "$program" >"$scratch/stdout" 2>"$scratch/stderr"
echo "running under ${EMULATOR[0]}"
x11_splash_came
x11_splash_sized "800 600"
x11_main_window
x11_splash_went

# The keyboard starts on "Next Full Moon": back to the check box to tick it, then forward again to
# press the button with Return. The emulated program may take a while to draw the answer.
x11_keys "$WINDOW" shift+Tab space Tab Return
answered() {
    x11_grab "$WINDOW" "$scratch/main-window.png" &&
        "$(dirname "$SCRIPT")/same_boxes.py" "$scratch/main-window.png" "$reference" \
            >"$scratch/comparison" 2>&1
}
poll "$HANG_MS" answered ||
    { cat "$scratch/comparison"; fail "after Return the window does not show $reference"; }
echo "Next Full Moon pressed: the window shows the answer of $(basename "$reference")"

terminate
for stream in stdout stderr; do
    [ ! -s "$scratch/$stream" ] || fail "the program wrote to $stream: $(cat "$scratch/$stream")"
done
echo "SIGTERM ended it with status 0, and it printed nothing"
