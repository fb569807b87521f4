"""The typed line edited and recalled in the page, with real keys, in the
engine that TIMERRECHNER_ENGINE names (chromium, firefox or webkit): what
the program reads is the line as edited, the same as the console program
given those bytes; Up recalls the answers of the last pass; the cursor is
drawn where it is; F1 opens the help and Escape closes it; the hint goes
with the first answer. Each check starts from a fresh program
(conftest.py).
"""
import pytest

import page_objects as po
from page import WORKED_EXAMPLE, Keys

CTRL = Keys.CONTROL
ENTER = Keys.ENTER
# The worked example's answers after its rate: mode 3, Nmax 4, postscaler 1.
REST = ["3", ENTER, "4", ENTER, "1", ENTER]


FIELD = "const k = document.getElementById('keys'); return [k.value, k.selectionStart, k.selectionEnd]"
CURSOR = "return Array.from(document.querySelectorAll('#rows .cursor'), (e) => e.textContent)"


def cursor(browser):
    """What the cursor is drawn on, once the page has drawn."""
    browser.next_frame()
    return browser.js(CURSOR)


def last_row(browser):
    browser.next_frame()
    return browser.js("return document.getElementById('rows').textContent").rstrip(" ").split("\n")[-1]


def rate_prompt(program_output):
    """The console program's prompt for the rate: the last line it writes
    after the first answer."""
    return program_output(b"n\n").decode().rstrip("\n").split("\n")[-1]


def check_left_left_inserts_before_the_last_two(fresh, program_output):
    """10000, Left, Left, 5, Enter: the program reads 100500, the screen
    echoes it after the prompt, and the output is the console program's."""
    fresh.press("n", ENTER)
    fresh.wait_for_prompt()
    fresh.press("10000", Keys.LEFT, Keys.LEFT)
    drawn = cursor(fresh)
    assert drawn == ["0"], f"the cursor on {drawn}, expected on the fourth 0"
    fresh.press("5")
    prompt = rate_prompt(program_output)
    row = last_row(fresh)
    assert row == prompt + "100500", f"the line being typed shows {row!r}"
    value, start, end = fresh.js(FIELD)
    assert (value, start, end) == ("100500", 4, 4), f"the field holds {value!r} with its caret at {start}-{end}"
    fresh.press(ENTER)
    fresh.wait_for_prompt()
    fresh.next_frame()
    screen = fresh.js("return document.getElementById('rows').textContent")
    assert prompt + "100500\n" in screen, "the echo of the edited line is not on the screen"
    fresh.press(*REST)
    fresh.press((CTRL, "d"))
    po.expect_ended_with(fresh, program_output(b"n\n100500\n3\n4\n1\n"), "10000, Left, Left, 5", status=None)


def check_home_then_typing_inserts_at_the_start(fresh, program_output):
    fresh.press("n", ENTER, "00", Keys.HOME)
    drawn = cursor(fresh)
    assert drawn == ["0"], f"after Home the cursor is on {drawn}"
    fresh.press("1")
    assert fresh.js(FIELD) == ["100", 1, 1], f"after Home and 1 the field holds {fresh.js(FIELD)}"
    fresh.press(ENTER, *REST)
    fresh.press((CTRL, "d"))
    po.expect_ended_with(fresh, program_output(WORKED_EXAMPLE), "00, Home, 1", status=None)


def check_editing_keys_give_the_bytes_they_stand_for(fresh, program_output):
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
        fresh.restart()
        fresh.press("n", ENTER, *keys)
        fresh.press(ENTER, *REST)
        fresh.press((CTRL, "d"))
        po.expect_ended_with(fresh, program_output(b"n\n" + rate.encode() + b"\n3\n4\n1\n"), what, status=None)


