"""The page in a browser, driven as a user drives it: Chromium, Firefox or
WebKit, the same checks in each.

    python3 -m pytest browser_test.py --engine ENGINE --page PAGE --program PROGRAM --transcripts FOLDER

PAGE is the built timerrechner.html (timerrechner-trap.html beside it is
the page whose program traps), PROGRAM the console program, whose output
is the oracle for what is typed here beyond the fixtures, FOLDER the
transcript fixtures' folder (conftest.py); ENGINE is chromium (the
default), firefox or webkit (harness/page.py).

Every fixture is typed with real key events and fed through
window.timerrechner, and both must give the fixture's output (a fixture
that is not UTF-8 text, which no UTF-8 terminal can type, only as bytes).
The line editing is typed key by key and must give what the console
program gives for the bytes it stands for; pasted text with any line ends
acts as typed. The long listing is shown from its first line to its last
and output() (and the saved file, where the engine downloads) holds the
console program's bytes. Ctrl-C ends an endless listing, whose kept
output starts at a line whose number the page states; the page stays
usable and a fresh program reads nothing typed for the old one. A page
that cannot run says "failed": without 'wasm-unsafe-eval' in its policy,
without WebAssembly, and with a program that traps. The page makes no
request.
"""
import os
import re
import subprocess
import tempfile
import time

import pytest

import page_objects as po
from page import (BANNER, ENDLESS_LISTING, LONG_LISTING, LONG_LISTING_LAST, WORKED_EXAMPLE, Keys, difference,
                  downloaded_file, page_variant)

CTRL = Keys.CONTROL
ENTER = Keys.ENTER

# The rest of the worked example after its rate: mode 3, Nmax 4, postscaler 1.
REST = ["3", ENTER, "4", ENTER, "1", ENTER]
WORKED = WORKED_EXAMPLE

# What a user types, and the bytes it must hand the program: [what, keys,
# bytes]. Each ends with Ctrl-D at the start of a line.
TYPED = [
    ["Backspace takes the whole of a character", ["n", ENTER, "10ä", Keys.BACKSPACE, "0", ENTER] + REST,
     WORKED],
    ["Backspace on an empty line does nothing", [Keys.BACKSPACE, "n", ENTER, Keys.BACKSPACE, "100", ENTER] + REST,
     WORKED],
    ["Ctrl-U clears the line", ["n", ENTER, "999", (CTRL, "u"), "100", ENTER] + REST, WORKED],
    ["Ctrl-W erases a word, and the blank after the one before", ["n", ENTER, "99 88", (CTRL, "w"), (CTRL, "w"),
                                                                  "100", ENTER] + REST, WORKED],
    ["Ctrl-D after text hands it over and the input goes on", ["n", ENTER, "10", (CTRL, "d"), "0", ENTER] + REST,
     WORKED],
    ["Tab is typed", ["n", ENTER, "1", Keys.TAB, "00", ENTER] + REST, b"n\n1\t00\n3\n4\n1\n"],
    ["Ctrl-M types its control character (Ctrl-K erases to the line's end)",
     ["n", ENTER, "1", (CTRL, "k"), "00", ENTER, "3", (CTRL, "m"), ENTER, "4", ENTER, "1", ENTER],
     b"n\n100\n3\r\n4\n1\n"],
]

# Pasted text, and the bytes it must hand the program: [what, text, bytes].
PASTED = [
    ["line ends LF", "n\n100\n3\n4\n1\n", WORKED],
    ["line ends CR LF", "n\r\n100\r\n3\r\n4\r\n1\r\n", WORKED],
    ["line ends CR", "n\r100\r3\r4\r1\r", WORKED],
]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def fixtures(directory):
    """The transcript fixtures: (name, input, output) each."""
    names = sorted(n[:-3] for n in os.listdir(directory) if n.endswith(".in"))
    assert names, f"no fixtures in {directory}"
    return [(n, read(os.path.join(directory, n + ".in")), read(os.path.join(directory, n + ".out")))
            for n in names]


def fixture(directory, name):
    return next(c for c in fixtures(directory) if c[0] == name)


def end_typed_input(browser, data):
    """Ctrl-D hands over a line typed without its line end; on an empty line
    it ends the input."""
    if data and not data.endswith(b"\n"):
        browser.press((CTRL, "d"))
    browser.press((CTRL, "d"))


