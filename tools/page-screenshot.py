#!/usr/bin/python3
"""The README's picture of the page: headless Chromium in the middle of a
listing that never ends (every combination of Nmax 2147483647).

    tools/page-screenshot.py PAGE PNG     # e.g. build-web/timerrechner.html doc/page.png
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from page import Browser, Keys  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    browser = Browser(sys.argv[1], width=960, height=600)
    try:
        browser.type_input(b"y\n5000000\n1\n2147483647\n1\n")
        browser.wait_for(lambda: browser.js("return timerrechner.output().length") > 8 << 20, 30,
                         "the listing is under way")
        time.sleep(0.5)
        browser.driver.save_screenshot(sys.argv[2])
        browser.press((Keys.CONTROL, "c"))
    finally:
        browser.close()


if __name__ == "__main__":
    main()
