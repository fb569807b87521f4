#!/usr/bin/python3
"""The page's benchmark in headless Chromium: how fast the long listing
shows, what it costs in memory, and how long a key press waits while a
listing streams in.

    page_bench.py PAGE [RUNS]

The long listing is every combination of a 16-bit timer in mode 1
(589,824 lines, 40 MB), typed in; its time runs from the keydown of the
last Enter to the first frame after the one that shows its last line.
The page's memory is its renderer process's (resident, and the peak).
Key presses go to the page every 20 ms during 5 s of an endless listing;
a key's wait is from its event's time stamp to its handler. In the long
listing, each key typed into the find field (Ctrl-F, then
"Cntr=,1000,") is timed from its event's time stamp to the frame that
shows the count of matches; Ctrl-A and Ctrl-C, the copy of all its
lines, from the keydown of the C to the next frame, and the save from
the click to the finished download. Nothing is checked: the figures are
printed.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from page import (ENDLESS_LISTING, LONG_LISTING, LONG_LISTING_LAST, Browser, Keys,  # noqa: E402
                  downloaded_file, renderer_memory_kib)

# Watches the page from outside its own code: key waits, the last Enter,
# frame gaps, and the frame after the one that shows the listing's end.
PROBE = """
const lastLine = arguments[0];
window.probe = {longestKeyWait: 0, longestKeyAnswer: 0, keys: 0, lastEnter: 0, shownAt: 0,
                longestFrameGap: 0};
