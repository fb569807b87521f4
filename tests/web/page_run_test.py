"""How the page tests are run (conftest.py, pytest.ini), without a browser:
a check skipped although its engine claims what it needs fails, and so
does one that no engine can run; a check that hangs is named and the next
still runs; a check that would start after the run's budget fails, named;
a failure's reason is never empty and its report stays small; --can-run
tells by its exit status whether the engine has what a module needs; the
modules of a run share a browser of each window size, each handed it as
a new one; and only the page's own requests count as its requests.

    python3 -m pytest -p pytester page_run_test.py
"""
import os
import sys
import time

import engine_chromium
import page
from page import page_requests

HERE = os.path.dirname(os.path.abspath(__file__))


def run(pytester, source, *options):
    """A module of page checks run in-process with this folder's conftest.py
    and pytest.ini: the result and what it printed."""
    with open(os.path.join(HERE, "pytest.ini"), encoding="utf-8") as f:
        pytester.makefile(".ini", pytest=f.read())
    pytester.makepyfile(checks_test=source)
    result = pytester.runpytest_inprocess(*options, plugins=[sys.modules["conftest"]])
    return result, result.stdout.str()


CAPABILITIES = """
import pytest

@pytest.mark.needs("clipboard")
def check_skips_itself():
    pytest.skip("a reason of its own")

@pytest.mark.needs("clipboard")
def check_with_clipboard():
    pass

def check_plain():
    pytest.skip("nothing to do")
"""


def check_a_skip_never_hides_a_check_the_engine_can_run(pytester):
    # Chromium claims the clipboard: a check that needs it and skips
    # fails, and so does a check that needs nothing and skips.
    result, said = run(pytester, CAPABILITIES, "--engine", "chromium")
    result.assert_outcomes(passed=1, failed=2)
    assert "check_skips_itself was skipped in chromium, which claims all it needs (clipboard)" in said, said
    # WebKit lacks it: both are skipped for that, the plain one fails.
    result, said = run(pytester, CAPABILITIES, "--engine", "webkit")
    result.assert_outcomes(skipped=2, failed=1)
    assert "webkit lacks clipboard" in said, said


def check_a_check_no_engine_can_run_fails(pytester, monkeypatch):
    # Chromium's backend no longer claiming the clipboard: no engine runs
    # the checks that need it, in whichever engine the run is.
    monkeypatch.setattr(engine_chromium, "CAPABILITIES", engine_chromium.CAPABILITIES - {"clipboard"})
    for engine in ("chromium", "firefox"):
        result, said = run(pytester, CAPABILITIES, "--engine", engine)
        # Failed at their setup, and the plain one that skips.
        result.assert_outcomes(errors=2, failed=1)
        assert result.ret == 1
        assert "no engine runs check_with_clipboard: none of chromium, firefox, webkit claims all of clipboard" \
            in said, said


HANGS = """
import time

def check_hangs():
    time.sleep(30)

def check_after_it():
    pass
"""


def check_a_check_that_hangs_is_named_and_the_next_runs(pytester):
    started = time.monotonic()
    result, said = run(pytester, HANGS, "--timeout", "1")
    assert time.monotonic() - started < 15, said
    result.assert_outcomes(passed=1, failed=1)
    assert "FAILED checks_test.py::check_hangs - Failed: Timeout >1.0s" in said, said


BUDGET = """
import time

def check_first():
    time.sleep(2)

def check_second():
    pass
"""


def check_no_check_starts_after_the_budget(pytester):
    # A budget of 2 s keeps a quarter for closing: the second check would
    # start after 1.5 s.
    result, said = run(pytester, BUDGET, "--budget", "2")
    result.assert_outcomes(passed=1, errors=1)
    assert result.ret == 1
    assert "the run's time is up before check_second" in said, said


REASONS = """
def check_bare_assert():
    assert 1 + 1 == 3

def check_empty_error():
    raise ValueError()

def check_long_outputs_differ():
    listing = "f_Toggle= 1, Presc= 1\\n" * 100000
    assert listing + "x" == listing + "y"
"""


