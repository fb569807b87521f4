"""The page's find, driven by real keys: it starts where the view is, steps
to every kept match and wraps, counts while a listing streams, is found
again when reopened, closes with Escape from each of its controls, keeps
its buttons in place as the count changes, finds by a regular expression
and says why one is wrong, and, with "nur Trefferzeilen", keeps the
dialogue in sight below the matches while the program waits, and saves
the lines shown.

    python3 -m pytest find_test.py --engine ENGINE --page PAGE --program PROGRAM

The options are every page test's (conftest.py). Every check runs in
every engine; the save of the lines shown where the engine downloads.
Each starts from a listing ended (at_listing) or a fresh program.
"""
import os
import re

import pytest

import page_objects as po
from page import ENDLESS_LISTING, LONG_LISTING, LONG_LISTING_LAST, MEDIUM_LISTING, Keys, difference, downloaded_file
from page_objects import close_find, open_find, toggle

WINDOW = (1366, 768)

# A count as shown while there are matches: "3 von 15", "3 von 15+", "zählt …",
# "100.000+ Treffer".
COUNTING = "zählt …"
COUNT = re.compile(r"[1-9][0-9.]* von [1-9][0-9.]*\+?|zählt …|[1-9][0-9.]*\+? Treffer")
# The filter's mark of the lines it leaves out: a row of its own.
MARK = re.compile(r"… [1-9][0-9.]* Zeilen? ausgelassen …")


def find(browser):
    """The find bar (page_objects.find_bar), once the count came to the
    current match."""
    browser.wait_for(lambda: po.find_bar(browser)["count"] != COUNTING, 20, "the count")
    return po.find_bar(browser)


