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


def base36(number):
    digits = "0123456789abcdefghijklmnopqrstuvwxyz"
    text = ""
    while True:
        number, digit = divmod(number, 36)
        text = digits[digit] + text
        if number == 0:
            return text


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

    # Each range as its columns, then how far it starts after the one
    # before ends and how long it is, both in base 36: "0lc.33".
    pieces = []
    previous_end = -1
    for first, last, width in ranges:
        pieces.append("%d%s.%s" % (width, base36(first - previous_end - 1), base36(last - first)))
        previous_end = last
    rows = []
    line = ""
    for piece in pieces:
        if len(line) + len(piece) + 1 > 72:
            rows.append("  '" + line + "' +")
            line = ""
        line += piece + " "
    rows.append("  '" + line.rstrip() + "'")
    text = (
        "// @ts-check\n"
        "// Written by tools/make-cell-widths.py from Unicode %s (Debian's\n"
        "// unicode-data): do not edit. The characters that take two columns or\n"
        "// none, as ranges in order (2: East_Asian_Width W or F, or\n"
        "// Emoji_Presentation; 0: general category Mn or Me); every other\n"
        "// character takes one. Each range is written as its columns, then, in\n"
        "// base 36, the code points between the range before and its first, a\n"
        "// dot, and its last less its first: 0lc.33 is U+0300-036F, none.\n"
        "//\n"
        "//   CELL_WIDTH_RANGES   the %d ranges, separated by blanks\n"
        "\n"
        "export const CELL_WIDTH_RANGES =\n%s;\n"
    ) % (version(east_asian), len(ranges), "\n".join(rows))
    with open(OUTPUT, "w", encoding="utf-8") as out:
        out.write(text)
    print("%s: %d ranges" % (os.path.relpath(OUTPUT), len(ranges)))


if __name__ == "__main__":
    main()
