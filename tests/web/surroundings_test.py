"""The page around the console: what a screen reader is told, the keys that leave
the console, the phone, the colours, printing and the name of a save,
each with real mouse and key events, in an engine that emulates a phone,
colour schemes, forced colours and print and tells its accessibility
tree (Chromium's).

    python3 -m pytest surroundings_test.py --engine ENGINE --page PAGE --program PROGRAM

PAGE is the built timerrechner.html, PROGRAM the console program, whose
output tells how many lines a listing has and what its questions are.
The options are every page test's (conftest.py). Each check starts from
a fresh program (the fixture `fresh`), a phone's screen or a width of
its own.
"""
import datetime
import json
import os
import re

import pytest

import page_objects as po
from page import ENDLESS_LISTING, LISTING, WORKED_EXAMPLE, Keys, downloaded_file
from page_objects import heard

WINDOW = (1366, 768)
PHONE = (390, 844)
MIN_CONTRAST = 4.5
MIN_TOUCH_PX = 44
# A check that takes longer hangs.
pytestmark = pytest.mark.timeout(30)


def longest_notice(sizes):
    """The notice of dropped lines at its longest."""
    return f"1.234.567.890 ältere Zeilen verworfen, behalten: die letzten {sizes['keepBytes'] >> 20} MiB."


def notice_view_dropped(sizes):
    """... while the view holds the program, and with the view's lines
    dropped as well: all the notice says at once."""
    return ("Das Programm wartet: Ende setzt fort, Strg-C bricht ab. " + longest_notice(sizes) +
            " Die Ansicht zeigt die älteste behaltene Zeile.")


@pytest.fixture
def prompts(program_output):
    """The first question and the rate's, as the program writes them."""
    return po.prompt(program_output).lstrip(), po.prompt(program_output, b"n\n").lstrip()


# The state at its longest, and the others of a program that ended.
LONG_STATES = ["Abgebrochen mit Strg-C, Exit-Status 130", "Angehalten: Ansicht zurückgescrollt",
               "Fehler: das Programm läuft nicht",
               "Programm beendet, Exit-Status 0", "Wartet auf Eingabe", "Läuft"]
HINT = "Esc, dann Tab: verlässt die Konsole"
# What the whole test needs of the engine.
NEEDS = ("emulation", "accessibility", "print", "pointer", "downloads")


def restart(browser):
    browser.restart()
    po.clean_screen(browser)


def ax_nodes(browser):
    """The accessibility tree: role, name and live setting of each node."""
    return browser.accessibility_tree()


def active_id(browser):
    """The element focused: a part's name, a button's id."""
    return po.focused(browser)


# ---------------------------------------------------------------- screen readers

def check_roles_and_names(fresh, prompts):
    """The output is a polite log, the state a status, the input field is
    named by the prompt that waits, and the end button says that it ends
    the program."""
    browser = fresh
    first_prompt, rate_prompt = prompts
    nodes = ax_nodes(browser)
    logs = [n for n in nodes if n[0] == "log"]
    assert len(logs) == 1 and logs[0][2] == "polite", f"log regions: {logs}"
    statuses = [n for n in nodes if n[0] == "status"]
    assert len(statuses) == 1, f"status regions: {statuses}"
    assert browser.js("return document.querySelector('[role=status]').textContent") == "Wartet auf Eingabe"
    fields = [n[1] for n in nodes if n[0] == "textbox"]
    assert fields == [first_prompt], f"the input field is named {fields}"
    browser.press("n", Keys.ENTER)
    browser.wait_for(lambda: browser.state() == "waiting", 5, "the next prompt")
    fields = [n[1] for n in ax_nodes(browser) if n[0] == "textbox"]
    assert fields == [rate_prompt], f"at the second prompt the input field is named {fields}"
    buttons = [n[1] for n in ax_nodes(browser) if n[0] == "button"]
    ends = [b for b in buttons if "Eingabe" in b and "Programm" in b and "beenden" in b]
    assert ends, f"no button says it ends the input and the program: {buttons}"