def is_text(data):
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def check_fixtures_typed(browser, transcripts):
    """Every fixture that a UTF-8 terminal can type (not a byte 255), each
    in a fresh program."""
    for name, data, expected in fixtures(transcripts):
        if not is_text(data):
            print(f"     {name} is not UTF-8 text and cannot be typed; check_fixtures_through_the_api feeds it")
            continue
        browser.restart()
        browser.type_input(data)
        end_typed_input(browser, data)
        po.expect_ended_with(browser, expected, name + " typed")


@pytest.mark.program
def check_fixtures_through_the_api(browser, transcripts):
    """Every fixture as bytes, as a pipe hands them over, each in a fresh
    program."""
    for name, data, expected in fixtures(transcripts):
        browser.restart()
        browser.js("timerrechner.input(Uint8Array.from(arguments[0], (c) => c.charCodeAt(0)));"
                       "timerrechner.end()", data.decode("latin-1"))
        po.expect_ended_with(browser, expected, name + " through the API")


@pytest.mark.program
def check_long_line(fresh, program_output):
    """A line longer than the program's reads, handed over whole to a fresh
    program: it reads all of it (a number of 20,000 digits, 100 with its
    leading zeros)."""
    data = b"n\n" + b"0" * 20000 + b"100\n3\n4\n1\n"
    fresh.js("timerrechner.input(arguments[0]); timerrechner.end()", data.decode("ascii"))
    po.expect_ended_with(fresh, program_output(data), "a line of 20,000 digits")


def check_line_editing(browser, program_output):
    """Backspace, Ctrl-U, Ctrl-D, Tab and the control characters, typed,
    each in a fresh program: it gets the bytes they stand for."""
    for what, keys, data in TYPED:
        browser.restart()
        browser.press(*keys)
        browser.press((CTRL, "d"))
        po.expect_ended_with(browser, program_output(data), what)


def check_pasted(browser, program_output):
    """Pasted lines act as typed, whatever their line ends, each in a fresh
    program."""
    for what, text, data in PASTED:
        browser.restart()
        po.paste(browser, text)
        browser.press((CTRL, "d"))
        po.expect_ended_with(browser, program_output(data), "pasted with " + what)


@pytest.mark.needs("clipboard")
def check_pasted_through_clipboard(fresh, transcripts):
    """A whole fixture through the real clipboard, copied from a field of
    the test's own with Ctrl-C (which interrupts nothing) and pasted into
    a fresh program with Ctrl-V."""
    browser = fresh
    name, data, expected = fixture(transcripts, "answers")
    browser.js("""const field = document.createElement('textarea');
        field.id = 'clipboard-source';
        field.value = arguments[0];
        document.body.appendChild(field);
        field.select();""", data.decode("utf-8"))
    browser.press((CTRL, "c"))
    assert browser.state() == "waiting", \
        f"Ctrl-C with text selected: the program is {browser.state()}, expected still waiting"
    po.js(browser, "document.getElementById('clipboard-source').remove(); page.field.focus()")
    browser.press((CTRL, "v"))
    browser.press((CTRL, "d"))
    po.expect_ended_with(browser, expected, name + " pasted")


@pytest.mark.program
def check_long_listing(fresh, program_output):
    """The long listing typed into a fresh program: the view reaches its
    first line, and its last once the program has ended, and output() and
    the saved file hold the console program's very bytes."""
    browser = fresh
    browser.type_input(LONG_LISTING)
    browser.wait_for_prompt(60, "the prompt after the long listing")
    browser.press((CTRL, Keys.HOME))
    browser.wait_for(lambda: po.shown_text(browser).startswith(BANNER),
                     5, "the view shows the first line")
    browser.press((CTRL, "d"))
    browser.wait_until_ended(10)
    # The ended program leaves the focus on "Neu starten"; the keys that
    # move the view still move it.
    browser.press((CTRL, Keys.END))
    browser.wait_for(lambda: LONG_LISTING_LAST in po.shown_text(browser), 5, "the view shows the last listed line")
    focus = po.focused(browser)
    assert focus == "restart", f"the focus is on '{focus}', expected on Neu starten (restart)"
    expected = program_output(LONG_LISTING)
    problem = po.output_difference(browser, expected)
    assert problem is None, f"output(): {problem}"


@pytest.mark.program
@pytest.mark.needs("downloads")
def check_long_listing_saved(at_listing, program_output):
    """The long listing ended, the program waiting at the question after
    it: the saved file holds the console program's very bytes so far."""
    browser = at_listing(LONG_LISTING)
    po.click(browser, "save")
    saved_path = downloaded_file(browser)
    saved = read(saved_path)
    os.remove(saved_path)
    problem = difference(saved, program_output(LONG_LISTING)[:-1])
    assert problem is None, f"saved output: {problem}"


