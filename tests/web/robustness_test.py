"""The page under bad input, in Chromium, Firefox or WebKit: a line of
1 MiB that has no line end yet, a paste of 10 MB, 10 MB of dialogues
handed to input(), and an endless listing that runs several times the
kept 64 MiB through the screen before Ctrl-C.

    python3 -m pytest robustness_test.py --engine ENGINE --page PAGE --program PROGRAM

The options are every page test's (conftest.py). Each check starts from
a fresh program. In each
check the page must not freeze: a ticker of setInterval(..., 10) and a
loop of animation frames, installed by the test, measure the longest gap
between their turns; the figures are printed, and a gap of more than
FREEZE_MS fails (the page then stood still; smaller gaps are the
benchmark's business, bench/page_bench.py). The page never says
"failed", and what it keeps of the output is the console program's bytes
for the same input.
"""
import contextlib
import hashlib
import json
import os
import subprocess
import tempfile
import time
import zlib

import pytest

import page_objects as po
from page import ENDLESS_LISTING, WORKED_EXAMPLE, Keys

# Each check takes a minute or so of an engine's time.
pytestmark = pytest.mark.timeout(90)

# A gap this long between two turns of the ticker or two frames is a
# freeze. The page runs the program in slices of at most 16 ms and hands a
# long paste over in pieces, so a turn comes every few tens of ms (under
# 100 ms in every engine on an idle machine, doc/performance.md); the
# bound is set well above that, so that a loaded machine or a slow engine
# does not fail the check, while a page that stops drawing for a second
# still does.
FREEZE_MS = 1000

# The test's own watch on the page: the longest gaps between the turns of
# a 10 ms ticker and between frames, and whether the page ever said
# "failed".
FREEZE_PROBE = """
const probe = {tick: 0, frame: 0, ticks: 0, frames: 0, failed: false, running: true};
let lastTick = performance.now();
let lastFrame = performance.now();
const ticker = setInterval(() => {
  const now = performance.now();
  probe.tick = Math.max(probe.tick, now - lastTick);
  lastTick = now;
  probe.ticks += 1;
  if (timerrechner.state() === 'failed') probe.failed = true;
}, 10);
function frame() {
  if (!probe.running) return;
  const now = performance.now();
  probe.frame = Math.max(probe.frame, now - lastFrame);
  lastFrame = now;
  probe.frames += 1;
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
probe.stop = () => {
  probe.running = false;
  clearInterval(ticker);
  const now = performance.now();
  probe.tick = Math.max(probe.tick, now - lastTick);
  probe.frame = Math.max(probe.frame, now - lastFrame);
  if (timerrechner.state() === 'failed') probe.failed = true;
};
window.freezeProbe = probe;
"""