def check_failures_say_why_in_few_lines(pytester):
    result, said = run(pytester, REASONS)
    result.assert_outcomes(failed=3)
    for words in ("assert (1 + 1) == 3", "ValueError", "check_long_outputs_differ"):
        assert words in said, f"{words!r} not in {said}"
    assert len(said) < 12000 and len(said.splitlines()) < 120, \
        f"{len(said)} characters in {len(said.splitlines())} lines for three failures"


NEEDS_PRINT = """
NEEDS = ("print",)

def check_prints():
    pass
"""


def check_can_run_says_what_the_engine_has(pytester):
    result, said = run(pytester, NEEDS_PRINT, "--engine", "chromium", "--can-run")
    assert result.ret == 0 and "chromium can run checks_test" in said, said
    result, said = run(pytester, NEEDS_PRINT, "--engine", "webkit", "--can-run")
    assert result.ret == 1 and "webkit lacks print for checks_test" in said, said


class RecordedBrowser:
    """In place of page.Browser: what was done to each browser, in `done`."""
    done = []

    def __init__(self, page_path, width, height, engine):
        self.name = f"{width}x{height}"
        self.done.append(f"start {self.name}")

    def emulate(self, **how):
        self.done.append(f"emulate {self.name}")

    def end_emulation(self):
        self.done.append(f"end emulation {self.name}")

    def open(self):
        self.done.append(f"open {self.name}")

    def close(self, seconds=20):
        self.done.append(f"close {self.name}")


SHARING = {
    "first_test": """
WINDOW = (1366, 768)

def check_a(browser):
    browser.emulate(phone=(390, 844))

def check_b(browser):
    pass
""",
    "second_test": """
WINDOW = (1366, 768)

def check_c(browser):
    pass

def check_d(browser):
    pass
""",
    "third_test": """
def check_e(browser):
    pass
""",
}


def check_modules_share_a_browser_each_handed_it_as_new(pytester, monkeypatch):
    # One browser for the two modules of one window size, started once and
    # closed once; the second module's first check gets it without the
    # emulation the first left on and with the page loaded afresh, its
    # next check as that one left it; another size, another browser.
    monkeypatch.setattr(page, "Browser", RecordedBrowser)
    RecordedBrowser.done = []
    with open(os.path.join(HERE, "pytest.ini"), encoding="utf-8") as f:
        pytester.makefile(".ini", pytest=f.read())
    pytester.makepyfile(**SHARING)
    result = pytester.runpytest_inprocess("--page", "page.html", "first_test.py", "second_test.py",
                                          "third_test.py", plugins=[sys.modules["conftest"]])
    result.assert_outcomes(passed=5)
    assert RecordedBrowser.done == [
        "start 1366x768", "emulate 1366x768",                   # check_a, then check_b as it was
        "end emulation 1366x768", "open 1366x768",              # check_c; check_d as it was
        "start 1000x700",                                       # check_e
        "close 1366x768", "close 1000x700",
    ], RecordedBrowser.done


def check_only_the_pages_own_requests_count():
    page = "file:///build/timerrechner.html"
    made = [
        (page, page),                                              # its own load
        ("chrome://new-tab-page/", "chrome://new-tab-page/"),      # the browser's own pages
        ("data:text/css,x", "chrome://new-tab-page/"),
        ("https://example.invalid/a.js", "chrome://new-tab-page/"),
        ("devtools://devtools/bundled/x.js", None),
        ("about:blank", None),
        ("chrome-extension://abc/x.js", page),
        ("http://127.0.0.1:9/", page),                             # the page's: these count
        ("data:image/png;base64,AAAA", page),
        ("file:///etc/passwd", None),
    ]
    assert page_requests(made, page) == ["http://127.0.0.1:9/", "data:image/png;base64,AAAA", "file:///etc/passwd"]