def check_up_recalls_the_answers_of_the_last_pass(fresh, program_output):
    """The dialogue asks the same five questions each pass: Up five times
    gives the answer of the pass before; Up once the last answer. A line
    being typed comes back below the newest."""
    fresh.press("n", ENTER, "100", ENTER, *REST)
    fresh.wait_for_prompt()
    fresh.press("half", Keys.UP)
    assert fresh.js(FIELD)[0] == "1", f"Up after the pass: the field holds {fresh.js(FIELD)[0]!r}"
    assert last_row(fresh).endswith("1"), f"Up after the pass shows {last_row(fresh)!r}"
    fresh.press(Keys.DOWN)
    assert fresh.js(FIELD)[0] == "half", f"Down: the field holds {fresh.js(FIELD)[0]!r}, not the line typed"
    fresh.press((CTRL, "u"))
    for _ in range(5):
        fresh.press(*([Keys.UP] * 5), ENTER)
    fresh.press((CTRL, "d"))
    po.expect_ended_with(fresh, program_output(WORKED_EXAMPLE * 2), "the second pass answered by Up", status=None)


def check_help_opens_with_f1_and_closes_with_escape(fresh):
    state = "const h = document.getElementById('help'); return [h.hidden, document.activeElement.id]"
    fresh.press(Keys.F1)
    assert fresh.js(state) == [False, "help"], f"after F1 the help (hidden, focus): {fresh.js(state)}"
    fresh.press(Keys.ESCAPE)
    assert fresh.js(state) == [True, "keys"], f"after Escape the help (hidden, focus): {fresh.js(state)}"
    # `?` in the typed line is typed; outside it opens the help.
    fresh.press("?")
    assert fresh.js(FIELD)[0] == "?", "? in the typed line was not typed"
    fresh.press(Keys.BACKSPACE)
    fresh.js("document.getElementById('keys').blur()")
    fresh.press("?")
    assert fresh.js(state)[0] is False, "? outside the typed line did not open the help"
    fresh.click("help-close")
    assert fresh.js(state) == [True, "keys"], f"after its button the help (hidden, focus): {fresh.js(state)}"


def check_hint_until_the_first_answer(fresh):
    # A fresh program has nothing typed by hand: the page loads again without asking.
    fresh.open()
    fresh.wait_for_prompt()
    hint = "return document.getElementById('hint').hidden"
    assert fresh.js(hint) is False, "a fresh page shows no hint"
    fresh.press("n", ENTER)
    assert fresh.js(hint) is True, "the hint stays after the first answer"


def check_a_long_typed_line_scrolls_and_the_view_follows_its_cursor(fresh, program_output):
    """A typed line of a hundred and more rows: PageUp reaches its start,
    as it reaches any output's; Home and a key there keep the cursor's row
    in sight, End the line's end."""
    fresh.press("n", ENTER)
    fresh.wait_for_prompt()
    fresh.js("timerrechner.input('a' + 'x'.repeat(20000))")
    fresh.press("yy")
    start = rate_prompt(program_output) + "a"
    rows = "return document.getElementById('rows').textContent.split('\\n')"
    for _ in range(30):
        fresh.press(Keys.PAGE_UP)
        fresh.next_frame()
        if any(row.startswith(start) for row in fresh.js(rows)):
            break
    else:
        raise AssertionError("PageUp did not reach the start of the line being typed")
    fresh.press(Keys.END)
    assert last_row(fresh).endswith("xyy"), f"End shows {last_row(fresh)[-20:]!r}, not the line's end"
    fresh.press(Keys.HOME)
    drawn = cursor(fresh)
    assert drawn == ["a"], f"after Home in the long line the cursor drawn is {drawn}"
    fresh.press("5")
    drawn = cursor(fresh)
    shown = [row for row in fresh.js(rows) if row.startswith(rate_prompt(program_output))]
    assert drawn == ["a"] and shown and shown[0].startswith(rate_prompt(program_output) + "5a"), \
        f"after Home and 5: the cursor on {drawn}, the line's first row {shown[:1]}"


@pytest.mark.needs("accessibility")
def check_the_field_is_one_line_to_a_screen_reader(fresh):
    """In the accessibility tree the input field is a text box that is not
    multi-line."""
    import engine_chromium
    tree = engine_chromium.cdp(fresh._state, "Accessibility.getFullAXTree")["nodes"]
    fields = [{p["name"]: p["value"].get("value") for p in node.get("properties", [])}
              for node in tree if not node.get("ignored") and node.get("role", {}).get("value") == "textbox"]
    assert [field.get("multiline") for field in fields] == [False], f"the text boxes: {fields}"
