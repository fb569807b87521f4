"""The console under a finger, on a phone's screen: a drag moves the text
with the finger, a quick one flings it on; a long press selects a word,
its handles grow the selection, and its button copies it; the find bar's
steps stay side by side. Real touch events, in an engine that emulates a
phone and has raw touch and a clipboard (Chromium's); the find bar in
every engine.

    python3 -m pytest touch_test.py --engine ENGINE --page PAGE --program PROGRAM

The options are every page test's (conftest.py). Each check starts from
a fresh program on an emulated phone (on_phone), or in a browser of its
own as narrow as a phone.
"""
import pytest

import page_objects as po
from page import LISTING, WORKED_EXAMPLE, Keys
from page_objects import geometry, rows as shown_rows

WINDOW = (800, 900)

PHONE = (390, 844)
SMALL_PHONE = (320, 640)
# The widest phone layout (page.css).
PHONE_LAYOUT_PX = 700


def start_on_phone(browser, size=PHONE):
    """A phone's screen emulated, a fresh program at its first prompt."""
    browser.emulate(phone=size)
    browser.restart()
    po.clean_screen(browser)


@pytest.fixture
def on_phone(browser):
    """The module's browser as a phone, a fresh program at its first
    prompt; the emulation ended after the check."""
    start_on_phone(browser)
    yield browser
    browser.emulate()


