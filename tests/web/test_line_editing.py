"""The typed line edited and recalled in the page, with real keys, in the
engine that TIMERRECHNER_ENGINE names (chromium, firefox or webkit): what
the program reads is the line as edited, the same as the console program
given those bytes; Up recalls the answers of the last pass; the cursor is
drawn where it is; F1 opens the help and Escape closes it; the hint goes
with the first answer.

    TIMERRECHNER_ENGINE=firefox TIMERRECHNER_PAGE=build-web/timerrechner.html \\
        TIMERRECHNER_PROGRAM=build/timerrechner pytest-3 tests/web/test_line_editing.py
"""
import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
from page import WORKED_EXAMPLE, Browser, Keys, difference  # noqa: E402

pytestmark = pytest.mark.timeout(90)

CTRL = Keys.CONTROL
ENTER = Keys.ENTER
# The worked example's answers after its rate: mode 3, Nmax 4, postscaler 1.
REST = ["3", ENTER, "4", ENTER, "1", ENTER]


def environment(name):
    value = os.environ.get(name)
    if not value:
        pytest.skip(f"{name} is not set: it names the page, the console program and the engine")
    return value


@pytest.fixture(scope="module")
def browser():
    page = environment("TIMERRECHNER_PAGE")
    engine = environment("TIMERRECHNER_ENGINE")
    started = Browser(page, engine=engine)
    try:
        yield started
    finally:
        started.close()


@pytest.fixture(scope="module")
def program():
    path = environment("TIMERRECHNER_PROGRAM")

    def output(data):
        return subprocess.run([path], input=data, stdout=subprocess.PIPE, check=True, timeout=30).stdout
    return output


def expect_output(browser, expected, what):
    """The program ended with the output the console program gives."""
    browser.wait_until_ended(20)
    head, length = browser.output_bytes(len(expected) + 4096)
    problem = difference(head, expected, actual_length=length)
    assert problem is None, f"{what}: {problem}"


FIELD = "const k = document.getElementById('keys'); return [k.value, k.selectionStart, k.selectionEnd]"
CURSOR = "return Array.from(document.querySelectorAll('#rows .cursor'), (e) => e.textContent)"


def cursor(browser):
    """What the cursor is drawn on, once the page has drawn."""
    browser.next_frame()
    return browser.js(CURSOR)


def last_row(browser):
    browser.next_frame()
    return browser.js("return document.getElementById('rows').textContent").rstrip(" ").split("\n")[-1]


def rate_prompt(program):
    """The console program's prompt for the rate: the last line it writes
    after the first answer."""
    return program(b"n\n").decode().rstrip("\n").split("\n")[-1]


def test_left_left_inserts_before_the_last_two(browser, program):
    """10000, Left, Left, 5, Enter: the program reads 100500, the screen
    echoes it after the prompt, and the output is the console program's."""
    browser.restart()
    browser.press("n", ENTER)
    browser.wait_for_prompt()
    browser.press("10000", Keys.LEFT, Keys.LEFT)
    drawn = cursor(browser)
    assert drawn == ["0"], f"the cursor on {drawn}, expected on the fourth 0"
    browser.press("5")
    prompt = rate_prompt(program)
    row = last_row(browser)
    assert row == prompt + "100500", f"the line being typed shows {row!r}"
    value, start, end = browser.js(FIELD)
    assert (value, start, end) == ("100500", 4, 4), f"the field holds {value!r} with its caret at {start}-{end}"
    browser.press(ENTER)
    browser.wait_for_prompt()
    browser.next_frame()
    screen = browser.js("return document.getElementById('rows').textContent")
    assert prompt + "100500\n" in screen, "the echo of the edited line is not on the screen"
    browser.press(*REST)
    browser.press((CTRL, "d"))
    expect_output(browser, program(b"n\n100500\n3\n4\n1\n"), "10000, Left, Left, 5")


def test_home_then_typing_inserts_at_the_start(browser, program):
    browser.restart()
    browser.press("n", ENTER, "00", Keys.HOME)
    drawn = cursor(browser)
    assert drawn == ["0"], f"after Home the cursor is on {drawn}"
    browser.press("1")
    assert browser.js(FIELD) == ["100", 1, 1], f"after Home and 1 the field holds {browser.js(FIELD)}"
    browser.press(ENTER, *REST)
    browser.press((CTRL, "d"))
    expect_output(browser, program(WORKED_EXAMPLE), "00, Home, 1")


def test_editing_keys_give_the_bytes_they_stand_for(browser, program):
    """Delete, End, Ctrl-A, Ctrl-E, Ctrl-K, Ctrl-U and Ctrl-W at the cursor."""
    cases = [
        # what, the keys of the rate's answer, the rate read
        ("Delete under the cursor", ["1900", Keys.LEFT, Keys.LEFT, Keys.LEFT, Keys.DELETE], "100"),
        ("Ctrl-A, then End", ["00", (CTRL, "a"), "1", Keys.END, "0"], "1000"),
        ("Ctrl-K to the end", ["100999", Keys.LEFT, Keys.LEFT, Keys.LEFT, (CTRL, "k")], "100"),
        ("Ctrl-U to the start", ["999100", Keys.LEFT, Keys.LEFT, Keys.LEFT, (CTRL, "u")], "100"),
        ("Ctrl-W the word before the cursor", ["1 99 00", Keys.LEFT, Keys.LEFT, Keys.LEFT, (CTRL, "w"),
                                               Keys.BACKSPACE, Keys.DELETE], "100"),
        ("Backspace at the cursor", ["1000", Keys.LEFT, Keys.BACKSPACE], "100"),
    ]
    for what, keys, rate in cases:
        browser.restart()
        browser.press("n", ENTER, *keys)
        browser.press(ENTER, *REST)
        browser.press((CTRL, "d"))
        expect_output(browser, program(b"n\n" + rate.encode() + b"\n3\n4\n1\n"), what)


