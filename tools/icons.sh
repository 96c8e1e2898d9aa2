#!/usr/bin/env bash
# Renders the program's icon, data/org.tarnwold.Vespergild.svg, into the PNG sizes that the
# program carries inside itself as its window icon (data/icons/). Run after changing the SVG;
# needs Debian's librsvg2-bin.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/need-packages librsvg2-bin
for size in 16 24 32 48 64 128; do
    rsvg-convert -w "$size" -h "$size" data/org.tarnwold.Vespergild.svg \
        -o "data/icons/org.tarnwold.Vespergild-$size.png"
done
echo "rendered data/icons/"
