#!/usr/bin/env bash
# same_boxes.py, on the main window's reference picture and copies of it changed as a toolkit
# update changes it (kept) and as a fault would (refused); and on the splash's, whose message
# another release's fonts draw a size smaller (kept with --splash alone).
#
#   same_boxes_test.sh PICTURE SPLASH
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
same_boxes=$(dirname "$0")/same_boxes.py
reference=$1
splash=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
magick=(convert)
! command -v magick >/dev/null || magick=(magick)

# changed NAME ARGUMENT...: the reference as ImageMagick changes it with ARGUMENTs.
changed() { "${magick[@]}" "$reference" "${@:2}" "$scratch/$1.png"; }
# One row fewer between the title and the result, as another toolkit's rounding gives.
changed row_fewer -chop 0x1+0+55
# "Show times in UTC" a pixel higher beside its check box.
changed text_higher \( "$reference" -crop 120x16+42+95 +repage \) -geometry +42+94 -composite
# The result in a different colour, two grey levels brighter than it is.
changed brighter_result -region 320x16+100+63 -modulate 102
# A button three pixels lower.
changed button_lower \( "$reference" -crop 480x40+20+170 +repage \) -geometry +20+173 -composite
# The background two grey levels lighter.
changed background -fill '#141414' -opaque '#121212'
# The title in a smaller font: scaled down where it stands.
changed smaller_title \( "$reference" -crop 280x26+120+24 +repage -resize 90% \) \
    -geometry +130+26 -composite

# A background of grey 32, whose bytes are white space, is read as pixels, not as the header's.
changed grey_32 -fill '#202020' -opaque '#121212'
python3 - "$scratch/grey_32.png" "$(dirname "$0")" <<'EOF' || fail "grey_32: the header was misread"
import sys
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[2])
from same_boxes import pixels
width, height, rows = pixels(sys.argv[1])
assert rows[0][:3] == b"   " and all(len(row) == width * 3 for row in rows)
EOF
echo "grey_32: read whole"

for name in row_fewer text_higher; do
    "$same_boxes" "$scratch/$name.png" "$reference" >"$scratch/out" ||
        fail "$name: refused: $(cat "$scratch/out")"
    echo "$name: the same"
done
for name in brighter_result button_lower background smaller_title; do
    ! "$same_boxes" "$scratch/$name.png" "$reference" >"$scratch/out" ||
        fail "$name: taken as the same: $(cat "$scratch/out")"
    echo "$name: refused, as \"$(head -n 1 "$scratch/out")\""
done

# The splash's message, in the rows below the maker's name, cleared and drawn again where GEOMETRY
# says, as ImageMagick changes it with ARGUMENTs.
message() {
    "${magick[@]}" "$splash" \( "$splash" -crop 120x15+340+584 +repage "${@:3}" \) \
        -fill '#141414' -draw 'rectangle 340,584 459,598' -geometry "$2" -composite "$scratch/$1.png"
}
message smaller_message +346+585 -resize 90%
message raised_message +340+582
message message_aside +352+584
"$same_boxes" --splash "$scratch/smaller_message.png" "$splash" >"$scratch/out" ||
    fail "smaller_message: refused with --splash: $(cat "$scratch/out")"
echo "smaller_message: the same with --splash"
! "$same_boxes" --splash-as-reference "$scratch/smaller_message.png" "$splash" >"$scratch/out" ||
    fail "smaller_message: taken as the same with --splash-as-reference"
for name in raised_message message_aside; do
    ! "$same_boxes" --splash "$scratch/$name.png" "$splash" >"$scratch/out" ||
        fail "$name: taken as the same: $(cat "$scratch/out")"
    echo "$name: refused, as \"$(head -n 1 "$scratch/out")\""
done
