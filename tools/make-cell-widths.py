#!/usr/bin/env python3
"""Writes web/console/cell_width_table.js: the characters that take two
columns on the console or none, as ranges, from the Unicode Character
Database that Debian's package unicode-data installs (apt-get install
unicode-data).

Two columns: East_Asian_Width W (wide) and F (fullwidth), with the
defaults that EastAsianWidth.txt states for the unassigned code points of
the ideograph blocks and planes, and every Emoji_Presentation character
(emoji/emoji-data.txt). None: general category Mn and Me, the combining
marks, drawn on the character before them (extracted/
DerivedGeneralCategory.txt); a mark that is also wide takes none.

    tools/make-cell-widths.py [UNICODE_DATA_FOLDER]   (default /usr/share/unicode)

The table is committed; run this again after a new unicode-data."""

import os
import re
import sys

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "console", "cell_width_table.js")

# The unassigned code points EastAsianWidth.txt's header gives "W".
WIDE_DEFAULTS = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)]

LINE = re.compile(r"^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*([A-Za-z_]+)")


def entries(path):
    with open(path, encoding="utf-8") as source:
        for text in source:
            found = LINE.match(text)
            if found:
                first = int(found.group(1), 16)
                last = int(found.group(2), 16) if found.group(2) else first
                yield first, last, found.group(3)


def version(path):
    with open(path, encoding="utf-8") as source:
        first = source.readline()
    found = re.search(r"-(\d+\.\d+\.\d+)\.txt", first)
    return found.group(1) if found else "unknown"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    widths = {}
    for first, last in WIDE_DEFAULTS:
        for code in range(first, last + 1):
            widths[code] = 2
    east_asian = os.path.join(folder, "EastAsianWidth.txt")
    for first, last, value in entries(east_asian):
        for code in range(first, last + 1):
            if value in ("W", "F"):
                widths[code] = 2
            else:
                widths.pop(code, None)
    for first, last, value in entries(os.path.join(folder, "emoji", "emoji-data.txt")):
        if value == "Emoji_Presentation":
            for code in range(first, last + 1):
                widths[code] = 2
    for first, last, value in entries(os.path.join(folder, "extracted", "DerivedGeneralCategory.txt")):
        if value in ("Mn", "Me"):
            for code in range(first, last + 1):
                widths[code] = 0

    ranges = []
    for code in sorted(widths):
        width = widths[code]
        if ranges and ranges[-1][1] == code - 1 and ranges[-1][2] == width:
            ranges[-1][1] = code
        else:
            ranges.append([code, code, width])

    rows = []
    for k in range(0, len(ranges), 4):
        rows.append("  " + " ".join("0x%X, 0x%X, %d," % tuple(r) for r in ranges[k:k + 4]))
    text = (
        "// @ts-check\n"
        "// Written by tools/make-cell-widths.py from Unicode %s (Debian's\n"
        "// unicode-data): do not edit. The characters that take two columns or\n"
        "// none, as ranges in order: first, last, columns (2: East_Asian_Width W\n"
        "// or F, or Emoji_Presentation; 0: general category Mn or Me). Every\n"
        "// other character takes one.\n"
        "//\n"
        "//   CELL_WIDTH_RANGES   an Int32Array of %d ranges, three numbers each\n"
        "\n"
        "export const CELL_WIDTH_RANGES = Int32Array.from([\n%s\n]);\n"
    ) % (version(east_asian), len(ranges), "\n".join(rows))
    with open(OUTPUT, "w", encoding="utf-8") as out:
        out.write(text)
    print("%s: %d ranges" % (os.path.relpath(OUTPUT), len(ranges)))


if __name__ == "__main__":
    main()
