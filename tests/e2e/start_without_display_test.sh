#!/usr/bin/env bash
# The start command as a user runs it where there is no display (DISPLAY and WAYLAND_DISPLAY
# unset, and none of the tests' own font set-up): it says so, builds the program, saves fresh
# pictures of the splash (800 by 600) and of the main window under build/pictures/, says where,
# and ends with status 0.
#
#   start_without_display_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
source=$(realpath "$1")
pictures=$source/build/pictures
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/started"

env -u DISPLAY -u WAYLAND_DISPLAY -u FONTCONFIG_FILE "$source/scripts/start.sh" >"$scratch/output" 2>&1 ||
    { cat "$scratch/output"; fail "the start command failed without a display"; }
cat "$scratch/output"
grep -q '^No display (DISPLAY and WAYLAND_DISPLAY are unset)' "$scratch/output" ||
    fail "the start command did not say that there is no display"
[ "$(tail -n 1 "$scratch/output")" = \
    "Saved pictures of the program: $pictures/splash.png and $pictures/main-window.png" ] ||
    fail "the start command did not end by saying where the pictures are"
for picture in splash.png main-window.png; do
    [ "$pictures/$picture" -nt "$scratch/started" ] || fail "$pictures/$picture was not saved afresh"
done
size=$(identify -format '%w %h' "$pictures/splash.png")
[ "$size" = "800 600" ] || fail "the splash picture is $size, not 800 600"
echo "pictures saved afresh under $pictures"
