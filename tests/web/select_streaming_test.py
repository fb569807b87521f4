"""Selecting while output streams, and the copy button of a finger's
selection, with the real mouse and real touch events: a drag in the
endless listing holds the view, marks the rows dragged over and copies
exactly their bytes, and a click lets the view follow again; a long press
while it streams selects a word and copies it; the copy button goes once
it has copied, when the find opens and when the view scrolls, and a tap
on it leaves the focus where it was. Each check starts from a fresh
program (conftest.py).

The drag and the click run in every engine (with the page's own mouse
events where the engine has no mouse of its own, the copy compared where
it has a clipboard); the copy button needs touch and a clipboard
(Chromium's), and is skipped elsewhere.
"""
import re

import pytest

import page_objects as po
from page import ENDLESS_LISTING, LISTING, WORKED_EXAMPLE, Keys, difference

PHONE = (390, 844)


WINDOW = (1000, 700)


@pytest.fixture
def page(fresh, program_output):
    """The browser on a fresh program, and the console program's output."""
    return fresh, program_output


def geometry(browser):
    """The rows' text's left and top, a character's width, a row's height
    and the screen's height."""
    return browser.js("""const rows = document.getElementById('rows');
        const box = rows.getBoundingClientRect();
        const style = getComputedStyle(rows);
        const probe = document.createElement('span');
        probe.textContent = 'M'.repeat(64);
        rows.appendChild(probe);
        const width = probe.getBoundingClientRect().width / 64;
        probe.remove();
        return {left: box.left + parseFloat(style.paddingLeft), top: box.top, char: width,
                row: parseFloat(style.lineHeight), height: document.getElementById('screen').clientHeight};""")


def cell(geo, row, column):
    return geo["left"] + (column + 0.3) * geo["char"], geo["top"] + (row + 0.5) * geo["row"]


def drawn(browser):
    """The rows in sight and the text marked selected in them, at once,
    after the next draw."""
    browser.next_frame()
    return browser.js("""const rows = document.getElementById('rows');
        return [rows.textContent.split('\\n'), Array.from(rows.querySelectorAll('.selected'),
                (e) => e.classList.contains('line-end') ? '\\n' : e.textContent).join('')];""")


def compare(got, expected, what):
    problem = difference(got.encode(), expected.encode())
    assert problem is None, f"{what}: {problem}"


@pytest.mark.timeout(120)
def check_drag_while_the_listing_streams(page):
    """A drag over 5 rows of the endless listing, the button held: the view
    holds still and the program is held; the 5 rows are marked, and are
    bytes of the store; after the release they stay, Ctrl-C copies exactly
    them (where the engine has a clipboard) and the program is still held;
    End lets it go on, and Ctrl-C then interrupts it. The mouse is real
    where the engine has one, else the page's own events."""
    browser, _ = page
    browser.restart()
    browser.type_input(ENDLESS_LISTING)
    browser.wait_for(lambda: browser.dropped_lines() > 0, 60, "the listing fills the kept screen")
    assert browser.state() == "running", f"the endless listing is {browser.state()}"
    geo = geometry(browser)
    po.mouse(browser, "down", cell(geo, 2, 0))
    po.mouse(browser, "move", cell(geo, 7, 0))
    released = False
    try:
        browser.wait_for(lambda: browser.state() == "held", 30, "the press holds the program")
        rows, marked = drawn(browser)
        expected = "\n".join(rows[2:7]) + "\n"
        assert all(row.startswith("f_Toggle") for row in rows[2:7]), f"not the listing's rows: {rows[2:7]}"
        compare(marked, expected, "the rows dragged over, as marked")
        at = browser.js("return timerrechner.output().indexOf('\\n' + arguments[0])", expected)
        assert at >= 0, "the marked rows are not the store's bytes"
        po.mouse(browser, "up", cell(geo, 7, 0))
        released = True
        assert drawn(browser) == [rows, marked], "the release moved the view or the selection"
        assert browser.state() == "held", f"after the release the program is {browser.state()}"
    finally:
        if not released:
            po.mouse(browser, "up", cell(geo, 7, 0))

    browser.press((Keys.CONTROL, "c"))
    if browser.can("clipboard"):
        compare(po.pasted(browser), expected, "Ctrl-C while the listing runs")
    assert browser.state() == "held", f"Ctrl-C with a selection: the program is {browser.state()}"
    assert browser.js("return timerrechner.output().indexOf('\\n' + arguments[0])", expected) == at, \
        "the copied rows moved in the store"

    dropped = browser.dropped_lines()
    browser.press(Keys.END)
    browser.wait_for(lambda: browser.dropped_lines() > dropped + 100000, 30, "End: the output goes on")
    assert browser.state() in ("running", "held"), f"after End the program is {browser.state()}"
    assert drawn(browser)[0] != rows, "after End the view does not follow"
    browser.press((Keys.CONTROL, "c"))
    browser.wait_until_ended(10)
    assert browser.exit_status() == 130, f"Ctrl-C with nothing selected: exit status {browser.exit_status()}"