# One pass of the worked example whose rate has 10,000 leading zeros: the
# paste is 10 MB of these, some 5,000 lines of 10 kB.
LONG_RATE_PASS = b"n\n" + b"0" * 10000 + b"100\n3\n4\n1\n"
PASTE_BYTES = 10_000_000
# 10 MB of passes of the worked example: some 3.8 million lines of 1 to 7
# bytes, 709 MB of output, of which the page keeps the last 64 MiB.
DIALOGUES = WORKED_EXAMPLE * (PASTE_BYTES // len(WORKED_EXAMPLE))

# Every line of the endless listing is at least this long, line end
# included, so that its dropped lines tell how many bytes went by at least.
ENDLESS_LINE_BYTES = 70
# How many times the kept bytes (keepBytes(), 64 MiB) run through the
# screen before Ctrl-C.
ENDLESS_TIMES = 16


def hold_text(browser, text):
    """Sends the text into the page as window.heldText, before the watch:
    the driver's way of handing a long argument over holds the page up, as
    does making a paste event of it."""
    browser.js("window.heldText = arguments[0]", text)


def start_watch(browser):
    browser.js(FREEZE_PROBE)


def end_watch(browser, what):
    """Stops the watch; prints its figures and fails on a freeze or a
    failed page."""
    probe = browser.js("freezeProbe.stop(); const p = freezeProbe;"
                       "return {tick: p.tick, frame: p.frame, ticks: p.ticks, frames: p.frames, failed: p.failed}")
    print(f"     {what}: longest gap {probe['tick']:.0f} ms between {probe['ticks']} turns of the 10 ms ticker, "
          f"{probe['frame']:.0f} ms between {probe['frames']} frames", flush=True)
    assert not probe["failed"], f"{what}: the page said failed"
    assert probe["tick"] <= FREEZE_MS and probe["frame"] <= FREEZE_MS, \
        f"{what}: the page froze: {probe['tick']:.0f} ms without a turn of the ticker, " \
        f"{probe['frame']:.0f} ms without a frame (at most {FREEZE_MS} ms)"


def check_megabyte_line(fresh, program_output):
    """A line of 1 MiB handed over without a line end stays the line being
    typed: it is drawn up to its end, real keys still type at its end, and
    then the program reads all of it (a rate of 1 MiB of zeros, then
    100)."""
    browser = fresh
    zeros = b"0" * (1 << 20)
    hold_text(browser, "n\n" + zeros.decode())
    start_watch(browser)
    took = browser.js("const started = performance.now(); timerrechner.input(window.heldText);"
                      "return performance.now() - started")
    print(f"     input() of the line of 1 MiB took {took:.0f} ms", flush=True)
    browser.next_frame()
    browser.press("100")
    browser.wait_for(lambda: po.shown_text(browser).rstrip().endswith("0100"),
                     10, "the echo of 100 at the end of the line of 1 MiB")
    # The input field holds the line's end, for a screen reader, not all of it.
    field = po.field(browser)[0]
    assert field.endswith("0100") and set(field[:-3]) == {"0"} and len(field) < len(zeros), \
        f"the field: {len(field)} characters, ending {field[-8:]!r}"
    browser.press(Keys.ENTER)
    browser.wait_for_prompt(20, "the prompt after the line of 1 MiB")
    end_watch(browser, "a line of 1 MiB")
    browser.js("timerrechner.input('3\\n4\\n1\\n'); timerrechner.end()")
    po.expect_ended_with(browser, program_output(b"n\n" + zeros + b"100\n3\n4\n1\n"), "a line of 1 MiB", seconds=60)


def check_paste_of_ten_megabytes(fresh, program_output):
    """A paste of 10 MB (passes of the worked example with a rate of
    10,000 digits) acts as typed: every pass is answered."""
    browser = fresh
    data = LONG_RATE_PASS * (PASTE_BYTES // len(LONG_RATE_PASS))
    hold_text(browser, data.decode())
    po.held_paste(browser)
    start_watch(browser)
    po.dispatch_held_paste(browser)
    # The screen holds the pasted lines' echo and the answers, all but the
    # line end that the end of input adds.
    screen_bytes = len(data) + len(program_output(data)) - 1
    browser.wait_for(lambda: browser.js("return [timerrechner.state(), timerrechner.keptBytes()]")
                     == ["waiting", screen_bytes], 60, "the answers to every pasted pass")
    end_watch(browser, f"a paste of {len(data):,} bytes")
    dropped = browser.dropped_lines()
    assert dropped == 0, f"a paste of {len(data):,} bytes: {dropped} lines dropped, expected none"
    browser.js("timerrechner.end()")
    po.expect_ended_with(browser, program_output(data), f"a paste of {len(data):,} bytes", seconds=60)


def check_input_of_ten_megabytes_of_dialogues(fresh, program):
    """input() of 10 MB of dialogues does not hold the page (it goes a
    piece at a turn), and every pass is answered: the program ends at the
    end of the input with status 0, and what the page keeps of its output
    is the end of the console program's."""
    browser = fresh
    hold_text(browser, DIALOGUES.decode())
    start_watch(browser)
    browser.js("timerrechner.input(window.heldText); timerrechner.end()")
    browser.wait_until_ended(60)
    what = f"input() of {len(DIALOGUES):,} bytes of dialogues"
    end_watch(browser, what)
    status = browser.exit_status()
    assert status == 0, f"{what}: exit status {status}, expected 0"
    problem = kept_tail_difference(browser, program, DIALOGUES, po.output_crcs(browser))
    assert problem is None, f"{what}: the output kept: {problem}"


def kept_tail_difference(browser, program, data, measured):
    """None when the page's output() is the end of the console program's
    output for `data`, as long as it is; else where they differ. The
    CRC-32 of each MiB of that end, once a page matched it, is kept in a
    file named by the digest of the program, the input and the length, so
    that the runs in the other engines need not run the program again
    over 10 MB (a different program, input or length is another file)."""
    length, crcs = measured
    with open(program, "rb") as built:
        key = hashlib.sha256(built.read() + hashlib.sha256(data).digest() + str(length).encode()).hexdigest()
    kept = os.path.join(tempfile.gettempdir(), f"timerrechner-tail-{key[:32]}.json")
    with contextlib.suppress(OSError, ValueError):
        with open(kept) as file:
            if json.load(file) == crcs:
                return None
    expected = program_tail(program, data, length)
    problem = po.output_difference(browser, expected, measured)
    if problem is None:
        with tempfile.NamedTemporaryFile("w", dir=os.path.dirname(kept), delete=False) as file:
            json.dump([zlib.crc32(expected[at:at + po.PIECE]) for at in range(0, length, po.PIECE)], file)
        os.replace(file.name, kept)
    return problem


def program_pieces(program, data, seconds):
    """The console program's output for `data`, piece by piece (up to 1 MiB
    each) as it comes, within `seconds`; the program is ended when the
    pieces are closed (`contextlib.closing`), also before its end."""
    with tempfile.TemporaryFile() as given:
        given.write(data)
        given.seek(0)
        process = subprocess.Popen([program], stdin=given, stdout=subprocess.PIPE)
        try:
            deadline = time.monotonic() + seconds
            while True:
                assert time.monotonic() < deadline, f"the console program gave too little in {seconds} s"
                piece = process.stdout.read1(1 << 20)
                if not piece:
                    return
                yield piece
        finally:
            process.kill()
            process.wait()


def program_tail(program, data, length, seconds=60):
    """The last `length` bytes of the console program's output for `data`;
    only those are kept."""
    kept = bytearray()
    with contextlib.closing(program_pieces(program, data, seconds)) as pieces:
        for piece in pieces:
            kept += piece
            if len(kept) > 2 * length + (1 << 20):
                del kept[:len(kept) - length]
    return bytes(kept[len(kept) - length:]) if length > 0 else b""


def program_bytes_from_line(program, data, line_ends, length, seconds=60):
    """`length` bytes of the console program's output for `data`, from
    after its first `line_ends` line ends; only those are kept."""
    kept = bytearray()
    with contextlib.closing(program_pieces(program, data, seconds)) as pieces:
        for piece in pieces:
            if line_ends > 0:
                ends = piece.count(b"\n")
                if ends < line_ends:
                    line_ends -= ends
                    continue
                at = -1
                for _ in range(line_ends):
                    at = piece.index(b"\n", at + 1)
                piece = piece[at + 1:]
                line_ends = 0
            kept += piece[:length - len(kept)]
            if len(kept) >= length:
                break
    return bytes(kept)


def check_endless_listing_through_the_screen(fresh, program, sizes):
    """The endless listing (2^31 lines) runs the kept 64 MiB through the
    screen ENDLESS_TIMES times and more, then Ctrl-C: no freeze, and the
    kept output is the console program's bytes from the first kept line
    on."""
    browser = fresh
    keep = sizes["keepBytes"]
    browser.type_input(ENDLESS_LISTING)
    start_watch(browser)
    enough = ENDLESS_TIMES * keep // ENDLESS_LINE_BYTES
    started = time.monotonic()
    browser.wait_for(lambda: browser.dropped_lines() >= enough, 45,
                     f"{ENDLESS_TIMES} times {keep >> 20} MiB dropped ({enough:,} lines)")
    seconds = time.monotonic() - started
    browser.press((Keys.CONTROL, "c"))
    browser.wait_until_ended(5)
    end_watch(browser, f"the endless listing, {browser.dropped_lines():,} lines dropped in {seconds:.1f} s")
    status = browser.exit_status()
    assert status == 130, f"Ctrl-C in the endless listing: exit status {status}, expected 130"
    # The screen's dropped lines are the program's and those of the five
    # echoed answers.
    dropped = browser.dropped_lines()
    measured = po.output_crcs(browser)
    length = measured[0]
    assert keep // 2 <= length <= keep + po.PIECE, f"{length:,} bytes kept, expected about {keep:,}"
    expected = program_bytes_from_line(program, ENDLESS_LISTING, dropped - 5, length)
    problem = po.output_difference(browser, expected, measured)
    assert problem is None, f"the kept output after {dropped:,} dropped lines: {problem}"

