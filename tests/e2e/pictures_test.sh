#!/usr/bin/env bash
# tools/pictures.sh, run on this build with the clock at AT, gives the pictures in REFERENCE_DIR
# again (those of splash.png and main-window.png that the folder holds): the same background and
# the same boxes of text and widgets, each drawn alike and within two pixels of its place
# (same_boxes.py); the splash's message, fitted to the fonts' metrics, so only where the reference
# was made on this system, and elsewhere by where and how large it stands. So a wrong text, colour
# or layout fails, but not the one-pixel differences in which toolkit and font versions lay out and
# draw the same window. Pixels, not bytes: ImageMagick
# 6 and 7 write the same pixels into different PNG files.
# pictures_test.sh SOURCE_DIR AT REFERENCE_DIR, with PROGRAM set.
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
source=$1
at=$2
reference=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$source/tools/pictures.sh" --at "$at" "$scratch"
for picture in splash.png main-window.png; do
    [ -f "$reference/$picture" ] || continue
    how=()
    if [ "$picture" = splash.png ]; then
        made=$(identify -format %c "$reference/$picture")
        how=(--splash)
        [ "$made" != "made on $(system_name)" ] || how=(--splash-as-reference)
        echo "The reference splash was $made; its message is compared with ${how[*]}"
    fi
    "$(dirname "$0")/same_boxes.py" "${how[@]}" "$scratch/$picture" "$reference/$picture" ||
        fail "$picture differs from $reference/$picture as said above. If the change is meant," \
            "make the pictures again: tools/pictures.sh --at '$at' $reference"
done