def test_up_recalls_the_answers_of_the_last_pass(browser, program):
    """The dialogue asks the same five questions each pass: Up five times
    gives the answer of the pass before; Up once the last answer. A line
    being typed comes back below the newest."""
    browser.restart()
    browser.press("n", ENTER, "100", ENTER, *REST)
    browser.wait_for_prompt()
    browser.press("half", Keys.UP)
    assert browser.js(FIELD)[0] == "1", f"Up after the pass: the field holds {browser.js(FIELD)[0]!r}"
    assert last_row(browser).endswith("1"), f"Up after the pass shows {last_row(browser)!r}"
    browser.press(Keys.DOWN)
    assert browser.js(FIELD)[0] == "half", f"Down: the field holds {browser.js(FIELD)[0]!r}, not the line typed"
    browser.press((CTRL, "u"))
    for _ in range(5):
        browser.press(*([Keys.UP] * 5), ENTER)
    browser.press((CTRL, "d"))
    expect_output(browser, program(WORKED_EXAMPLE * 2), "the second pass answered by Up")


def test_help_opens_with_f1_and_closes_with_escape(browser):
    browser.restart()
    state = "const h = document.getElementById('help'); return [h.hidden, document.activeElement.id]"
    browser.press(Keys.F1)
    assert browser.js(state) == [False, "help"], f"after F1 the help (hidden, focus): {browser.js(state)}"
    browser.press(Keys.ESCAPE)
    assert browser.js(state) == [True, "keys"], f"after Escape the help (hidden, focus): {browser.js(state)}"
    # `?` in the typed line is typed; outside it opens the help.
    browser.press("?")
    assert browser.js(FIELD)[0] == "?", "? in the typed line was not typed"
    browser.press(Keys.BACKSPACE)
    browser.js("document.getElementById('keys').blur()")
    browser.press("?")
    assert browser.js(state)[0] is False, "? outside the typed line did not open the help"
    browser.click("help-close")
    assert browser.js(state) == [True, "keys"], f"after its button the help (hidden, focus): {browser.js(state)}"


def test_hint_until_the_first_answer(browser):
    # A fresh program has nothing typed by hand: the page loads again without asking.
    browser.restart()
    browser.open()
    browser.wait_for_prompt()
    hint = "return document.getElementById('hint').hidden"
    assert browser.js(hint) is False, "a fresh page shows no hint"
    browser.press("n", ENTER)
    assert browser.js(hint) is True, "the hint stays after the first answer"


def test_a_long_typed_line_scrolls_and_the_view_follows_its_cursor(browser, program):
    """A typed line of a hundred and more rows: PageUp reaches its start,
    as it reaches any output's; Home and a key there keep the cursor's row
    in sight, End the line's end."""
    browser.restart()
    browser.press("n", ENTER)
    browser.wait_for_prompt()
    browser.js("timerrechner.input('a' + 'x'.repeat(20000))")
    browser.press("yy")
    start = rate_prompt(program) + "a"
    rows = "return document.getElementById('rows').textContent.split('\\n')"
    for _ in range(30):
        browser.press(Keys.PAGE_UP)
        browser.next_frame()
        if any(row.startswith(start) for row in browser.js(rows)):
            break
    else:
        raise AssertionError("PageUp did not reach the start of the line being typed")
    browser.press(Keys.END)
    assert last_row(browser).endswith("xyy"), f"End shows {last_row(browser)[-20:]!r}, not the line's end"
    browser.press(Keys.HOME)
    drawn = cursor(browser)
    assert drawn == ["a"], f"after Home in the long line the cursor drawn is {drawn}"
    browser.press("5")
    drawn = cursor(browser)
    shown = [row for row in browser.js(rows) if row.startswith(rate_prompt(program))]
    assert drawn == ["a"] and shown and shown[0].startswith(rate_prompt(program) + "5a"), \
        f"after Home and 5: the cursor on {drawn}, the line's first row {shown[:1]}"


def test_the_field_is_one_line_to_a_screen_reader(browser):
    """In Chromium's accessibility tree the input field is a text box that
    is not multi-line (the other engines give the tree to no driver)."""
    if browser.engine != "chromium":
        pytest.skip("only Chromium's driver gives the accessibility tree")
    import engine_chromium
    tree = engine_chromium.cdp(browser._state, "Accessibility.getFullAXTree")["nodes"]
    fields = [{p["name"]: p["value"].get("value") for p in node.get("properties", [])}
              for node in tree if not node.get("ignored") and node.get("role", {}).get("value") == "textbox"]
    assert [field.get("multiline") for field in fields] == [False], f"the text boxes: {fields}"
