"""The page's view in headless Chromium, used with real mouse and key
events: it holds still unless the user scrolls, pages without skipping a
line, scrolls by rows with the wheel, reaches every line with the thumb, holds
the program while the view is scrolled back in an endless listing (as
Scroll Lock does) and follows again at the end, selects and copies over
more than a screen (its marks ending where it ends, a drag held on the
last row scrolling on), finds, shows only the lines with a match (also
after a restart, of the new output), wraps lines on a narrow screen, and
draws a million lines in a scroll space every engine draws.

    python3 -m pytest view_test.py --engine ENGINE --page PAGE --program PROGRAM

PROGRAM is the console program: what the view shows is its output with
the typed lines echoed after their prompts. The options are every page
test's (conftest.py). Every engine runs the checks that keys alone drive
(paging, finding, holding still); the rest need the mouse, the clipboard
or the emulation of a phone, and run where the engine has them. Each
starts from a listing ended (at_listing) or a fresh program.
"""
import hashlib
import os
import re
import time

import pytest

import page_objects as po
from page import ENDLESS_LISTING, LONG_LISTING, MEDIUM_LISTING, MILLION_LISTING, OTHER_LISTING, Keys, difference
from page_objects import cell, geometry, rows as shown_rows, selected_text

# The filter's mark of the lines it leaves out: a row of its own.
MARK = re.compile(r"… [1-9][0-9.]* Zeilen? ausgelassen …")


def shown_lines(browser):
    """The rows in sight less the filter's marks of the lines it leaves out."""
    return [row for row in shown_rows(browser) if not MARK.fullmatch(row)]

WINDOW = (1366, 768)


def frame(browser):
    """Waits for two frames: the view has drawn what came before."""
    browser.next_frame()


def pointer(browser, x, y):
    """Pointer actions that start with the mouse at (x, y) in the page."""
    return browser.pointer(x, y)


def move(actions, x, y):
    actions.w3c_actions.pointer_action.move_to_location(int(x), int(y))
    return actions


def scroll_bar_to(browser, part):
    """The scroll bar's thumb moved to `part` (0 to 1) of its way, as a drag
    moves it. (Headless Chromium does not drag the thumb with synthetic
    mouse events; a click on the track it does take.)"""
    po.js(browser, "const s = page.screen; s.scrollTop = arguments[0] * (s.scrollHeight - s.clientHeight)", part)


def copied(browser, copy_keys=(Keys.CONTROL, "c")):
    browser.press(copy_keys)
    return po.pasted(browser)


def expect_copy(browser, expected, what):
    length, digest, head = po.clipboard(browser)
    if digest == hashlib.sha256(expected.encode()).hexdigest():
        return
    # The first difference, from the part of the copy around it.
    problem = difference(head.encode(), expected.encode()[:len(head.encode())])
    if problem is None:
        browser.js("window.pasted = null")
        problem = f"{length} characters copied against {len(expected)} expected; the first 65536 agree"
    raise AssertionError(f"{what}: {problem}")


def view_state(browser):
    frame(browser)
    return po.js(browser, "return [page.rows.textContent, page.screen.scrollTop]")


