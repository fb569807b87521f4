"""The page tests' one main and one check runner.

    TEST --engine ENGINE [--budget SECONDS] [--only WORD] PAGE PROGRAM [TRANSCRIPTS]
    TEST --engine ENGINE --can-run

PAGE is the built timerrechner.html, PROGRAM the console program, whose
output is what the page must show, TRANSCRIPTS the transcript fixtures
(for the tests that type them). ENGINE is chromium (the default), firefox
or webkit (harness/page.py). --budget is the time the whole test may
take (CTest's timeout for it); the run ends itself in time to name the
check that was running, counting from the test's start. --only runs the
checks whose names contain WORD. --can-run says by its exit status
whether the engine has what the test needs, without starting a browser.

Each check has a deadline of its own, and a check that runs out ends the
run: the browser may be stuck in a command, and the checks after it are
named as not run. After any other failure the next check gets the page
freshly loaded. A failure's reason is never empty: a bare assert is told
by its place and its expression.
"""
import argparse
import os
import signal
import subprocess
import sys
import time
import traceback

# When the test started (this module is imported at its start): the
# budget counts from here, the browser's start included.
STARTED = time.monotonic()

START_SECONDS = 60      # for the browser to start with the page
CLOSE_SECONDS = 15      # kept of the budget for the browser to close
SKIPPED = 77            # the exit status of a test that cannot run here (CTest's SKIP_RETURN_CODE)


class CheckTimeout(BaseException):
    """A check still running at its deadline. Not an Exception, so that a
    check's own `except Exception` does not take it for one of its own."""


def reason(error):
    """What went wrong, never empty: the error's message, else where it was
    raised and the line there (for a bare assert, its expression)."""
    text = str(error).strip()
    if text:
        return text
    frames = traceback.extract_tb(error.__traceback__)
    if not frames:
        return f"{type(error).__name__} without a message"
    last = frames[-1]
    return f"{type(error).__name__} at {os.path.basename(last.filename)}:{last.lineno}: {last.line or '?'}"


def needs(*capabilities):
    """Marks a check as needing the engine's capabilities (harness/page.py)."""
    def mark(check):
        check.needs = frozenset(capabilities)
        return check
    return mark


def run_checks(checks, label, check_seconds, deadline=None, after_failure=None):
    """Runs the checks, each a (name, call) pair, one after another: an
    "ok" or "FAIL" line each, with the reason, then "LABEL: N passed, N
    failed, N not run". Each check has check_seconds, and none runs past
    `deadline` (a time.monotonic()), so that one that hangs is named
    before CTest's timeout ends the run. A check that runs out ends the
    run; after any other failure, after_failure() (if given) makes the
    browser ready for the next check, and the run ends if that fails.
    Returns the number of checks that failed or did not run."""
    timed_out = []

    def on_alarm(_signal, _frame):
        timed_out.append(True)
        raise CheckTimeout("still running at its deadline")

    previous = signal.signal(signal.SIGALRM, on_alarm)
    passed = failed = 0
    not_run = []
    try:
        for at, (name, call) in enumerate(checks):
            started = time.monotonic()
            seconds = check_seconds
            whose = f"its own deadline of {check_seconds} s"
            if deadline is not None and deadline - started < seconds:
                seconds = deadline - started
                whose = "the run's deadline"
            if seconds <= 0:
                not_run = [n for n, _ in checks[at:]]
                print(f"FAIL the run's time is up before {name}", flush=True)
                break
            error = None
            signal.setitimer(signal.ITIMER_REAL, seconds)
            try:
                call()
            except (Exception, CheckTimeout) as caught:  # a failed check, or a browser that broke down
                error = caught
            finally:
                signal.setitimer(signal.ITIMER_REAL, 0)
            if timed_out and not isinstance(error, CheckTimeout):
                error = CheckTimeout("still running at its deadline (and it went on after it)")
            if error is None:
                passed += 1
                print(f"ok   {name} ({time.monotonic() - started:.1f} s)", flush=True)
                continue
            failed += 1
            if isinstance(error, CheckTimeout):
                print(f"FAIL {name}: {error} ({whose}, after {time.monotonic() - started:.1f} s)", flush=True)
                not_run = [n for n, _ in checks[at + 1:]]
                break
            print(f"FAIL {name}: {reason(error)}"[:4000], flush=True)
            if not isinstance(error, AssertionError):
                traceback.print_exception(error, limit=-3)
            if after_failure is not None and at + 1 < len(checks):
                try:
                    after_failure()
                except Exception as again:
                    print(f"FAIL the next check cannot start: {reason(again)}", flush=True)
                    not_run = [n for n, _ in checks[at + 1:]]
                    break
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    if not_run:
        print(f"     not run: {', '.join(not_run)}", flush=True)
    print(f"{label}: {passed} passed, {failed} failed, {len(not_run)} not run", flush=True)
    return failed + len(not_run)


