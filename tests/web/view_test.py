#!/usr/bin/python3
"""The page's view in headless Chromium, used with real mouse and key
events: it holds still unless the user scrolls, pages without skipping a
line, scrolls by rows with the wheel, reaches every line with the thumb, holds
the program while the view is scrolled back in an endless listing (as
Scroll Lock does) and follows again at the end, selects and copies over
more than a screen (its marks ending where it ends, a drag held on the
last row scrolling on), finds, shows only the lines with a match (also
after a restart, of the new output), wraps lines on a narrow screen, and
draws a million lines in a scroll space every engine draws.

    view_test.py --engine ENGINE [--budget SECONDS] [--only WORD] PAGE PROGRAM [TRANSCRIPTS]

PROGRAM is the console program: what the view shows is its output with
the typed lines echoed after their prompts. The arguments are every page
test's (harness/page_checks.py). Every engine runs the checks that keys
alone drive (paging, finding, holding still); the rest need the mouse,
the clipboard or the emulation of a phone, and run where the engine has
them.
"""
import hashlib
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
from page import (ENDLESS_LISTING, LONG_LISTING, MEDIUM_LISTING, MILLION_LISTING, OTHER_LISTING, Browser, Keys,  # noqa: E402
                  difference)
from page_checks import needs, page_test_main  # noqa: E402

# The dialogue's lines shown below the matches at most (console/filter_lines.js).
DIALOGUE_LINES = 12
# The filter's mark of the lines it leaves out: a row of its own.
MARK = re.compile(r"… [1-9][0-9.]* Zeilen? ausgelassen …")

# The prompts after which the answers are typed, and so echoed, in order.
PROMPT_ENDS = ["(y/n)", "5000'000: ", "256...) ", "65536...): ", "(n = 1...): "]


_screens = {}
_on_screen = {}


def screen_of(program, typed):
    if typed not in _screens:
        _screens[typed] = _program_screen(program, typed)
    return _screens[typed]


def _program_screen(program, typed):
    """What the screen shows after `typed`, its input not ended: the
    program's output with each typed line echoed after its prompt."""
    output = subprocess.run([program], input=typed, stdout=subprocess.PIPE, check=False,
                            timeout=60).stdout.decode()
    screen = ""
    for prompt, answer in zip(PROMPT_ENDS, typed.decode().splitlines(keepends=True)):
        at = output.index(prompt) + len(prompt)
        screen += output[:at] + answer
        output = output[at:]
    # The page's input has not ended: no line end for the end of input.
    return screen + output.removesuffix("\n")


def restart(browser):
    _on_screen.pop(browser, None)
    browser.restart()


def run_listing(browser, typed):
    """The listing on the screen, at its end; one that is there already (a
    check before left it) is not run again."""
    if _on_screen.get(browser) == typed and browser.state() == "waiting":
        browser.press(Keys.ESCAPE, (Keys.CONTROL, Keys.END))
    else:
        restart(browser)
        browser.type_input(typed)
        browser.wait_for(lambda: browser.state() == "waiting" and browser.js(
            "return timerrechner.output().endsWith('(y/n)')"), 60, "the listing ends")
        _on_screen[browser] = typed
    frame(browser)


def frame(browser):
    """Waits for two frames: the view has drawn what came before."""
    browser.next_frame()


def shown_rows(browser):
    frame(browser)
    return browser.js("return document.getElementById('rows').textContent").split("\n")


def shown_lines(browser):
    """The rows in sight less the filter's marks of the lines it leaves out."""
    return [row for row in shown_rows(browser) if not MARK.fullmatch(row)]


