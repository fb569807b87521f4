"""How the page tests run under pytest: the engine and the files they are
given, one browser for each window size that the run's modules ask for,
the screens the checks start from, and the capabilities a check needs.

    python3 -m pytest tests/web/view_test.py [find_test.py ...] --engine ENGINE --page PAGE
        --program PROGRAM [--transcripts FOLDER] [--budget SECONDS] [--reverse] [-k NAME]
    python3 -m pytest tests/web/view_test.py --engine ENGINE --can-run

ENGINE is chromium (the default, or $TIMERRECHNER_ENGINE), firefox or
webkit (harness/page.py); PAGE the built timerrechner.html, PROGRAM the
console program, whose output is what the page must show, FOLDER the
transcript fixtures. --budget is the time the whole run may take (CTest's
timeout for it): a check that would start after it fails, named, at
once. --reverse runs the checks in the reverse order, to show that none
depends on those before it. --can-run says for each module whether the
engine has what it needs (its NEEDS), one line each ("ENGINE can run
MODULE"), and by its exit status whether it has for all, without a
browser.

A check marked @pytest.mark.needs("clipboard", ...) is skipped where the
engine lacks one of those; a check that no engine can run at all, or one
skipped although its engine claims all it needs, fails the run. Each
check has a timeout (pytest-timeout, pytest.ini); a check that times out
leaves the browser to be started afresh for the next, and after any
other failure the next check gets the page loaded afresh.

The browsers live as long as the run: a module's WINDOW (width, height)
picks one, started at the first check that asks for it. A module that
takes over a browser another module used gets it as a new one would
be: no emulation left on, the page loaded afresh. So several files run
in one pytest run start a browser once, and each still starts from the
screens its checks state.
"""
import os
import subprocess
import sys
import time

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import page  # noqa: E402
import page_objects  # noqa: E402

CLOSE_SECONDS = 15      # kept of the budget for the browser to close

claimed_key = pytest.StashKey()      # config: the engine's capabilities
deadline_key = pytest.StashKey()     # config: when no further check may start
lacking_key = pytest.StashKey()      # item: what its engine lacks, when skipped for it
nobody_key = pytest.StashKey()       # item: what no engine gives of what it needs
browsers_key = pytest.StashKey()     # config: the run's browsers, by window size


def pytest_addoption(parser):
    group = parser.getgroup("page", "the page tests")
    group.addoption("--engine", default=os.environ.get("TIMERRECHNER_ENGINE", "chromium"), choices=page.ENGINES)
    group.addoption("--page", help="the built timerrechner.html")
    group.addoption("--program", help="the console program")
    group.addoption("--transcripts", help="the transcript fixtures' folder")
    group.addoption("--budget", type=float, help="seconds the whole run may take, from its start")
    group.addoption("--reverse", action="store_true", help="the checks in the reverse order")
    group.addoption("--can-run", action="store_true",
                    help="says which modules the engine can run; exit status 0 when it can run all")


def pytest_configure(config):
    config.addinivalue_line("markers", "needs(*capabilities): what the check needs of the engine (harness/page.py)")
    config.addinivalue_line("markers", "program: the check is of the program's module itself (its bytes in and out, "
                            "its start, end and failures); these run on the other Emscripten's page too (-m program)")
    config.stash[claimed_key] = page.backend(config.getoption("engine")).CAPABILITIES
    budget = config.getoption("budget")
    config.stash[deadline_key] = (time.monotonic() + budget - min(CLOSE_SECONDS, budget / 4)) if budget else None
    config.stash[browsers_key] = {}


def needed(item):
    """What a check needs of the engine: its module's NEEDS and its marks."""
    wanted = set(getattr(item.module, "NEEDS", ()))
    for mark in item.iter_markers("needs"):
        wanted.update(mark.args)
    unknown = wanted - set(page.CAPABILITIES)
    assert not unknown, f"{item.name} needs what no engine can have: {sorted(unknown)}"
    return wanted


def pytest_collection_modifyitems(session, config, items):
    if config.getoption("reverse"):
        items.reverse()
    given = {engine: page.backend(engine).CAPABILITIES for engine in page.ENGINES}
    for item in items:
        wanted = needed(item)
        if wanted and not any(wanted <= capabilities for capabilities in given.values()):
            item.stash[nobody_key] = sorted(wanted - set().union(*given.values())) or sorted(wanted)
    if config.getoption("can_run"):
        engine = config.getoption("engine")
        said = []
        for module in sorted({item.module for item in items}, key=lambda m: m.__name__):
            lacking = sorted(set(getattr(module, "NEEDS", ())) - config.stash[claimed_key])
            said.append(f"{engine} lacks {', '.join(lacking)} for {module.__name__}" if lacking
                        else f"{engine} can run {module.__name__}")
        pytest.exit("\n".join(said), returncode=1 if any(" lacks " in line for line in said) else 0)


