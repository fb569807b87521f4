"""The find as a person uses it, with real keys, in one engine: the filter
marks the lines it leaves out and shows the question whole while the
program waits; a step to a match in sight leaves the view; Escape with the
filter on keeps the current match's line on its row, and the find opens
again with its text and switches; an invalid expression is said in German.

Each check starts from a fresh program, the find closed with its switches
off and its text empty (conftest.py).
"""

from page import MEDIUM_LISTING, Keys

COUNTING = "zählt …"
MENU = ["Prescaler", "(1): 2^n = 1...256", "(2): 2^n = 1...128", "(3): 1,4,8,16", "(4):else (3,4,256...) 1"]

WINDOW = (1366, 768)


def shown(browser):
    """The count, the rows that fit (the cursor's blank left out), the row
    of the current match, its text, once the count came to it."""
    browser.wait_for(lambda: browser.js("return document.getElementById('find-count').textContent") != COUNTING,
                     20, "the count")
    browser.next_frame()
    return browser.js("""const rows = document.getElementById('rows');
        const screen = document.getElementById('screen');
        const current = rows.querySelector('.current');
        const height = parseFloat(getComputedStyle(rows).lineHeight);
        const fit = Math.floor(screen.clientHeight / height);
        const top = rows.getBoundingClientRect().top;
        return {count: document.getElementById('find-count').textContent,
                rows: rows.textContent.split('\\n').slice(0, fit).map((row) => row.trimEnd()),
                marks: Array.from(rows.querySelectorAll('.omitted'), (mark) => mark.textContent),
                row: current ? Math.floor((current.getBoundingClientRect().top +
                  current.getBoundingClientRect().height / 2 - top) / height) : -1,
                current: current ? current.textContent : null,
                error: document.getElementById('find-error').textContent,
                hidden: document.getElementById('find').hidden}""")


def switch(browser, element_id):
    browser.js("document.getElementById(arguments[0]).focus()", element_id)
    browser.press(" ")
    browser.js("document.getElementById('find-text').focus()")


def medium_listing(browser):
    browser.type_input(MEDIUM_LISTING)
    browser.wait_for(lambda: browser.state() == "waiting" and browser.js(
        "return timerrechner.output().endsWith('(y/n)')"), 60, "the listing ends")


def check_the_filter_marks_what_it_leaves_out_and_shows_the_question_whole(fresh):
    page = fresh
    page.type_input(b"y\n5000000\n")
    page.wait_for(lambda: page.state() == "waiting" and page.js(
        "return timerrechner.output().endsWith('256...) ')"), 10, "the prescaler's question")
    page.press("1")
    page.press((Keys.CONTROL, "f"))
    page.press("Mikrocontroller")
    switch(page, "find-filter")
    state = shown(page)
    rows = state["rows"]
    # The banner's line with the match, then a mark, then the whole
    # question since the program last read: the answer and the menu.
    assert rows[:3] == ["… 1 Zeile ausgelassen …", "Timerrechner fuer Mikrocontroller", "… 6 Zeilen ausgelassen …"], \
        f"the marks: {rows}"
    assert rows[-5:] == MENU, f"the menu, not whole: {rows[-6:]}"
    assert rows[3] == "Rechengeschwindigkeit (f/n_cycles in Hz) Bsp. 16F887 = 5000'000: 5000000", rows
    assert state["marks"] == ["… 1 Zeile ausgelassen …", "… 6 Zeilen ausgelassen …"], state["marks"]
    # The marks are no text of the screen: a copy of all the lines shown
    # holds none (where the engine makes a copy event with its own data).
    # (Ctrl-A would go to the typed line's start: Ctrl-Shift-A selects all.)
    page.js("document.getElementById('keys').focus()")
    page.press((Keys.CONTROL, Keys.SHIFT, "a"))
    copied = page.js("""try {
          const event = new ClipboardEvent('copy', {clipboardData: new DataTransfer(), bubbles: true, cancelable: true});
          document.getElementById('keys').dispatchEvent(event);
          return event.clipboardData ? event.clipboardData.getData('text/plain') : null;
        } catch (problem) { return null; }""")
    if copied is not None:
        assert "Timerrechner fuer Mikrocontroller\n" in copied and "ausgelassen" not in copied, \
            f"the copy of the lines shown: {copied[:200]!r}"


