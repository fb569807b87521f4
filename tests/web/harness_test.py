"""The page tests' harness (harness/) tested as code: the byte comparison
that every check of the page's output goes through, what each engine's
backend claims it can do, the wait that every check waits with, and
Firefox's bridge, which must hand a failing script back as a failure.
Only the last needs a browser: its tests are named test_firefox_* and
run where Firefox is found (FIREFOX names it; without FIREFOX they are
skipped where none is on the PATH).

    python3 -m pytest harness_test.py -k "not firefox"   # no browser
    python3 -m pytest harness_test.py -k firefox         # Firefox's bridge
"""
import os
import shutil
import sys
import tempfile
from types import SimpleNamespace

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import page  # noqa: E402
from page import difference  # noqa: E402

pytestmark = pytest.mark.timeout(60)


# ------------------------------------------------------------ difference()

BIG = bytes(range(256)) * 1024      # 256 KiB: past the comparison's 64 KiB steps


def one_byte_changed(data, at):
    return data[:at] + bytes([data[at] ^ 0x20]) + data[at + 1:]


@pytest.mark.parametrize("expected, at", [
    (b"f_Toggle= 1\n", 0),             # the first byte
    (b"f_Toggle= 1\n", 6),             # one in the middle
    (b"f_Toggle= 1\n", 11),            # the last
    (BIG, (1 << 16) - 1),              # the last byte of the first step
    (BIG, 1 << 16),                    # the first of the second
    (BIG, len(BIG) - 1),               # the very last of many steps
], ids=["first", "middle", "last", "step_end", "step_start", "big_last"])
def test_one_byte_differs_at_the_same_length(expected, at):
    actual = one_byte_changed(expected, at)
    said = difference(actual, expected)
    assert said is not None, f"a difference at offset {at} of {len(expected)} bytes not reported"
    first_line = said.splitlines()[0]
    assert first_line == (f"{len(expected)} bytes against {len(expected)} expected; "
                          f"first difference at offset {at}")
    assert repr(actual[max(0, at - 80):at + 80]) in said
    assert repr(expected[max(0, at - 80):at + 80]) in said


def test_the_report_is_short_for_a_long_output():
    said = difference(one_byte_changed(BIG, 100_000), BIG)
    assert len(said) < 1500, f"{len(said)} characters for one differing byte"


@pytest.mark.parametrize("actual, expected, actual_length, first_line", [
    (b"abc", b"abcd", None, "3 bytes against 4 expected; first difference at offset 3"),
    (b"abcd", b"abc", None, "4 bytes against 3 expected; first difference at offset 3"),
    (b"", b"a", None, "0 bytes against 1 expected; first difference at offset 0"),
    # The head of a longer output, whole as far as it goes: the length tells.
    (b"abc", b"abc", 10, "10 bytes against 3 expected; first difference at offset 3"),
])
def test_lengths_that_differ(actual, expected, actual_length, first_line):
    said = difference(actual, expected, actual_length=actual_length)
    assert said is not None and said.splitlines()[0] == first_line


@pytest.mark.parametrize("data", [b"", b"\n", BIG])
def test_equal_bytes_agree(data):
    assert difference(bytes(data), data) is None
    assert difference(data[:10], data[:10], actual_length=len(data[:10])) is None


# ------------------------------------------------------------ capabilities

# What each engine's backend must claim: a check needing one of these runs
# in that engine, and is skipped only in the others.
CLAIMED = {
    "chromium": set(page.CAPABILITIES) - {"overlay_scrollbars"},
    "firefox": {"downloads", "console_log", "script_before_load", "overlay_scrollbars"},
    "webkit": set(),
}


def test_every_engine_has_its_claims():
    assert set(CLAIMED) == set(page.ENGINES)
    for claimed in CLAIMED.values():
        assert claimed <= set(page.CAPABILITIES)


@pytest.mark.parametrize("engine", page.ENGINES)
def test_each_backend_claims_what_its_engine_can(engine):
    backend = page.backend(engine)
    assert set(backend.CAPABILITIES) == CLAIMED[engine]
    # And Browser.can answers from the backend, no browser started.
    browser = object.__new__(page.Browser)
    browser.engine = engine
    browser._backend = backend
    for capability in page.CAPABILITIES:
        assert browser.can(capability) == (capability in CLAIMED[engine]), capability
    with pytest.raises(AssertionError, match="no such capability"):
        browser.can("telepathy")


def test_a_call_of_a_capability_the_engine_lacks_fails_with_its_reason():
    browser = object.__new__(page.Browser)
    browser.engine = "webkit"
    browser._backend = page.backend("webkit")
    browser._state = None
    with pytest.raises(AssertionError, match="webkit lacks print: a print to PDF"):
        browser.print_pdf()