addEventListener('keydown', (event) => {
  probe.keys += 1;
  probe.longestKeyWait = Math.max(probe.longestKeyWait, performance.now() - event.timeStamp);
  requestAnimationFrame(() => {
    probe.longestKeyAnswer = Math.max(probe.longestKeyAnswer, performance.now() - event.timeStamp);
  });
  if (event.key === 'Enter') probe.lastEnter = event.timeStamp;
}, true);
let lastFrame = performance.now();
let seen = false;
function frame(now) {
  probe.longestFrameGap = Math.max(probe.longestFrameGap, now - lastFrame);
  lastFrame = now;
  if (seen && probe.shownAt === 0) probe.shownAt = now;
  seen = seen || (timerrechner.state() === 'waiting' &&
                  document.getElementById('rows').textContent.includes(lastLine));
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
"""


def long_listing(page):
    """One run in a fresh browser: the time, the longest frame gap, and the
    renderer's memory at the first prompt and after the listing."""
    browser = Browser(page)
    try:
        idle = renderer_memory_kib(browser)
        browser.js(PROBE, LONG_LISTING_LAST)
        browser.type_input(LONG_LISTING)
        browser.wait_for(lambda: browser.js("return probe.shownAt") > 0, 60, "the listing is shown")
        probe = browser.js("return probe")
        return probe["shownAt"] - probe["lastEnter"], probe["longestFrameGap"], idle, \
            renderer_memory_kib(browser)
    finally:
        browser.close()


def keys_during_endless_listing(page, seconds=5):
    """Key presses every 20 ms while an endless listing streams in."""
    browser = Browser(page)
    try:
        browser.js(PROBE, "\0")
        browser.type_input(ENDLESS_LISTING)
        browser.js("Object.assign(probe, {longestKeyWait: 0, longestKeyAnswer: 0, keys: 0, "
                   "longestFrameGap: 0})")
        started = time.monotonic()
        while time.monotonic() - started < seconds:
            browser.press("x", Keys.BACKSPACE)
            time.sleep(0.02)
        probe = browser.js("return probe")
        dropped = browser.dropped_lines()
        memory = renderer_memory_kib(browser)
        browser.press((Keys.CONTROL, "c"))
        browser.wait_until_ended(10)
        return probe, dropped, memory
    finally:
        browser.close()


# Times each key of the find field to the frame after its handler, and
# the copy from the keydown of its C to the frame after.
FIND_PROBE = """
window.findProbe = {keys: [], copy: 0};
document.getElementById('find-text').addEventListener('input', (event) => {
  const stamp = event.timeStamp;
  requestAnimationFrame(() => findProbe.keys.push([performance.now() - stamp,
    document.getElementById('find-count').textContent]));
});
addEventListener('keydown', (event) => {
  if (event.ctrlKey && event.key === 'c') {
    const stamp = event.timeStamp;
    requestAnimationFrame(() => { findProbe.copy = performance.now() - stamp; });
  }
}, true);
"""


def find_and_copy(page, text="Cntr=,1000,"):
    """The long listing, then a search typed key by key, a copy of all and
    a save: the slowest key's time and its count, the copy's time and
    length, the save's time."""
    browser = Browser(page, width=1366, height=768)
    try:
        browser.type_input(LONG_LISTING)
        browser.wait_for(lambda: browser.state() == "waiting" and browser.js(
            "return timerrechner.output().endsWith('(y/n)')"), 60, "the listing ends")
        browser.js(FIND_PROBE)
        browser.press((Keys.CONTROL, "f"))
        for character in text:
            browser.press(character)
        browser.wait_for(lambda: len(browser.js("return findProbe.keys")) == len(text), 10, "the search")
        keys = browser.js("return findProbe.keys")
        browser.press(Keys.ESCAPE)
        browser.wait_for(lambda: browser.js("return document.activeElement.id") == "keys", 5, "the console")
        browser.press((Keys.CONTROL, "a"))
        browser.press((Keys.CONTROL, "c"))
        browser.wait_for(lambda: browser.js("return findProbe.copy") > 0, 30, "the copy")
        copy = browser.js("return findProbe.copy")
        browser.js("""const field = document.createElement('textarea');
            document.body.appendChild(field);
            window.pastedLength = -1;
            field.addEventListener('paste', (event) => {
              window.pastedLength = event.clipboardData.getData('text/plain').length;
              event.preventDefault();
            });
            field.focus();""")
        browser.press((Keys.CONTROL, "v"))
        browser.wait_for(lambda: browser.js("return window.pastedLength") >= 0, 30, "the paste")
        copied = browser.js("return window.pastedLength")
        started = time.monotonic()
        browser.click("save")
        downloaded_file(browser)
        saved = (time.monotonic() - started) * 1000
        return max(keys), keys[-1][1], copy, copied, saved
    finally:
        browser.close()


def mib(kib):
    return f"{kib / 1024:.0f} MiB"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    page = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    print(f"page: {os.path.getsize(page):,} bytes")
    times = []
    for _ in range(runs):
        shown, gap, idle, after = long_listing(page)
        times.append(shown)
        print(f"  long listing shown after {shown:.0f} ms, longest frame gap {gap:.0f} ms; renderer "
              f"{mib(idle[0])} at the first prompt, {mib(after[0])} after, peak {mib(after[1])}")
    print(f"long listing, last Enter to its last line shown: median {statistics.median(times):.0f} ms, "
          f"longest {max(times):.0f} ms over {runs} runs")
    probe, dropped, memory = keys_during_endless_listing(page)
    print(f"endless listing, 5 s: {probe['keys']} key presses; the longest waited "
          f"{probe['longestKeyWait']:.1f} ms for its handler and {probe['longestKeyAnswer']:.1f} ms "
          f"for the next frame; longest frame gap {probe['longestFrameGap']:.0f} ms; renderer "
          f"{mib(memory[0])}, peak {mib(memory[1])}")
    print(f"  {dropped:,} lines dropped by then")
    finds = []
    for _ in range(runs):
        slowest, count, copy, copied, saved = find_and_copy(page)
        finds.append((slowest[0], copy, saved))
        print(f"  find in the long listing: slowest key {slowest[0]:.0f} ms ({slowest[1]}), "
              f"\"{count}\" at the last; copy of all {copied:,} characters {copy:.0f} ms; save {saved:.0f} ms")
    print(f"find in the long listing, a key to the count shown: median {statistics.median(f[0] for f in finds):.0f} ms; "
          f"copy of all its lines: median {statistics.median(f[1] for f in finds):.0f} ms, "
          f"the save {statistics.median(f[2] for f in finds):.0f} ms, over {runs} runs")


if __name__ == "__main__":
    main()