@pytest.mark.timeout(60)
def check_click_while_streaming_follows_again(page):
    """A click with nothing selected, while the listing streams, lets the
    view follow the output again once released."""
    browser, _ = page
    browser.restart()
    browser.type_input(ENDLESS_LISTING)
    browser.wait_for(lambda: browser.dropped_lines() > 0, 60, "the listing fills the kept screen")
    geo = geometry(browser)
    po.mouse(browser, "down", cell(geo, 3, 5))
    po.mouse(browser, "up", cell(geo, 3, 5))
    dropped = browser.dropped_lines()
    browser.wait_for(lambda: browser.dropped_lines() > dropped + 100000, 30, "after a click the output goes on")
    first = drawn(browser)[0]
    browser.wait_for(lambda: drawn(browser)[0] != first, 10, "after a click the view follows")
    browser.js("timerrechner.interrupt()")


def on_phone(browser, typed):
    browser.emulate(phone=PHONE)
    browser.restart()
    browser.next_frame()
    browser.type_input(typed)
    browser.wait_for(lambda: browser.state() == "waiting" and browser.js(
        "return timerrechner.output().endsWith('(y/n)')"), 30, "the listing ends")


def bubble(browser):
    """The copy button's box, or None while it is hidden; the selected text."""
    browser.next_frame()
    return browser.js("""const button = document.getElementById('touch-copy');
        return [button.hidden ? null : button.getBoundingClientRect().toJSON(),
                Array.from(document.querySelectorAll('#rows .selected'), (e) => e.textContent).join('')];""")


def long_press_word(browser, geo, row):
    browser.long_press(*cell(geo, row, 2))
    button, text = bubble(browser)
    assert text == "f_Toggle" and button is not None, f"a long press selected {text!r}, its button {button}"
    return button


def focused(browser):
    return browser.js("const e = document.activeElement; return e === document.body ? 'body' : e.id")


@pytest.mark.timeout(120)
@pytest.mark.needs("emulation", "touch", "touch_gestures", "clipboard")
def check_copy_button_goes(page):
    """The copy button of a long press: a tap on it copies the word and
    leaves the focus where it was (in the console, and on none), and the
    button goes; it goes too when the find opens and when a finger scrolls
    the view, the selection staying."""
    browser, program_output = page
    # The lines of the screen the check makes: the worked example, then the listing.
    lines = program_output(WORKED_EXAMPLE + LISTING).decode().split("\n")
    try:
        on_phone(browser, WORKED_EXAMPLE + LISTING)
        browser.press(Keys.PAGE_UP, Keys.PAGE_UP)
        geo = geometry(browser)
        rows = drawn(browser)[0]
        row = next(at for at in range(3, len(rows)) if rows[at].startswith("f_Toggle"))
        assert any(line.startswith(rows[row]) for line in lines), f"no listed line: {rows[row]!r}"

        for focus in ("keys", "body"):
            browser.js("if (arguments[0] === 'keys') document.getElementById('keys').focus();"
                       " else document.activeElement.blur()", focus)
            button = long_press_word(browser, geo, row)
            browser.tap(button["left"] + button["width"] / 2, button["top"] + button["height"] / 2)
            assert focused(browser) == focus, f"a tap on the button moved the focus from {focus} to {focused(browser)}"
            assert bubble(browser)[0] is None, "the button stays after copying"
            assert po.pasted(browser) == "f_Toggle", "the button's copy"
            assert focused(browser) == focus, "the paste probe moved the focus"

        browser.js("document.getElementById('keys').focus()")
        long_press_word(browser, geo, row)
        browser.press((Keys.CONTROL, "f"))
        assert focused(browser) == "find-text", "Ctrl-F: no find field"
        assert bubble(browser) == [None, "f_Toggle"], "the find opened: the button stays, or the selection went"
        browser.press(Keys.ESCAPE)

        long_press_word(browser, geo, row)
        before = drawn(browser)[0]
        browser.touch_drag(geo["left"] + 150, geo["top"] + geo["height"] / 2, 0, 6 * geo["row"], seconds=0.6)
        browser.wait_for(lambda: drawn(browser)[0] != before, 10, "the finger scrolls the view")
        assert bubble(browser) == [None, "f_Toggle"], "the view scrolled: the button stays, or the selection went"
    finally:
        browser.emulate()


