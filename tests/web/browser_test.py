#!/usr/bin/python3
"""The page in headless Chromium, driven as a user drives it.

    browser_test.py PAGE TRANSCRIPT_DIR PROGRAM

PAGE is the built timerrechner.html, TRANSCRIPT_DIR the transcript
fixtures, PROGRAM the console program, whose output for the long listing
the page's saved output must equal. Every fixture is typed with real key
events and fed through window.timerrechner, and both must give the
fixture's output (a fixture that is not UTF-8 text, which no UTF-8
terminal can type, only as bytes); one is pasted whole. Ctrl-C ends an
endless listing, the page keeps its memory bounded meanwhile and stays
usable, "Ausgabe speichern" saves the console's bytes, and the page makes
no request.
"""
import os
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
from page import ActionChains, Browser, Keys, difference, downloaded_file  # noqa: E402

LONG_LISTING = b"y\n5000000\n1\n65536\n1\n"            # 589,824 lines, 40 MB
ENDLESS_LISTING = b"y\n5000000\n1\n2147483647\n1\n"    # billions of lines
KEEP_BYTES = 64 << 20
CHUNK_BYTES = 256 << 10


def read(path):
    with open(path, "rb") as f:
        return f.read()


def fixtures(directory):
    names = sorted(n[:-3] for n in os.listdir(directory) if n.endswith(".in"))
    return [(n, read(os.path.join(directory, n + ".in")), read(os.path.join(directory, n + ".out")))
            for n in names]


def restart(browser):
    browser.js("timerrechner.restart()")
    browser.wait_for(lambda: browser.state() == "waiting", 10, "the first prompt")


def expect_output(browser, expected, what):
    browser.wait_until_ended(10)
    head, length = browser.output_bytes(len(expected) + 4096)
    problem = difference(head, expected, actual_length=length)
    assert problem is None, f"{what}: {problem}"
    status = browser.js("return timerrechner.exitStatus()")
    assert status == 0, f"{what}: exit status {status}"


def end_typed_input(browser, data):
    """Ctrl-D hands over a line typed without its line end; on an empty line
    it ends the input."""
    if data and not data.endswith(b"\n"):
        browser.press((Keys.CONTROL, "d"))
    browser.press((Keys.CONTROL, "d"))


def each_fixture(browser, cases, enter):
    """Enters the fixtures one by one, up to the first that fails."""
    for name, data, expected in cases:
        restart(browser)
        enter(data)
        expect_output(browser, expected, name)


def is_text(data):
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def check_fixtures_typed(browser, cases, _):
    """Every fixture that a UTF-8 terminal can type (not a byte 255)."""
    for name, data, _ in cases:
        if not is_text(data):
            print(f"     {name} is not UTF-8 text and cannot be typed; it is fed as bytes below")

    def typed(data):
        browser.type_input(data)
        end_typed_input(browser, data)
    each_fixture(browser, [c for c in cases if is_text(c[1])], typed)


def check_fixtures_through_the_api(browser, cases, _):
    """Every fixture as bytes, as a pipe hands them over."""
    def fed(data):
        browser.js("timerrechner.input(Uint8Array.from(arguments[0], (c) => c.charCodeAt(0)));"
                   "timerrechner.end()", data.decode("latin-1"))
    each_fixture(browser, cases, fed)


def check_fixture_pasted(browser, cases, _):
    """Copied from a text field of its own and pasted into the console with
    Ctrl-V: several passes at once."""
    name, data, expected = next(c for c in cases if c[0] == "answers")
    restart(browser)
    browser.js("""const field = document.createElement('textarea');
        field.id = 'clipboard-source';
        field.value = arguments[0];
        document.body.appendChild(field);
        field.select();""", data.decode("utf-8"))
    browser.press((Keys.CONTROL, "c"))
    assert browser.state() == "waiting", "Ctrl-C with text selected interrupted the program"
    browser.js("document.getElementById('clipboard-source').remove(); document.getElementById('keys').focus()")
    browser.press((Keys.CONTROL, "v"))
    browser.press((Keys.CONTROL, "d"))
    expect_output(browser, expected, name + " pasted")


def shown_text(browser):
    return browser.js("return document.getElementById('rows').textContent")


