#!/usr/bin/python3
"""The page tests' check runner and main (harness/page_checks.py) without
a browser: the run's deadline counts from the test's start, a check that
runs out of time ends the run, even when it catches the timeout itself, a
failure's reason is never empty, and the page is loaded afresh after a
failed check; and only the page's own requests count as its requests.

    check_runner_test.py
"""
import contextlib
import io
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import page_checks  # noqa: E402
from page_checks import run_checks  # noqa: E402


def run(checks, **options):
    """run_checks' result and what it printed."""
    said = io.StringIO()
    with contextlib.redirect_stdout(said), contextlib.redirect_stderr(said):
        failed = run_checks(checks, "self", **options)
    return failed, said.getvalue()


class FakeBrowser:
    url = "file:///page.html"

    def __init__(self, log):
        self.log = log

    def open(self, url):
        self.log.append("open")

    def close(self):
        self.log.append("close")


def main_run(checks, budget, start_seconds):
    """page_test_main with a browser that takes start_seconds to start:
    its exit status, what it printed, and the seconds from the test's start."""
    log = []

    def start_browser(_args, _width, _height):
        time.sleep(start_seconds)
        return FakeBrowser(log)
    start_browser.capabilities = frozenset()
    page_checks.STARTED = time.monotonic()
    said = io.StringIO()
    with contextlib.redirect_stdout(said), contextlib.redirect_stderr(said):
        try:
            page_checks.page_test_main("self", checks, "self", argv=["--budget", str(budget), "page", "program"],
                                       start_browser=start_browser)
            status = None
        except SystemExit as end:
            status = end.code
    return status, said.getvalue(), time.monotonic() - page_checks.STARTED


def check_hangs(run):
    time.sleep(30)


class Deadlines(unittest.TestCase):
    def test_the_run_deadline_counts_the_browser_start(self):
        # A budget of 6 s keeps 1.5 s for closing: the deadline is 4.5 s
        # after the start, 1.5 s of which the browser took to start.
        status, said, seconds = main_run([check_hangs], budget=6, start_seconds=1.5)
        self.assertEqual(status, 1, said)
        self.assertIn("FAIL check_hangs: still running at its deadline (the run's deadline", said)
        self.assertLess(seconds, 5.2, f"the run went on to {seconds:.1f} s of a deadline at 4.5 s:\n{said}")

    def test_a_browser_that_does_not_start_is_stopped_at_the_deadline(self):
        status, said, seconds = main_run([check_hangs], budget=2, start_seconds=30)
        self.assertEqual(status, 1, said)
        self.assertIn("did not start with the page", said)
        self.assertLess(seconds, 2.5, said)

    def test_a_check_that_runs_out_ends_the_run(self):
        # As it is, and one that catches the timeout and goes on.
        def swallows():
            try:
                time.sleep(5)
            except BaseException:
                pass
            time.sleep(0.2)
        for name, hang in (("hangs", lambda: time.sleep(5)), ("swallows", swallows)):
            with self.subTest(name):
                ran = []
                started = time.monotonic()
                failed, said = run([(name, hang), ("next", lambda: ran.append("next"))], check_seconds=0.3,
                                   after_failure=lambda: ran.append("fresh page"))
                self.assertLess(time.monotonic() - started, 2, said)
                self.assertEqual(ran, [], said)
                self.assertEqual(failed, 2, said)
                self.assertIn(f"FAIL {name}: still running at its deadline", said)
                self.assertIn("not run: next", said)

    def test_no_check_starts_after_the_deadline(self):
        # The fresh page after a failure takes the rest of the run's time.
        ran = []
        failed, said = run([("first", lambda: 1 / 0), ("second", lambda: ran.append(2))],
                           check_seconds=10, deadline=time.monotonic() + 0.2,
                           after_failure=lambda: time.sleep(0.3))
        self.assertEqual((failed, ran), (2, []), said)
        self.assertIn("the run's time is up before second", said)
        self.assertIn("not run: second", said)


class Failures(unittest.TestCase):
    def test_reasons_are_never_empty(self):
        def bare_assert():
            assert 1 + 1 == 3

        def empty_message():
            raise ValueError()

        def with_message():
            assert False, "the screen shows 'x'"
        for check, words in ((bare_assert, "check_runner_test.py:"), (bare_assert, "assert 1 + 1 == 3"),
                             (empty_message, "ValueError at check_runner_test.py:"),
                             (with_message, "FAIL with_message: the screen shows 'x'")):
            with self.subTest(check.__name__, words=words):
                failed, said = run([(check.__name__, check)], check_seconds=5)
                self.assertEqual(failed, 1, said)
                self.assertIn(words, said)

    def test_a_failed_check_is_followed_by_a_fresh_page(self):
        log = []

        def fails():
            log.append("fails")
            assert False, "wrong"
        failed, said = run([("fails", fails), ("next", lambda: log.append("next"))], check_seconds=5,
                           after_failure=lambda: log.append("fresh page"))
        self.assertEqual((failed, log), (1, ["fails", "fresh page", "next"]), said)
        self.assertIn("self: 1 passed, 1 failed, 0 not run", said)

    def test_no_fresh_page_ends_the_run(self):
        def no_page():
            raise AssertionError("the page does not load")
        failed, said = run([("fails", lambda: 1 / 0), ("next", lambda: None)], check_seconds=5,
                           after_failure=no_page)
        self.assertEqual(failed, 2, said)
        self.assertIn("FAIL the next check cannot start: the page does not load", said)


class PageRequests(unittest.TestCase):
    def test_only_the_pages_own_requests_count(self):
        try:
            from page import page_requests
        except ImportError as error:   # no Selenium: no page tests either
            self.skipTest(str(error))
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
        self.assertEqual(page_requests(made, page),
                         ["http://127.0.0.1:9/", "data:image/png;base64,AAAA", "file:///etc/passwd"])


if __name__ == "__main__":
    unittest.main()