def listing_line(program, line_text, limit=4 << 30, seconds=30):
    """The number of the line of the console program's endless listing that
    is `line_text`, by its line ends before it; None when it is not in the
    first `limit` bytes. Only the last few bytes read are kept."""
    process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        process.stdin.write(ENDLESS_LISTING)
        process.stdin.close()
        wanted = b"\n" + line_text + b"\n"
        carried = b""      # the end of what was read before, for a line across two reads
        line_ends = 0      # line ends before `carried`
        read_bytes = 0
        deadline = time.monotonic() + seconds
        while read_bytes < limit and time.monotonic() < deadline:
            piece = process.stdout.read1(1 << 20)
            if not piece:
                break
            read_bytes += len(piece)
            window = carried + piece
            at = window.find(wanted)
            if at != -1:
                return line_ends + window.count(b"\n", 0, at + 1)
            keep = len(wanted) - 1
            line_ends += window.count(b"\n", 0, len(window) - keep)
            carried = window[len(window) - keep:]
        return None
    finally:
        process.kill()
        process.wait()


@pytest.mark.program
def check_interrupt(fresh, program, program_output, transcripts):
    """Ctrl-C at the first prompt of a fresh program and in an endless
    listing: exit status 130, the echo of ^C on the screen but not in the
    output; the listing keeps the last keepBytes() of its output, give or
    take a chunk, from the line the page says; a line typed for the old
    program is not read by the next; Enter on Neu starten starts it."""
    browser = fresh
    browser.press("100")
    browser.press((CTRL, "c"))
    browser.wait_until_ended(5)
    status = browser.exit_status()
    assert status == 130, f"Ctrl-C: exit status {status}, expected 130"
    browser.next_frame()
    screen = po.shown_text(browser)
    assert "100^C" in screen, f"the screen shows {screen[-80:]!r}, expected the interrupted line as 100^C"
    # The console program with no input writes the banner, the prompt and a
    # line end.
    expected = program_output(b"")[:-1]
    head, length = browser.output_bytes(len(expected) + 100)
    problem = difference(head, expected, actual_length=length)
    assert problem is None, f"output() after Ctrl-C at the first prompt: {problem}"

    browser.restart()
    browser.type_input(ENDLESS_LISTING)
    browser.wait_for(lambda: browser.dropped_lines() > 0, 30, "earlier lines are dropped")
    state = browser.state()
    assert state == "running", f"the endless listing: the program is {state}, expected running"
    browser.press((CTRL, "c"))
    browser.wait_until_ended(5)
    status = browser.exit_status()
    assert status == 130, f"Ctrl-C in the listing: exit status {status}, expected 130"
    length = browser.js("return timerrechner.output().length")
    browser.next_frame()
    browser.next_frame()
    later = browser.js("return timerrechner.output().length")
    assert later == length, f"output goes on after Ctrl-C: {length} bytes, then {later}"
    # What the page says it keeps, against what it kept of a listing far
    # longer, and against what it says it keeps in its notice.
    sizes = po.sizes(browser)
    keep, chunk = sizes["keepBytes"], sizes["chunkBytes"]
    assert keep - chunk <= length <= keep + chunk, \
        f"{length} bytes kept of the endless listing, the page says it keeps {keep} give or take a chunk of {chunk}"
    notice = po.dropped_notice(browser)
    assert f"die letzten {keep >> 20} MiB" in notice, f"the notice says {notice[:120]!r}, the page keeps {keep} bytes"
    # The kept output starts at a line start; the screen has five line ends
    # more than the output before it, those of the five echoed answers.
    head = browser.output_bytes(200)[0]
    first_line = head.split(b"\n", 1)[0]
    number = listing_line(program, first_line)
    assert number is not None, f"output() starts inside a line or with none of the listing's: {head[:90]!r}"
    dropped = browser.dropped_lines()
    assert dropped == number + 5, \
        f"the page has dropped {dropped} lines; the first kept line {first_line!r} is line {number + 5}"

    # A line handed over while the listing runs is never read: the next
    # program must not get it. The ended program leaves the focus on "Neu
    # starten".
    browser.restart()
    browser.type_input(ENDLESS_LISTING)
    browser.press("n", ENTER)
    browser.press((CTRL, "c"))
    browser.wait_until_ended(5)
    focus = po.focused(browser)
    assert focus == "restart", f"after Ctrl-C the focus is on '{focus}', expected on Neu starten (restart)"
    browser.press(ENTER)
    browser.wait_for(lambda: browser.state() != "ended", 5, "Enter on Neu starten starts a program")
    browser.wait_for_prompt(10, "the first prompt after Enter on Neu starten")
    name, data, expected = fixture(transcripts, "worked_example")
    browser.type_input(data)
    end_typed_input(browser, data)
    po.expect_ended_with(browser, expected, name + " after Ctrl-C")


