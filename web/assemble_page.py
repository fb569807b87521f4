#!/usr/bin/env python3
"""Puts the page together: the template with its style, the program's
module (the WebAssembly embedded) and the console inlined, and a
Content-Security-Policy that lets in these very scripts and style and
nothing else.

    assemble_page.py TEMPLATE STYLE PROGRAM OUTPUT CONSOLE

The console is its modules bundled into one script by esbuild, in a scope
of its own (web/CMakeLists.txt).
"""
import base64
import hashlib
import re
import sys


# The page is one file of at most this many bytes.
MAX_PAGE_BYTES = 512 * 1024


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def read_part(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if re.search(r"</(script|style)", text, re.IGNORECASE):
        sys.exit(f"{path}: would end its element early")
    return text


def main(template_path, style_path, program_path, output_path, console_path):
    parts = {"STYLE": read_part(style_path), "PROGRAM": read_part(program_path),
             "CONSOLE": read_part(console_path)}
    parts["SCRIPT_HASHES"] = source_hash(parts["PROGRAM"]) + " " + source_hash(parts["CONSOLE"])
    parts["STYLE_HASHES"] = source_hash(parts["STYLE"])
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    page = re.sub(r"@([A-Z_]+)@", lambda m: parts[m.group(1)], template)
    size = len(page.encode("utf-8"))
    if size > MAX_PAGE_BYTES:
        sys.exit(f"{output_path}: {size} bytes, more than the page's {MAX_PAGE_BYTES}")
    with open(output_path, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