class Run:
    """What a test's checks share: the browser, the page, the console
    program (whose outputs are kept once run) and the fixtures' folder."""

    def __init__(self, browser, args):
        self.browser = browser
        self.engine = args.engine
        self.page = args.page
        self.program = args.program
        self.transcripts = args.transcripts
        self._outputs = {}

    def program_output(self, data):
        """What the console program writes for `data` on its input."""
        if data not in self._outputs:
            self._outputs[data] = subprocess.run([self.program], input=data, stdout=subprocess.PIPE,
                                                 check=True, timeout=60).stdout
        return self._outputs[data]


def arguments(description, argv):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--engine", default=os.environ.get("TIMERRECHNER_ENGINE", "chromium"),
                        choices=("chromium", "firefox", "webkit"))
    parser.add_argument("--budget", type=float, default=None,
                        help="seconds the whole test may take, from its start")
    parser.add_argument("--only", default="", help="only the checks whose names contain this")
    parser.add_argument("--can-run", action="store_true",
                        help="exit status 0 when the engine has what the test needs")
    parser.add_argument("page", nargs="?")
    parser.add_argument("program", nargs="?")
    parser.add_argument("transcripts", nargs="?")
    args = parser.parse_args(argv)
    if not args.can_run and (args.page is None or args.program is None):
        parser.error("PAGE and PROGRAM are needed")
    return args


def page_test_main(description, checks, label, width=1000, height=700, test_needs=(),
                   check_seconds=60, argv=None, start_browser=None):
    """The main of a page test: `checks` are functions of a Run, marked
    with @needs where they need more than every engine has; `test_needs`
    is what the whole test needs. start_browser(args, width, height), with
    its `capabilities`, stands in for the real browser (the runner's own
    test)."""
    args = arguments(description, argv)
    if start_browser is None:
        import page
        capabilities = page.backend(args.engine).CAPABILITIES

        def start_browser(args, width, height):
            return page.Browser(args.page, width=width, height=height, engine=args.engine)
    else:
        capabilities = start_browser.capabilities
    lacking = sorted(set(test_needs) - capabilities)
    if args.can_run:
        sys.exit(1 if lacking else 0)
    label = f"{label} in {args.engine}"
    if lacking:
        print(f"{label}: skipped, the engine lacks {', '.join(lacking)}", flush=True)
        sys.exit(SKIPPED)
    deadline = None
    if args.budget:
        deadline = STARTED + args.budget - min(CLOSE_SECONDS, args.budget / 4)

    def on_start_alarm(_signal, _frame):
        raise CheckTimeout(f"{args.engine} did not start with the page in {start_seconds:.0f} s")

    start_seconds = START_SECONDS if deadline is None else min(START_SECONDS, deadline - time.monotonic())
    previous = signal.signal(signal.SIGALRM, on_start_alarm)
    signal.setitimer(signal.ITIMER_REAL, max(0.01, start_seconds))
    try:
        browser = start_browser(args, width, height)
    except (Exception, CheckTimeout) as error:
        print(f"FAIL {args.engine} did not start with the page: {reason(error)}", flush=True)
        sys.exit(1)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    print(f"     {args.engine} started in {time.monotonic() - STARTED:.1f} s", flush=True)
    run = Run(browser, args)
    page_url = browser.url
    todo = []
    for check in checks:
        if args.only not in check.__name__:
            continue
        missing = sorted(getattr(check, "needs", frozenset()) - capabilities)
        if missing:
            print(f"skip {check.__name__}: {args.engine} lacks {', '.join(missing)}", flush=True)
            continue
        todo.append((check.__name__, lambda check=check: check(run)))
    try:
        failed = run_checks(todo, label, check_seconds, deadline, after_failure=lambda: browser.open(page_url))
    finally:
        browser.close()
    sys.exit(1 if failed or not todo else 0)