# Text that reaches the field itself, as dictation puts it there, and as
# an input method composes it: the field's value grows by it, with the
# events the browser sends.
DICTATED = """const k = page.field;
    k.value += arguments[0];
    k.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: arguments[0] }));"""
COMPOSED = """const k = page.field;
    k.dispatchEvent(new CompositionEvent('compositionstart', { data: '' }));
    k.value += arguments[0];
    k.dispatchEvent(new InputEvent('input', { inputType: 'insertCompositionText', data: arguments[0],
                                              isComposing: true }));
    k.dispatchEvent(new CompositionEvent('compositionend', { data: arguments[0] }));
    k.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: arguments[0] }));"""


def check_field_follows_editing(fresh):
    """The console's input field holds the line being typed, for a screen
    reader, its caret at the end where the cursor is: after keys, Ctrl-W,
    a paste, text handed over by a script, dictated and composed text
    (each typed once), and empty after Enter and after Ctrl-C. From a
    fresh program, at its second prompt."""
    browser = fresh
    browser.press("n", ENTER)
    browser.wait_for_prompt()
    steps = [
        ("typed 5000", lambda: browser.press("5000"), "5000"),
        ("Backspace", lambda: browser.press(Keys.BACKSPACE), "500"),
        ("Ctrl-W", lambda: browser.press(" 12", (CTRL, "w")), "500 "),
        ("Ctrl-U", lambda: browser.press((CTRL, "u")), ""),
        ("pasted 50", lambda: po.paste(browser, "50"), "50"),
        ("handed over by a script", lambda: browser.js("timerrechner.input('0')"), "500"),
        ("dictated", lambda: po.js(browser, DICTATED, "0"), "5000"),
        ("composed", lambda: po.js(browser, COMPOSED, "00"), "500000"),
        ("Backspace after them", lambda: browser.press(Keys.BACKSPACE), "50000"),
        ("Enter", lambda: browser.press(ENTER), ""),
    ]
    problems = []
    for what, act, expected in steps:
        act()
        value, start, end = po.field(browser)
        if value != expected or start != len(value) or end != len(value):
            problems.append(f"{what}: the field holds {value!r} with its caret at {start}-{end}, expected {expected!r}")
    browser.wait_for_prompt()
    head, _ = browser.output_bytes(4096)
    if b"Rechengeschwindigkeit_MCU =50000\n" not in head:
        read = re.search(rb"Rechengeschwindigkeit_MCU =(\d*)", head)
        problems.append(f"the program read the rate {read and read.group(1)!r}, not 50000")
    # A carriage return (Ctrl-M) reads back from the field as a line end,
    # which dictated text after it must not type.
    browser.press("3", (CTRL, "m"))
    po.js(browser, DICTATED, "7")
    value = po.field(browser)[0]
    if value != "3\n7":
        problems.append(f"Ctrl-M and dictated text: the field holds {value!r}, expected '3\\n7'")
    browser.press((CTRL, "c"))
    browser.wait_until_ended(5)
    value = po.field(browser)[0]
    if value != "":
        problems.append(f"after Ctrl-C the field holds {value!r}")
    assert problems == [], "; ".join(problems)


# Whether closing the page now would ask first: a beforeunload event as a
# reload or a close raises it, and whether the page kept it.
ASKS = """const event = document.createEvent('BeforeUnloadEvent');
    event.initEvent('beforeunload', false, true);
    window.dispatchEvent(event);
    return [event.defaultPrevented, event.returnValue];"""


def check_closing_asks(fresh):
    """Closing or reloading the page asks first once a person typed, not
    before (a fresh program), not for what a script handed over, and not
    after a restart."""
    browser = fresh

    def asks():
        prevented, value = browser.js(ASKS)
        return bool(prevented and value)

    problems = []
    if asks():
        problems.append("a fresh program asks")
    browser.js("timerrechner.input('n\\n')")
    browser.wait_for_prompt()
    if asks():
        problems.append("after a script's input it asks")
    browser.press("1")
    if not asks():
        problems.append(f"after a typed key it does not ask: {browser.js(ASKS)}")
    browser.press((CTRL, "d"), (CTRL, "d"))
    browser.wait_until_ended(5)
    if not asks():
        problems.append("after the typing program ended it does not ask")
    browser.restart()
    if asks():
        problems.append("after a restart it asks")
    po.paste(browser, "n\n")
    if not asks():
        problems.append("after a paste it does not ask")
    assert problems == [], "; ".join(problems)


