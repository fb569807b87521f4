"""The page in headless Chromium, for the browser tests, the page's
benchmark and its screenshot: a browser on the page, the console driven
through window.timerrechner or through real key events, and comparisons
of bytes that report where they differ instead of whole listings.

Needs Chromium, its ChromeDriver and Selenium (Debian: chromium,
chromium-driver, python3-selenium). Chromium is found on PATH or at
$CHROMIUM, ChromeDriver on PATH or at $CHROMEDRIVER.
"""
import json
import os
import shutil
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys


def find_tool(setting, names):
    path = os.environ.get(setting)
    if path:
        return path
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise SystemExit(f"not found: {' or '.join(names)} (or set {setting})")


class Browser:
    """Headless Chromium with the page open, in a profile of its own that
    is removed again; downloads land in `downloads`."""

    def __init__(self, page_path, width=1000, height=700):
        self.profile = tempfile.mkdtemp(prefix="timerrechner-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.mkdir(self.downloads)
        options = webdriver.ChromeOptions()
        options.binary_location = find_tool("CHROMIUM", ["chromium", "chromium-browser"])
        for flag in ("--headless=new", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--disable-quic", "--disable-default-apps", "--disable-extensions",
                     f"--user-data-dir={self.profile}/profile", f"--window-size={width},{height}"):
            options.add_argument(flag)
        # The sandbox needs an unprivileged user; as root Chromium runs only without it.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        service = Service(find_tool("CHROMEDRIVER", ["chromedriver"]))
        try:
            self.driver = webdriver.Chrome(service=service, options=options)
        except Exception:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        try:
            self.driver.set_script_timeout(60)
            self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                        {"behavior": "allow", "downloadPath": self.downloads})
            self.url = "file://" + os.path.abspath(page_path)
            self.open()
        except Exception:
            self.close()
            raise

    def open(self):
        self.driver.get_log("performance")   # what came before the page
        self.driver.get(self.url)
        self.wait_for(lambda: self.js("return typeof timerrechner === 'object' && timerrechner.state()")
                      in ("waiting", "ended"), 30, "the program starts")

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def state(self):
        return self.js("return timerrechner.state()")

    def wait_for(self, condition, seconds, what):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {seconds} s in vain: {what}")
            time.sleep(0.01)

    def wait_until_ended(self, seconds=60):
        self.wait_for(lambda: self.state() == "ended", seconds, "the program ends")

    def output_bytes(self, limit):
        """What the program wrote, up to `limit` bytes (so that a runaway
        program's output stays in the page), and how much it wrote."""
        head, length = self.js("const written = timerrechner.output();"
                               "return [written.slice(0, arguments[0]), written.length]", limit)
        return head.encode("latin-1"), length

    def press(self, *keys):
        """Real key events to the focused element; a key is a string of
        characters typed one by one, or a tuple (Keys.CONTROL, 'd') pressed
        together."""
        actions = ActionChains(self.driver)
        for key in keys:
            if isinstance(key, tuple):
                for held in key[:-1]:
                    actions.key_down(held)
                actions.send_keys(key[-1])
                for held in reversed(key[:-1]):
                    actions.key_up(held)
            else:
                actions.send_keys(key)
        actions.perform()

    def type_input(self, data):
        """Types bytes as a user would at a terminal: Enter for a line end,
        Ctrl and a letter for the other control characters."""
        keys = []
        text = ""
        for character in data.decode("utf-8"):
            key = typed_key(character)
            if isinstance(key, str) and len(key) == 1 and key == character:
                text += character
                continue
            if text:
                keys.append(text)
                text = ""
            keys.append(key)
        if text:
            keys.append(text)
        for at in range(0, len(keys), 50):
            self.press(*keys[at:at + 50])

    def requests(self):
        """Every request the page made since it was opened (its own load
        excepted), from Chromium's log."""
        made = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                url = message["params"]["request"]["url"]
                if url != self.url:
                    made.append(url[:100])
        return made

    def console_errors(self):
        return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]


def renderer_memory_kib(browser):
    """The resident and the peak resident memory, in KiB, of the largest of
    the browser's renderer processes: the page's (Linux only)."""
    largest = (0, 0)
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read()
            if b"--type=renderer" not in command or browser.profile.encode() not in command:
                continue
            with open(f"/proc/{entry}/status") as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            memory = (int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0]))
            largest = max(largest, memory)
        except (OSError, KeyError, ValueError):
            continue   # not a process, or one that ended meanwhile
    return largest


def typed_key(character):
    if character == "\n":
        return Keys.ENTER
    if character == "\t":
        return Keys.TAB
    code = ord(character)
    if 1 <= code <= 26:
        return (Keys.CONTROL, chr(code + 96))
    return character


def difference(actual, expected, context=80, actual_length=None):
    """None when the bytes agree; else their lengths, the first offset at
    which they differ and about `context` bytes around it on each side.
    `actual` may be the head of a longer output of `actual_length` bytes."""
    if actual_length is None:
        actual_length = len(actual)
    if actual == expected and actual_length == len(expected):
        return None
    at = 0
    limit = min(len(actual), len(expected))
    step = 1 << 16
    while at < limit and actual[at:at + step] == expected[at:at + step]:
        at += step
    while at < limit and actual[at] == expected[at]:
        at += 1
    start = max(0, at - context)
    return (f"{actual_length} bytes against {len(expected)} expected; first difference at offset {at}\n"
            f"  got:      {actual[start:at + context]!r}\n"
            f"  expected: {expected[start:at + context]!r}")


def downloaded_file(browser, seconds=60):
    """The one file in the download folder, once Chromium has finished it."""
    def finished():
        names = os.listdir(browser.downloads)
        return len(names) == 1 and not names[0].endswith(".crdownload")
    browser.wait_for(finished, seconds, "the download finishes")
    return os.path.join(browser.downloads, os.listdir(browser.downloads)[0])
