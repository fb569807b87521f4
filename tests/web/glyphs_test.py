"""The page draws what the program reads: a character that reorders or
hides text is shown by its code (<U+202E>) and reorders nothing, a wide
character takes exactly two cells of the grid, where the layout puts it
and where the pointer finds it, and the copy and the program get the
bytes typed. Each check starts from a fresh program (conftest.py).
"""
import pytest

import page_objects as po
from page import Keys, difference

RLO = "\u202e"

# Where each character of the rows is drawn: [character, left, top, width,
# height] (client pixels), the row's box and the width of a cell.
DRAWN = r"""
    const rows = document.getElementById('rows');
    const walker = document.createTreeWalker(rows, NodeFilter.SHOW_TEXT);
    const found = [];
    const range = document.createRange();
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.data;
      for (let at = 0; at < text.length;) {
        const size = text.codePointAt(at) > 0xffff ? 2 : 1;
        if (text[at] === '\n') { at += 1; continue; }
        range.setStart(node, at);
        range.setEnd(node, at + size);
        const box = range.getBoundingClientRect();
        const parent = node.parentElement;
        found.push([text.slice(at, at + size), box.left, box.top, box.width, box.height,
                    parent === rows ? '' : parent.className]);
        at += size;
      }
    }
    const area = rows.getBoundingClientRect();
    const style = getComputedStyle(rows);
    const probe = document.createElement('span');
    probe.textContent = 'M'.repeat(64);
    probe.style.position = 'absolute';
    probe.style.visibility = 'hidden';
    rows.appendChild(probe);
    const cell = probe.getBoundingClientRect().width / 64;
    probe.remove();
    const boxes = (name) => Array.from(rows.querySelectorAll(name), (span) => {
      const box = span.getBoundingClientRect();
      return [span.textContent, box.left, box.top, box.width, box.height];
    });
    return { found, wide: boxes('.wide'), cells: boxes('.cell'), left: area.left + parseFloat(style.paddingLeft), top: area.top, cell,
             row: parseFloat(style.lineHeight), text: rows.textContent };
"""


def drawn(browser):
    browser.next_frame()
    return browser.js(DRAWN)


def last_row(page):
    """The drawn characters of the last row (where the typed line is)."""
    bottom = max(character[2] for character in page["found"])
    return [character for character in page["found"]
            if abs(character[2] - bottom) < 1 and character[5] != "cursor"]


def check_a_bidi_override_reorders_nothing(fresh, program_output):
    fresh.press("ab" + RLO + "XYZ")
    page = drawn(fresh)
    row = last_row(page)
    cell = page["cell"]
    # Left to right in the order typed, one cell each: b, the override's
    # code in 8 cells, X, Y, Z (drawn as it is, the override would put Z
    # first).
    left = {character[0]: character[1] for character in row if character[0] in "bXYZ"}
    places = [round((left[c] - left["b"]) / cell, 2) for c in "XYZ"]
    assert places == [9, 10, 11], f"X, Y and Z drawn {places} cells after b, [9, 10, 11] expected"
    assert RLO not in page["text"], "the override itself is in the drawn text"
    shown = "".join(character[0] for character in row)
    assert shown.endswith("ab<U+202E>XYZ"), f"the typed line is drawn as {shown[-20:]!r}"
    code = [character for character in row if character[5] == "code"]
    assert "".join(character[0] for character in code) == "<U+202E>", "the code is drawn in its own style"

    # The program reads the bytes typed, as the console program does.
    fresh.press(Keys.ENTER, (Keys.CONTROL, "d"))
    fresh.wait_until_ended(30)
    output, length = fresh.output_bytes(1 << 20)
    expected = program_output(("ab" + RLO + "XYZ\n").encode())
    problem = difference(output, expected)
    assert problem is None, f"the output, {length} bytes against {len(expected)}: {problem}"


def check_a_wide_character_takes_two_cells(fresh):
    fresh.press("x日本y")
    page = drawn(fresh)
    cell = page["cell"]
    wide = page["wide"][-2:]
    assert [span[0] for span in wide] == ["日", "本"], f"the wide cells drawn: {page['wide']}"
    row = last_row(page)
    x = [character for character in row if character[0] == "x"][-1]
    y = [character for character in row if character[0] == "y"][-1]
    for k, (text, left, top, width, height) in enumerate(wide):
        assert abs(width - 2 * cell) < 1, f"{text} is {width:.1f} px wide, two cells {2 * cell:.1f}"
        assert abs(left - (x[1] + (1 + 2 * k) * cell)) < 1.5, f"{text} at {left - x[1]:.1f} px after x"
        # Its row's box, no taller: the line box of the row x is drawn in.
        row_top = page["top"] + (x[2] - page["top"]) // page["row"] * page["row"]
        assert abs(top - row_top) < 0.5 and height <= page["row"] + 0.5, \
            f"{text} drawn from {top:.1f} px, {height:.1f} high, in the row from {row_top:.1f} px"
    assert abs(y[1] - (x[1] + 5 * cell)) < 1.5, f"y at {(y[1] - x[1]) / cell:.2f} cells after x, 5 expected"
    cursor = [character for character in page["found"] if character[5] == "cursor"][-1]
    assert abs(cursor[1] - (x[1] + 6 * cell)) < 1.5, f"the cursor {(cursor[1] - x[1]) / cell:.2f} cells after x, 6 expected"