@pytest.mark.program
def check_restart_forgets_dropped(fresh):
    """After Ctrl-C in a listing that dropped lines, Neu starten starts a
    program with nothing dropped, and the notice is gone."""
    browser = fresh
    browser.type_input(ENDLESS_LISTING)
    browser.wait_for(lambda: browser.dropped_lines() > 0 and po.dropped_notice(browser) != "", 30,
                     "earlier lines are dropped, and the page says so")
    browser.press((CTRL, "c"))
    browser.wait_until_ended(5)
    browser.press(ENTER)
    browser.wait_for_prompt(10, "the first prompt after Enter on Neu starten")
    browser.next_frame()
    said, dropped = po.dropped_notice(browser), browser.dropped_lines()
    assert (said, dropped) == ("", 0), f"the fresh program: {dropped} lines dropped, the notice says {said[:80]!r}"


# Listings whose output after the last answer, up to the next prompt, has
# 24 and 25 line ends: the most that a screen reader is told as they are,
# and one more, summed up.
SAID_AS_IS = b"n\n48\n1\n4\n1\n"
SUMMED_UP = b"n\n64\n1\n4\n1\n"


def check_reader_log_counts(browser, program_output):
    """The screen reader's log says output of 24 lines as it is, and 25 as
    their count and the prompt after them, each in a fresh program."""
    problems = []
    first_prompt = po.prompt(program_output).lstrip()   # said without the blank before it
    for data, lines in ((SAID_AS_IS, 24), (SUMMED_UP, 25)):
        expected = program_output(data)
        # From where the program read the last answer.
        since = expected[len(program_output(data[:data.rindex(b"\n", 0, -1) + 1])) - 1:-1]
        written = since.count(b"\n")
        assert written == lines, f"the fixture {data!r} writes {written} lines, not {lines}"
        browser.restart()
        # An answer at each prompt, so that each is said.
        for at, answer in enumerate(data.decode("ascii").splitlines(keepends=True)):
            po.wait_heard(browser, at + 1, 10, f"prompt {at + 1} is said")
            browser.js("timerrechner.input(arguments[0])", answer)
        po.wait_heard(browser, 6, 10, "the listing is said")
        said = po.heard(browser)[-1]
        wanted = since.decode("ascii") if lines == 24 else f"{lines} Zeilen ausgegeben\n{first_prompt}"
        if said != wanted:
            problems.append(f"{lines} lines said as {said[:120]!r}, expected {wanted[:120]!r}")
    assert problems == [], "; ".join(problems)


def check_copy_of_bar_text(fresh):
    """Ctrl-C with text of the bar selected copies it and interrupts
    nothing."""
    browser = fresh
    browser.js("window.getSelection().selectAllChildren(document.querySelector('h1'))")
    browser.press((CTRL, "c"))
    browser.next_frame()
    state = browser.state()
    assert state == "waiting", f"Ctrl-C with the title selected: the program is {state}, expected still waiting"


@pytest.mark.needs("clipboard")
def check_copy_of_bar_text_pasted(fresh):
    """The bar's title copied with Ctrl-C, then Ctrl-V pastes it into the
    console, through the real clipboard."""
    browser = fresh
    browser.js("window.getSelection().selectAllChildren(document.querySelector('h1'))")
    browser.press((CTRL, "c"))
    po.js(browser, "window.getSelection().removeAllRanges(); page.field.focus()")
    browser.press((CTRL, "v"))
    value = po.field(browser)[0]
    assert value == "timerrechner", f"Ctrl-V after copying the title pasted {value!r}"


def check_escape_forgotten_at_click(fresh):
    """Escape, then a click on a button (which gives the console its focus
    back), then Tab: a tab is typed, the focus stays; Escape is forgotten
    when the console loses the focus."""
    browser = fresh
    browser.press(Keys.ESCAPE)
    po.click(browser, "save")
    if browser.can("downloads"):
        os.remove(downloaded_file(browser))
    browser.press(Keys.TAB)
    focus, value = po.focused(browser), po.field(browser)[0]
    assert (focus, value) == ("field", "\t"), f"after Escape, a click and Tab: the focus on {focus!r}, typed {value!r}"