def first_row(rows, lines):
    """Where the rows in sight start, counted in rows of the whole output
    (`lines`, its lines), found by the first whole listed line in sight."""
    columns = max(len(row) for row in rows)
    at = {}
    for index, line in enumerate(lines):
        at.setdefault(line, index)
    for k in range(len(rows)):
        if not rows[k].startswith("f_Toggle"):
            continue
        for count in (1, 2, 3):
            index = at.get("".join(rows[k:k + count]))
            if index is not None:
                return sum(max(1, -(-len(line) // columns)) for line in lines[:index]) - k
    raise AssertionError(f"no whole listed line in sight: {rows[:4]}")


# Resolves with the rows once they have stood still for a second of the
# page's own time and twenty of its frames: a fling moves them at every
# frame by the time since it began, so that a fling which stood still
# over so long has less than a pixel left to go, however slowly a busy
# machine draws.
SETTLED_ROWS = """const done = arguments[arguments.length - 1];
    let last = page.rows.textContent;
    let since = performance.now();
    let frames = 0;
    const started = since;
    const look = (now) => {
      const rows = page.rows.textContent;
      if (rows !== last) { last = rows; since = now; frames = 0; }
      frames += 1;
      if ((now - since >= 1000 && frames >= 20) || now - started > 20000) done([last, now - since >= 1000]);
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);"""


def settled_rows(browser):
    """The rows once the text has stopped moving."""
    rows, settled = po.js_async(browser, SETTLED_ROWS)
    assert settled, "the text goes on moving"
    return rows.split("\n")


def listing_scrolled_back(browser, program_output):
    """The worked example's listing ended and the view five screens back
    from its end: the listing's lines."""
    browser.type_input(LISTING)
    po.wait_listing_ended(browser, len(program_output(LISTING)) - 1, 30)
    browser.press(*[Keys.PAGE_UP] * 5)
    return program_output(LISTING).decode().split("\n")


def rows_moved(browser, lines, x, y, dy, seconds):
    """How many rows a finger's drag of dy px from (x, y) moved the text
    down, once it has come to rest."""
    before = first_row(shown_rows(browser), lines)
    browser.touch_drag(x, y, 0, dy, seconds=seconds)
    return before - first_row(settled_rows(browser), lines)


@pytest.mark.needs("emulation", "touch_gestures")
def check_drag_follows_finger(on_phone, program_output):
    """A slow drag of 180 px moves the text 180 px (to a row), down and back
    up; a short quick one flings it on past the finger's way, and it comes
    to a stop; a drag within the slop moves nothing."""
    browser = on_phone
    lines = listing_scrolled_back(browser, program_output)
    geo = geometry(browser)
    x, y = geo["left"] + 150, geo["top"] + geo["height"] / 2

    def drag(dy, seconds):
        return rows_moved(browser, lines, x, y - dy / 2, dy, seconds)

    problems = []
    for dy in (180, -180):
        moved = drag(dy, 1.5)
        if abs(moved - dy / geo["row"]) > 1:
            problems.append(f"a slow drag of {dy} px moved the text {moved} rows, not {dy / geo['row']:.0f}")
    if drag(8, 0.3) != 0:
        problems.append("a drag within the slop moved the text")
    for dy in (150, -150):
        moved = drag(dy, 0.05)
        if moved * dy < 0 or abs(moved) <= abs(dy) / geo["row"] + 1:
            problems.append(f"a quick drag of {dy} px moved the text {moved} rows: no fling")
    assert problems == [], "; ".join(problems)


@pytest.mark.needs("emulation", "touch_gestures")
def check_drag_on_marked_text(on_phone, program_output):
    """A drag that starts on a match (a mark of its own, drawn anew as the
    text moves) moves the text with the finger as a drag on plain text
    does."""
    browser = on_phone
    lines = listing_scrolled_back(browser, program_output)
    po.open_find(browser, "Toggle")
    browser.wait_for(lambda: po.js(browser, "return page.rows.querySelector('.match') !== null"), 10,
                     "the matches marked")
    geo = geometry(browser)
    x, y = po.js(browser, """const marks = Array.from(page.rows.querySelectorAll('.match'), (e) => e.getBoundingClientRect());
        const box = page.screen.getBoundingClientRect();
        const mid = marks.find((r) => r.top > box.top + box.height / 3) || marks[0];
        return [mid.left + mid.width / 2, mid.top + mid.height / 2]""")
    dy = -180
    moved = rows_moved(browser, lines, x, y, dy, 1.5)
    assert abs(moved - dy / geo["row"]) <= 1, \
        f"a slow drag of {dy} px from a match moved the text {moved} rows, not {dy / geo['row']:.0f}"


def selection_parts(browser):
    """The selected text drawn, and what of the handles and the copy button
    is shown: their boxes (client pixels), None where hidden."""
    browser.next_frame()
    return po.js(browser, """
        const place = (e) => e.hidden ? null : e.getBoundingClientRect().toJSON();
        return [Array.from(page.rows.querySelectorAll('.selected'), (e) => e.textContent).join(''),
                place(page.handle_start), place(page.handle_end), place(page.touch_copy)];""")


def copied_by_touch(browser):
    """Taps the copy button, and what that put on the clipboard."""
    button = selection_parts(browser)[3]
    assert button is not None, "no copy button by the selection"
    browser.tap(button["left"] + button["width"] / 2, button["top"] + button["height"] / 2)
    assert po.focused(browser) == "field", "the copy took the focus from the console"
    return po.pasted(browser)


@pytest.mark.needs("emulation", "touch", "touch_gestures", "clipboard")
def check_select_by_touch(on_phone):
    """A long press selects the word under the finger, with a handle at
    each end and a copy button, and copies it exactly; the end's handle,
    dragged to a word on the next row, grows it to that word; a drag that
    goes on from a long press grows it by words; a tap ends it."""
    browser = on_phone
    browser.type_input(WORKED_EXAMPLE)
    browser.wait_for_prompt()
    geo = geometry(browser)
    rows = shown_rows(browser)
    line = "f_Toggle=,100, Presc.=,1, Cntr= 1, Cntr_preset= 3, Postsc.= 1"
    first = next(at for at, row in enumerate(rows) if line.startswith(row) and len(row) > 20)
    assert rows[first] + rows[first + 1] == line, f"the line is not on two rows: {rows[first:first + 2]}"

    def place(row, column):
        return geo["left"] + (column + 0.5) * geo["char"], geo["top"] + (row + 0.5) * geo["row"]

    browser.long_press(*place(first, line.index("Toggle")))
    text, start, end, button = selection_parts(browser)
    assert text == "f_Toggle", f"a long press on f_Toggle selected {text!r}"
    assert start and end and button, f"handles {start}, {end}, button {button}"
    # The handles hang under the word's row, a side of each at an end.
    row_bottom = geo["top"] + (first + 1) * geo["row"]
    for handle, x in ((start, geo["left"]), (end, geo["left"] + 8 * geo["char"])):
        assert abs(handle["top"] - row_bottom) < 1.5 and min(
            abs(handle["left"] - x), abs(handle["right"] - x)) < 1.5, \
            f"a handle is at {handle}, not under the row's bottom {row_bottom} at {x}"
    pasted = copied_by_touch(browser)
    assert pasted == "f_Toggle", f"the copy by touch copied {pasted!r}"

    # The end's handle, held at its middle, to the second row's Postsc.
    _, _, end, _ = selection_parts(browser)
    column = line.index("Postsc") + 2 - len(rows[first])
    to_x, to_y = place(first + 1, column)
    from_x, from_y = end["left"] + 10, end["top"] + 10
    tip_x, tip_y = end["left"], end["top"] - geo["row"] / 2
    browser.touch_drag(from_x, from_y, to_x - tip_x, to_y - tip_y, seconds=0.6)
    grown = line[:line.index("Postsc") + len("Postsc")]
    text = selection_parts(browser)[0]
    assert text == grown, f"the handle's drag selected {text!r}, not {grown!r}"
    pasted = copied_by_touch(browser)
    assert pasted == grown, f"the copy of the grown selection copied {pasted!r}"

    # A tap ends the selection; a long press and a drag on select by words.
    browser.tap(geo["left"] + 200, geo["top"] + geo["height"] - geo["row"])
    assert selection_parts(browser) == ["", None, None, None], "a tap left the selection"
    at_x, at_y = place(first, line.index("Presc"))
    browser.touch_drag(at_x, at_y, geo["char"] * (line.index("Cntr") + 1 - line.index("Presc")), 0,
                       seconds=0.4, hold=0.8)
    text = selection_parts(browser)[0]
    assert text == "Presc.=,1, Cntr", f"a long press and a drag selected {text!r}"


def find_steps_tops(browser):
    po.click(browser, "find_open")
    return po.js(browser, "return [innerWidth, page.find_previous.getBoundingClientRect().top,"
                 " page.find_next.getBoundingClientRect().top]")


def check_find_steps_together(browser, new_browser):
    """At a phone's widths the find bar's Voriger and Nächster stand side by
    side in one row: on an emulated phone, else in a window that narrow
    (or as narrow as the engine makes one: WebKit's are 447 px at least)."""
    problems = []
    for size in (PHONE, SMALL_PHONE):
        if browser.can("emulation"):
            try:
                start_on_phone(browser, size)
                width, previous, following = find_steps_tops(browser)
                browser.press(Keys.ESCAPE)
            finally:
                browser.emulate()
        else:
            width, previous, following = find_steps_tops(new_browser(*size))
        assert width <= PHONE_LAYOUT_PX, f"asked for {size[0]} px, the page is {width} px wide"
        if previous != following:
            problems.append(f"at {width} px Voriger's top is {previous}, Nächster's {following}")
    assert problems == [], "; ".join(problems)

