"""The bars around the console: the console's rows stay where they are
when the notice of dropped lines and the hold's come (both said at once),
the bars leave the console most of the window at 200 % zoom and on a
phone, their labels fit (each button's label on one line, whole, the
full text its accessible name), and a print says at its top what it
holds: the lines in sight, the selection, or the end of the whole kept
output, as chosen from the print button.

    python3 -m pytest bars_test.py --engine ENGINE --page PAGE --program PROGRAM

The options are every page test's (conftest.py). The console holding
still and the print run in every engine; the sizes need Chromium's
emulation of a window's size and a phone, and the accessible names its
accessibility tree. Each check starts from a fresh program or a listing
ended (at_listing).
"""
import re

import pytest

import page_objects as po
from page import ENDLESS_LISTING, LISTING, LONG_LISTING, Keys, difference

WINDOW = (1366, 768)
# A window of 1366 x 768 at 200 % zoom: the screen, and what the browser's
# own bars leave of it; and a phone held upright.
ZOOMED = (683, 384)
ZOOMED_WINDOW = (683, 278)
PHONE = (390, 844)
LEAST_CONSOLE_SHARE = 0.6
MIN_TOUCH_PX = 44
# A check that takes longer hangs.
pytestmark = pytest.mark.timeout(60)

HELD_NOTICE = "Das Programm wartet"
DROPPED_NOTICE = "ältere Zeilen verworfen"


def console_top(browser):
    """Where the console's first row is drawn, once the page has drawn."""
    browser.next_frame()
    return po.js(browser, "return [page.screen.getBoundingClientRect().top, page.rows.getBoundingClientRect().top]")


# ---------------------------------------------------------------- nothing jumps

def check_console_holds_still(fresh):
    """The endless listing: the console's first row stays where it was at
    the first prompt when the notice of dropped lines comes, and when the
    view scrolled back holds the program; then the notice says both."""
    browser = fresh
    before = console_top(browser)
    browser.type_input(ENDLESS_LISTING)
    browser.wait_for(lambda: browser.dropped_lines() > 0 and DROPPED_NOTICE in po.dropped_notice(browser), 30,
                     "earlier lines are dropped, and the page says so")
    dropped = console_top(browser)
    browser.press(Keys.PAGE_UP)
    browser.wait_for(lambda: browser.state() == "held" and HELD_NOTICE in po.dropped_notice(browser), 20,
                     "the view holds the program, and the page says how to go on")
    held = console_top(browser)
    notice = po.dropped_notice(browser)
    browser.press((Keys.CONTROL, "c"))
    assert before == dropped == held, \
        f"the console's top and its first row at {before} px, with lines dropped {dropped}, held {held}"
    assert HELD_NOTICE in notice and DROPPED_NOTICE in notice, f"held, the notice says {notice!r}"


# ---------------------------------------------------------------- compact bars

SHARE = """
    // The count at its longest, as the find bar would show it.
    page.find_count.textContent = '100.000 von 100.000+';
    const box = page.screen.getBoundingClientRect();
    const shown = Array.from(document.querySelectorAll('header button, #find button, #find-text'))
        .filter((b) => b.offsetParent !== null);
    return [page.screen.clientHeight, innerHeight, document.documentElement.scrollWidth, innerWidth,
            Math.min(...shown.map((b) => b.getBoundingClientRect().height)), box.top];"""


@pytest.mark.needs("emulation")
def check_console_keeps_the_window(browser):
    """At 200 % zoom of a 1366 x 768 screen (also less the browser's own
    bars) and on a phone of 390 x 844,
    with the find bar open as well, the console keeps at least 60 % of
    the height, nothing scrolls sideways, and on the phone every button
    and the find's field are at least 44 px tall."""
    problems = []
    try:
        for size, phone in ((ZOOMED, False), (ZOOMED_WINDOW, False), (PHONE, True)):
            if phone:
                browser.emulate(phone=size)
            else:
                browser.viewport(*size, False)
            browser.restart()
            po.clean_screen(browser)
            po.click(browser, "find_open")
            browser.next_frame()
            console, window, width, window_width, lowest, _ = po.js(browser, SHARE)
            if console < LEAST_CONSOLE_SHARE * window or width > window_width:
                problems.append(f"at {size[0]}x{size[1]}: the console {console} px of {window}, "
                                f"the page {width} px wide in {window_width}")
            if phone and lowest < MIN_TOUCH_PX:
                problems.append(f"on the phone a button or field only {lowest:.0f} px tall")
            po.close_find(browser)
    finally:
        browser.emulate()
    assert problems == [], "; ".join(problems)