def check_typing_lets_selection_go(fresh):
    """A key typed after Ctrl-A lets the selection go, so that Ctrl-C
    interrupts."""
    browser = fresh
    browser.press((CTRL, "a"), "1", (CTRL, "c"))
    browser.wait_until_ended(5)
    status = browser.exit_status()
    assert status == 130, f"Ctrl-A, a key, Ctrl-C: exit status {status}, expected 130"


@pytest.mark.program
def check_no_request(browser, page_path):
    """A page freshly loaded, its program run through the worked example:
    nothing was requested, nothing was refused; and the page's policy
    would refuse a request."""
    browser.open("file://" + os.path.abspath(page_path))
    browser.type_input(WORKED_EXAMPLE)
    browser.wait_for_prompt()
    requests = browser.requests()
    assert requests == [], f"requests: {requests}, expected none"
    errors = browser.console_errors()
    assert errors in ([], None), f"console errors: {errors}, expected none"
    refused = browser.js_async("""const done = arguments[arguments.length - 1];
        document.addEventListener('securitypolicyviolation', (e) => done(e.effectiveDirective));
        fetch('http://127.0.0.1:9/').catch(() => {});""")
    assert refused == "connect-src", f"the request was {refused!r}, expected refused by connect-src"


def expect_failed(browser, what, reason_words):
    """The page says "failed", and on the screen why, in German, with the
    browser's own message; Neu starten has the focus, and keys reach no one."""
    def failed():
        state = browser.state()
        assert state in ("failed", "running", "waiting"), f"{what}: the program is {state}, expected failed"
        return state == "failed"
    browser.wait_for(failed, 10, f"{what}: the page says failed")
    browser.next_frame()
    screen = po.shown_text(browser)
    said = re.search(r"Der Browser meldet: (.*)", screen)
    assert said and said.group(1).strip(), f"{what}: no message of the browser on the screen: {screen[-300:]!r}"
    assert reason_words in screen, f"{what}: the screen does not say {reason_words!r}: {screen[-300:]!r}"
    shown = [not po.hidden(browser, name) for name in ("end", "interrupt", "restart")] + [po.focused(browser)]
    assert shown == [False, False, True, "restart"], \
        f"{what}: end, interrupt, restart shown and the focus: {shown}, expected only restart, focused"
    po.focus(browser, "field")
    browser.press("abc", ENTER)
    browser.js("timerrechner.input('def\\n'); timerrechner.interrupt()")
    browser.next_frame()
    after = po.shown_text(browser)
    assert after == screen, f"{what}: keys still echoed: the screen ends {after[-80:]!r}"
    state, status = browser.js("return [timerrechner.state(), timerrechner.exitStatus()]")
    assert (state, status) == ("failed", None), \
        f"{what}: after keys and an interrupt the page is {state} with status {status}, expected failed, none"


@pytest.mark.program
def check_failures(browser, page_path, new_browser):
    """A page that cannot run says so: its policy without
    'wasm-unsafe-eval', a browser without WebAssembly, a program that
    traps. Neu starten then starts a program that runs."""
    page_url = browser.url
    with tempfile.TemporaryDirectory() as directory:
        refused = page_variant(page_path, directory, policy_without="'wasm-unsafe-eval'")
        browser.open("file://" + refused)
        expect_failed(browser, "without 'wasm-unsafe-eval'", "kann nicht starten")

        no_wasm = "delete globalThis.WebAssembly;"
        if not browser.can("script_before_load"):   # then a first script in the page
            browser.open("file://" + page_variant(page_path, directory, first_script=no_wasm))
            expect_failed(browser, "without WebAssembly", "kein WebAssembly")
        else:
            expect_failed(new_browser(1000, 700, before_load=no_wasm), "without WebAssembly", "kein WebAssembly")

    trap_page = os.path.join(os.path.dirname(os.path.abspath(page_path)), "timerrechner-trap.html")
    assert os.path.exists(trap_page), f"no {trap_page}: the build makes it beside the page"
    browser.open("file://" + trap_page)
    browser.press("n", ENTER)
    expect_failed(browser, "a program that traps", "Trap")
    po.click(browser, "restart")
    browser.wait_for(lambda: browser.state() != "failed", 5, "Neu starten starts a program")
    browser.wait_for_prompt(10, "the prompt of the program started again after the trap")
    browser.open(page_url)

