#!/usr/bin/python3
"""The page's benchmark, in Chromium, Firefox or WebKit: how fast the long
listing shows, how long a key takes to its echo while a listing streams
in, a search and a copy in the long listing, and what the page costs in
memory.

    page_bench.py [--engine chromium|firefox|webkit]
                  [--listing-only | --echo-only | --paste-only | --find-only]
                  [--program PROGRAM] PAGE [RUNS]

Each figure is the median and the worst of RUNS runs (default 5), printed
beside its target; nothing is checked. --listing-only measures the long
listing and its floor alone, --echo-only the keys' echo alone,
--paste-only the paste alone, --find-only the find's keys and the copy alone.

- The long listing (harness/page.py's, 589,824 lines, 40 MB), typed in:
  from the keydown of the last Enter to the first frame after the one
  that shows its last line at the prompt.
- Its floor, in the same page and browser, run for run beside it: a fresh
  instance of the page's own program (its WebAssembly, made by the page's
  factory) given the same input, every write copied into chunks of 256
  KiB (those of the floor's run before, as the store writes a fresh
  program's output into the memory of the one before) and its line ends
  counted (by the program, where it hands their count over; else four
  bytes at a time), nothing drawn and no turn given to the page; from the
  read that takes the input to the first frame after the read that finds
  none left (the prompt).
- A key to its echo while the endless listing streams in: "x" and
  Backspace pressed every 20 ms for KEY_SECONDS; each key from its
  event's time stamp to the frame that draws its echo (a frame asked for
  after the page's own handlers have run), with the 99th percentile of
  all keys. The wait for the handler is printed as well.
- A search in the long listing: Ctrl-F, then "Cntr=,1000," key by key,
  each key from its event's time stamp to the frame that shows the count.
- A copy of all of it: Ctrl-A and Ctrl-C, from the keydown of the C to
  the next frame; the length copied is read from the copy event.
- The save of the same, from the click to the finished download, where
  the engine downloads.
- A paste of 10 MB of dialogues (passes of the worked example), a real
  paste event on the console, then the end of the input: from the event
  to the program's end, with the longest gap between two animation
  frames and how many gaps were over 100 ms; the same for
  `timerrechner.input()` of the same text. Beside it, the console
  program (--program) given the same file, to the end of its input,
  output to /dev/null. The text is handed into the page, and the paste
  event made, before the time starts.
- Ctrl-C in the middle of that paste, a real key: from its keydown to
  the program's end, and whether the screen still grew afterwards (the
  rest of the paste must be dropped).
- Bad input pasted the same way (bad_pastes()): a line of 10 MB, text
  of characters drawn from all below U+0250 (controls, NUL and CR among
  them) and some that reorder or hide text, and dialogues whose answers hold
  control and bidi characters: the time and the frame gaps, and whether
  the output is the console program's for the same bytes (the text in
  UTF-8, its CR LF and CR made LF).
- Memory: the renderer process's (resident, and the peak) at the first
  prompt, after each of three long listings run one after the other in
  one program, and after 5 and 10 s of the endless listing.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import page_objects as po  # noqa: E402
from page import (ENDLESS_LISTING, ENGINES, LONG_LISTING, LONG_LISTING_LAST, WORKED_EXAMPLE, Browser, Keys,  # noqa: E402
                  downloaded_file, renderer_memory_kib)

# The targets, in ms, printed beside the figures.
TARGETS = {"listing": 200, "echo": 20, "search": 50, "copy": 300}
# The most the long listing may take over its floor, printed beside it.
FLOOR_TARGET = 1.3
# The most a paste may take over the console program's time for the same
# input, and the longest frame gap while it goes, printed beside them.
PASTE_TARGET = 3.0
PASTE_GAP_MS = 100
PASTE_BYTES = 10_000_000
KEY_SECONDS = 5
SEARCH_TEXT = "Cntr=,1000,"

# Watches the page from outside its own code: key waits and echoes, the
# last Enter, frame gaps, and the frame after the one that shows the
# listing's end. A frame asked for in the window's keydown listener, which
# runs after the page's own, draws the echo.
PROBE = """
window.probe = {};
addEventListener('keydown', (event) => {
  const stamp = event.timeStamp;
  probe.keyWaits.push(performance.now() - stamp);
  if (event.key === 'Enter') probe.lastEnter = stamp;
  if (event.ctrlKey && event.key === 'c') requestAnimationFrame(() => { probe.copy = performance.now() - stamp; });
  else requestAnimationFrame(() => probe.echoes.push(performance.now() - stamp));
});
addEventListener('copy', (event) => { probe.copied = event.clipboardData.getData('text/plain').length; });
document.getElementById('find-text').addEventListener('input', (event) => {
  const stamp = event.timeStamp;
  requestAnimationFrame(() => probe.searches.push([performance.now() - stamp,
    document.getElementById('find-count').textContent]));
});
let lastFrame = performance.now();
function frame(now) {
  probe.longestFrameGap = Math.max(probe.longestFrameGap, now - lastFrame);
  lastFrame = now;
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
// The rows change in the page's own frame callback; the observer's
// callback follows it in the same frame, and its frame is the next.
new MutationObserver(() => {
  if (probe.seen || probe.lastLine === '' || timerrechner.state() !== 'waiting' ||
      !document.getElementById('rows').textContent.includes(probe.lastLine)) return;
  probe.seen = true;
  requestAnimationFrame(() => { probe.shownAt = performance.now(); });
}).observe(document.getElementById('rows'), { childList: true, subtree: true, characterData: true });
"""
# The floor of the long listing (see the top): the program's WebAssembly
# writing into chunks, with nothing else. It needs only the program's
# factory, so that it runs in the page before as well. The line ends are
# taken as the program counts them, where it hands their count over with
# each write; else counted as bytes of 0 after `^ 0x0A0A0A0A`, the words
# whose four bytes might hold one counted exactly, byte by byte.
FLOOR = """
const [input, done] = arguments;
const CHUNK = 256 * 1024;
const bytesOf = new TextEncoder().encode(input);
// The chunks of the floor's run before, written into again, as the store
// writes a fresh program's output into the memory of the one before.
const spares = window.floorChunks || [];
const fresh = () => spares.pop() || new Uint8Array(CHUNK);
let chunk = fresh(), words = new Int32Array(chunk.buffer), used = 0;
const chunks = [chunk];
window.floorChunks = chunks;
let lines = 0, bytes = 0, started = 0, given = 0, heap = null;
function count(from, to) {
  let found = 0, at = from;
  for (; at < to && (at & 3) !== 0; at += 1) if (chunk[at] === 10) found += 1;
  for (; at + 4 <= to; at += 4) {
    const x = words[at >> 2] ^ 0x0A0A0A0A;
    if (((x - 0x01010101) & ~x & 0x80808080) !== 0) {
      for (let byte = at; byte < at + 4; byte += 1) if (chunk[byte] === 10) found += 1;
    }
  }
  for (; at < to; at += 1) if (chunk[at] === 10) found += 1;
  return found;
}
const callbacks = {
  pageRead: (at, size) => {
    if (given < bytesOf.length) {
      if (given === 0) started = performance.now();
      const piece = bytesOf.subarray(given, given + size);
      heap().set(piece, at);
      given += piece.length;
      return piece.length;
    }
    const ended = performance.now();
    requestAnimationFrame(() => done([performance.now() - started, ended - started, bytes, lines, chunks.length]));
    return new Promise(() => {});
  },
  pageWrite: (stream, at, size, lineEnds) => {
    if (CHUNK - used < size) {
      chunk = size <= CHUNK ? fresh() : new Uint8Array(size);
      words = new Int32Array(chunk.buffer, 0, chunk.length >> 2);
      chunks.push(chunk);
      used = 0;
    }
    chunk.set(heap().subarray(at, at + size), used);
    lines += lineEnds === undefined ? count(used, used + size) : lineEnds;
    used += size;
    bytes += size;
    return 0;
  },
  pageYield: () => new Promise((resolve) => setTimeout(resolve, 0)),
};
const made = window.createTimerrechner(callbacks);
Promise.resolve(typeof made.then === 'function' ? made : (made.ready !== undefined ? made.ready : made))
  .then((module) => {
    heap = () => module.HEAPU8;
    module.ccall('timerrechner_run', 'number', [], [], { async: true });
  });
"""

# A paste's watch: from the paste event (or the call of input()) and the
# end of the input, each frame's gap from the one before, until the
# program has ended; a Ctrl-C's keydown and how much the screen kept then
# and a while after.
PASTE_WATCH = """
const how = arguments[0];
const watch = {started: 0, ended: 0, gap: 0, over: 0, frames: 0, interrupt: 0, keptAtEnd: -1};
window.pasteWatch = watch;
addEventListener('keydown', (event) => { if (event.ctrlKey && event.key === 'c') watch.interrupt = event.timeStamp; });
let last = performance.now();
function frame(now) {
  const gap = now - last;
  last = now;
  watch.frames += 1;
  watch.gap = Math.max(watch.gap, gap);
  if (gap > %d) watch.over += 1;
  if (timerrechner.state() === 'ended') {
    watch.ended = performance.now();
    watch.keptAtEnd = timerrechner.keptBytes();
    return;
  }
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
watch.started = performance.now();
last = watch.started;
if (how === 'paste') document.getElementById('keys').dispatchEvent(window.heldPaste);
else timerrechner.input(window.heldText);
if (arguments[1]) timerrechner.end();
""" % PASTE_GAP_MS


def dialogues_file(program):
    """PASTE_BYTES of passes of the worked example, and the console
    program's time for them (its standard output to /dev/null)."""
    data = WORKED_EXAMPLE * (PASTE_BYTES // len(WORKED_EXAMPLE))
    with open(os.devnull, "wb") as sink:
        started = time.monotonic()
        subprocess.run([program], input=data, stdout=sink, check=True)
    return data, (time.monotonic() - started) * 1000


def paste_run(browser, text, how):
    """The text pasted (how = 'paste') or handed to input() in a fresh
    program, then the end of the input: its time to the program's end,
    the longest frame gap and the count of gaps over PASTE_GAP_MS."""
    fresh_program(browser)
    browser.js("window.heldText = arguments[0]", text)
    if how == "paste":
        po.held_paste(browser)
    browser.js(PASTE_WATCH, how, True)
    browser.wait_for(lambda: browser.js("return pasteWatch.ended") > 0, 180, f"the end after the {how}")
    watch = browser.js("return pasteWatch")
    status = browser.exit_status()
    if status != 0:
        raise RuntimeError(f"the {how} ended with exit status {status}")
    return watch["ended"] - watch["started"], watch["gap"], watch["over"]


def paste_interrupted(browser, text):
    """Ctrl-C a second into a paste of the text: from its keydown to the
    program's end, and how many bytes the screen took in after that."""
    fresh_program(browser)
    browser.js("window.heldText = arguments[0]", text)
    po.held_paste(browser)
    browser.js(PASTE_WATCH, "paste", False)
    time.sleep(1)
    browser.press((Keys.CONTROL, "c"))
    browser.wait_for(lambda: browser.js("return pasteWatch.ended") > 0, 30, "the end after Ctrl-C")
    browser.next_frame()
    time.sleep(0.5)
    watch = browser.js("return pasteWatch")
    grown = browser.js("return timerrechner.keptBytes()") - watch["keptAtEnd"]
    return watch["ended"] - watch["interrupt"], grown


def bad_pastes():
    """[what, text] of the bad input pasted; each output under the 64 MiB
    kept, so that all of it is compared."""
    chosen = random.Random(1)
    characters = [chr(code) for code in range(0x250)] + ["\u202e", "\u200b", "\ufeff", "\ufffd", "\U0001f600"]
    return [
        ("a line of 10 MB", "n\n" + "0" * 10_000_000 + "100\n3\n4\n1\n"),
        ("100,000 characters below U+0250 and some that reorder or hide text",
         "".join(chosen.choice(characters) for _ in range(100_000))),
        ("10,000 dialogues with control and bidi characters in the answers",
         "n\n1\u202e00\n3\u200b\n4\x01\x7f\n1\x1b[2J\n" * 10_000),
    ]


def bad_paste_figures(browser, program, runs):
    for what, text in bad_pastes():
        data = text.replace("\r\n", "\n").replace("\r", "\n").encode("utf-8")
        expected = subprocess.run([program], input=data, stdout=subprocess.PIPE, check=True).stdout
        times, gaps, problems = [], [], []
        for _ in range(runs):
            took, gap, _ = paste_run(browser, text, "paste")
            times.append(took)
            gaps.append(gap)
            problems.append(po.output_difference(browser, expected))
        same = sum(problem is None for problem in problems)
        print(f"pasted {what}: {figure('bad', times)}; longest frame gap {figure('bad', gaps)}; the output the console "
              f"program's ({len(expected):,} bytes) in {same} of {runs} runs"
              + ("" if same == runs else f"; first difference: {next(p for p in problems if p)}"), flush=True)


def paste_figures(browser, program, runs):
    data, _ = dialogues_file(program)
    text = data.decode("ascii")
    for how in ("paste", "input"):
        times, gaps, overs, ratios = [], [], [], []
        for _ in range(runs):
            _, console = dialogues_file(program)
            took, gap, over = paste_run(browser, text, how)
            times.append(took)
            gaps.append(gap)
            overs.append(over)
            ratios.append(took / console)
            print(f"  {how} of {len(data):,} bytes: {took:.0f} ms, the console program {console:.0f} ms "
                  f"({took / console:.2f} x); longest frame gap {gap:.0f} ms, {over} over {PASTE_GAP_MS} ms",
                  flush=True)
        print(f"{how} of 10 MB of dialogues to the end: {figure(how, times)}; {statistics.median(ratios):.2f} x "
              f"the console program (from {min(ratios):.2f} to {max(ratios):.2f}; target {PASTE_TARGET} x); "
              f"longest frame gap {figure(how, gaps)} (target {PASTE_GAP_MS} ms), "
              f"gaps over it: {sum(overs)} in {runs} runs", flush=True)
    stops, grown = [], []
    for _ in range(runs):
        stop, more = paste_interrupted(browser, text)
        stops.append(stop)
        grown.append(more)
    print(f"Ctrl-C in a paste of 10 MB, its key to the end: {figure('interrupt', stops)}; "
          f"the screen grew after it by {max(grown)} bytes at most (expected 0)", flush=True)
    bad_paste_figures(browser, program, runs)


# A fresh start of the probe's figures, watching for `arguments[0]` (or
# for nothing: '') at the prompt.
RESET_PROBE = ("Object.assign(probe, {keyWaits: [], echoes: [], lastEnter: 0, shownAt: 0, seen: false, "
               "lastLine: arguments[0] || '', longestFrameGap: 0, searches: [], copy: 0, copied: -1})")


def fresh_program(browser, last_line=""):
    """A fresh program, with the probe's figures started afresh (the probe
    is installed once, with the page). The frames after the restart show
    the new screen first: the old one may have ended with the same line."""
    browser.restart()
    browser.next_frame()
    browser.js(RESET_PROBE, last_line)


def long_listing(browser):
    """The long listing typed in a fresh program: its time to the frame
    after its last line is shown, and the longest frame gap."""
    fresh_program(browser, LONG_LISTING_LAST)
    browser.type_input(LONG_LISTING)
    browser.wait_for(lambda: browser.js("return probe.shownAt") > 0, 60, "the listing is shown")
    probe = browser.js("return probe")
    return probe["shownAt"] - probe["lastEnter"], probe["longestFrameGap"]


def long_listing_floor(browser):
    """The long listing's floor: its time to the frame after the prompt,
    and the time to the prompt without that frame."""
    shown, prompt, written, lines, _ = browser.js_async(FLOOR, LONG_LISTING.decode("ascii"))
    if lines < 589824 or written < 39_000_000:
        raise RuntimeError(f"the floor's program wrote {written} bytes, {lines} line ends")
    return shown, prompt


def keys_during_endless_listing(browser):
    """Keys every 20 ms while the endless listing streams in: each key's
    time to its echo, and its wait for the handler."""
    fresh_program(browser)
    browser.type_input(ENDLESS_LISTING)
    browser.js(RESET_PROBE, "")
    started = time.monotonic()
    while time.monotonic() - started < KEY_SECONDS:
        browser.press("x", Keys.BACKSPACE)
        time.sleep(0.02)
    browser.next_frame()
    probe = browser.js("return probe")
    browser.press((Keys.CONTROL, "c"))
    browser.wait_until_ended(10)
    return probe["echoes"], probe["keyWaits"], probe["longestFrameGap"]


def find_and_copy(browser):
    """In the long listing: each search key's time to its count, the
    count at the last, the copy's time and length, and the save's time
    (None where the engine does not download)."""
    fresh_program(browser)
    browser.type_input(LONG_LISTING)
    browser.wait_for(lambda: browser.state() == "waiting" and browser.js(
        "return timerrechner.output().endsWith('(y/n)')"), 60, "the listing ends")
    browser.press((Keys.CONTROL, "f"))
    for character in SEARCH_TEXT:
        browser.press(character)
    browser.wait_for(lambda: len(browser.js("return probe.searches")) == len(SEARCH_TEXT), 10, "the search")
    searches = browser.js("return probe.searches")
    browser.press(Keys.ESCAPE)
    browser.wait_for(lambda: browser.js("return document.activeElement.id") == "keys", 5, "the console")
    browser.press((Keys.CONTROL, "a"))
    browser.press((Keys.CONTROL, "c"))
    browser.wait_for(lambda: browser.js("return probe.copy") > 0, 30, "the copy")
    copy, copied = browser.js("return [probe.copy, probe.copied]")
    saved = None
    if browser.can("downloads"):
        for name in os.listdir(browser.downloads):
            os.remove(os.path.join(browser.downloads, name))
        started = time.monotonic()
        browser.click("save")
        downloaded_file(browser)
        saved = (time.monotonic() - started) * 1000
    return [s[0] for s in searches], searches[-1][1], copy, copied, saved


def memory(browser):
    """The renderer's memory at the first prompt, after each of three long
    listings in one program, and after 5 and 10 s of the endless one:
    (what, resident KiB, peak KiB) each."""
    browser.restart()
    samples = [("at the first prompt",) + renderer_memory_kib(browser)]
    for number in range(1, 4):
        browser.type_input(LONG_LISTING)
        browser.wait_for_prompt(60, f"the prompt after long listing {number}")
        samples.append((f"after long listing {number}",) + renderer_memory_kib(browser))
    browser.type_input(ENDLESS_LISTING)
    for seconds in (5, 10):
        time.sleep(5)
        samples.append((f"endless listing, {seconds} s",) + renderer_memory_kib(browser))
    dropped = browser.dropped_lines()
    browser.press((Keys.CONTROL, "c"))
    browser.wait_until_ended(10)
    return samples, dropped


def figure(name, values, unit="ms"):
    """The median and the worst of the values, beside the target."""
    target = TARGETS.get(name)
    beside = f" (target {target} {unit})" if target is not None else ""
    return f"median {statistics.median(values):.1f} {unit}, worst {max(values):.1f} {unit}{beside}"


def percentile(values, share):
    """The value that `share` per cent of the values do not exceed."""
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, -(-len(ordered) * share // 100) - 1))]


def mib(kib):
    return f"{kib / 1024:.0f} MiB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", default=os.environ.get("TIMERRECHNER_ENGINE", "chromium"), choices=ENGINES)
    only = parser.add_mutually_exclusive_group()
    only.add_argument("--listing-only", action="store_true",
                      help="the long listing and its floor, nothing else")
    only.add_argument("--echo-only", action="store_true",
                      help="a key's echo while the endless listing streams in, nothing else")
    only.add_argument("--paste-only", action="store_true", help="the paste and its Ctrl-C, nothing else")
    only.add_argument("--find-only", action="store_true",
                      help="the find's keys and the copy in the long listing, nothing else")
    parser.add_argument("--program", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                          "build", "timerrechner"),
                        help="the console program that the paste is compared with")
    parser.add_argument("page")
    parser.add_argument("runs", nargs="?", type=int, default=5)
    args = parser.parse_args()
    page, runs = args.page, args.runs
    print(f"page: {os.path.getsize(page):,} bytes; engine: {args.engine}; {runs} runs", flush=True)

    browser = Browser(page, width=1366, height=768, engine=args.engine)
    try:
        browser.js(PROBE)
        browser.js(RESET_PROBE, "")
        if args.paste_only:
            paste_figures(browser, args.program, runs)
            return
        times, floors = [], []
        for _ in range(0 if args.echo_only or args.find_only else runs):
            shown, gap = long_listing(browser)
            floor, prompt = long_listing_floor(browser)
            times.append(shown)
            floors.append(floor)
            print(f"  long listing shown after {shown:.0f} ms, longest frame gap {gap:.0f} ms; its floor "
                  f"{floor:.0f} ms ({prompt:.0f} ms to the prompt, then a frame)", flush=True)
        if times:
            print(f"long listing, last Enter to its last line shown: {figure('listing', times)}", flush=True)
            print(f"  its floor, the program writing into chunks, nothing drawn: {figure('floor', floors)}; "
                  f"the listing's median {statistics.median(times) / statistics.median(floors):.2f} x the "
                  f"floor's (target {FLOOR_TARGET} x)", flush=True)
        if args.listing_only:
            return

        echoes, waits = [], []
        for _ in range(0 if args.find_only else runs):
            run_echoes, run_waits, gap = keys_during_endless_listing(browser)
            echoes += run_echoes
            waits += run_waits
            print(f"  endless listing, {KEY_SECONDS} s: {len(run_echoes)} keys, to their echo median "
                  f"{statistics.median(run_echoes):.1f} ms, worst {max(run_echoes):.1f} ms; longest frame gap "
                  f"{gap:.0f} ms", flush=True)
        if echoes:
            print(f"a key to its echo while the endless listing streams in ({len(echoes)} keys): "
                  f"{figure('echo', echoes)}, 99th percentile {percentile(echoes, 99):.1f} ms; "
                  f"its wait for the handler: {figure('wait', waits)}", flush=True)
        if args.echo_only:
            return

        searches, copies, saves = [], [], []
        for _ in range(runs):
            keys, count, copy, copied, saved = find_and_copy(browser)
            searches += keys
            copies.append(copy)
            if saved is not None:
                saves.append(saved)
            what = f"{copied:,} characters" if copied >= 0 else "(no copy event reached the window)"
            print(f"  find: slowest key {max(keys):.0f} ms, \"{count}\" at the last; copy of all "
                  f"{what} {copy:.0f} ms"
                  + (f"; save {saved:.0f} ms" if saved is not None else ""), flush=True)
        print(f"find in the long listing, a key to the count shown ({len(searches)} keys): "
              f"{figure('search', searches)}", flush=True)
        print(f"copy of all of the long listing: {figure('copy', copies)}", flush=True)
        if saves:
            print(f"save of the same: {figure('save', saves)}", flush=True)
        else:
            print(f"save: not measured, {args.engine} does not download here", flush=True)
        if args.find_only:
            return
        paste_figures(browser, args.program, runs)
    finally:
        browser.close()

    # Memory in a browser of its own, so that the runs above weigh nothing.
    browser = Browser(page, width=1366, height=768, engine=args.engine)
    try:
        samples, dropped = memory(browser)
    finally:
        browser.close()
    if all(resident == 0 for _, resident, _ in samples):
        print(f"memory: {args.engine} shows no renderer process to measure", flush=True)
    else:
        print("renderer memory (resident, peak): " +
              "; ".join(f"{what} {mib(resident)}, {mib(peak)}" for what, resident, peak in samples), flush=True)
        print(f"  {dropped:,} lines dropped by the end", flush=True)


if __name__ == "__main__":
    main()