@pytest.mark.timeout(120)
@pytest.mark.needs("emulation", "touch", "touch_gestures", "clipboard")
def check_long_press_while_the_listing_streams(page):
    """A long press in the endless listing selects the word under the
    finger, which stays under it: the view holds and the program is held;
    the copy button copies exactly that word; End lets the program go on."""
    browser, _ = page
    try:
        browser.emulate(phone=PHONE)
        browser.restart()
        browser.type_input(ENDLESS_LISTING)
        browser.wait_for(lambda: browser.dropped_lines() > 0, 60, "the listing fills the kept screen")
        geo = geometry(browser)
        x, y = cell(geo, 6, 2)
        browser.long_press(x, y)
        browser.wait_for(lambda: browser.state() == "held", 30, "the long press holds the program")
        rows, marked = drawn(browser)
        # The word under the finger: in the rows as they stand now, held.
        # (The bar may change its height as the state changes, and the
        # rows with it: the row under the finger is that of the layout
        # before or after.)
        under = {int((y - top) // geo["row"]) for top in (geo["top"], geometry(browser)["top"])}
        # A word may go on over a wrap into the rows before and after.
        words = []
        for row in sorted(under):
            before = "".join(rows[max(0, row - 1):row]) + rows[row][:2]
            after = rows[row][2:] + "".join(rows[row + 1:row + 2])
            words.append(re.search(r"\w*$", rows[row][:2]).group(0) + re.match(r"\w*", rows[row][2:]).group(0))
            words.append(re.search(r"\w*$", before).group(0) + re.match(r"\w*", after).group(0))
        assert marked in words and marked != "", f"a long press on the rows {sorted(under)} selected {marked!r}, not one of {words}"
        word = marked
        button = bubble(browser)[0]
        assert button is not None, "no copy button by the selection"
        browser.tap(button["left"] + button["width"] / 2, button["top"] + button["height"] / 2)
        assert po.pasted(browser) == word, "the copy of the word while the listing runs"
        assert browser.state() == "held", f"after the copy the program is {browser.state()}"
        dropped = browser.dropped_lines()
        browser.press(Keys.END)
        browser.wait_for(lambda: browser.dropped_lines() > dropped + 100000, 30, "End: the output goes on")
        browser.js("timerrechner.interrupt()")
    finally:
        browser.emulate()


PRESSES = """window.presses = [];
    document.addEventListener('mousedown', (event) => window.presses.push(
        [event.detail, document.getElementById('rows').textContent.split('\\n')]), true);"""


def word_at(row, column):
    """The word of a row's text that holds `column`, as a double click takes it."""
    start = end = column
    while start > 0 and (row[start - 1].isalnum() or row[start - 1] == "_"):
        start -= 1
    while end < len(row) and (row[end].isalnum() or row[end] == "_"):
        end += 1
    return row[start:end]


# A listing without end whose lines each have a counter of their own,
# from column 36 of every line but the first few, column 37 inside it:
# "f_Toggle= 0, Presc.= 1000000, Cntr= 199982, Cntr_preset= ...".
COUNTERS_LISTING = b"y\n5000000\n4\n1000000\n2147483647\n1\n"
COUNTER_COLUMN = 37


@pytest.mark.timeout(60)
@pytest.mark.needs("pointer")
def check_double_click_while_streaming(page):
    """A double click on a counter while the listing streams and the view
    follows selects the counter its first click pressed, though the rows
    moved on before the second."""
    browser, _ = page
    browser.restart()
    browser.type_input(COUNTERS_LISTING)
    browser.wait_for(lambda: browser.dropped_lines() > 0, 60, "the listing fills the kept screen")
    geo = geometry(browser)
    browser.js(PRESSES)
    try:
        # The clicks 50 ms apart, well within the driver's time for a double click.
        browser.pointer(*cell(geo, 3, COUNTER_COLUMN)).click().pause(0.05).click().perform()
        presses = browser.js("return window.presses")
        marked = drawn(browser)[1]
    finally:
        browser.press((Keys.CONTROL, "c"))
    assert [detail for detail, _ in presses] == [1, 2], f"not a double click: {[d for d, _ in presses]}"
    pressed, second = (word_at(rows[3], COUNTER_COLUMN) for _, rows in presses)
    assert marked == pressed, \
        f"the double click marked {marked!r}; its first click pressed {pressed!r}, its second {second!r}"