def check_keeps_place(at_listing):
    """A text whose first match from the view's top on is in sight leaves
    the view where it is, that match current; one whose first match is out
    of sight moves the view, which then shows it about its middle."""
    browser = at_listing(MEDIUM_LISTING)
    browser.press(Keys.PAGE_UP, Keys.PAGE_UP, Keys.PAGE_UP)
    open_find(browser)
    before = find(browser)["rows"]
    # A text of a row in the lower half of the view, the first from its top on.
    row = next(row for row in before[len(before) // 2:] if row.startswith("f_Toggle="))
    text = row[:row.index(", Cntr_preset")]
    assert sum(text in line for line in before) == 1, f"{text!r} twice in sight"
    browser.press(text)
    state = find(browser)
    assert state["rows"] == before, f"a match in sight: the view moved, {text!r} from {before[:2]} to {state['rows'][:2]}"
    assert state["current"] == text and state["rows"][state["row"]] == row, \
        f"the current match: {state['current']!r} in row {state['row']}"
    # A match far above the view: it is shown about the middle.
    browser.press((Keys.CONTROL, "a"), "Presc= 4, Cntr= 3,")
    state = find(browser)
    assert state["rows"] != before and state["current"] == "Presc= 4, Cntr= 3,", "the match out of sight not shown"
    assert abs(state["row"] - state["fit"] // 2) <= 1, f"the match in row {state['row']} of {state['fit']}, not about the middle"
    close_find(browser)


def check_steps_past_the_cap(at_listing):
    """In the long listing, whose 589,824 lines each hold "Postsc= 1": the
    count is capped with its "+", a step back from the first match reaches
    the last kept one, a step on from it wraps to the first, and the view
    of the lines with a match shows lines beyond the 100,000th."""
    browser = at_listing(LONG_LISTING)
    browser.press((Keys.CONTROL, Keys.HOME))
    open_find(browser, "Postsc= 1")
    po.wait_count(browser, "1 von 100.000+")
    browser.press((Keys.SHIFT, Keys.ENTER))
    state = find(browser)
    assert state["rows"][state["row"]] == LONG_LISTING_LAST.rstrip("\n"), \
        f"Shift-Enter from the first: not the last line, {state}"
    # Its number, once the counting has come so far ("?" until then).
    po.wait_count(browser, "589.824 von 589.824")
    browser.press(Keys.ENTER)
    assert find(browser)["count"] == "1 von 100.000+", "Enter from the last: no wrap to the first"
    browser.press((Keys.SHIFT, Keys.ENTER))
    toggle(browser, "find_filter")
    state = find(browser)
    assert LONG_LISTING_LAST.rstrip("\n") in state["rows"], "nur Trefferzeilen: the last line is not shown"
    assert state["count"] == "589.824 von 589.824", f"the filter moved the match: {state['count']!r}"
    toggle(browser, "find_filter")   # the switch stays as it is once closed
    close_find(browser)


def check_counts_while_streaming(fresh):
    """A find during an endless listing counts up, is never "keine
    Treffer" and never negative while the lines hold the text, and still
    steps and counts once Ctrl-C has ended the program."""
    browser = fresh
    browser.type_input(ENDLESS_LISTING)
    browser.wait_for(lambda: browser.dropped_lines() > 0, 30, "the listing fills the screen's memory")
    open_find(browser, "Presc=,1, Cntr=")
    # Each count shown, taken down in the page as it changes.
    po.js(browser, """window.countsSeen = [];
        new MutationObserver(() => countsSeen.push(page.find_count.textContent))
          .observe(page.find_count, {childList: true, characterData: true, subtree: true});""")
    browser.wait_for(lambda: browser.js("return countsSeen.length") >= 5, 20, "the count changes as lines come")
    # The view went on following the output: a text typed holds no program.
    assert browser.state() == "running", f"typing the find: the program {browser.state()}, not running"
    po.click(browser, "interrupt")
    browser.wait_for(lambda: browser.state() == "ended", 10, "Ctrl-C ends the listing")
    seen = browser.js("return countsSeen")
    wrong = [count for count in seen if not COUNT.fullmatch(count)]
    assert not wrong, f"counts while streaming: {wrong[:5]} of {len(seen)}"
    po.focus(browser, "find_text")
    browser.press(Keys.ENTER)
    state = find(browser)
    assert COUNT.fullmatch(state["count"]) and state["current"] == "Presc=,1, Cntr=", \
        f"after Ctrl-C: {state['count']!r}, {state['current']!r}"
    close_find(browser)


def check_step_while_streaming_holds(fresh):
    """While a listing streams and the view follows it, a text whose
    matches are all out of sight leaves the view following and the program
    running; a step to a match moves the view back to it, and the program
    is held, as by Scroll Lock, until End lets the view follow again."""
    browser = fresh
    browser.type_input(ENDLESS_LISTING)
    browser.wait_for(lambda: browser.dropped_lines() > 0, 30, "the listing fills the screen's memory")
    # A counter's value ending in 0000: one in 90,000 lines.
    text = "0000, Cntr_preset"
    open_find(browser, text)
    dropped = browser.dropped_lines()
    browser.wait_for(lambda: browser.dropped_lines() > dropped + 100000, 20,
                     "the output goes on while the find is typed")
    assert browser.state() == "running", f"typing the find: the program {browser.state()}, not running"
    browser.press(Keys.ENTER)
    browser.wait_for(lambda: browser.state() == "held", 20, "a step back to a match holds the program")
    state = find(browser)
    assert state["current"] == text, f"held: the current match not in sight, {state['current']!r}"
    po.focus(browser, "field")
    browser.press(Keys.END)
    dropped = browser.dropped_lines()
    browser.wait_for(lambda: browser.dropped_lines() > dropped + 100000, 20, "End: the output goes on")
    assert browser.state() == "running", f"after End: the program {browser.state()}"
    po.click(browser, "interrupt")
    browser.wait_for(lambda: browser.state() == "ended", 10, "Ctrl-C ends the listing")
    close_find(browser)


def check_reopened(at_listing):
    """A find closed and opened again finds its old text again."""
    browser = at_listing(MEDIUM_LISTING)
    open_find(browser, "Cntr= 1000,")
    first = find(browser)
    assert COUNT.fullmatch(first["count"]) and first["current"] == "Cntr= 1000,", f"the find: {first['count']!r}"
    browser.press(Keys.ESCAPE)
    assert find(browser)["current"] is None, "the marks stay once closed"
    open_find(browser)
    again = find(browser)
    assert again["count"] == first["count"] and again["current"] == "Cntr= 1000,", \
        f"reopened: {again['count']!r}, {again['current']!r}"
    close_find(browser)


def check_escape_from_each_control(at_listing):
    """Escape closes the find from each of its controls, and the console
    has the focus again."""
    browser = at_listing(MEDIUM_LISTING)
    for control in po.FIND_CONTROLS:
        open_find(browser, "Cntr")
        po.focus(browser, control)
        browser.press(Keys.ESCAPE)
        state = find(browser)
        assert state["hidden"] and state["focus"] == "field", f"Escape on {control}: {state['hidden']}, {state['focus']!r}"


def check_buttons_stay(at_listing):
    """The buttons and switches keep their places as the count changes from
    nothing to "1 von 9", "x von 100.000+" and "keine Treffer"."""
    browser = at_listing(LONG_LISTING)
    open_find(browser)
    places = ("return Array.from(page.find.querySelectorAll('button, input, label'),"
              " (e) => [e.id || e.textContent, Math.round(e.getBoundingClientRect().left),"
              " Math.round(e.getBoundingClientRect().top)])")
    before = po.js(browser, places)
    counts = []
    for text in ("Cntr=,1000,", "C", "qqq"):
        browser.press((Keys.CONTROL, "a"), text)
        counts.append(find(browser)["count"])
        after = po.js(browser, places)
        moved = [b for b, a in zip(before, after) if a != b]
        assert not moved, f"with the count {counts[-1]!r}: moved {moved}"
    assert len(set(counts)) == 3 and counts[1].endswith("100.000+"), f"counts {counts}"
    close_find(browser)


def check_options(at_listing, program_output):
    """A regular expression finds a band of frequencies; one that is wrong
    is said beside the field, which is marked invalid; exact case finds
    only what is typed so; whole words leave out a part of a number."""
    browser = at_listing(MEDIUM_LISTING)
    screen = program_output(MEDIUM_LISTING).decode()
    lines = screen.split("\n")

    def matches(pattern):
        expression = re.compile(pattern)
        return sum(len(expression.findall(line)) for line in lines)

    open_find(browser)
    toggle(browser, "find_regex")
    band = "f_Toggle= 99[0-9],"
    browser.press(band)
    state = find(browser)
    expected = matches(band)
    assert expected > 0 and state["count"].endswith(f" von {expected}") and state["error"] == "", \
        f"the band: {state['count']!r} ({expected} expected), error {state['error']!r}"
    browser.press(Keys.BACKSPACE, Keys.BACKSPACE, Keys.BACKSPACE)   # f_Toggle= 99[0-
    state = find(browser)
    assert state["error"].startswith("Ungültiger regulärer Ausdruck: ") and state["invalid"] == "true", \
        f"a wrong expression: error {state['error']!r}, aria-invalid {state['invalid']!r}"
    assert state["count"] == "" and state["current"] is None, f"a wrong expression counts: {state['count']!r}"
    toggle(browser, "find_regex")   # the same text, as typed: no error, no match
    state = find(browser)
    assert state["error"] == "" and state["invalid"] is None and state["count"] == "keine Treffer", \
        f"as typed: {state['count']!r}, error {state['error']!r}"
    # Case: smart by default, exact with the switch.
    browser.press((Keys.CONTROL, "a"), "f_toggle= 1000,")
    smart = find(browser)["count"]
    toggle(browser, "find_case")
    exact = find(browser)["count"]
    expected = screen.count("f_Toggle= 1000,")
    assert smart.endswith(f" von {expected}") and exact == "keine Treffer", f"case: {smart!r}, then {exact!r}"
    toggle(browser, "find_case")
    # Whole words: "1000" but not within 10000 or 1000000.
    browser.press((Keys.CONTROL, "a"), "1000")
    toggle(browser, "find_word")
    state = find(browser)
    expected = matches(r"(?<![0-9A-Za-z_])1000(?![0-9A-Za-z_])")
    assert state["count"].endswith(f" von {expected}") and expected < screen.count("1000"), \
        f"whole words: {state['count']!r}, {expected} expected"
    toggle(browser, "find_word")
    close_find(browser)


def check_filter_keeps_the_dialogue(fresh, program_output):
    """With "nur Trefferzeilen" on while the program waits, the lines
    since it last read are shown below the matches: the answer typed, the
    reply and the question; after the next answer, that one and its reply.
    A save then saves the lines shown."""
    browser = fresh
    browser.type_input(b"y\n")
    browser.wait_for_prompt()
    open_find(browser, "Mikrocontroller")
    toggle(browser, "find_filter")
    rows = [row.rstrip() for row in find(browser)["rows"]]
    first, question, third = (po.prompt(program_output, answers) for answers in (b"", b"y\n", b"y\n5000000\n"))
    # The blank line before the banner and the banner's 4 lines after its
    # first are left out, each gap marked.
    assert rows[:4] == ["… 1 Zeile ausgelassen …", "Timerrechner fuer Mikrocontroller", "… 4 Zeilen ausgelassen …",
                        first + "y"] and rows[-1] == question, f"the first answer: {rows}"
    po.focus(browser, "field")
    browser.press("5000000")
    rows = [row.rstrip() for row in find(browser)["rows"]]
    assert rows[-1] == question + " 5000000", f"the line being typed: {rows[-1]!r}"
    browser.press(Keys.ENTER)
    browser.wait_for(lambda: browser.state() == "waiting" and browser.js(
        "return timerrechner.output().length") == len(program_output(b"y\n5000000\n")) - 1, 10, "the next question")
    rows = [row.rstrip() for row in find(browser)["rows"] if not MARK.fullmatch(row.rstrip())]
    assert rows[0] == "Timerrechner fuer Mikrocontroller" and rows[1] == question + " 5000000" and \
        rows[-1] == third and "Prescaler" in rows, f"the second answer: {rows}"
    toggle(browser, "find_filter")   # the switch stays as it is once closed
    close_find(browser)


@pytest.mark.needs("downloads")
def check_save_of_lines_shown(fresh):
    """With "nur Trefferzeilen" on, after the first answer of a fresh
    program, a save saves the lines shown."""
    browser = fresh
    browser.type_input(b"y\n")
    browser.wait_for_prompt()
    open_find(browser, "Mikrocontroller")
    toggle(browser, "find_filter")
    find(browser)
    po.click(browser, "save")
    saved_path = downloaded_file(browser)
    with open(saved_path, "rb") as saved_file:
        saved = saved_file.read()
    os.remove(saved_path)
    shown = po.js(browser, """const rows = page.rows.cloneNode(true);
        rows.querySelector('.cursor').remove();
        return rows.textContent""")
    # The marks of the lines left out are no lines of the save.
    shown = "\n".join(line for line in shown.split("\n") if not MARK.fullmatch(line)).encode()
    assert shown.count(b"\n") >= 3, f"not the lines with a match and the dialogue: {shown!r}"
    problem = difference(saved, shown)
    assert problem is None, f"the save of the lines shown: {problem}"
    toggle(browser, "find_filter")   # the switch stays as it is once closed
    close_find(browser)