def pytest_runtest_setup(item):
    config = item.config
    nobody = item.stash.get(nobody_key, None)
    if nobody is not None:
        pytest.fail(f"no engine runs {item.name}: none of {', '.join(page.ENGINES)} claims all of "
                    f"{', '.join(sorted(needed(item)))} (see what each backend claims in harness/engine_*.py)",
                    pytrace=False)
    deadline = config.stash[deadline_key]
    if deadline is not None and time.monotonic() > deadline:
        pytest.fail(f"the run's time is up before {item.name}", pytrace=False)
    lacking = sorted(needed(item) - config.stash[claimed_key])
    if lacking:
        item.stash[lacking_key] = lacking
        pytest.skip(f"{config.getoption('engine')} lacks {', '.join(lacking)}")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A check skipped for anything but a capability its engine lacks
    fails: a skip must never hide a check that the engine can run."""
    outcome = yield
    report = outcome.get_result()
    if report.skipped and not hasattr(report, "wasxfail") and lacking_key not in item.stash:
        engine = item.config.getoption("engine")
        report.outcome = "failed"
        report.longrepr = (f"{item.name} was skipped in {engine}, which claims all it needs "
                           f"({', '.join(sorted(needed(item))) or 'nothing beyond every engine'}): "
                           f"{report.longrepr[2] if isinstance(report.longrepr, tuple) else report.longrepr}")
    if report.failed:
        timed_out = "Timeout >" in str(report.longrepr)
        for run in item.config.stash[browsers_key].values():
            if timed_out or run.after_failure != "fresh browser":
                run.after_failure = "fresh browser" if timed_out else "reload"


# ------------------------------------------------------------ the fixtures

def option(config, name):
    value = config.getoption(name)
    if not value:
        raise pytest.UsageError(f"the page tests need --{name}")
    return value


@pytest.fixture(scope="session")
def engine(pytestconfig):
    return pytestconfig.getoption("engine")


@pytest.fixture(scope="session")
def page_path(pytestconfig):
    return option(pytestconfig, "page")


@pytest.fixture(scope="session")
def program(pytestconfig):
    return option(pytestconfig, "program")


@pytest.fixture(scope="session")
def transcripts(pytestconfig):
    folder = option(pytestconfig, "transcripts")
    assert os.path.isdir(folder), f"no transcripts' folder: {folder!r}"
    return folder


@pytest.fixture(scope="session")
def program_output(program):
    """What the console program writes for the bytes on its input (each
    run once)."""
    outputs = {}

    def output(data):
        if data not in outputs:
            outputs[data] = subprocess.run([program], input=data, stdout=subprocess.PIPE, check=True,
                                           timeout=60).stdout
        return outputs[data]
    return output


@pytest.fixture(scope="session")
def screen_of(program_output):
    """What the screen shows after typed answers, their input not ended:
    the console program's output with each answer echoed where it read it
    (each made once)."""
    screens = {}

    def screen(typed):
        if typed not in screens:
            screens[typed] = page_objects.listing_screen(program_output, typed)
        return screens[typed]
    return screen


@pytest.fixture
def sizes(browser):
    """The page's own sizes (page_objects.sizes)."""
    return page_objects.sizes(browser)


class BrowserRun:
    """A browser of the run: started at the first check that asks for it,
    loaded afresh after a failed check and started afresh after one that
    timed out; handed to another module as a new one would be."""

    def __init__(self, page_path, engine, width, height):
        self.page_path, self.engine, self.width, self.height = page_path, engine, width, height
        self.browser = None
        self.after_failure = None
        self.module = None      # the module whose check had it last

    def ready(self, module):
        if self.browser is not None and self.after_failure == "fresh browser":
            # One that timed out may be stuck in a command: killed soon.
            self.close(seconds=2)
        if self.browser is None:
            self.browser = page.Browser(self.page_path, width=self.width, height=self.height, engine=self.engine)
        elif module != self.module:
            self.browser.end_emulation()
            self.browser.open()
        elif self.after_failure == "reload":
            self.browser.open()
        self.after_failure = None
        self.module = module
        return self.browser

    def close(self, seconds=20):
        if self.browser is not None:
            browser, self.browser = self.browser, None
            browser.close(seconds)


@pytest.fixture(scope="session")
def browser_runs(pytestconfig, page_path, engine):
    """The run's browsers, by window size; all closed as the run ends."""
    runs = pytestconfig.stash[browsers_key]
    yield runs
    for run in runs.values():
        run.close()
    runs.clear()


@pytest.fixture(scope="module")
def browser_run(request, browser_runs, page_path, engine):
    """The run's browser at the window size the module's WINDOW says, made
    (not started) for the first module that asks for that size."""
    size = getattr(request.module, "WINDOW", (1000, 700))
    if size not in browser_runs:
        browser_runs[size] = BrowserRun(page_path, engine, *size)
    return browser_runs[size]


@pytest.fixture
def browser(request, browser_run):
    """The module's browser, with the page open: as the check before in
    the module left it, loaded afresh after a failed check, and as a new
    one for the module's first check where another module had it."""
    return browser_run.ready(request.module.__name__)


@pytest.fixture
def fresh(browser):
    """A fresh program waiting at its first prompt, the view at its end,
    the console focused."""
    browser.restart()
    page_objects.clean_screen(browser)
    return browser


@pytest.fixture
def at_listing(browser, program_output):
    """at_listing(typed): the listing typed and ended, the program waiting
    at the question after it; the find closed, nothing selected, the view
    at the end. A listing that is on the screen already is not run again."""
    def make(typed, seconds=60):
        # Its output up to the question after it: the console program's,
        # less the line end that the end of its input adds.
        expected = program_output(typed)[:-1]
        there = browser.state() == "waiting" and browser.js(
            "const out = timerrechner.output(); return out.length === arguments[0] && out.endsWith(arguments[1])",
            len(expected), expected[-4096:].decode("latin-1"))
        if not there:
            browser.restart()
            browser.type_input(typed)
            page_objects.wait_listing_ended(browser, len(expected), seconds)
        page_objects.clean_screen(browser)
        return browser
    return make


@pytest.fixture
def new_browser(page_path, engine):
    """new_browser(width, height, **options): a browser of the check's own,
    closed after it."""
    made = []

    def make(width, height, **options):
        made.append(page.Browser(page_path, width=width, height=height, engine=engine, **options))
        return made[-1]
    yield make
    for browser in made:
        browser.close()
