#!/usr/bin/env bash
# tools/pictures.sh, run on this build with the clock at AT, gives the pictures in REFERENCE_DIR
# again, to the byte (those of splash.png and main-window.png that the folder holds).
# pictures_test.sh SOURCE_DIR AT REFERENCE_DIR, with PROGRAM set.
set -euo pipefail
source=$1
at=$2
reference=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$source/tools/pictures.sh" --at "$at" "$scratch"
for picture in splash.png main-window.png; do
    [ -f "$reference/$picture" ] || continue
    cmp -s "$scratch/$picture" "$reference/$picture" || {
        echo "FAIL: $picture differs from $reference/$picture. If the change is meant, make the"
        echo "pictures again: tools/pictures.sh --at '$at' $reference"
        exit 1
    }
    echo "$picture matches $reference/$picture"
done