def check_long_listing_saved(browser, _, program):
    """The long listing typed in: the view reaches its first line, and its
    last once the program has ended, and the saved file holds the console
    program's very bytes."""
    restart(browser)
    browser.type_input(LONG_LISTING)
    browser.wait_for(lambda: browser.state() == "waiting", 60, "the listing ends")
    browser.press((Keys.CONTROL, Keys.HOME))
    browser.wait_for(lambda: shown_text(browser).startswith("\nTimerrechner fuer Mikrocontroller\n"),
                     5, "the view shows the first line")
    browser.press((Keys.CONTROL, "d"))
    browser.wait_until_ended(10)
    # The ended program leaves the focus on "Neu starten"; the keys that
    # move the view still move it.
    browser.press((Keys.CONTROL, Keys.END))
    last = "f_Toggle= 0, Presc=,256, Cntr=,65536, Cntr_preset=,0, Postsc= 1\n"
    browser.wait_for(lambda: last in shown_text(browser), 5, "the view shows the last listed line")
    assert browser.js("return document.activeElement.id") == "restart", "the focus left Neu starten"
    browser.driver.find_element("id", "save").click()
    saved = read(downloaded_file(browser))
    os.remove(downloaded_file(browser))
    expected = subprocess.run([program], input=LONG_LISTING, stdout=subprocess.PIPE, check=True,
                              timeout=60).stdout
    problem = difference(saved, expected)
    assert problem is None, f"saved output: {problem}"


def check_interrupt(browser, cases, _):
    """Ctrl-C copies text selected in the view; without a selection it
    interrupts, at a prompt and in an endless listing, which keeps the
    last 64 MiB; the page then starts again from the keyboard and works."""
    restart(browser)
    # The view draws at the next frame, which may come after the prompt.
    browser.wait_for(lambda: browser.js("return document.querySelector('#rows .cursor') !== null"),
                     5, "the view shows the new run's prompt")
    # A double click on the banner's first word, the view's second row.
    rows = browser.driver.find_element("id", "rows")
    ActionChains(browser.driver).move_to_element_with_offset(
        rows, -rows.size["width"] // 2 + 30, -rows.size["height"] // 2 + 27).double_click().perform()
    selected = browser.js("return document.querySelectorAll('#rows .selected').length")
    assert selected > 0, "nothing selected in the view"
    # A redraw (here one after a scroll) keeps the selection.
    browser.driver.execute_async_script(
        "document.getElementById('screen').dispatchEvent(new Event('scroll'));"
        "requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
    browser.press((Keys.CONTROL, "c"))
    assert browser.state() == "waiting", "Ctrl-C with text selected in the view interrupted"
    browser.press("y")   # goes to the console from anywhere on the page
    browser.press((Keys.CONTROL, "c"))
    browser.wait_until_ended(5)
    assert browser.js("return timerrechner.exitStatus()") == 130

    restart(browser)
    browser.type_input(ENDLESS_LISTING)
    dropped = lambda: browser.js("return document.getElementById('dropped').textContent")  # noqa: E731
    browser.wait_for(lambda: dropped() != "", 20, "earlier lines are dropped")
    kept = browser.js("return timerrechner.output().length")
    assert KEEP_BYTES - CHUNK_BYTES <= kept <= KEEP_BYTES + CHUNK_BYTES, f"{kept} bytes kept"
    assert browser.state() == "running"
    browser.press((Keys.CONTROL, "c"))
    browser.wait_until_ended(5)
    assert browser.js("return timerrechner.exitStatus()") == 130
    length = browser.js("return timerrechner.output().length")
    time.sleep(0.2)
    assert browser.js("return timerrechner.output().length") == length, "output goes on after Ctrl-C"

    # The ended program leaves the focus on "Neu starten".
    browser.press(Keys.ENTER)
    browser.wait_for(lambda: browser.state() == "waiting", 10, "a new start")
    name, data, expected = next(c for c in cases if c[0] == "worked_example")
    browser.type_input(data)
    end_typed_input(browser, data)
    expect_output(browser, expected, name + " after Ctrl-C")


def check_no_request(browser, _, __):
    """Nothing was requested, nothing was refused; and the page's policy
    would refuse a request."""
    requests = browser.requests()
    assert requests == [], f"requests: {requests}"
    errors = browser.console_errors()
    assert errors == [], f"console errors: {errors}"
    refused = browser.driver.execute_async_script("""const done = arguments[arguments.length - 1];
        document.addEventListener('securitypolicyviolation', (e) => done(e.effectiveDirective));
        fetch('http://127.0.0.1:9/').catch(() => {});""")
    assert refused == "connect-src", f"the page's policy let a request through: {refused}"


CHECKS = [
    check_fixtures_typed,
    check_fixtures_through_the_api,
    check_fixture_pasted,
    check_long_listing_saved,
    check_interrupt,
    check_no_request,
]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    page, transcripts, program = sys.argv[1:]
    cases = fixtures(transcripts)
    passed = failed = 0
    browser = Browser(page)
    try:
        for check in CHECKS:
            started = time.monotonic()
            try:
                check(browser, cases, program)
                passed += 1
                print(f"ok   {check.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
            except Exception as error:  # a failed check, or a browser that broke down
                failed += 1
                print(f"FAIL {check.__name__}: {error}", flush=True)
                if not isinstance(error, AssertionError):
                    traceback.print_exc(limit=3)
    finally:
        browser.close()
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
