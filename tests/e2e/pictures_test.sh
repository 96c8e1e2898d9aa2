#!/usr/bin/env bash
# tools/pictures.sh, run on this build with the clock at AT, gives the pictures in REFERENCE_DIR
# again, to the pixel (those of splash.png and main-window.png that the folder holds). Pixels, not
# bytes: ImageMagick 6 and 7 write the same pixels into different PNG files.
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
    differing=$(compare -metric AE "$scratch/$picture" "$reference/$picture" null: 2>&1) ||
        fail "$picture differs from $reference/$picture in $differing pixels. If the change is" \
            "meant, make the pictures again: tools/pictures.sh --at '$at' $reference"
    echo "$picture matches $reference/$picture"
done