# Each control in sight of a bar: the lines its label's text takes (a
# line: text more than half a line below the one before), and its top.
LABELS = """
    return Array.from(document.querySelectorAll(arguments[0])).filter((b) => b.offsetParent !== null).map((b) => {
        const tops = [];
        const texts = document.createTreeWalker(b, NodeFilter.SHOW_TEXT);
        for (let text = texts.nextNode(); text; text = texts.nextNode()) {
            const range = document.createRange();
            range.selectNodeContents(text);
            for (const r of range.getClientRects()) if (r.width > 0) tops.push(r.top);
        }
        const half = parseFloat(getComputedStyle(b).fontSize) / 2;
        const lines = tops.sort((x, y) => x - y).filter((top, at) => at === 0 || top - tops[at - 1] > half).length;
        return [b.id || b.textContent.trim(), lines, Math.round(b.getBoundingClientRect().top)];
    });"""


@pytest.mark.needs("emulation")
def check_labels_on_one_row(browser):
    """At 1000 px, with the find bar open, every button's label is on one
    line, the bar's buttons share a row, and so do the find bar's."""
    problems = []
    try:
        browser.viewport(1000, 700, False)
        browser.restart()
        po.clean_screen(browser)
        po.click(browser, "find_open")
        browser.next_frame()
        for bar in ("header button", "#find button, #find label, #find-text"):
            labels = po.js(browser, LABELS, bar)
            wrapped = [name for name, lines, _ in labels if lines > 1]
            tops = {top for _, _, top in labels}
            if wrapped or max(tops) - min(tops) > 8:
                problems.append(f"{bar}: labels wrapped {wrapped}, at the tops {sorted(tops)} px")
        po.close_find(browser)
    finally:
        browser.emulate()
    assert problems == [], "; ".join(problems)


@pytest.mark.needs("emulation", "accessibility")
def check_short_labels_keep_their_names(browser):
    """On a phone the buttons show short labels, and a screen reader still
    hears each by its full name."""
    try:
        browser.emulate(phone=PHONE)
        browser.restart()
        po.clean_screen(browser)
        shown = po.js(browser, "return [page.end.innerText, page.save.innerText]")
        names = [n[1] for n in browser.accessibility_tree() if n[0] == "button"]
    finally:
        browser.emulate()
    assert shown == ["Eingabe beenden", "Speichern"], f"on the phone the buttons say {shown}"
    for name in ("Eingabe schließen, Programm beenden", "Ausgabe speichern", "Abbrechen", "Drucken", "Suchen"):
        assert name in names, f"no button named {name!r}: {names}"


# ---------------------------------------------------------------- print

# window.print stubbed: what the printout holds when it would print.
STUB_PRINT = """
    window.printed = [];
    window.print = () => window.printed.push([page.print_header.textContent, page.print_text.textContent,
        document.body.classList.contains('print-text')]);"""


def printed(browser, choice):
    """The print button, then `choice` of its choice: what the printout
    held (its first line, its text, whether the text takes the place of
    the lines in sight)."""
    po.js(browser, STUB_PRINT)
    po.click(browser, "print")
    assert not po.hidden(browser, "print_choice"), "the print button shows no choice"
    po.click(browser, choice)
    assert po.hidden(browser, "print_choice"), "the choice stays after printing"
    prints = browser.js("return window.printed")
    assert len(prints) == 1, f"{len(prints)} prints"
    return prints[0]


def german(n):
    return f"{n:,}".replace(",", ".")