def check_log_hears_output(fresh, program_output, prompts):
    """Short output is said as it is, prompt included; a long listing is
    said as its count of lines and the prompt after it."""
    browser = fresh
    first_prompt = prompts[0]
    po.wait_heard(browser, 1, 10, "the banner is said")
    assert heard(browser)[-1].rstrip().endswith(first_prompt), f"said: {heard(browser)[-1]!r}"
    browser.type_input(WORKED_EXAMPLE)
    po.wait_heard(browser, 6, 10, "each prompt is said")
    last = heard(browser)[-1]
    assert last.startswith("Postscaler =1\nf_Toggle=,100, Presc.=,1, Cntr= 1, Cntr_preset= 3, Postsc.= 1\n"), \
        f"the worked example's lines are not said as they are: {last[:200]!r}"
    assert last.rstrip().endswith(first_prompt), f"the prompt after them is not said: {last[-80:]!r}"

    restart(browser)
    browser.type_input(LISTING)
    po.wait_heard(browser, 6, 20, "the listing is said")
    expected = program_output(LISTING)
    # From the last read before the listing to the prompt after it, which
    # the end of input follows with one line end of its own.
    since = expected[len(program_output(LISTING[:LISTING.rindex(b"\n", 0, -1) + 1])) - 1:-1]
    count = since.count(b"\n")
    summary = f"{count:,}".replace(",", ".") + f" Zeilen ausgegeben\n{first_prompt}"
    assert heard(browser)[-1] == summary, f"said {heard(browser)[-1][:200]!r}, not {summary!r}"


def check_reader_gets_typed_line(fresh):
    """A screen reader gets the line being typed: the input field's value
    in the accessibility tree, and its description says how to leave the
    console (the console's tooltip says it too). A right click's stand-in
    in the field gives the line back at the next key."""
    browser = fresh
    browser.press("n", Keys.ENTER)
    browser.wait_for_prompt()
    browser.press("5000")
    fields = [n[3:5] for n in ax_nodes(browser) if n[0] == "textbox"]
    assert fields == [("5000", HINT)], f"the input field's value and description: {fields}"
    title = po.js(browser, "return page.screen.title")
    assert title == HINT, f"the console's tooltip: {title!r}"
    drag_select(browser)
    box = po.js(browser, "return page.screen.getBoundingClientRect().toJSON()")
    browser.pointer(box["left"] + 60, box["top"] + 10).context_click().perform()
    held = po.field(browser)[0]
    assert held not in ("", "5000"), f"the right click's stand-in: the field holds {held!r}"
    browser.press("0")
    fields = [n[3] for n in ax_nodes(browser) if n[0] == "textbox"]
    assert fields == ["50000"], f"after the stand-in and a key the input field's value is {fields}"


# ---------------------------------------------------------------- keyboard and focus

def cursor_style(browser):
    return po.js(browser, "const style = getComputedStyle(page.rows.querySelector('.cursor'));"
                 "return [style.backgroundColor, style.boxShadow]")


def check_keyboard_leaves_console(fresh, prompts):
    """Tab types a tab; Escape and then Tab take the focus to the first
    button, Escape and Shift-Tab to the last, and Tab goes on from there;
    a key between Escape and Tab keeps the console. The cursor is solid
    with the focus and hollow without."""
    browser = fresh
    assert active_id(browser) == "field", f"the focus is on {active_id(browser)!r}"
    solid = cursor_style(browser)
    browser.press("1", Keys.TAB, "2")
    assert active_id(browser) == "field", f"Tab took the focus to {active_id(browser)!r}"
    browser.press(Keys.ESCAPE, "3", Keys.TAB)
    assert active_id(browser) == "field", "Escape, a key, then Tab left the console"
    browser.next_frame()
    typed = po.shown_text(browser)
    # A tab is shown as the blanks to the next tab stop.
    assert re.search(re.escape(prompts[0]) + r"1 +23 + $", typed), f"typed line: {typed[-60:]!r}"

    browser.press(Keys.ESCAPE, Keys.TAB)
    buttons = [name for name, _ in po.shown_buttons(browser)]
    assert active_id(browser) == buttons[0], f"Escape Tab went to {active_id(browser)!r}, not {buttons[0]!r}"
    browser.next_frame()
    hollow = cursor_style(browser)
    assert solid[0] not in ("rgba(0, 0, 0, 0)", "transparent") and solid[1] == "none", \
        f"the cursor with the focus: {solid}"
    assert hollow[0] == "rgba(0, 0, 0, 0)" and "inset" in hollow[1], f"the cursor without the focus: {hollow}"
    browser.press(Keys.TAB)
    assert active_id(browser) == buttons[1], f"Tab from the first button went to {active_id(browser)!r}"
    # Back to the console: a click into it.
    po.click(browser, "screen")
    assert active_id(browser) == "field", f"a click into the console left the focus on {active_id(browser)!r}"
    browser.press(Keys.ESCAPE, (Keys.SHIFT, Keys.TAB))
    assert active_id(browser) == buttons[-1], f"Escape Shift-Tab went to {active_id(browser)!r}"
    browser.press(Keys.TAB)
    assert active_id(browser) == "field", f"Tab from the last button went to {active_id(browser)!r}"