def check_a_step_to_a_match_in_sight_leaves_the_view(fresh):
    page = fresh
    medium_listing(page)
    page.press((Keys.CONTROL, Keys.END), Keys.PAGE_UP, Keys.PAGE_UP)
    page.press((Keys.CONTROL, "f"))
    before = shown(page)["rows"]
    # A text with several matches in the lower half of the view.
    text = "Presc= 8,"
    in_sight = [index for index, row in enumerate(before) if text in row]
    assert len(in_sight) >= 2, f"{text!r} not twice in sight: {before}"
    page.press(text)
    first = shown(page)
    assert first["rows"] == before and first["row"] == in_sight[0], f"typed: the view moved, {first['row']}"
    page.press(Keys.ENTER)
    second = shown(page)
    assert second["rows"] == before and second["row"] == in_sight[1], \
        f"a step to a match in sight moved the view: row {second['row']}, {second['rows'][:2]}"
    # Past the last in sight, the view moves to the next, about the middle.
    for _ in range(len(in_sight) - 1):
        page.press(Keys.ENTER)
    moved = shown(page)
    assert moved["rows"] != before and moved["current"] == text, "a match out of sight: the view stayed"


def check_escape_with_the_filter_keeps_the_place_and_reopens_as_it_was(fresh):
    page = fresh
    medium_listing(page)
    page.press((Keys.CONTROL, "f"))
    page.press("Cntr= 1000,")
    switch(page, "find-filter")
    switch(page, "find-word")
    # The first match current once the count came to it: then two steps.
    assert shown(page)["count"].startswith("1 von "), "the first match is not current"
    for _ in range(2):
        page.press(Keys.ENTER)
    stepped = shown(page)
    assert stepped["count"].startswith("3 von ") and stepped["row"] >= 0, f"stepped: {stepped['count']!r}"
    line = stepped["rows"][stepped["row"]]
    page.press(Keys.ESCAPE)
    closed = shown(page)
    assert closed["hidden"] and closed["current"] is None
    assert closed["rows"][stepped["row"]] == line, \
        f"closed: row {stepped['row']} is {closed['rows'][stepped['row']]!r}, not {line!r}"
    page.press((Keys.CONTROL, "f"))
    again = shown(page)
    switches = page.js("return ['find-text', 'find-word', 'find-filter', 'find-case', 'find-regex'].map("
                       "(id) => { const e = document.getElementById(id); return id === 'find-text' ? e.value : e.checked; })")
    assert switches == ["Cntr= 1000,", True, True, False, False], f"reopened: {switches}"
    assert again["current"] == "Cntr= 1000," and again["rows"][again["row"]] == line, \
        f"reopened: the current match in row {again['row']}, {again['count']!r}"


def check_an_invalid_expression_is_said_in_german(fresh):
    page = fresh
    page.press((Keys.CONTROL, "f"))
    switch(page, "find-regex")
    page.press("f_Toggle= 99[0-9")
    state = shown(page)
    assert state["error"] == ("Ungültiger regulärer Ausdruck: eine Zeichenklasse „[“ ohne schließende „]“, "
                              "an Stelle 13."), state["error"]
    assert state["count"] == "", state["count"]


def check_a_highlight_is_its_row_exactly(fresh):
    """A match's highlight covers its row's whole height and no more, in
    either scheme: the font's box may be shorter than the row (an
    underscore at its foot then falls outside the highlight, drawn in the
    match's text colour on the ground) or taller (then the next row's
    highlight covers it)."""
    page = fresh
    medium_listing(page)
    page.press((Keys.CONTROL, "f"))
    page.press("f_Toggle")
    shown(page)
    boxes = page.js("""const rows = document.getElementById('rows');
        const top = rows.getBoundingClientRect().top;
        const height = parseFloat(getComputedStyle(rows).lineHeight);
        return Array.from(rows.querySelectorAll('.match'), (mark) => {
          const box = mark.getBoundingClientRect();
          return [(box.top - top) / height, box.height / height];
        })""")
    assert len(boxes) > 2, f"matches in sight: {len(boxes)}"
    wrong = [box for box in boxes if abs(box[0] - round(box[0])) > 0.02 or abs(box[1] - 1) > 0.02]
    assert not wrong, f"highlights not a row exactly (row, height in rows): {wrong[:3]}"