def check_print_says_what_it_holds(at_listing, screen_of):
    """After a listing: the lines in sight are printed as drawn under a
    line with their numbers; the selection (Ctrl-A: all that is kept) as
    its text; a print the page did not start prints the selection; and
    Ctrl-P opens the choice from the console, Escape closes it."""
    browser = at_listing(LISTING)
    screen = screen_of(LISTING)
    lines = screen.split("\n")
    total = german(len(lines))
    browser.press(Keys.PAGE_UP, Keys.PAGE_UP)
    shown = po.rows(browser)
    header, text, as_text = printed(browser, "print_sight")
    match = re.fullmatch(r"Ausdruck: was in Sicht ist, Zeilen ([\d.]+)–([\d.]+) von ([\d.]+)\.", header)
    assert match and match.group(3) == total and not as_text and text == "", \
        f"the lines in sight printed under {header!r}, of {total} lines; as text: {as_text}, {len(text)} chars"
    first, last = (int(match.group(n).replace(".", "")) for n in (1, 2))
    assert lines[first - 1] == shown[0] and lines[last - 1] in shown, \
        f"the header names the lines {first}–{last}, in sight are {shown[0]!r} to {shown[-1]!r}"

    browser.press((Keys.CONTROL, "a"))
    header, text, as_text = printed(browser, "print_selection")
    assert header == f"Ausdruck: die Auswahl, Zeilen 1–{total} von {total}.", f"the selection printed under {header!r}"
    problem = difference(text.encode(), screen.encode())
    assert as_text and problem is None, f"the selection printed as text: {as_text}; {problem}"

    # A print of the browser's own (its menu): the selection.
    said = po.js(browser, "dispatchEvent(new Event('beforeprint'));"
                 "const said = [page.print_header.textContent, page.print_text.textContent.length];"
                 "dispatchEvent(new Event('afterprint'));"
                 "return said.concat([page.print_text.textContent.length])")
    assert said == [header, len(screen), 0], f"the browser's print: {said}, not [{header!r}, {len(screen)}, 0]"

    # Ctrl-P in the console opens the choice too; Escape goes back.
    po.clean_screen(browser)
    browser.press((Keys.CONTROL, "p"))
    opened = [po.hidden(browser, "print_choice"), po.focused(browser)]
    browser.press(Keys.ESCAPE)
    closed = [po.hidden(browser, "print_choice"), po.focused(browser)]
    assert opened == [False, "print_sight"] and closed == [True, "field"], \
        f"Ctrl-P: the choice hidden, the focus: {opened}; after Escape {closed}"


@pytest.mark.needs("pointer")
def check_ctrl_p_takes_the_field_back(fresh):
    """Ctrl-P after a right click on a selection, which lends the input
    field to the browser's menu (holding the selection's head), opens the
    choice, and the field holds the typed line again: the page's own keys
    hear Ctrl-P too. It types nothing. Ctrl is held from before the click,
    so that its own press does not take the field back first."""
    browser = fresh
    browser.press("n")
    geo = po.geometry(browser)
    po.mouse_drag(browser, po.cell(geo, 0, 0), po.cell(geo, 2, 10))
    actions = browser.pointer(*po.cell(geo, 1, 3)).key_down(Keys.CONTROL).context_click()
    actions.perform()
    lent = po.field(browser)[0]
    actions = browser.pointer(*po.cell(geo, 1, 3)).send_keys("p").key_up(Keys.CONTROL)
    actions.perform()
    assert lent not in ("", "n"), f"the right click's stand-in: the field holds {lent!r}"
    opened = [po.hidden(browser, "print_choice"), po.field(browser)[0]]
    browser.press(Keys.ESCAPE)
    closed = [po.focused(browser), po.field(browser)[0]]
    assert opened == [False, "n"] and closed == ["field", "n"], \
        f"Ctrl-P on the lent field: the choice hidden, the field's text: {opened}; after Escape, the focus and the field: {closed}"


def check_print_bounds_the_whole_output(at_listing, screen_of):
    """The whole output of the long listing (589,824 lines) is printed as
    its last 5,000 lines, and its first line says so."""
    browser = at_listing(LONG_LISTING)
    lines = screen_of(LONG_LISTING).split("\n")
    header, text, as_text = printed(browser, "print_whole")
    first = len(lines) - 5000 + 1
    expected = (f"Ausdruck: die letzten 5.000 Zeilen der Ausgabe, Zeilen {german(first)}–{german(len(lines))} "
                f"von {german(len(lines))} (mehr als 5.000 Zeilen druckt die Seite nicht).")
    assert header == expected, f"the whole output printed under {header!r}, not {expected!r}"
    problem = difference(text.encode(), "\n".join(lines[-5000:]).encode())
    assert as_text and problem is None, f"the last lines printed as text: {as_text}; {problem}"