def check_every_character_keeps_to_the_grid_whatever_font_draws_it(fresh):
    # Hebrew and Arabic (in the order typed: a grid has no right to left),
    # Latin, Greek, a broken sequence's U+FFFD: one cell each.
    typed = "A\u05d0\u05d1\u05d2 \u0645\u0631\u062d\u0628\u0627 \u00e4\u00df\u03a9\ufffde\u0301z"
    fresh.press(typed)
    page = drawn(fresh)
    cell = page["cell"]
    row = last_row(page)
    a = [character for character in row if character[0] == "A"][-1]
    z = [character for character in row if character[0] == "z"][-1]
    cells = page["cells"][-14:]
    assert [box[0] for box in cells] == list("\u05d0\u05d1\u05d2\u0645\u0631\u062d\u0628\u0627\u00e4\u00df\u03a9\ufffd") \
        + ["e\u0301"], f"the cells drawn: {[box[0] for box in cells]}"
    columns = [1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15]
    for (text, left, top, width, height), column in zip(cells, columns):
        assert abs(left - (a[1] + column * cell)) < 1 and abs(width - cell) < 0.5, \
            f"{text!r} drawn {(left - a[1]) / cell:.2f} cells after A, {width:.1f} px wide; {column} cells, {cell:.1f} px"
    assert abs(z[1] - (a[1] + 16 * cell)) < 1, f"z drawn {(z[1] - a[1]) / cell:.2f} cells after A, 16 expected"


def check_a_line_of_wide_characters_wraps_where_the_rows_break(fresh):
    columns = int(fresh.js("const rows = document.getElementById('rows'); const s = getComputedStyle(rows);"
                           "return rows.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight)")
                  // drawn(fresh)["cell"])
    # Twice as many wide characters as the row has columns: more than one row.
    fresh.press("日" * columns)
    page = drawn(fresh)
    cell = page["cell"]
    right = page["left"] + columns * cell
    wide = page["wide"]
    assert len(wide) == columns, f"{len(wide)} wide cells drawn for {columns} typed"
    tops = sorted({round((span[2] - page["top"]) / page["row"], 2) for span in wide})
    assert len(tops) >= 2 and all(top == int(top) for top in tops), f"the rows of the wide cells: {tops}"
    for text, left, top, width, height in wide:
        column = (left - page["left"]) / cell
        assert abs(left - page["left"] - round(column) * cell) < 1 and left + width <= right + 1, \
            f"a wide cell at column {column:.2f} of {columns}"
    # A row holds as many as fit: the first row of the line starts after the
    # prompt and ends with its last column empty at most.
    first_top = min(span[2] for span in wide)
    first = [span for span in wide if abs(span[2] - first_top) < 1]
    assert right - (first[-1][1] + first[-1][3]) < 2 * cell - 1, "room for one more left in the row"


def select_wide_cell_and_code(fresh):
    """The echo of a typed "a日<U+202E>b" handed over, and a drag with the
    mouse from 日 to the code's last cell: what is marked."""
    # Handed over, the line is kept on the screen, its echo selectable
    # (the program goes on through a pass: the echo is on the first rows).
    fresh.press("a日" + RLO + "b", Keys.ENTER)
    fresh.wait_for_prompt()
    fresh.press((Keys.CONTROL, Keys.HOME))
    page = drawn(fresh)
    wide = page["wide"][-1]
    row = [character for character in page["found"] if abs(character[2] - wide[2]) < page["row"] / 2]
    # From the right half of 日's first cell (the cell is one target: the
    # place before it) to the right half of the code's last cell.
    code = [character for character in row if character[5] == "code"]
    y = wide[2] + page["row"] / 2
    po.mouse_drag(fresh, (wide[1] + 0.2 * page["cell"], y), (code[-1][1] + 0.8 * page["cell"], y))
    fresh.next_frame()
    return fresh.js("return Array.from(document.querySelectorAll('#rows .selected'), (e) => e.textContent).join('')")


def check_the_pointer_finds_a_wide_cell(fresh):
    marked = select_wide_cell_and_code(fresh)
    assert marked == "日<U+202E>", f"the cells marked: {marked!r}"


@pytest.mark.needs("clipboard")
def check_the_copy_of_wide_cells_has_their_bytes(fresh):
    marked = select_wide_cell_and_code(fresh)
    assert marked == "日<U+202E>", f"the cells marked: {marked!r}"
    fresh.js("""window.copiedText = null;
        window.addEventListener('copy', (event) => { window.copiedText = event.clipboardData.getData('text/plain'); },
                                { once: true });""")
    fresh.press((Keys.CONTROL, Keys.SHIFT, "c"))
    fresh.wait_for(lambda: fresh.js("return window.copiedText !== null"), 5, "the copy")
    assert fresh.js("return window.copiedText") == "日" + RLO, "the copy of the cells selected"
