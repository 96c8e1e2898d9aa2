#!/usr/bin/python3
"""Whether two pictures of a window show the same widgets, drawn the same, in the same places.

    same_boxes.py [--splash | --splash-as-reference] ACTUAL REFERENCE

A window's widgets lie on its plain background in rows, one above the other. Each row of widgets
is a box: the rows of pixels that differ from the background, between rows that do not, and the
columns that differ there. The two pictures must have the same background colour and the same
boxes, each the same size and drawn pixel for pixel the same. A box may lie up to two pixels
away from where the reference has it, and the window may be up to two pixels larger or smaller:
toolkit versions round a layout's spacing differently. A wrong text, colour, widget or a layout
that moves a widget further fails. Prints what differs, and exits 1 then.

On a splash, the message (the lowest row of boxes) is drawn in the desktop's font at a size fitted
to that font's metrics, which change with the font's and the toolkit's versions: with --splash it is
not compared with the reference but must stand at least three clear rows below the maker's name
(the row above it), be at least 9 rows high, as a 10 px font draws it, and be centred, at the
foot. --splash-as-reference, for a picture made where the reference was, compares it too.
"""

import shutil
import subprocess
import sys

SLACK = 2
INK = 48
GAP = 3


def pixels(path):
    """The picture's width, height and rows of RGB bytes, read through ImageMagick."""
    magick = [shutil.which("magick")] if shutil.which("magick") else [shutil.which("convert")]
    ppm = subprocess.run(magick + [path, "-depth", "8", "ppm:-"], check=True,
                         stdout=subprocess.PIPE).stdout
    # P6, then width, height and the largest value, each after white space or a comment, then one
    # byte of white space and the pixels. The pixels' own bytes may be white space too (a grey of
    # 32, say), so the header is read field by field, never split.
    fields, at = [], 2
    while len(fields) < 3:
        if ppm[at:at + 1].isspace():
            at += 1
        elif ppm[at:at + 1] == b"#":
            at = ppm.index(b"\n", at) + 1
        else:
            end = at
            while ppm[end:end + 1].isdigit():
                end += 1
            fields.append(int(ppm[at:end]))
            at = end
    width, height = fields[0], fields[1]
    data = ppm[at + 1:]
    return width, height, [data[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def boxes(width, rows):
    """The background colour and each box as (left, top, rows of its pixels), row by row."""
    background = rows[0][0:3]

    def ink(row, x):
        return max(abs(row[x * 3 + c] - background[c]) for c in range(3)) > INK

    found = []
    inked_rows = [any(ink(row, x) for x in range(width)) for row in rows]
    y = 0
    while y < len(rows):
        if not inked_rows[y]:
            y += 1
            continue
        top = y
        while y < len(rows) and inked_rows[y]:
            y += 1
        band = rows[top:y]
        columns = [any(ink(row, x) for row in band) for x in range(width)]
        x = 0
        while x < width:
            if not columns[x]:
                x += 1
                continue
            left = right = x
            while x < width and (columns[x] or any(columns[x:x + GAP])):
                if columns[x]:
                    right = x + 1
                x += 1
            inked = [i for i, row in enumerate(band) if any(ink(row, c) for c in range(left, right))]
            found.append((left, top + inked[0],
                          [row[left * 3:right * 3] for row in band[inked[0]:inked[-1] + 1]]))
    return background, found


def drawn_alike(drawn, ref_drawn):
    """No pixel of the box differs by more than a quarter of the range, and few differ at all."""
    differing = 0
    for row, ref_row in zip(drawn, ref_drawn):
        for value, ref_value in zip(row, ref_row):
            if abs(value - ref_value) > 64:
                return False
            differing += value != ref_value
    return differing * 3 <= len(drawn) * len(drawn[0]) // 100


def message_faults(width, height, found):
    """What is wrong with the splash's message, the lowest row of boxes in found."""
    lowest = found[-1][1]
    message = [box for box in found if box[1] + len(box[2]) > lowest]
    above = [box for box in found if box not in message]
    top = min(box[1] for box in message)
    bottom = max(box[1] + len(box[2]) for box in message)
    left = min(box[0] for box in message)
    right = max(box[0] + len(box[2][0]) // 3 for box in message)
    name_bottom = max((box[1] + len(box[2]) for box in above), default=0)
    faults = []
    if top - name_bottom < GAP:
        faults.append(f"the message begins {top - name_bottom} rows below the maker's name")
    if bottom - top < 9:
        faults.append(f"the message is {bottom - top} rows high, too small to read")
    if abs(left + right - width) > 2 * SLACK:
        faults.append(f"the message spans columns {left} to {right}: not centred in {width}")
    if height - bottom > 8:
        faults.append(f"the message ends {height - bottom} rows above the foot")
    return faults, len(message)


def main():
    splash = sys.argv[1] if sys.argv[1].startswith("--") else ""
    actual_path, reference_path = sys.argv[2:4] if splash else sys.argv[1:3]
    width, height, actual_rows = pixels(actual_path)
    ref_width, ref_height, reference_rows = pixels(reference_path)
    faults = []
    if abs(width - ref_width) > SLACK or abs(height - ref_height) > SLACK:
        faults.append(f"the window is {width}x{height}, not {ref_width}x{ref_height}")
    colour, actual = boxes(width, actual_rows)
    ref_colour, reference = boxes(ref_width, reference_rows)
    if colour != ref_colour:
        faults.append(f"the background is #{colour.hex()}, not #{ref_colour.hex()}")
    if splash and actual and reference:
        message, count = message_faults(width, height, actual)
        faults += message
        if splash == "--splash":
            actual = actual[:-count]
            reference = reference[:-message_faults(ref_width, ref_height, reference)[1]]
    if len(actual) != len(reference):
        faults.append(f"{len(actual)} boxes, not {len(reference)}")
    for (left, top, drawn), (ref_left, ref_top, ref_drawn) in zip(actual, reference):
        size = f"{len(drawn[0]) // 3}x{len(drawn)}"
        ref_size = f"{len(ref_drawn[0]) // 3}x{len(ref_drawn)}"
        where = f"the box at {left},{top} ({ref_left},{ref_top} in the reference)"
        if size != ref_size:
            faults.append(f"{where} is {size}, not {ref_size}")
        elif not drawn_alike(drawn, ref_drawn):
            faults.append(f"{where} is drawn differently")
        if abs(top - ref_top) > SLACK or abs(left - ref_left) > SLACK:
            faults.append(f"{where} lies more than {SLACK} pixels away")
    for fault in faults:
        print(f"{actual_path}: {fault}")
    if faults:
        sys.exit(1)
    print(f"{actual_path}: the same {len(actual)} boxes as {reference_path}")


if __name__ == "__main__":
    main()