def test_the_emulation_is_ended_only_where_it_was_begun():
    # A browser handed on ends what emulate() or viewport() began, once,
    # and asks nothing of an engine that emulated nothing.
    done = []
    backend = SimpleNamespace(
        CAPABILITIES=frozenset({"emulation"}),
        emulate=lambda state, *how: done.append("emulate"),
        viewport=lambda state, *size: done.append("viewport"),
        end_emulation=lambda state: done.append("end"),
        js_async=lambda state, script, arguments: None)
    browser = object.__new__(page.Browser)
    browser.engine, browser._backend, browser._state, browser._emulated = "chromium", backend, None, False
    browser.end_emulation()
    assert done == []
    browser.emulate(phone=(390, 844))
    browser.end_emulation()
    browser.end_emulation()
    browser.viewport(390, 700)
    browser.end_emulation()
    assert done == ["emulate", "end", "viewport", "end"]


# ------------------------------------------------------------ wait_for

class FakeClock:
    """A clock that moves on only when slept on."""

    def __init__(self):
        self.now = 1000.0

    def monotonic(self):
        return self.now

    def sleep(self, seconds):
        assert seconds > 0
        self.now += seconds


class FakeBrowser:
    """Browser.wait_for's self: only the state that a failed wait reports."""

    def describe_state(self):
        return "the program is running"


def wait(condition, seconds, clock):
    page.Browser.wait_for(FakeBrowser(), condition, seconds, "the thing",
                          clock=clock.monotonic, sleep=clock.sleep)


def test_a_wait_in_vain_fails_at_its_deadline():
    clock = FakeClock()
    looked_at = []

    def never():
        looked_at.append(clock.now)
        return False

    with pytest.raises(AssertionError) as failure:
        wait(never, 5, clock)
    assert str(failure.value) == "waited 5 s in vain: the thing (the program is running)"
    # It looked until the deadline, and failed soon after it.
    assert looked_at[0] == 1000.0 and max(looked_at) >= 1005.0
    assert clock.now < 1005.5


def test_a_wait_ends_once_its_condition_holds():
    clock = FakeClock()
    holds_at = 1003.0
    wait(lambda: clock.now >= holds_at, 5, clock)
    assert holds_at <= clock.now < holds_at + 0.5


def test_a_condition_that_holds_at_once_does_not_wait():
    clock = FakeClock()
    wait(lambda: True, 5, clock)
    assert clock.now == 1000.0


def test_a_condition_that_holds_only_after_the_deadline_fails():
    clock = FakeClock()
    with pytest.raises(AssertionError, match="in vain"):
        wait(lambda: clock.now >= 1010.0, 5, clock)


def test_the_wait_for_a_prompt_fails_at_once_when_the_program_ended():
    clock = FakeClock()
    browser = object.__new__(page.Browser)
    browser.js = lambda script, *arguments: ["ended", 1] if "exitStatus" in script else "ended"
    original = page.Browser.wait_for

    def wait_for(self, condition, seconds, what):
        original(self, condition, seconds, what, clock=clock.monotonic, sleep=clock.sleep)

    browser.wait_for = wait_for.__get__(browser)
    with pytest.raises(AssertionError, match="the program has ended, exit status 1"):
        browser.wait_for_prompt(10)
    assert clock.now == 1000.0


# ------------------------------------------------------------ Firefox's bridge

def firefox_found():
    return bool(os.environ.get("FIREFOX") or shutil.which("firefox-esr") or shutil.which("firefox"))


@pytest.fixture(scope="module")
def firefox():
    """Firefox's backend on a page of its own, no program in it."""
    if not firefox_found():
        pytest.skip("no Firefox (firefox-esr) on the PATH and no FIREFOX")
    backend = page.backend("firefox")
    profile = tempfile.mkdtemp(prefix="timerrechner-harness-firefox-")
    downloads = os.path.join(profile, "downloads")
    os.mkdir(downloads)
    with open(os.path.join(profile, "page.html"), "w") as f:
        f.write("<!DOCTYPE html><title>t</title><button id=here>here</button>")
    state = backend.start(profile, downloads, 400, 300, None)
    try:
        backend.open_page(state, "file://" + os.path.join(profile, "page.html"))
        yield backend, state
    finally:
        backend.close(state)
        shutil.rmtree(profile, ignore_errors=True)


@pytest.mark.timeout(120)
def test_firefox_a_script_answers_with_its_value(firefox):
    backend, state = firefox
    assert backend.js(state, "return arguments[0] + 1", [41]) == 42
    assert backend.js(state, "return document.title", []) == "t"
    assert backend.js_async(state, "arguments[arguments.length - 1](arguments[0] * 2)", [21]) == 42


@pytest.mark.timeout(120)
@pytest.mark.parametrize("call, script", [
    ("js", "throw new Error('thrown on purpose')"),
    ("js", "return no_such_name_thrown_on_purpose"),
    ("js_async", "throw new Error('thrown on purpose')"),
])
def test_firefox_a_script_that_throws_raises(firefox, call, script):
    backend, state = firefox
    with pytest.raises(AssertionError, match="thrown_on_purpose|thrown on purpose"):
        getattr(backend, call)(state, script, [])
    # And the bridge still answers after it.
    assert backend.js(state, "return 7", []) == 7


@pytest.mark.timeout(120)
def test_firefox_a_click_on_nothing_raises(firefox):
    backend, state = firefox
    with pytest.raises(AssertionError, match="no-such-element"):
        backend.click(state, "no-such-element")
    backend.click(state, "here")