def geometry(browser):
    """The rows' box, a character's width and a row's height, in CSS pixels."""
    return browser.js("""const rows = document.getElementById('rows');
        const box = rows.getBoundingClientRect();
        const probe = document.createElement('span');
        probe.textContent = 'M'.repeat(64);
        rows.appendChild(probe);
        const width = probe.getBoundingClientRect().width / 64;
        probe.remove();
        const style = getComputedStyle(rows);
        const screen = document.getElementById('screen');
        return {left: box.left + parseFloat(style.paddingLeft), top: box.top, char: width,
                row: parseFloat(style.lineHeight), rows: Math.floor(screen.clientHeight / parseFloat(style.lineHeight)),
                right: screen.getBoundingClientRect().left + screen.clientWidth,
                scrollbar: screen.getBoundingClientRect().right - 6,
                bottom: screen.getBoundingClientRect().bottom,
                columns: Math.floor((screen.clientWidth - parseFloat(style.paddingLeft) -
                                     parseFloat(style.paddingRight)) / width)}""")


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
    browser.js("const s = document.getElementById('screen');"
               "s.scrollTop = arguments[0] * (s.scrollHeight - s.clientHeight)", part)


def cell(geo, row, column):
    return geo["left"] + (column + 0.3) * geo["char"], geo["top"] + (row + 0.5) * geo["row"]


def clipboard(browser, keys=(Keys.CONTROL, "v")):
    """What Ctrl-V pastes into a field of the test's own: its length, the
    SHA-256 of its UTF-8 bytes, and its head (so much of it as is short)."""
    browser.js("""const field = document.createElement('textarea');
        field.id = 'paste-probe';
        field.addEventListener('paste', (event) => {
          const text = event.clipboardData.getData('text/plain');
          window.pasted = text;
          event.preventDefault();
        });
        document.body.appendChild(field);
        window.pasted = null;
        field.focus();""")
    browser.press(keys)
    browser.wait_for(lambda: browser.js("return window.pasted !== null"), 10, "the paste")
    result = browser.js_async("""const done = arguments[arguments.length - 1];
        const text = window.pasted;
        crypto.subtle.digest('SHA-256', new TextEncoder().encode(text)).then((digest) => {
          document.getElementById('paste-probe').remove();
          document.getElementById('keys').focus();
          done([text.length, Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join(''),
                text.slice(0, 65536)]);
        });""")
    return result


def copied(browser, copy_keys=(Keys.CONTROL, "c")):
    browser.press(copy_keys)
    length, digest, head = clipboard(browser)
    assert length == len(head), f"a short copy expected, got {length} characters"
    return head


def expect_copy(browser, expected, what):
    length, digest, head = clipboard(browser)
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
    return browser.js("const s = document.getElementById('screen');"
                      "return [document.getElementById('rows').textContent, s.scrollTop]")