@pytest.mark.needs("pointer")
def check_view_holds_still(at_listing):
    """A click into the view, keys that move no line, a change of focus and
    the save leave the view where it is, scrolled back or at the end."""
    browser = at_listing(MEDIUM_LISTING)
    geo = geometry(browser)
    for scrolled_back in (True, False):
        if scrolled_back:
            browser.press(Keys.PAGE_UP, Keys.PAGE_UP, Keys.PAGE_UP)
        before = view_state(browser)
        po.focus(browser, "save")
        pointer(browser, *cell(geo, geo["rows"] // 2, 10)).click().perform()
        # (Up and Down would recall the answers typed before.)
        browser.press(Keys.ARROW_RIGHT, Keys.ARROW_LEFT, Keys.SHIFT, Keys.CONTROL)
        frame(browser)
        assert view_state(browser) == before, f"the view moved (scrolled back: {scrolled_back})"
        po.click(browser, "save")
        browser.press(Keys.ARROW_LEFT)
        frame(browser)
        assert view_state(browser) == before, f"the view moved on saving (scrolled back: {scrolled_back})"
        assert po.focused(browser) == "field", "the console lost the focus"
        browser.press((Keys.CONTROL, Keys.END))
    for name in os.listdir(browser.downloads):
        os.remove(os.path.join(browser.downloads, name))


def check_paging(at_listing, screen_of):
    """PageDown shows the last row of the screen before at the top, at every
    length of output; PageUp goes back the same rows."""
    for typed in (MEDIUM_LISTING, LONG_LISTING):
        browser = at_listing(typed)
        lines = screen_of(typed).split("\n")
        index = {line: n for n, line in enumerate(lines) if line.startswith("f_Toggle")}
        geo = geometry(browser)
        rows = geo["rows"]
        browser.press((Keys.CONTROL, Keys.HOME))
        assert shown_rows(browser)[:rows] == lines[:rows], "Ctrl-Home: not the first lines"
        # At the start, and from the middle, reached by the thumb.
        for start in ("start", "middle"):
            if start == "middle":
                scroll_bar_to(browser, 0.5)
            first = index[shown_rows(browser)[0]] if start == "middle" else 0
            for step in range(1, 4):
                browser.press(Keys.PAGE_DOWN)
                at = first + step * (rows - 1)
                assert shown_rows(browser)[:rows] == lines[at:at + rows], \
                    f"PageDown {step} from the {start} of {len(lines)} lines: not lines {at} on"
            browser.press(Keys.PAGE_UP, Keys.PAGE_UP, Keys.PAGE_UP)
            assert shown_rows(browser)[:rows] == lines[first:first + rows], "PageUp: not back"


@pytest.mark.needs("pointer", "wheel")
def check_wheel_and_thumb(at_listing, screen_of):
    """In the long listing the wheel moves by rows, a few a notch, and the
    thumb reaches the first line, the last one and those between."""
    browser = at_listing(LONG_LISTING)
    lines = screen_of(LONG_LISTING).split("\n")
    index = {line: n for n, line in enumerate(lines) if line.startswith("f_Toggle")}
    geo = geometry(browser)
    browser.press((Keys.CONTROL, Keys.HOME), Keys.PAGE_DOWN)
    first = index[shown_rows(browser)[0]]
    browser.wheel(po.ELEMENTS["rows"], 0, 5 * int(geo["row"]))
    browser.wait_for(lambda: shown_rows(browser)[0] != lines[first], 5, "the wheel moves the view")
    assert shown_rows(browser)[0] == lines[first + 5], \
        f"the wheel, 5 rows' worth: at line {index.get(shown_rows(browser)[0])}, not {first + 5}"
    browser.wheel(po.ELEMENTS["rows"], 0, -5 * int(geo["row"]))
    browser.wait_for(lambda: shown_rows(browser)[0] == lines[first], 5, "the wheel moves back")

    # The bar's arrow at its bottom: a few lines on.
    browser.press((Keys.CONTROL, Keys.HOME))
    pointer(browser, geo["scrollbar"], geo["bottom"] - 4).click().perform()
    browser.wait_for(lambda: shown_rows(browser)[0] != lines[0], 5, "a click on the arrow moves the view")
    moved = index[shown_rows(browser)[0]] if shown_rows(browser)[0] in index else lines.index(shown_rows(browser)[0])
    assert 1 <= moved <= 3, f"a click on the arrow: to line {moved}"

    # The track clicked below the thumb: a screen on, less a little.
    browser.press((Keys.CONTROL, Keys.HOME))
    pointer(browser, geo["scrollbar"], geo["bottom"] - 20).click().perform()
    browser.wait_for(lambda: shown_rows(browser)[0] != lines[0], 5, "a click on the track moves the view")
    paged = index[shown_rows(browser)[0]]
    assert geo["rows"] // 2 < paged < geo["rows"], f"a click on the track: to line {paged}"

    # The thumb's every place is a line: its ends the first and the last,
    # and any line between at its part of the way.
    scroll_bar_to(browser, 1)
    assert shown_rows(browser)[geo["rows"] - 1].endswith("(y/n) "), \
        f"the thumb at the bottom: not the end but {shown_rows(browser)[-3:]}"
    assert lines[max(index.values())] in shown_rows(browser), "the thumb at the bottom: not the last listed line"
    last_top = len(lines) - geo["rows"]
    # Chromium keeps a scroll place of millions of pixels to a few pixels.
    for line in (123457, 123458, 400001):
        scroll_bar_to(browser, line / last_top)
        reached = index.get(shown_rows(browser)[0])
        assert reached is not None and abs(reached - line) <= 1, f"the thumb at line {line}: line {reached}"
    scroll_bar_to(browser, 0)
    assert shown_rows(browser)[:3] == lines[:3], "the thumb at the top: not the first line"


def held_state(browser):
    """The first row, the state, the lines dropped and the notice."""
    frame(browser)
    return po.js(browser, "return [page.rows.textContent.split('\\n')[0], timerrechner.state(),"
                 " timerrechner.droppedLines(), page.dropped.textContent !== '']")


def hold_back(browser):
    """PageUp in the endless listing: the view scrolled back holds the
    program before its lines are dropped."""
    browser.press(Keys.PAGE_UP)
    browser.wait_for(lambda: browser.state() == "held", 20, "the view holds the program")


def goes_on(browser, what):
    """The program was let go: it writes on, its output drops lines, and
    the view follows it, never held again."""
    dropped = browser.dropped_lines()
    first = held_state(browser)[0]
    browser.wait_for(lambda: browser.dropped_lines() > dropped + 100000, 20, f"{what}: the output goes on")
    rows, state, _, _ = held_state(browser)
    assert state == "running" and rows != first, f"{what}: the program is {state}, the first row {rows[:40]!r}"


def after_a_draw(browser, script):
    """Runs `script` in the page a little after its next draw, so that
    output has come since the view was last drawn."""
    po.js_async(browser, """const done = arguments[arguments.length - 1];
        requestAnimationFrame(() => setTimeout(() => { """ + script + """; done(null); }, 5));""")


PAGE_KEYS = """const keys = page.field;
    for (const key of arguments[0]) {
      keys.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true}));
    }"""
THUMB_TO_BOTTOM = "const s = page.screen; s.scrollTop = s.scrollHeight"


def check_holds_while_streaming(fresh):
    """A view scrolled back in an endless listing holds the program, as
    Scroll Lock does: its top line stays over seconds, and the state says
    so; End lets it go on; the view follows after PageUp and PageDown back
    to the end, and after the thumb dragged to the bottom (as the kept
    lines grow, and while held); Ctrl-C while held ends it with exit
    status 130. The keys that must come between two draws, and the thumb
    (which the driver does not drag), are the page's events from a
    script. From a fresh program."""
    browser = fresh
    # The listing fills the kept lines within a few draws: its last Enter,
    # a PageUp at the first frame with screens of it, the thumb a little
    # after the next draw, while output comes that no draw has shown yet.
    # The kept lines mostly still grow then; a program that writes them
    # full between two frames (it writes at most three quarters of them
    # before a draw) has begun to drop lines, and the view must follow
    # all the same.
    browser.type_input(ENDLESS_LISTING[:-1])
    dropped = po.js_async(browser, """const done = arguments[arguments.length - 1];
        const keys = page.field;
        const key = (name) => keys.dispatchEvent(new KeyboardEvent('keydown', {key: name, bubbles: true, cancelable: true}));
        key('Enter');
        const listed = timerrechner.keptBytes();
        requestAnimationFrame(function first() {
          if (timerrechner.keptBytes() < listed + 65536) {
            requestAnimationFrame(first);
            return;
          }
          key('PageUp');
          requestAnimationFrame(() => setTimeout(() => {
            """ + THUMB_TO_BOTTOM + """;
            done(timerrechner.droppedLines());
          }, 5));
        });""")
    goes_on(browser, "the thumb at the bottom while the lines " + ("grow" if dropped == 0 else "are dropped"))

    hold_back(browser)
    before = held_state(browser)
    assert before[3], "held, but the bar does not say how to go on"
    assert po.state_text(browser).startswith("Angehalten"), \
        "held, but the state does not say so"
    for second in range(3):
        time.sleep(1)
        assert held_state(browser) == before, f"held: after {second + 1} s {held_state(browser)} against {before}"
    browser.press(Keys.END)
    goes_on(browser, "End")

    after_a_draw(browser, "(() => { " + PAGE_KEYS.replace("arguments[0]", "['PageUp', 'PageDown']") + " })()")
    goes_on(browser, "PageUp, then PageDown back to the end")

    hold_back(browser)
    po.js(browser, THUMB_TO_BOTTOM)
    goes_on(browser, "the thumb at the bottom while held")

    hold_back(browser)
    browser.press((Keys.CONTROL, "c"))
    browser.wait_until_ended(5)
    assert browser.exit_status() == 130, f"Ctrl-C while held: exit status {browser.exit_status()}"


def scroll_space(browser):
    """The largest height or offset of any element in the page, and the
    scroll space's height."""
    return po.js(browser, """let largest = 0;
        for (const element of document.querySelectorAll('*')) {
          const box = element.getBoundingClientRect();
          largest = Math.max(largest, element.offsetTop || 0, element.offsetHeight || 0, element.scrollHeight || 0,
                             Math.abs(box.top + scrollY), Math.abs(box.bottom + scrollY));
        }
        return [largest, page.screen.scrollHeight]""")


def drawn_in(browser, text):
    """Whether `text` of the rows is drawn inside the window, where a hit
    test at its place finds the rows."""
    return po.js(browser, """const rows = page.rows;
        const walker = document.createTreeWalker(rows, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const at = node.data.indexOf(arguments[0]);
          if (at === -1) continue;
          const range = document.createRange();
          range.setStart(node, at);
          range.setEnd(node, at + arguments[0].length);
          const box = range.getBoundingClientRect();
          const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
          return box.top >= 0 && box.bottom <= innerHeight && hit !== null && rows.contains(hit);
        }
        return false""", text)


def draw_ms(browser, script):
    """How long from `script` (which moves the view) until the rows are
    drawn anew, in milliseconds, as the page counts them."""
    return po.js_async(browser, """const done = arguments[arguments.length - 1];
        const rows = page.rows;
        const start = performance.now();
        const watch = new MutationObserver(() => { watch.disconnect(); done(performance.now() - start); });
        watch.observe(rows, {childList: true, subtree: true, characterData: true});
        """ + script)


def check_scroll_space(at_listing, screen_of, engine):
    """A million lines: the scroll space stays under 4 million pixels, so
    that every engine draws it; at the end the last prompt is drawn in the
    window where a hit test finds it, and so is a line of the middle
    reached with the thumb (set by its scroll place: the driver does not
    drag the thumb), and PageDown from there moves by rows."""
    browser = at_listing(MILLION_LISTING)
    assert browser.dropped_lines() == 0, "the million lines are not all kept"
    lines = screen_of(MILLION_LISTING).split("\n")
    geo = geometry(browser)
    largest, height = scroll_space(browser)
    assert largest <= 4000000, f"an element {largest} px high or far down"
    assert drawn_in(browser, "(y/n)"), "the last prompt is not drawn in the window"
    browser.press((Keys.CONTROL, Keys.HOME))
    frame(browser)
    end_ms = draw_ms(browser, "page.field.dispatchEvent("
                              "new KeyboardEvent('keydown', {key: 'End', ctrlKey: true, bubbles: true}))")
    middle_ms = draw_ms(browser, "const s = page.screen;"
                                 "s.scrollTop = (s.scrollHeight - s.clientHeight) / 2;")
    shown = shown_rows(browser)
    last_top = len(lines) - geo["rows"]
    at = lines.index(shown[0], last_top // 2 - 50) if shown[0] in lines[last_top // 2 - 50:last_top // 2 + 50] else None
    assert at is not None and abs(at - last_top // 2) <= 2, \
        f"the thumb at the middle: the first row {shown[0][:50]!r} is line {at}, not {last_top // 2}"
    assert drawn_in(browser, shown[geo["rows"] // 2]), "the middle's rows are not drawn in the window"
    browser.press(Keys.PAGE_DOWN)
    assert shown_rows(browser)[0] == lines[at + geo["rows"] - 1], "PageDown from the middle: not a screen on"
    print(f"    {engine}: scroll space {height} px for {len(lines)} lines; drawn in {end_ms:.0f} ms at the "
          f"end, {middle_ms:.0f} ms at the middle", flush=True)


def check_fresh_marks(fresh, at_listing):
    """A fresh program marks nothing selected; Ctrl-Home with nothing
    dropped says nothing of dropped lines."""
    browser = fresh
    frame(browser)
    marks = po.js(browser, "return Array.from(page.rows.querySelectorAll('.selected, .match'), (e) => e.className)")
    assert marks == [], f"a fresh page marks {marks}"
    at_listing(MEDIUM_LISTING)
    browser.press((Keys.CONTROL, Keys.HOME))
    frame(browser)
    said = [browser.dropped_lines(), po.dropped_notice(browser)]
    assert said == [0, ""], f"Ctrl-Home, nothing dropped: {said}"


def check_selection_ends(at_listing):
    """The marks of a selection end where it ends: the rest of its last
    row is not marked."""
    browser = at_listing(MEDIUM_LISTING)
    geo = geometry(browser)
    browser.press(Keys.PAGE_UP)
    rows = shown_rows(browser)
    po.mouse_drag(browser, cell(geo, 1, 3), cell(geo, 2, 7))
    got = selected_text(browser)
    expected = rows[1][3:] + "\n" + rows[2][:7]
    assert got == expected, f"marked {got!r}, selected {expected!r}"


@pytest.mark.needs("pointer")
def check_release_after_last_row(fresh):
    """A drag released one row below the last drawn row of a fresh
    program's screen selects to the end, and the page goes on."""
    browser = fresh
    geo = geometry(browser)
    rows = shown_rows(browser)
    po.mouse_drag(browser, cell(geo, 1, 0), cell(geo, len(rows), 3))
    state = browser.state()
    assert state == "waiting", f"after the release the program is {state}"
    got = selected_text(browser)
    assert got == "\n".join(rows[1:])[:-1], f"released below the last row: marked {got!r}"


@pytest.mark.needs("pointer")
def check_drag_held_on_last_row(at_listing):
    """A drag held on the last row in sight scrolls the view on, and the
    selection grows with it."""
    browser = at_listing(MEDIUM_LISTING)
    geo = geometry(browser)
    browser.press(Keys.PAGE_UP, Keys.PAGE_UP, Keys.PAGE_UP)
    rows = shown_rows(browser)
    edge = geo["top"] + geo["rows"] * geo["row"] - 1
    move(pointer(browser, *cell(geo, 2, 0)).click_and_hold(), cell(geo, 5, 0)[0], edge).pause(1).perform()
    pointer(browser, cell(geo, 5, 0)[0], edge).release().perform()
    # The rows and the marks once the release has drawn them: while the
    # view moves on, a draw of the rows may come before that of the marks.
    frame(browser)
    held, grown = po.js(browser, "return [page.rows.textContent.split('\\n'), " + po.SELECTED + "]")
    assert held[0] not in rows[:2], f"held on the last row: the view moved only to {held[0][:40]!r}"
    # The press is above the rows in sight now: all of them are selected
    # to the pointer's, the last.
    lines = grown.split("\n")
    assert lines[:geo["rows"] - 1] == held[:geo["rows"] - 1] and len(lines) == geo["rows"], \
        f"held on the last row: {len(lines)} rows marked, from {lines[0][:40]!r}, the first in sight {held[0][:40]!r}"


@pytest.mark.needs("pointer", "clipboard")
def check_selection(at_listing, screen_of):
    """Press, drag and release right of a line's end; past the top edge,
    which scrolls on; Shift-click after paging; a double and a triple click.
    Ctrl-C copies what is selected, the lines as they are shown."""
    browser = at_listing(MEDIUM_LISTING)
    screen = screen_of(MEDIUM_LISTING)
    geo = geometry(browser)
    browser.press(Keys.PAGE_UP, Keys.PAGE_UP)
    rows = shown_rows(browser)
    # From column 4 of row 2 to the right of row 5's end.
    po.mouse_drag(browser, cell(geo, 2, 4), (geo["right"] - 20, cell(geo, 5, 0)[1]))
    assert shown_rows(browser) == rows, "the drag moved the view"
    browser.press(Keys.PAGE_UP, Keys.PAGE_DOWN)   # redrawn from elsewhere, the selection stays
    assert copied(browser, (Keys.CONTROL, Keys.SHIFT, "c")) == "\n".join([rows[2][4:]] + rows[3:6]), \
        "drag right of the line end"
    assert copied(browser) == "\n".join([rows[2][4:]] + rows[3:6]), "Ctrl-C after Ctrl-Shift-C"
    frame(browser)
    assert po.js(browser, "return page.rows.querySelectorAll('.selected').length") == 0, \
        "Ctrl-C kept the selection"

    # Past the top edge, held there: the view scrolls on, the selection with it.
    move(pointer(browser, *cell(geo, 3, 4)).click_and_hold(),
         cell(geo, 0, 10)[0], geo["top"] - 30).pause(1).release().perform()
    now = shown_rows(browser)
    assert browser.js("return String(getSelection())") == "", "the drag selected the page's own text"
    text = copied(browser)
    assert text.endswith("\n".join(rows[:3] + [rows[3][:4]])), "past the top: not up to the press"
    assert text.startswith(now[0]) and text.count("\n") > len(rows), \
        f"past the top: {text.count(chr(10))} lines selected, from {now[0]!r}"
    assert text in screen, "past the top: not the screen's text"

    # Click, page on, Shift-click.
    browser.press((Keys.CONTROL, Keys.END), Keys.PAGE_UP, Keys.PAGE_UP, Keys.PAGE_UP)
    rows = shown_rows(browser)
    pointer(browser, *cell(geo, 1, 0)).click().perform()
    browser.press(Keys.PAGE_DOWN, Keys.PAGE_DOWN)
    later = shown_rows(browser)
    pointer(browser, *cell(geo, 4, 2)).key_down(Keys.SHIFT).click().key_up(Keys.SHIFT).perform()
    start = screen.index("\n".join(rows[1:4]))
    end = screen.index("\n".join(later[3:6])) + len(later[3]) + 1 + 2
    assert copied(browser) == screen[start:end], "Shift-click after paging"

    # Words and lines.
    row = shown_rows(browser)[2]
    column = row.index("Cntr=") + 6
    number = row[column:].split(",")[0].strip()
    pointer(browser, *cell(geo, 2, column)).double_click().perform()
    assert copied(browser) == number, "double click"
    actions = pointer(browser, *cell(geo, 2, column))
    actions.click().click().click().perform()
    assert copied(browser) == row + "\n", "triple click"


@pytest.mark.needs("pointer", "clipboard")
def check_menu_copy(at_listing):
    """A right click on a selection readies the browser's menu to copy:
    the input field under the pointer holds the selection's head, selected.
    The menu itself is the browser's and cannot be clicked here; its copy
    command, given by the page's script, copies all of the selection."""
    browser = at_listing(MEDIUM_LISTING)
    geo = geometry(browser)
    rows = shown_rows(browser)
    po.mouse_drag(browser, cell(geo, 1, 0), cell(geo, 12, 5))
    pointer(browser, *cell(geo, 5, 3)).context_click().perform()
    field = po.js(browser, "const k = page.field;"
                  "return [k.value.slice(k.selectionStart, k.selectionEnd), document.activeElement === k,"
                  " k.getBoundingClientRect().left]")
    expected = "\n".join(rows[1:12] + [rows[12][:5]])
    assert field[0] != "" and expected.startswith(field[0]), f"the field holds {field[0][:40]!r}"
    assert field[1] and abs(field[2] - cell(geo, 5, 3)[0]) < 2, f"the field is not under the pointer: {field}"
    browser.js("document.execCommand('copy')")
    length, digest, head = po.clipboard(browser)
    assert head == expected, f"the menu's copy: {head[:40]!r}..., {length} characters"
    browser.press("x", Keys.BACKSPACE)
    assert po.field(browser)[0] == "", "the field kept its stand-in"


@pytest.mark.needs("pointer", "clipboard")
def check_release_below_the_end(fresh):
    """A drag released below the last line of a fresh program's screen
    selects to its end, the prompt included."""
    browser = fresh
    geo = geometry(browser)
    rows = shown_rows(browser)
    po.mouse_drag(browser, cell(geo, 1, 0), (cell(geo, 3, 0)[0], geo["bottom"] - 10))
    assert rows[-1].endswith("(y/n) "), f"not the first prompt: {rows[-1]!r}"
    assert copied(browser) == "\n".join(rows[1:])[:-1], "released below the last line"


@pytest.mark.needs("pointer", "clipboard")
def check_shift_click_after_restart(at_listing):
    """A Shift-click after a restart selects from the start of the new
    screen: the press before the restart was of the old one."""
    browser = at_listing(MEDIUM_LISTING)
    geo = geometry(browser)
    pointer(browser, *cell(geo, 5, 10)).click().perform()
    browser.restart()
    rows = shown_rows(browser)
    pointer(browser, *cell(geo, 2, 4)).key_down(Keys.SHIFT).click().key_up(Keys.SHIFT).perform()
    got = copied(browser)
    expected = "\n".join(rows[:2] + [rows[2][:4]])
    assert got == expected, f"Shift-click after the restart: {len(got)} characters copied against {len(expected)}"


@pytest.mark.needs("clipboard")
def check_copy_all(at_listing, screen_of):
    """Ctrl-A and Ctrl-C copy all 589,824 lines of the long listing."""
    browser = at_listing(LONG_LISTING)
    browser.press((Keys.CONTROL, "a"))
    browser.press((Keys.CONTROL, "c"))
    expect_copy(browser, screen_of(LONG_LISTING), "all of the long listing")


def check_find(at_listing, screen_of):
    """Ctrl-F opens the find field; the matches of the whole listing are
    counted as the text is typed, Enter and Shift-Enter go from one to the
    next, each in sight; "nur Trefferzeilen" shows only their lines, which
    copy as they are shown; Escape closes the find and the console has
    the focus again."""
    browser = at_listing(LONG_LISTING)
    screen = screen_of(LONG_LISTING)
    text = "Cntr=,1000,"
    count = screen.count(text)

    def shown():
        state = po.find_bar(browser)
        return state["count"], state["current"]

    def bar():
        state = po.find_bar(browser)
        return state["focus"], state["hidden"]
    browser.press((Keys.CONTROL, Keys.HOME), (Keys.CONTROL, "f"))
    assert bar() == ("find_text", False), "Ctrl-F: no find field"
    browser.press(text)
    po.wait_count(browser)
    assert shown() == (f"1 von {count}", text), "the first match"
    browser.press(Keys.ENTER)
    assert shown() == (f"2 von {count}", text), "Enter: the next match"
    second = shown_rows(browser)
    browser.press((Keys.SHIFT, Keys.ENTER), (Keys.SHIFT, Keys.ENTER))
    assert shown() == (f"{count} von {count}", text), "Shift-Enter: the previous match"
    # The matches are nine lines in a row, all in sight: no step moves the view.
    assert shown_rows(browser) == second, "a step to a match in sight moved the view"
    browser.press((Keys.CONTROL, "g"))   # past the last: the first again
    assert shown()[0] == f"1 von {count}", "Ctrl-G: not the next match"
    browser.press(Keys.BACKSPACE)   # fewer letters, more matches
    po.wait_count(browser)
    assert shown()[0].endswith(f" von {screen.count(text[:-1])}")
    browser.press(",")

    po.click(browser, "find_filter")
    matching = [line for line in screen.split("\n") if text in line]
    assert shown_lines(browser)[:count] == matching, "nur Trefferzeilen: not the lines with a match"
    po.click(browser, "find_filter")   # off again: the switch stays as it is once closed
    po.click(browser, "find_text")
    browser.press(Keys.ESCAPE)
    state = po.find_bar(browser)
    assert (state["current"], state["focus"], state["hidden"]) == (None, "field", True), \
        "Escape: the find is not closed"
    assert len(shown_rows(browser)) > count, "after the find: not all lines"

    po.click(browser, "find_open")
    assert bar() == ("find_text", False), "Suchen: no find field"
    browser.press(Keys.ESCAPE, (Keys.CONTROL, Keys.SHIFT, "f"))
    assert bar() == ("find_text", False), "Ctrl-Shift-F: no find field"
    browser.press(Keys.ESCAPE)


@pytest.mark.needs("clipboard")
def check_filter_copies_as_shown(at_listing, screen_of, sizes):
    """With "nur Trefferzeilen" on, Ctrl-A and Ctrl-C copy the lines with a
    match and, below them, the program waiting, the end of its reply and
    its question (the page's dialogueLines() at most)."""
    browser = at_listing(LONG_LISTING)
    screen = screen_of(LONG_LISTING)
    text = "Cntr=,1000,"
    po.open_find(browser, text)
    po.wait_count(browser)
    po.click(browser, "find_filter")
    matching = [line for line in screen.split("\n") if text in line]
    assert shown_lines(browser)[:len(matching)] == matching, "nur Trefferzeilen: not the lines with a match"
    browser.press((Keys.CONTROL, "a"), (Keys.CONTROL, "c"))
    dialogue = screen.split("\n")[-sizes["dialogueLines"]:]
    expect_copy(browser, "".join(line + "\n" for line in matching) + "\n".join(dialogue),
                "the lines with a match and the dialogue")
    po.click(browser, "find_filter")   # off again: the switch stays as it is once closed


def check_find_over_restart(at_listing, screen_of, program_output):
    """A find left open with "nur Trefferzeilen" over a restart shows the
    lines with a match of the new run's output, and counts its matches."""
    browser = at_listing(MEDIUM_LISTING)
    text = "f_Toggle= 1000000,"
    browser.press((Keys.CONTROL, "f"), text)
    po.click(browser, "find_filter")
    old = [line for line in screen_of(MEDIUM_LISTING).split("\n") if text in line]
    assert shown_lines(browser)[:len(old)] == old, "nur Trefferzeilen: not the lines with a match"
    browser.restart()
    browser.type_input(OTHER_LISTING)
    po.wait_listing_ended(browser, len(program_output(OTHER_LISTING)) - 1)
    new = [line for line in screen_of(OTHER_LISTING).split("\n") if text in line]
    assert len(new) != len(old)
    rows = shown_lines(browser)
    assert rows[:len(new)] == new and text not in "".join(rows[len(new):]), \
        f"after the restart: {len(new)} lines with a match expected, shown {[row[:40] for row in rows[:len(new) + 1]]}"
    # No match is current in the new run's output: the count alone.
    count = po.wait_count(browser)
    assert count == f"{len(new)} Treffer", f"after the restart: {count!r}"
    browser.press((Keys.CONTROL, "g"))
    state = po.find_bar(browser)
    assert (state["count"], state["current"]) == (f"1 von {len(new)}", text), \
        "Ctrl-G after the restart: not the first match"
    po.click(browser, "find_filter")   # off again: the switch stays as it is once closed
    po.click(browser, "find_close")


@pytest.mark.needs("emulation", "touch")
def check_narrow_screen(new_browser, program_output, screen_of):
    """On a phone's 390 pixels lines wrap at the screen's width: nothing to
    scroll sideways, and each listed line whole on its rows. In a browser
    of its own, the listing ended."""
    browser = new_browser(390, 700)
    # A window is at least 500 pixels wide; the page is given 390.
    browser.viewport(390, 700)
    browser.type_input(MEDIUM_LISTING)
    po.wait_listing_ended(browser, len(program_output(MEDIUM_LISTING)) - 1)
    po.clean_screen(browser)
    screen = screen_of(MEDIUM_LISTING)
    wide = po.js(browser, "const s = page.screen;"
                 "return [s.scrollWidth, s.clientWidth, document.documentElement.scrollWidth,"
                 " document.documentElement.clientWidth]")
    assert wide[0] <= wide[1] and wide[2] <= wide[3], f"sideways scrolling: {wide}"
    geo = geometry(browser)
    columns = geo["columns"]
    rows = shown_rows(browser)
    assert max(len(row) for row in rows) <= columns, f"a row wider than {columns} columns"
    pairs = [a + b for a, b in zip(rows, rows[1:]) if a.startswith("f_Toggle") and len(a) == columns]
    assert pairs and all("\n" + pair + "\n" in screen for pair in pairs[:-1]), \
        f"listed lines not whole on two rows: {pairs[:2]}"
    # A tap with a finger, scrolled back or at the end, with the focus
    # elsewhere before, leaves the view where it is.
    for keys in ([Keys.PAGE_UP, Keys.PAGE_UP], [(Keys.CONTROL, Keys.END)]):
        browser.press(*keys)
        po.focus(browser, "save")
        before = view_state(browser)
        browser.tap(geo["left"] + 100, geo["top"] + 200)
        frame(browser)
        assert view_state(browser) == before, "a tap moved the view"
        assert po.focused(browser) == "field", "a tap left the console"
    # A typed line that fills its row puts the cursor on the next one.
    prompt = shown_rows(browser)[-1][:-1]   # less the cursor
    browser.press("x" * (columns - len(prompt) % columns))
    rows = shown_rows(browser)
    assert len(rows[-2]) == columns and rows[-2].endswith("x") and rows[-1] == " ", \
        f"the cursor of a full row: {rows[-2:]}"


@pytest.mark.needs("pointer", "clipboard")
def check_triple_click_on_last_line(fresh):
    """A triple click on the last line, the prompt that waits, selects that
    line to its end and not a byte past it: the marks and the copy are the
    line as shown, the cursor left out."""
    browser = fresh
    geo = geometry(browser)
    rows = shown_rows(browser)
    last = len(rows) - 1
    line = rows[last][:-1]   # less the cursor
    pointer(browser, *cell(geo, last, 3)).click().click().click().perform()
    marked = selected_text(browser)
    assert marked == line, f"a triple click on the last line marked {marked!r}, not {line!r}"
    assert copied(browser, (Keys.CONTROL, Keys.SHIFT, "c")) == line, "the copy of the last line"
    # The line taken ends at its end: a Shift-click after the next answer
    # selects from the click to there, the answer's echo left out.
    browser.js("timerrechner.input('n\\n')")
    browser.wait_for_prompt()
    pointer(browser, *cell(geo, 0, 0)).key_down(Keys.SHIFT).click().key_up(Keys.SHIFT).perform()
    text = copied(browser)
    assert text.endswith(line), f"a Shift-click after the triple click selected up to {text[-40:]!r}"


@pytest.mark.needs("pointer", "clipboard")
def check_copy_in_find_after_refused_copy(fresh):
    """A copy that the browser refuses (execCommand('copy') raising no copy
    event, as a browser may) leaves nothing behind: Ctrl-C in the find's
    field then copies the field's own text, not the console's selection."""
    browser = fresh
    browser.press((Keys.CONTROL, "a"))
    # The next execCommand is refused; the page then writes the selection
    # through navigator.clipboard, which lands later: counted, so that
    # the copy below comes after it and is not overwritten by it.
    po.js(browser, """const own = document.execCommand;
        window.refused = 0;
        document.execCommand = () => { document.execCommand = own; window.refused += 1; return false; };
        const write = navigator.clipboard.writeText.bind(navigator.clipboard);
        window.written = 0;
        navigator.clipboard.writeText = (text) => write(text).finally(() => { window.written += 1; });""")
    browser.press((Keys.CONTROL, "c"))
    assert browser.js("return window.refused") == 1, "Ctrl-C with a selection asked for no copy"
    browser.wait_for(lambda: browser.js("return window.written") == 1, 10,
                     "the refused copy's selection written to the clipboard")
    po.open_find(browser, "Trefferzeile")
    browser.press((Keys.CONTROL, "a"), (Keys.CONTROL, "c"))
    po.close_find(browser)
    pasted = po.clipboard(browser)[2]
    assert pasted == "Trefferzeile", f"Ctrl-C in the find's field copied {pasted[:60]!r}, not its text"
