#!/usr/bin/python3
"""How long the page's find takes to count all of the kept 64 MiB, in
Chromium, Firefox or WebKit: the listing of 960,025 lines (65 MB, all of
it kept) on screen, the find opened, and a text put into its field at
once; from the input event to the first frame whose count is final (no
"+" past the cap, no state of counting). Each text's median and worst of RUNS runs;
nothing is checked.

    find_count_bench.py [--engine chromium|firefox|webkit] PAGE [RUNS]
"""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from page import ENGINES, MILLION_LISTING, Browser, Keys  # noqa: E402

TEXTS = ["Postsc= 1", "postsc", "Cntr=,1000,", "f_Toggle= 99"]

# The text put into the field, then each frame looks at the count: the
# time from the input event to the count's last change, once it stood
# still for STILL_FRAMES frames (a capped count keeps its "+" when done).
STILL_FRAMES = 30
COUNT_ALL = """const done = arguments[arguments.length - 1];
const field = document.getElementById('find-text');
const count = document.getElementById('find-count');
field.value = arguments[0];
const stamp = performance.now();
field.dispatchEvent(new Event('input'));
let said = count.textContent;
let changed = performance.now();
let still = 0;
function look() {
  if (count.textContent !== said) {
    said = count.textContent;
    changed = performance.now();
    still = 0;
  } else still += 1;
  if (still >= arguments_still && !said.includes('?') && !said.includes('…')) done([changed - stamp, said]);
  else if (performance.now() - stamp > 60000) done([-1, said]);
  else requestAnimationFrame(look);
}
requestAnimationFrame(look);""".replace("arguments_still", str(STILL_FRAMES))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", choices=ENGINES, default="chromium")
    parser.add_argument("page")
    parser.add_argument("runs", nargs="?", type=int, default=5)
    args = parser.parse_args()
    browser = Browser(args.page, width=1366, height=768, engine=args.engine)
    try:
        browser.type_input(MILLION_LISTING)
        browser.wait_for(lambda: browser.state() == "waiting" and browser.js(
            "return timerrechner.output().endsWith('(y/n)')"), 120, "the listing ends")
        # An old page may not tell what it keeps.
        kept = browser.js("return timerrechner.keptBytes ? timerrechner.keptBytes() : timerrechner.output().length")
        print(f"{args.engine}, {args.page}: {kept:,} bytes kept", flush=True)
        browser.press((Keys.CONTROL, "f"))
        for text in TEXTS:
            times = []
            for _ in range(args.runs):
                browser.js("const f = document.getElementById('find-text'); f.value = '';"
                           "f.dispatchEvent(new Event('input'))")
                browser.next_frame()
                took, said = browser.js_async(COUNT_ALL, text)
                times.append(took)
            print(f"  {text!r}: all counted ({said}) median {statistics.median(times):.0f} ms, "
                  f"worst {max(times):.0f} ms", flush=True)
    finally:
        browser.close()


if __name__ == "__main__":
    main()