# ---------------------------------------------------------------- the phone

def bar_rows(browser, before=""):
    """The rows of the bar's visible parts, the heights of its buttons, and
    how wide the page is; `before` is a script run first."""
    return po.js(browser, before + """
        const parts = Array.from(document.querySelector('header').children).flatMap(
            (e) => e === page.buttons ? Array.from(e.children) : [e]);
        const tops = [];
        const heights = [];
        for (const part of parts) {
            const box = part.getBoundingClientRect();
            // Not in sight, or only to a screen reader (a title of 1 px).
            if (box.width <= 1 || box.height <= 1) continue;
            const middle = box.top + box.height / 2;
            if (!tops.some((t) => Math.abs(t - middle) < 12)) tops.push(middle);
            if (part.tagName === 'BUTTON') heights.push(box.height);
        }
        return [tops.length, heights, document.documentElement.scrollWidth];""")


def check_phone(browser, sizes):
    """At 390 px on a touch screen: the bar takes two rows, while
    running, waiting and ended, the notice of dropped lines or not; the
    buttons, and the search's, are at least 44 px tall; the page does not
    scroll sideways; an on-screen keyboard that takes half the screen
    leaves the line being typed in sight. From a fresh program on the
    phone."""
    browser.emulate(phone=PHONE)
    try:
        restart(browser)
        problems = []
        for when in ("waiting", "running", "ended"):
            if when == "running":
                browser.type_input(ENDLESS_LISTING)
                browser.wait_for(lambda: browser.state() == "running", 5, "the listing runs")
            if when == "ended":
                browser.js("timerrechner.interrupt()")
            rows, heights, width = bar_rows(browser)
            # The notice of dropped lines, once the listing has dropped some,
            # shares the row kept for it with the state.
            if rows > 2 or min(heights) < MIN_TOUCH_PX or width > PHONE[0]:
                problems.append(f"{when}: {rows} rows, buttons {heights} px tall, {width} px wide")
        # The notice, set where the view sets it, measured before the next
        # frame: in the row of the state, below the buttons.
        rows, _, width = bar_rows(browser, "page.dropped.textContent = " + json.dumps(longest_notice(sizes)) + ";")
        if rows > 2 or width > PHONE[0]:
            problems.append(f"with the notice: {rows} rows, {width} px wide")
        restart(browser)
        po.click(browser, "find_open")
        heights = po.js(browser, "return [page.find_text].concat(Array.from(page.find.querySelectorAll('button, label')))"
                        ".map((e) => Math.round(e.getBoundingClientRect().height))")
        if len(heights) < 5 or min(heights) < MIN_TOUCH_PX:
            problems.append(f"the search's fields and buttons are {heights} px tall")
        browser.press(Keys.ESCAPE)
        assert problems == [], "; ".join(problems)

        restart(browser)
        browser.type_input(WORKED_EXAMPLE + b"12")
        browser.wait_for(lambda: browser.state() == "waiting", 5, "the next prompt")
        browser.viewport(PHONE[0], PHONE[1] // 2, True)
        browser.next_frame()
        browser.next_frame()
        cursor, header, height = po.js(browser, """
            const cursor = page.rows.querySelector('.cursor');
            return [cursor && cursor.getBoundingClientRect().toJSON(),
                    document.querySelector('header').getBoundingClientRect().bottom,
                    (window.visualViewport || window).height || innerHeight]""")
        assert cursor is not None, "with the keyboard up the view does not show the line being typed"
        assert cursor["top"] >= header and cursor["bottom"] <= height, \
            f"with the keyboard up the cursor is at {cursor['top']:.0f}-{cursor['bottom']:.0f} px, " \
            f"the view {header:.0f}-{height:.0f} px"
    finally:
        browser.emulate()


def check_bar_rows_by_width(browser):
    """Wide, the bar is one row; at widths between a phone's and a wide
    screen's, two, and nothing scrolls sideways. A fresh program at each
    width."""
    problems = []
    try:
        for width, most in ((1366, 1), (1100, 2), (800, 2), (600, 2)):
            browser.viewport(width, 700, False)
            restart(browser)
            rows, _, page_width = bar_rows(browser)
            if rows > most or page_width > width:
                problems.append(f"at {width} px: {rows} rows, {page_width} px wide")
    finally:
        browser.emulate()
    assert problems == [], "; ".join(problems)


NOTICES_CUT = """
    const [notice, states] = arguments;
    const stateText = page.state;
    const dropped = page.dropped;
    // The state and the notice share the row kept for them.
    const row = page.status_line;
    const screenTop = page.screen.getBoundingClientRect().top;
    const cut = (e) => e.scrollWidth > e.clientWidth || e.scrollHeight > e.clientHeight ?
        `${e.scrollWidth}x${e.scrollHeight} px in ${e.clientWidth}x${e.clientHeight}` : null;
    const places = () => Array.from(document.querySelectorAll('header button'))
        .filter((b) => b.offsetParent !== null)
        .map((b) => { const r = b.getBoundingClientRect(); return Math.round(r.left) + ',' + Math.round(r.top); })
        .join(' ');
    const problems = [];
    let first = null;
    for (const text of states) {
        stateText.textContent = text;
        if (cut(stateText) || cut(row)) {
            problems.push(`the state ${JSON.stringify(text)} cut off: ${cut(stateText) || cut(row)}`);
        }
        if (first === null) first = places();
        else if (places() !== first) problems.push(`the buttons moved with the state ${JSON.stringify(text)}`);
    }
    for (const text of states) {
        stateText.textContent = text;
        // Only a held program is told how to go on.
        dropped.textContent = text.startsWith('Angehalten') ? notice : notice.slice(notice.indexOf('. ') + 2);
        if (cut(dropped) || cut(row)) problems.push(`the notice cut off: ${cut(dropped) || cut(row)}`);
    }
    if (page.screen.getBoundingClientRect().top !== screenTop) problems.push('the console moved with the notice');
    if (places() !== first) problems.push('the buttons moved with the notice');
    if (document.documentElement.scrollWidth > innerWidth) problems.push('the page scrolls sideways');
    return problems;"""


def check_notices_whole(browser, sizes):
    """At every width, from a wide screen's to a phone's, the notice at its
    longest (held, lines dropped, the view's too) with each state of the
    bar is shown whole in the row kept for them, wrapped where it must
    be, and none of them moves a button or the console. A fresh program
    at each width."""
    problems = []
    try:
        for width in (1366, 1301, 1280, 1221, 1000, 700, 683, 480, PHONE[0], 360):
            if width <= PHONE[0]:
                browser.emulate(phone=(width, PHONE[1]))
            else:
                browser.viewport(width, 800, False)
            restart(browser)
            problems += [f"at {width} px: {p}"
                         for p in po.js(browser, NOTICES_CUT, notice_view_dropped(sizes), LONG_STATES)]
    finally:
        browser.emulate()
        restart(browser)
    assert problems == [], "; ".join(problems)


# ---------------------------------------------------------------- looks

def drag_select(browser):
    """A drag with the mouse over the upper half of the view."""
    box = po.js(browser, "return page.screen.getBoundingClientRect().toJSON()")
    start = (box["left"] + 30, box["top"] + 10)
    po.mouse_drag(browser, start, (start[0] + 200, start[1] + int(box["height"] // 2)))
    browser.wait_for(lambda: po.js(browser, "return page.rows.querySelector('.selected') !== null"),
                     5, "the selection is drawn")


CONTRASTS = """
    function rgb(colour) {
        const m = colour.match(/rgba?\\(([\\d.]+), ([\\d.]+), ([\\d.]+)(?:, ([\\d.]+))?\\)/);
        return m ? [+m[1], +m[2], +m[3], m[4] === undefined ? 1 : +m[4]] : null;
    }
    function luminance(c) {
        const [r, g, b] = c.slice(0, 3).map((v) => {
            v /= 255;
            return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    }
    // The ground an element is drawn on: the first ancestor with a colour.
    function ground(element) {
        for (let e = element; e; e = e.parentElement) {
            const c = rgb(getComputedStyle(e).backgroundColor);
            if (c && c[3] > 0) return c;
        }
        return [255, 255, 255, 1];
    }
    function ratio(a, b) {
        const [l1, l2] = [luminance(a), luminance(b)].sort((x, y) => y - x);
        return (l1 + 0.05) / (l2 + 0.05);
    }
    page.dropped.textContent = 'Ältere Ausgabe verworfen';
    const measured = {};
    for (const selector of arguments[0]) {
        const element = document.querySelector(selector);
        if (!element || element.offsetParent === null) continue;
        measured[selector] = ratio(rgb(getComputedStyle(element).color), ground(element));
    }
    measured['ground'] = luminance(ground(page.rows));
    // A button as the browser draws it by itself, beside one of the page's.
    const plain = document.createElement('button');
    plain.style.all = 'revert';
    document.querySelector('header').appendChild(plain);
    const [own, browsers] = [page.save, plain].map((b) => {
        const style = getComputedStyle(b);
        return [style.backgroundColor, style.borderTopColor, style.fontSize].join(' ');
    });
    plain.remove();
    measured['button'] = [luminance(ground(page.save)), own, browsers];
    return measured;"""


# Every text the page shows: the bar, the search, and in the view the
# lines, the cursor, a match, the current match and the selection.
S = po.selector
TEXTS = [S("rows"), "h1", S("state"), S("dropped"), S("end"), S("interrupt"), S("save"), S("find_open"),
         S("find_text"), S("find_count"), S("find", " label"), S("find_next"), S("rows", " .cursor"),
         S("rows", " .match:not(.current):not(.selected)"), S("rows", " .match.current:not(.selected)"),
         S("rows", " .selected")]


def check_colour_schemes(fresh):
    """Dark and light as the system asks, every text at least 4.5:1 on its
    ground, the buttons of the scheme's colours and not the browser's."""
    browser = fresh
    browser.type_input(WORKED_EXAMPLE)
    po.wait_heard(browser, 6, 10, "the listing")
    problems = []
    seen = set()

    def measure(what):
        for scheme in ("dark", "light"):
            browser.emulate(scheme)
            measured = po.js(browser, CONTRASTS, TEXTS)
            ground = measured.pop("ground")
            button, own, browsers = measured.pop("button")
            seen.update(measured)
            low = {k: round(v, 2) for k, v in measured.items() if v < MIN_CONTRAST}
            if low:
                problems.append(f"{scheme}, {what}: contrast below {MIN_CONTRAST}: {low}")
            if (ground < 0.1) != (scheme == "dark") or (button < 0.2) != (scheme == "dark"):
                problems.append(f"{scheme}: the ground's luminance is {ground:.2f}, a button's {button:.2f}")
            if any(a == b for a, b in zip(own.split(" "), browsers.split(" "))):
                problems.append(f"{scheme}: a button is drawn as the browser's own: {own} against {browsers}")
        browser.emulate()

    try:
        browser.press((Keys.CONTROL, "f"), "25")
        browser.wait_for(lambda: po.js(browser, "return page.rows.querySelector('.match.current') !== null"),
                         5, "the matches are marked")
        measure("searching")
        browser.press(Keys.ESCAPE, (Keys.CONTROL, Keys.END))
        drag_select(browser)
        measure("with a selection")
    finally:
        browser.emulate()
    missing = sorted(set(TEXTS) - seen)
    assert problems == [] and missing == [], "; ".join(problems) + f"; not in sight: {missing}"


def check_failure_colours(browser):
    """A program stopped by a fault (the trap page beside the page): the
    state says so in a colour of its own, at 4.5:1 in both schemes."""
    page = browser.url
    browser.open(os.path.join(os.path.dirname(page), "timerrechner-trap.html"))
    problems = []
    try:
        colours = {}
        for scheme in ("dark", "light"):
            browser.emulate(scheme)
            colours[scheme] = po.js(browser, "return getComputedStyle(page.state).color")
        browser.press("n", Keys.ENTER)
        browser.wait_for(lambda: browser.state() == "failed", 10, "the program traps")
        for scheme in ("dark", "light"):
            browser.emulate(scheme)
            measured = po.js(browser, CONTRASTS, [S("state")])
            colour = po.js(browser, "return getComputedStyle(page.state).color")
            if measured.get(S("state"), 0) < MIN_CONTRAST or colour == colours[scheme]:
                problems.append(f"{scheme}: the failed state in {colour} (running: {colours[scheme]}), "
                                f"contrast {measured.get(S('state'), 0):.2f}")
    finally:
        browser.emulate()
        browser.open(page)
    assert problems == [], "; ".join(problems)


button_places = po.shown_buttons


def check_bar_holds_still(fresh):
    """The buttons keep their places while the state changes, also when
    its text is the longest it gets."""
    browser = fresh
    waiting = button_places(browser)
    browser.type_input(ENDLESS_LISTING)
    browser.wait_for(lambda: browser.state() == "running", 5, "the listing runs")
    browser.next_frame()
    running = button_places(browser)
    longest = button_places(browser, "page.state.textContent = 'Abgebrochen mit Strg-C, Exit-Status 130';")
    browser.press((Keys.CONTROL, "c"))
    assert waiting == running == longest, f"waiting {waiting}, running {running}, longest state {longest}"


def check_forced_colours(browser):
    """In forced colours the cursor, with and without the focus, and the
    selection keep colours of their own, unlike the ground. From a fresh
    program, through the worked example."""
    browser.emulate(forced=True)
    try:
        restart(browser)
        browser.type_input(WORKED_EXAMPLE)
        po.wait_heard(browser, 6, 10, "the listing")
        drag_select(browser)
        styles = po.js(browser, """
            const cursor = page.rows.querySelector('.cursor');
            const ground = getComputedStyle(document.body).backgroundColor;
            const focused = getComputedStyle(cursor).backgroundColor;
            const selection = getComputedStyle(page.rows.querySelector('.selected')).backgroundColor;
            page.field.blur();
            return [ground, focused, getComputedStyle(cursor).boxShadow, selection];""")
    finally:
        browser.emulate()
    ground, focused, hollow, selection = styles
    assert focused not in (ground, "rgba(0, 0, 0, 0)"), f"the cursor {focused} on {ground}"
    assert hollow != "none" and ground not in hollow, f"the hollow cursor: {hollow} on {ground}"
    assert selection not in (ground, "rgba(0, 0, 0, 0)"), f"the selection {selection} on {ground}"
    # The focus goes back to the console with a click.
    po.click(browser, "screen")


def check_print(fresh, program_output):
    """Printed: no bar, the lines in sight black on white, under the line
    that says what the printout holds, on one page (not the height of all
    the lines kept); the view stays where it was."""
    browser = fresh
    browser.type_input(LISTING)
    po.wait_listing_ended(browser, len(program_output(LISTING)) - 1, 20)
    browser.press(Keys.PAGE_UP, Keys.PAGE_UP)
    browser.next_frame()
    shown = po.shown_text(browser)
    pdf = browser.print_pdf()
    pages = len(re.findall(rb"/Type\s*/Page(?!s)", pdf))
    assert pages == 1, f"printed on {pages} pages"
    browser.next_frame()
    after = po.shown_text(browser)
    assert after == shown, f"after printing the view shows {after[:70]!r}, not {shown[:70]!r}"
    browser.emulate(media="print")
    try:
        printed = po.js(browser, """
            const rows = page.rows;
            return [getComputedStyle(document.querySelector('header')).display,
                    getComputedStyle(rows).color, getComputedStyle(document.body).backgroundColor,
                    rows.getBoundingClientRect().top - page.print_header.getBoundingClientRect().bottom,
                    page.screen.clientHeight, innerHeight]""")
    finally:
        browser.emulate()
    bar, colour, ground, top, height, page = printed
    assert (bar, colour, ground) == ("none", "rgb(0, 0, 0)", "rgb(255, 255, 255)"), \
        f"printed: the bar {bar}, the text {colour} on {ground}"
    assert top < 20 and height <= page, \
        f"printed: the lines {top:.0f} px below the printout's first line, {height} px tall on a {page} px page"


PRINTED_MARKS = """
    const measured = {};
    for (const selector of arguments[0]) {
        const element = document.querySelector(selector);
        if (!element) continue;
        const style = getComputedStyle(element);
        measured[selector] = [style.color, style.backgroundColor, style.textDecorationLine, style.outlineStyle];
    }
    measured.ground = getComputedStyle(document.body).backgroundColor;
    return measured;"""
MARKS = [S("rows", " .match:not(.current)"), S("rows", " .match.current"), S("rows", " .selected")]


def check_print_marks(fresh):
    """Printed in either scheme, the matches, the current one and the
    selection are black on white, marked by an underline or a frame, the
    current match unlike the others."""
    browser = fresh
    browser.type_input(WORKED_EXAMPLE)
    po.wait_heard(browser, 6, 10, "the listing")
    measured = {}
    try:
        browser.press((Keys.CONTROL, "f"), "25")
        browser.wait_for(lambda: po.js(browser, "return page.rows.querySelector('.match.current') !== null"),
                         5, "the matches are marked")
        for scheme in ("dark", "light"):
            browser.emulate(scheme=scheme, media="print")
            measured[scheme] = po.js(browser, PRINTED_MARKS, MARKS[:2])
        browser.emulate()
        browser.press(Keys.ESCAPE, (Keys.CONTROL, Keys.END))
        drag_select(browser)
        for scheme in ("dark", "light"):
            browser.emulate(scheme=scheme, media="print")
            measured[scheme].update(po.js(browser, PRINTED_MARKS, MARKS[2:]))
    finally:
        browser.emulate()
    problems = []
    for scheme, marks in measured.items():
        ground = marks.pop("ground")
        if ground != "rgb(255, 255, 255)":
            problems.append(f"{scheme}: printed on {ground}")
        for selector in MARKS:
            if selector not in marks:
                problems.append(f"{scheme}: no {selector} in sight")
                continue
            colour, background, decoration, outline = marks[selector]
            if colour != "rgb(0, 0, 0)" or background not in ("rgba(0, 0, 0, 0)", "rgb(255, 255, 255)") \
                    or ("underline" not in decoration and outline == "none"):
                problems.append(f"{scheme}: {selector} printed {colour} on {background}, "
                                f"decoration {decoration}, outline {outline}")
        if marks.get(MARKS[0]) == marks.get(MARKS[1]):
            problems.append(f"{scheme}: the current match is printed as the others are: {marks.get(MARKS[0])}")
    assert problems == [], "; ".join(problems)


# ---------------------------------------------------------------- words

def check_save_name(fresh):
    """A save is named with the date and time it was made."""
    browser = fresh
    before = datetime.datetime.now().replace(microsecond=0)
    po.click(browser, "save")
    path = downloaded_file(browser)
    after = datetime.datetime.now()
    os.remove(path)
    name = os.path.basename(path)
    match = re.fullmatch(r"timerrechner-ausgabe-(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)\.txt", name)
    assert match, f"the save is named {name!r}"
    when = datetime.datetime.strptime(match.group(1), "%Y-%m-%d_%H-%M-%S")
    assert before <= when <= after, f"the save is named {name!r}, made between {before} and {after}"

