#!/usr/bin/python3
"""The README's pictures of the page, taken in headless Chromium:

    page.png            a listing that never ends (every combination of Nmax 2147483647)
    page-search.png     a search for 1 kHz with only the lines that match
    page-selection.png  lines selected with the mouse, in the light colours
    page-phone.png      a phone, 390 px wide, with a touch screen, at a prompt

    tools/page-screenshot.py PAGE [DIRECTORY]    # e.g. build-web/timerrechner.html doc

DIRECTORY is doc/ by default.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from page import ENDLESS_LISTING, EXACT_LISTING, LISTING, Browser, Keys  # noqa: E402


def shoot(browser, path, width, height):
    """The top left of the page, `width` by `height` CSS pixels."""
    time.sleep(0.3)
    with open(path, "wb") as f:
        f.write(browser.screenshot(width, height))
    print(f"{path}: {os.path.getsize(path) // 1024} KiB")


def endless_listing(browser, path):
    browser.emulate("dark")
    browser.restart()
    browser.type_input(ENDLESS_LISTING)
    browser.wait_for(lambda: browser.js("return timerrechner.output().length") > 8 << 20, 30,
                     "the listing is under way")
    shoot(browser, path, 1240, 300)
    browser.press((Keys.CONTROL, "c"))


def search(browser, path):
    browser.emulate("dark")
    browser.restart()
    browser.type_input(EXACT_LISTING)
    browser.wait_for(lambda: browser.state() == "waiting", 30, "the listing ends")
    browser.press((Keys.CONTROL, "f"), "f_Toggle= 1000,", Keys.ENTER, Keys.ENTER)
    browser.click("find-filter")
    shoot(browser, path, 1240, 300)
    browser.click("find-close")


def selection(browser, path):
    browser.emulate("light")
    try:
        browser.restart()
        browser.type_input(EXACT_LISTING)
        browser.wait_for(lambda: browser.state() == "waiting", 30, "the listing ends")
        box = browser.js("return document.getElementById('screen').getBoundingClientRect().toJSON()")
        # From the middle of a line near the top to the end of a line further down.
        browser.pointer(box["left"] + 130, box["top"] + 4 * 18 + 9).click_and_hold() \
            .move_by_offset(500, 7 * 18).release().perform()
        shoot(browser, path, 760, 280)
    finally:
        browser.emulate()


def phone(browser, path):
    browser.emulate("dark", phone=(390, 600))
    try:
        browser.restart()
        browser.type_input(LISTING + b"5")
        browser.wait_for(lambda: browser.state() == "waiting", 30, "the listing ends")
        shoot(browser, path, 390, 600)
    finally:
        browser.emulate()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    directory = sys.argv[2] if len(sys.argv) == 3 else "doc"
    browser = Browser(sys.argv[1], width=1240, height=600, engine="chromium")
    try:
        endless_listing(browser, os.path.join(directory, "page.png"))
        search(browser, os.path.join(directory, "page-search.png"))
        selection(browser, os.path.join(directory, "page-selection.png"))
        phone(browser, os.path.join(directory, "page-phone.png"))
    finally:
        browser.close()


if __name__ == "__main__":
    main()
