#!/usr/bin/env bash
# tools/pictures.sh, run on this build with the clock of docs/, gives docs/'s pictures again.
# pictures_test.sh SOURCE_DIR, with PROGRAM set.
set -euo pipefail
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$source/tools/pictures.sh" --at "2026-12-15 12:00:00" "$scratch"
for picture in splash.png main-window.png; do
    cmp -s "$scratch/$picture" "$source/docs/$picture" || {
        echo "FAIL: $picture differs from docs/$picture. If the change is meant, make the pictures"
        echo "again: tools/pictures.sh --at '2026-12-15 12:00:00' docs"
        exit 1
    }
done
echo "both pictures match docs/"
