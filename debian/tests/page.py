#!/usr/bin/python3
"""The installed page, /usr/share/timerrechner/timerrechner.html, in
headless Chromium through the page harness (harness/page.py): the worked
example typed at its prompts with real keys, it writes what the console
program writes for it (tests/transcripts/worked_example.out) and waits at
the next pass's first question. Exit status 77 (skipped) where Chromium,
its driver or Selenium is not installed."""
import os
import sys

PAGE = "/usr/share/timerrechner/timerrechner.html"
SKIPPED = 77
source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(source, "harness"))

try:
    import page
except ImportError as error:
    print(f"page: skipped: {error} (Debian: python3-selenium)")
    sys.exit(SKIPPED)


def main():
    with open(os.path.join(source, "tests", "transcripts", "worked_example.out"), "rb") as file:
        # The console program writes a line end more at the end of its
        # input; the page waits for the next answer instead.
        expected = file.read()[:-1]
    try:
        browser = page.Browser(PAGE, engine="chromium")
    except SystemExit as error:
        if str(error).startswith("not found:"):
            print(f"page: skipped: {error}")
            return SKIPPED
        raise
    try:
        browser.wait_for_prompt()
        browser.type_input(page.WORKED_EXAMPLE)
        # The listing is written, and the banner of the next pass.
        banner = page.BANNER.encode()
        browser.wait_for(lambda: browser.state() == "waiting" and
                         browser.output_bytes(len(expected) + 4096)[0].count(banner) == 2,
                         30, "the answer to the worked example")
        written, length = browser.output_bytes(len(expected) + 4096)
    finally:
        browser.close()
    fault = page.difference(written, expected, actual_length=length)
    if fault:
        print(f"page: the worked example's output differs: {fault}")
        return 1
    print(f"page: {PAGE} answers the worked example ({length} bytes, as the program)")
    return 0


sys.exit(main())