@needs("pointer")
def check_view_holds_still(run):
    """A click into the view, keys that move no line, a change of focus and
    the save leave the view where it is, scrolled back or at the end."""
    browser = run.browser
    run_listing(browser, MEDIUM_LISTING)
    geo = geometry(browser)
    for scrolled_back in (True, False):
        if scrolled_back:
            browser.press(Keys.PAGE_UP, Keys.PAGE_UP, Keys.PAGE_UP)
        before = view_state(browser)
        browser.js("document.getElementById('save').focus({preventScroll: true})")
        pointer(browser, *cell(geo, geo["rows"] // 2, 10)).click().perform()
        browser.press(Keys.ARROW_UP, Keys.ARROW_LEFT, Keys.SHIFT, Keys.CONTROL)
        frame(browser)
        assert view_state(browser) == before, f"the view moved (scrolled back: {scrolled_back})"
        browser.click("save")
        browser.press(Keys.ARROW_UP)
        frame(browser)
        assert view_state(browser) == before, f"the view moved on saving (scrolled back: {scrolled_back})"
        assert browser.js("return document.activeElement.id") == "keys", "the console lost the focus"
        browser.press((Keys.CONTROL, Keys.END))
    for name in os.listdir(browser.downloads):
        os.remove(os.path.join(browser.downloads, name))


def check_paging(run):
    """PageDown shows the last row of the screen before at the top, at every
    length of output; PageUp goes back the same rows."""
    browser, program = run.browser, run.program
    for typed in (MEDIUM_LISTING, LONG_LISTING):
        run_listing(browser, typed)
        lines = screen_of(program, typed).split("\n")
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


@needs("pointer", "wheel")
def check_wheel_and_thumb(run):
    """In the long listing the wheel moves by rows, a few a notch, and the
    thumb reaches the first line, the last one and those between."""
    browser, program = run.browser, run.program
    run_listing(browser, LONG_LISTING)
    lines = screen_of(program, LONG_LISTING).split("\n")
    index = {line: n for n, line in enumerate(lines) if line.startswith("f_Toggle")}
    geo = geometry(browser)
    browser.press((Keys.CONTROL, Keys.HOME), Keys.PAGE_DOWN)
    first = index[shown_rows(browser)[0]]
    browser.wheel("rows", 0, 5 * int(geo["row"]))
    browser.wait_for(lambda: shown_rows(browser)[0] != lines[first], 5, "the wheel moves the view")
    assert shown_rows(browser)[0] == lines[first + 5], \
        f"the wheel, 5 rows' worth: at line {index.get(shown_rows(browser)[0])}, not {first + 5}"
    browser.wheel("rows", 0, -5 * int(geo["row"]))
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
    return browser.js("return [document.getElementById('rows').textContent.split('\\n')[0], timerrechner.state(),"
                      " timerrechner.droppedLines(), document.getElementById('dropped').textContent !== '']")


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
    browser.js_async("""const done = arguments[arguments.length - 1];
        requestAnimationFrame(() => setTimeout(() => { """ + script + """; done(null); }, 5));""")


PAGE_KEYS = """const keys = document.getElementById('keys');
    for (const key of arguments[0]) {
      keys.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true}));
    }"""
THUMB_TO_BOTTOM = "const s = document.getElementById('screen'); s.scrollTop = s.scrollHeight"


def check_holds_while_streaming(run):
    """A view scrolled back in an endless listing holds the program, as
    Scroll Lock does: its top line stays over seconds, and the state says
    so; End lets it go on; the view follows after PageUp and PageDown back
    to the end, and after the thumb dragged to the bottom (while the kept
    lines grow, and while held); Ctrl-C while held ends it with exit
    status 130. The keys that must come between two draws, and the thumb
    (which the driver does not drag), are the page's events from a
    script."""
    browser = run.browser
    restart(browser)
    # The listing fills the kept lines within a few draws: its last Enter,
    # a PageUp after the first draw, the thumb after the next.
    browser.type_input(ENDLESS_LISTING[:-1])
    dropped = browser.js_async("""const done = arguments[arguments.length - 1];
        const keys = document.getElementById('keys');
        const key = (name) => keys.dispatchEvent(new KeyboardEvent('keydown', {key: name, bubbles: true, cancelable: true}));
        key('Enter');
        requestAnimationFrame(() => {
          key('PageUp');
          requestAnimationFrame(() => setTimeout(() => {
            """ + THUMB_TO_BOTTOM + """;
            done(timerrechner.droppedLines());
          }, 5));
        });""")
    assert dropped == 0, "the kept lines were full already"
    goes_on(browser, "the thumb at the bottom while the lines grow")

    hold_back(browser)
    before = held_state(browser)
    assert before[3], "held, but the bar does not say how to go on"
    assert browser.js("return document.getElementById('state').textContent").startswith("Angehalten"), \
        "held, but the state does not say so"
    for second in range(3):
        time.sleep(1)
        assert held_state(browser) == before, f"held: after {second + 1} s {held_state(browser)} against {before}"
    browser.press(Keys.END)
    goes_on(browser, "End")

    after_a_draw(browser, "(() => { " + PAGE_KEYS.replace("arguments[0]", "['PageUp', 'PageDown']") + " })()")
    goes_on(browser, "PageUp, then PageDown back to the end")

    hold_back(browser)
    browser.js(THUMB_TO_BOTTOM)
    goes_on(browser, "the thumb at the bottom while held")

    hold_back(browser)
    browser.press((Keys.CONTROL, "c"))
    browser.wait_until_ended(5)
    assert browser.exit_status() == 130, f"Ctrl-C while held: exit status {browser.exit_status()}"


def scroll_space(browser):
    """The largest height or offset of any element in the page, and the
    scroll space's height."""
    return browser.js("""let largest = 0;
        for (const element of document.querySelectorAll('*')) {
          const box = element.getBoundingClientRect();
          largest = Math.max(largest, element.offsetTop || 0, element.offsetHeight || 0, element.scrollHeight || 0,
                             Math.abs(box.top + scrollY), Math.abs(box.bottom + scrollY));
        }
        return [largest, document.getElementById('screen').scrollHeight]""")


def drawn_in(browser, text):
    """Whether `text` of the rows is drawn inside the window, where a hit
    test at its place finds the rows."""
    return browser.js("""const rows = document.getElementById('rows');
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
    return browser.js_async("""const done = arguments[arguments.length - 1];
        const rows = document.getElementById('rows');
        const start = performance.now();
        const watch = new MutationObserver(() => { watch.disconnect(); done(performance.now() - start); });
        watch.observe(rows, {childList: true, subtree: true, characterData: true});
        """ + script)


def check_scroll_space(run):
    """A million lines: the scroll space stays under 4 million pixels, so
    that every engine draws it; at the end the last prompt is drawn in the
    window where a hit test finds it, and so is a line of the middle
    reached with the thumb (set by its scroll place: the driver does not
    drag the thumb), and PageDown from there moves by rows."""
    browser, program = run.browser, run.program
    run_listing(browser, MILLION_LISTING)
    assert browser.dropped_lines() == 0, "the million lines are not all kept"
    lines = screen_of(program, MILLION_LISTING).split("\n")
    geo = geometry(browser)
    largest, height = scroll_space(browser)
    assert largest <= 4000000, f"an element {largest} px high or far down"
    assert drawn_in(browser, "(y/n)"), "the last prompt is not drawn in the window"
    browser.press((Keys.CONTROL, Keys.HOME))
    frame(browser)
    end_ms = draw_ms(browser, "document.getElementById('keys').dispatchEvent("
                              "new KeyboardEvent('keydown', {key: 'End', ctrlKey: true, bubbles: true}))")
    middle_ms = draw_ms(browser, "const s = document.getElementById('screen');"
                                 "s.scrollTop = (s.scrollHeight - s.clientHeight) / 2;")
    shown = shown_rows(browser)
    last_top = len(lines) - geo["rows"]
    at = lines.index(shown[0], last_top // 2 - 50) if shown[0] in lines[last_top // 2 - 50:last_top // 2 + 50] else None
    assert at is not None and abs(at - last_top // 2) <= 2, \
        f"the thumb at the middle: the first row {shown[0][:50]!r} is line {at}, not {last_top // 2}"
    assert drawn_in(browser, shown[geo["rows"] // 2]), "the middle's rows are not drawn in the window"
    browser.press(Keys.PAGE_DOWN)
    assert shown_rows(browser)[0] == lines[at + geo["rows"] - 1], "PageDown from the middle: not a screen on"
    print(f"    {run.engine}: scroll space {height} px for {len(lines)} lines; drawn in {end_ms:.0f} ms at the "
          f"end, {middle_ms:.0f} ms at the middle", flush=True)


def check_fresh_marks(run):
    """A fresh page marks nothing selected; Ctrl-Home with nothing dropped
    says nothing of dropped lines."""
    browser = run.browser
    restart(browser)
    frame(browser)
    marks = browser.js("return Array.from(document.querySelectorAll('#rows .selected, #rows .match'),"
                       " (e) => e.className)")
    assert marks == [], f"a fresh page marks {marks}"
    run_listing(browser, MEDIUM_LISTING)
    browser.press((Keys.CONTROL, Keys.HOME))
    frame(browser)
    said = browser.js("return [timerrechner.droppedLines(), document.getElementById('dropped').textContent]")
    assert said == [0, ""], f"Ctrl-Home, nothing dropped: {said}"
    browser.press((Keys.CONTROL, Keys.END))


def mouse_drag(browser, start, end, release=True):
    """A drag with the mouse, real where the engine has one, else as the
    page's own mouse events."""
    if browser.can("pointer"):
        actions = move(pointer(browser, *start).click_and_hold(), *end)
        (actions.release() if release else actions).perform()
        return
    browser.js("""const [x0, y0, x1, y1, release] = arguments;
        const at = (x, y) => ({button: 0, buttons: 1, detail: 1, clientX: x, clientY: y, bubbles: true, cancelable: true});
        document.getElementById('screen').dispatchEvent(new MouseEvent('mousedown', at(x0, y0)));
        document.dispatchEvent(new MouseEvent('mousemove', at(x1, y1)));
        if (release) document.dispatchEvent(new MouseEvent('mouseup', at(x1, y1)));""",
               *start, *end, release)


def selected_text(browser):
    frame(browser)
    return browser.js("return Array.from(document.querySelectorAll('#rows .selected'),"
                      " (e) => e.classList.contains('line-end') ? '\\n' : e.textContent).join('')")


def check_selection_ends(run):
    """The marks of a selection end where it ends: the rest of its last
    row is not marked."""
    browser = run.browser
    run_listing(browser, MEDIUM_LISTING)
    geo = geometry(browser)
    browser.press(Keys.PAGE_UP)
    rows = shown_rows(browser)
    mouse_drag(browser, cell(geo, 1, 3), cell(geo, 2, 7))
    got = selected_text(browser)
    expected = rows[1][3:] + "\n" + rows[2][:7]
    assert got == expected, f"marked {got!r}, selected {expected!r}"
    browser.press((Keys.CONTROL, Keys.END))


@needs("pointer")
def check_release_after_last_row(run):
    """A drag released one row below the last drawn row selects to the
    end, and the page goes on."""
    browser = run.browser
    restart(browser)
    geo = geometry(browser)
    rows = shown_rows(browser)
    mouse_drag(browser, cell(geo, 1, 0), cell(geo, len(rows), 3))
    state = browser.state()
    assert state == "waiting", f"after the release the program is {state}"
    got = selected_text(browser)
    assert got == "\n".join(rows[1:])[:-1], f"released below the last row: marked {got!r}"


@needs("pointer")
def check_drag_held_on_last_row(run):
    """A drag held on the last row in sight scrolls the view on, and the
    selection grows with it."""
    browser = run.browser
    run_listing(browser, MEDIUM_LISTING)
    geo = geometry(browser)
    browser.press(Keys.PAGE_UP, Keys.PAGE_UP, Keys.PAGE_UP)
    rows = shown_rows(browser)
    edge = geo["top"] + geo["rows"] * geo["row"] - 1
    move(pointer(browser, *cell(geo, 2, 0)).click_and_hold(), cell(geo, 5, 0)[0], edge).pause(1).perform()
    # The rows and the marks at once: the view still moves on.
    held, grown = browser.js("""const rows = document.getElementById('rows');
        return [rows.textContent.split('\\n'), Array.from(rows.querySelectorAll('.selected'),
                (e) => e.classList.contains('line-end') ? '\\n' : e.textContent).join('')]""")
    pointer(browser, cell(geo, 5, 0)[0], edge).release().perform()
    assert held[0] not in rows[:2], f"held on the last row: the view moved only to {held[0][:40]!r}"
    # The press is above the rows in sight now: all of them are selected
    # to the pointer's, the last.
    lines = grown.split("\n")
    assert lines[:geo["rows"] - 1] == held[:geo["rows"] - 1] and len(lines) == geo["rows"], \
        f"held on the last row: {len(lines)} rows marked, from {lines[0][:40]!r}, the first in sight {held[0][:40]!r}"
    browser.press((Keys.CONTROL, Keys.END))


@needs("pointer", "clipboard")
def check_selection(run):
    """Press, drag and release right of a line's end; past the top edge,
    which scrolls on; Shift-click after paging; a double and a triple click.
    Ctrl-C copies what is selected, the lines as they are shown."""
    browser, program = run.browser, run.program
    run_listing(browser, MEDIUM_LISTING)
    screen = screen_of(program, MEDIUM_LISTING)
    geo = geometry(browser)
    browser.press(Keys.PAGE_UP, Keys.PAGE_UP)
    rows = shown_rows(browser)
    # From column 4 of row 2 to the right of row 5's end.
    move(pointer(browser, *cell(geo, 2, 4)).click_and_hold(),
         geo["right"] - 20, cell(geo, 5, 0)[1]).release().perform()
    assert shown_rows(browser) == rows, "the drag moved the view"
    browser.press(Keys.PAGE_UP, Keys.PAGE_DOWN)   # redrawn from elsewhere, the selection stays
    assert copied(browser, (Keys.CONTROL, Keys.SHIFT, "c")) == "\n".join([rows[2][4:]] + rows[3:6]), \
        "drag right of the line end"
    assert copied(browser) == "\n".join([rows[2][4:]] + rows[3:6]), "Ctrl-C after Ctrl-Shift-C"
    frame(browser)
    assert browser.js("return document.querySelectorAll('#rows .selected').length") == 0, \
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


@needs("pointer", "clipboard")
def check_menu_copy(run):
    """A right click on a selection readies the browser's menu to copy:
    the input field under the pointer holds the selection's head, selected.
    The menu itself is the browser's and cannot be clicked here; its copy
    command, given by the page's script, copies all of the selection."""
    browser = run.browser
    run_listing(browser, MEDIUM_LISTING)
    geo = geometry(browser)
    rows = shown_rows(browser)
    move(pointer(browser, *cell(geo, 1, 0)).click_and_hold(), *cell(geo, 12, 5)).release().perform()
    pointer(browser, *cell(geo, 5, 3)).context_click().perform()
    field = browser.js("const k = document.getElementById('keys');"
                       "return [k.value.slice(k.selectionStart, k.selectionEnd), document.activeElement.id,"
                       " k.getBoundingClientRect().left]")
    expected = "\n".join(rows[1:12] + [rows[12][:5]])
    assert field[0] != "" and expected.startswith(field[0]), f"the field holds {field[0][:40]!r}"
    assert field[1] == "keys" and abs(field[2] - cell(geo, 5, 3)[0]) < 2, f"the field is not under the pointer: {field}"
    browser.js("document.execCommand('copy')")
    length, digest, head = clipboard(browser)
    assert head == expected, f"the menu's copy: {head[:40]!r}..., {length} characters"
    browser.press("x", Keys.BACKSPACE)
    assert browser.js("return document.getElementById('keys').value") == "", "the field kept its stand-in"


@needs("pointer", "clipboard")
def check_release_below_the_end(run):
    """A drag released below the last line selects to the end of the
    screen, the prompt included."""
    browser = run.browser
    restart(browser)
    geo = geometry(browser)
    rows = shown_rows(browser)
    move(pointer(browser, *cell(geo, 1, 0)).click_and_hold(), cell(geo, 3, 0)[0],
         geo["bottom"] - 10).release().perform()
    assert rows[-1].endswith("(y/n) "), f"not the first prompt: {rows[-1]!r}"
    assert copied(browser) == "\n".join(rows[1:])[:-1], "released below the last line"


@needs("pointer", "clipboard")
def check_shift_click_after_restart(run):
    """A Shift-click after a restart selects from the start of the new
    screen: the press before the restart was of the old one."""
    browser = run.browser
    run_listing(browser, MEDIUM_LISTING)
    geo = geometry(browser)
    pointer(browser, *cell(geo, 5, 10)).click().perform()
    restart(browser)
    rows = shown_rows(browser)
    pointer(browser, *cell(geo, 2, 4)).key_down(Keys.SHIFT).click().key_up(Keys.SHIFT).perform()
    got = copied(browser)
    expected = "\n".join(rows[:2] + [rows[2][:4]])
    assert got == expected, f"Shift-click after the restart: {len(got)} characters copied against {len(expected)}"


@needs("clipboard")
def check_copy_all(run):
    """Ctrl-A and Ctrl-C copy all 589,824 lines of the long listing."""
    browser, program = run.browser, run.program
    run_listing(browser, LONG_LISTING)
    browser.press((Keys.CONTROL, "a"))
    browser.press((Keys.CONTROL, "c"))
    expect_copy(browser, screen_of(program, LONG_LISTING), "all of the long listing")


def find_state(browser):
    frame(browser)
    return browser.js("""return [document.getElementById('find-count').textContent,
        Array.from(document.querySelectorAll('#rows .current'), (e) => e.textContent),
        document.activeElement.id, document.getElementById('find').hidden]""")


def wait_counted(browser, seconds=10):
    """Until the find has counted every kept line: a slow engine counts
    over several frames, and says "+" or "sucht" meanwhile."""
    def counted():
        count = find_state(browser)[0]
        return not count.endswith("+") and not count.startswith("sucht")
    browser.wait_for(counted, seconds, "the find's count of all kept lines")


def check_find(run):
    """Ctrl-F opens the find field; the matches of the whole listing are
    counted as the text is typed, Enter and Shift-Enter go from one to the
    next, each in sight; "nur Trefferzeilen" shows only their lines, which
    copy as they are shown; Escape closes the find and the console has
    the focus again."""
    browser, program = run.browser, run.program
    run_listing(browser, LONG_LISTING)
    screen = screen_of(program, LONG_LISTING)
    text = "Cntr=,1000,"
    count = screen.count(text)
    browser.press((Keys.CONTROL, Keys.HOME), (Keys.CONTROL, "f"))
    assert find_state(browser)[2:] == ["find-text", False], "Ctrl-F: no find field"
    browser.press(text)
    wait_counted(browser)
    assert find_state(browser)[:2] == [f"1 von {count}", [text]], "the first match"
    browser.press(Keys.ENTER)
    assert find_state(browser)[:2] == [f"2 von {count}", [text]], "Enter: the next match"
    second = shown_rows(browser)
    browser.press((Keys.SHIFT, Keys.ENTER), (Keys.SHIFT, Keys.ENTER))
    assert find_state(browser)[:2] == [f"{count} von {count}", [text]], "Shift-Enter: the previous match"
    # The matches are nine lines in a row, all in sight: no step moves the view.
    assert shown_rows(browser) == second, "a step to a match in sight moved the view"
    browser.press((Keys.CONTROL, "g"))   # past the last: the first again
    assert find_state(browser)[0] == f"1 von {count}", "Ctrl-G: not the next match"
    browser.press(Keys.BACKSPACE)   # fewer letters, more matches
    wait_counted(browser)
    assert find_state(browser)[0].endswith(f" von {screen.count(text[:-1])}")
    browser.press(",")

    browser.click("find-filter")
    matching = [line for line in screen.split("\n") if text in line]
    assert shown_lines(browser)[:count] == matching, "nur Trefferzeilen: not the lines with a match"
    if browser.can("clipboard"):
        # Below them, the program waiting, the end of its reply and its question.
        browser.press((Keys.CONTROL, "a"), (Keys.CONTROL, "c"))
        expect_copy(browser, "".join(line + "\n" for line in matching) + "\n".join(screen.split("\n")[-DIALOGUE_LINES:]),
                    "the lines with a match and the dialogue")
    browser.click("find-filter")   # off again: the switch stays as it is once closed
    browser.click("find-text")
    browser.press(Keys.ESCAPE)
    assert find_state(browser)[1:] == [[], "keys", True], "Escape: the find is not closed"
    assert len(shown_rows(browser)) > count, "after the find: not all lines"

    browser.click("find-open")
    assert find_state(browser)[2:] == ["find-text", False], "Suchen: no find field"
    browser.press(Keys.ESCAPE, (Keys.CONTROL, Keys.SHIFT, "f"))
    assert find_state(browser)[2:] == ["find-text", False], "Ctrl-Shift-F: no find field"
    browser.press(Keys.ESCAPE)


def check_find_over_restart(run):
    """A find left open with "nur Trefferzeilen" over a restart shows the
    lines with a match of the new run's output, and counts its matches."""
    browser, program = run.browser, run.program
    run_listing(browser, MEDIUM_LISTING)
    text = "f_Toggle= 1000000,"
    browser.press((Keys.CONTROL, "f"), text)
    browser.click("find-filter")
    old = [line for line in screen_of(program, MEDIUM_LISTING).split("\n") if text in line]
    assert shown_lines(browser)[:len(old)] == old, "nur Trefferzeilen: not the lines with a match"
    restart(browser)
    browser.type_input(OTHER_LISTING)
    browser.wait_for(lambda: browser.state() == "waiting" and browser.js(
        "return timerrechner.output().endsWith('(y/n)')"), 60, "the other listing ends")
    _on_screen[browser] = OTHER_LISTING
    new = [line for line in screen_of(program, OTHER_LISTING).split("\n") if text in line]
    assert len(new) != len(old)
    rows = shown_lines(browser)
    assert rows[:len(new)] == new and text not in "".join(rows[len(new):]), \
        f"after the restart: {len(new)} lines with a match expected, shown {[row[:40] for row in rows[:len(new) + 1]]}"
    # No match is current in the new run's output: the count alone.
    assert find_state(browser)[0] == f"{len(new)} Treffer", f"after the restart: {find_state(browser)[0]!r}"
    browser.press((Keys.CONTROL, "g"))
    assert find_state(browser)[:2] == [f"1 von {len(new)}", [text]], "Ctrl-G after the restart: not the first match"
    browser.click("find-close")


@needs("emulation", "touch")
def check_narrow_screen(run):
    """On a phone's 390 pixels lines wrap at the screen's width: nothing to
    scroll sideways, and each listed line whole on its rows."""
    program = run.program
    browser = Browser(run.page, width=390, height=700, engine=run.engine)
    try:
        # A window is at least 500 pixels wide; the page is given 390.
        browser.viewport(390, 700)
        run_listing(browser, MEDIUM_LISTING)
        screen = screen_of(program, MEDIUM_LISTING)
        wide = browser.js("const s = document.getElementById('screen');"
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
            browser.js("document.getElementById('save').focus({preventScroll: true})")
            before = view_state(browser)
            browser.tap(geo["left"] + 100, geo["top"] + 200)
            frame(browser)
            assert view_state(browser) == before, "a tap moved the view"
            assert browser.js("return document.activeElement.id") == "keys", "a tap left the console"
        # A typed line that fills its row puts the cursor on the next one.
        prompt = shown_rows(browser)[-1][:-1]   # less the cursor
        browser.press("x" * (columns - len(prompt) % columns))
        rows = shown_rows(browser)
        assert len(rows[-2]) == columns and rows[-2].endswith("x") and rows[-1] == " ", \
            f"the cursor of a full row: {rows[-2:]}"
        browser.press((Keys.CONTROL, "u"))
    finally:
        browser.close()


# In this order the long listing runs once for the checks that use it.
CHECKS = [
    check_view_holds_still,
    check_selection,
    check_menu_copy,
    check_paging,
    check_wheel_and_thumb,
    check_copy_all,
    check_find,
    check_release_below_the_end,
    check_shift_click_after_restart,
    check_find_over_restart,
    check_holds_while_streaming,
    check_narrow_screen,
    check_fresh_marks,
    check_selection_ends,
    check_release_after_last_row,
    check_drag_held_on_last_row,
    check_scroll_space,
]


def main():
    page_test_main(__doc__.split("\n\n")[0], CHECKS, "view", width=1366, height=768, check_seconds=60)


if __name__ == "__main__":
    main()
