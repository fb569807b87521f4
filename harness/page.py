"""The page in a browser, for the page's tests, its benchmark and its
screenshots: a browser on the page, the console driven through
window.timerrechner or through real key events, and comparisons of bytes
that report where they differ instead of whole listings.

One backend for each engine, chosen with Browser(..., engine=...) or
$TIMERRECHNER_ENGINE, behind the one Browser below:

- "chromium" (the default): harness/engine_chromium.py
- "firefox": harness/engine_firefox.py, with harness/page_firefox.js
- "webkit": harness/engine_webkit.py

Every engine loads the page, runs scripts, clicks, presses real keys and
tells the page's requests. The rest are capabilities that a backend has
or lacks; a test asks browser.can(...) (CAPABILITIES says what each
means), and a call of one that the engine lacks fails with that reason.
tests/web/conftest.py runs the page tests under pytest; harness/page_objects.py
is the page as they read and drive it.
"""
import base64
import hashlib
import importlib
import os
import shutil
import tempfile
import threading
import time

from selenium.webdriver.common.keys import Keys

from browser_processes import kill_users_of

ENGINES = ("chromium", "firefox", "webkit")

CAPABILITIES = {
    "clipboard": "a real clipboard: Ctrl-C and Ctrl-V copy and paste through it",
    "pointer": "mouse actions at places in the page (pointer)",
    "touch": "a tap of a finger (tap)",
    "touch_gestures": "a finger's drag and long press, as raw touch events (touch_drag, long_press)",
    "wheel": "the mouse wheel (wheel)",
    "emulation": "colour schemes, forced colours, print media and screen sizes (emulate, viewport)",
    "accessibility": "the accessibility tree (accessibility_tree)",
    "print": "a print to PDF (print_pdf)",
    "screenshot": "a picture of the page (screenshot)",
    "downloads": "a save lands in Browser.downloads",
    "console_log": "the errors on the browser's console (console_errors)",
    "script_before_load": "a script of the test's own that runs before the page's (before_load)",
    "overlay_scrollbars": "started with scroll bars that are overlays taking no room (overlay_scrollbars)",
}

# Listings as typed at the program's five prompts.
WORKED_EXAMPLE = b"n\n100\n3\n4\n1\n"                  # the README's worked example
LISTING = b"y\n5000000\n1\n256\n1\n"                    # 2,304 lines
MEDIUM_LISTING = b"y\n5000000\n3\n1024\n1\n"            # a few thousand lines
OTHER_LISTING = b"y\n4000000\n3\n1024\n1\n"             # the medium one's lines at other places
LONG_LISTING = b"y\n5000000\n1\n65536\n1\n"             # 589,824 lines, 40 MB: a 16-bit timer
EXACT_LISTING = b"n\n5000000\n1\n65536\n1\n"            # the exact solutions of the same
ENDLESS_LISTING = b"y\n5000000\n1\n2147483647\n1\n"     # billions of lines, ended with Ctrl-C
MILLION_LISTING = b"y\n5000000\n2\n120000\n1\n"        # 960,025 lines, 65 MB: all of it kept
# The last line of the long listing, and the first line of every screen.
LONG_LISTING_LAST = "f_Toggle= 0, Presc=,256, Cntr=,65536, Cntr_preset=,0, Postsc= 1\n"
BANNER = "\nTimerrechner fuer Mikrocontroller\n"

# How long a page may take to open.
OPEN_SECONDS = 30

# The schemes of a browser's own pages and resources: what these load is
# the browser's doing, not the page's.
BROWSER_SCHEMES = ("about:", "chrome:", "chrome-extension:", "chrome-untrusted:", "chrome-search:",
                   "devtools:", "edge:", "moz-extension:", "resource:", "view-source:")


def backend(engine):
    """The module that drives `engine`."""
    if engine not in ENGINES:
        raise SystemExit(f"no such engine: {engine} (one of {', '.join(ENGINES)})")
    return importlib.import_module("engine_" + engine)


def page_requests(made, page_url):
    """The requests that the page made, of (url, document) pairs that a
    backend tells (document None where all are the page's): not the page's
    own load, not those of the browser's own pages (a document other than
    the page), and none of the browser's own schemes."""
    return [url[:100] for url, document in made
            if url != page_url and document in (None, page_url) and not url.startswith(BROWSER_SCHEMES)]


class Browser:
    """A browser with the page open, in a profile of its own that is removed
    again; downloads land in `downloads` (where the engine can download).
    With overlay_scrollbars the engine draws its scroll bars as overlays
    that take no room, as on most desktops and phones."""

    def __init__(self, page_path, width=1000, height=700, engine=None, before_load=None,
                 overlay_scrollbars=False):
        self.engine = engine or os.environ.get("TIMERRECHNER_ENGINE") or "chromium"
        self._backend = backend(self.engine)
        if before_load and not self.can("script_before_load"):
            raise SystemExit(f"{self.engine}: no script before the page loads (use page_variant)")
        if overlay_scrollbars and not self.can("overlay_scrollbars"):
            raise SystemExit(f"{self.engine}: no overlay scroll bars to start with")
        self.profile = tempfile.mkdtemp(prefix=f"timerrechner-{self.engine}-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.mkdir(self.downloads)
        self.url = "file://" + os.path.abspath(page_path)
        self._state = None
        self._emulated = False      # whether emulate() or viewport() changed anything since the start
        try:
            own = {"overlay_scrollbars": True} if overlay_scrollbars else {}
            self._state = self._backend.start(self.profile, self.downloads, width, height, before_load, **own)
            self.open()
        except BaseException:
            self.close()
            raise

    def can(self, capability):
        if capability not in CAPABILITIES:
            raise AssertionError(f"no such capability: {capability}")
        return capability in self._backend.CAPABILITIES

    def _own(self, capability, function, *arguments):
        """The backend's `function` of a capability, which the engine must have."""
        if not self.can(capability):
            raise AssertionError(f"{self.engine} lacks {capability}: {CAPABILITIES[capability]}")
        return getattr(self._backend, function)(self._state, *arguments)

    def open(self, url=None):
        """Loads the page (or another), and waits for the program to start."""
        if url is not None:
            self.url = url
        self._backend.open_page(self._state, self.url)
        self.wait_for(lambda: self.js("return typeof timerrechner === 'object' && timerrechner.state()")
                      in ("waiting", "ended", "failed"), OPEN_SECONDS, "the program starts")

    def close(self, seconds=20):
        """Ends the browser; one that does not end in `seconds` (a driver
        stuck in a script, say) is killed, with every process that uses
        its profile."""
        timer = threading.Timer(seconds, self._kill)
        timer.start()
        try:
            if self._state is not None:
                try:
                    self._backend.close(self._state)
                except Exception:  # a driver that was killed, or had died
                    self._kill()
        finally:
            timer.cancel()
            shutil.rmtree(self.profile, ignore_errors=True)

    def _kill(self):
        if self._state is not None:
            for process in self._backend.own_processes(self._state):
                if process.poll() is None:
                    process.kill()
        kill_users_of(self.profile)

    # ------------------------------------------------------------ every engine

    def js(self, script, *arguments):
        return self._backend.js(self._state, script, arguments)

    def js_async(self, script, *arguments):
        """A script that ends by calling its last argument with its result."""
        return self._backend.js_async(self._state, script, arguments)

    def click(self, element_id):
        """A real click of the mouse on the element."""
        self._backend.click(self._state, element_id)

    def press(self, *keys):
        """Real key events to the focused element; a key is a string of
        characters typed one by one, or a tuple (Keys.CONTROL, 'd') pressed
        together."""
        self._backend.press(self._state, keys)

    def requests(self):
        """Every request the page made since it was opened (its own load
        excepted)."""
        return page_requests(self._backend.requests(self._state), self.url)

    def console_errors(self):
        """The errors on the browser's console, or None where the engine
        does not tell them."""
        return self._backend.console_errors(self._state) if self.can("console_log") else None

    # ------------------------------------------------------------ capabilities

    def pointer(self, x, y):
        """Selenium's ActionChains with the mouse at (x, y): chain the
        presses and moves, then perform()."""
        return self._own("pointer", "pointer", x, y)

    def tap(self, x, y):
        self._own("touch", "tap", x, y)

    def touch_drag(self, x, y, dx, dy, seconds=1.0, hold=0.0):
        """A finger down at (x, y), held still `hold` seconds, then moved by
        (dx, dy) evenly in `seconds` and lifted at once (where it moved
        fast, a fling)."""
        self._own("touch_gestures", "touch_drag", x, y, dx, dy, seconds, hold)

    def long_press(self, x, y, seconds=0.8):
        """A finger held still at (x, y) for `seconds`, then lifted."""
        self._own("touch_gestures", "touch_drag", x, y, 0, 0, 0, seconds)

    def wheel(self, element_id, dx, dy):
        self._own("wheel", "wheel", element_id, dx, dy)

    def emulate(self, scheme="dark", forced=False, media="", phone=None):
        """A colour scheme, forced colours, a media type ("print"), and a
        touch screen of phone = (width, height) or none; emulate() is the
        default again."""
        self._own("emulation", "emulate", scheme, forced, media, phone)
        self._emulated = True
        self.next_frame()

    def viewport(self, width, height, mobile=False):
        """The page's viewport of `width` by `height` CSS pixels."""
        self._own("emulation", "viewport", width, height, mobile)
        self._emulated = True

    def end_emulation(self):
        """No emulation at all, as when the browser started (where emulate()
        or viewport() changed anything): for a browser handed on to checks
        that expect a new one."""
        if self._emulated:
            self._own("emulation", "end_emulation")
            self._emulated = False

    def accessibility_tree(self):
        """(role, name, live, value, description) of each node that is not
        ignored."""
        return self._own("accessibility", "accessibility_tree")

    def print_pdf(self):
        return self._own("print", "print_pdf")

    def screenshot(self, width, height):
        """The top left of the page, `width` by `height` CSS pixels, as PNG."""
        return self._own("screenshot", "screenshot", width, height)

    # ------------------------------------------------------------ the program

    def state(self):
        return self.js("return timerrechner.state()")

    def exit_status(self):
        return self.js("return timerrechner.exitStatus()")

    def wait_for(self, condition, seconds, what, clock=time.monotonic, sleep=time.sleep):
        """Waits for the condition; in vain, says for what, how long, and in
        what state the program was. `clock` and `sleep` are the time it
        waits by (the harness's own tests give it theirs)."""
        deadline = clock() + seconds
        while not condition():
            if clock() > deadline:
                raise AssertionError(f"waited {seconds} s in vain: {what} ({self.describe_state()})")
            sleep(0.01)

    def describe_state(self):
        try:
            state, status = self.js("return [timerrechner.state(), timerrechner.exitStatus()]")
        except Exception as error:  # the page itself is gone
            return f"the page does not answer: {str(error).splitlines()[0] if str(error) else type(error).__name__}"
        return f"the program has ended, exit status {status}" if state == "ended" else f"the program is {state}"

    def wait_for_prompt(self, seconds=10, what="the program's prompt"):
        """Waits until the program waits for input; fails at once, with its
        state, when it has ended or failed instead."""
        def waiting():
            state = self.state()
            if state in ("ended", "failed"):
                raise AssertionError(f"waited for {what}, but {self.describe_state()}")
            return state == "waiting"
        self.wait_for(waiting, seconds, what)

    def restart(self, seconds=10):
        """A fresh program, waiting at its first prompt."""
        self.js("timerrechner.restart()")
        self.wait_for_prompt(seconds, "the first prompt of a fresh program")

    def wait_until_ended(self, seconds=60):
        self.wait_for(lambda: self.state() == "ended", seconds, "the program ends")

    def next_frame(self):
        """Returns once the page has drawn twice more."""
        self.js_async("const done = arguments[arguments.length - 1];"
                      "requestAnimationFrame(() => requestAnimationFrame(() => done(null)))")

    def output_bytes(self, limit):
        """What the program wrote, up to `limit` bytes (so that a runaway
        program's output stays in the page), and how much it wrote."""
        head, length = self.js("const written = timerrechner.output();"
                               "return [written.slice(0, arguments[0]), written.length]", limit)
        return head.encode("latin-1"), length

    def dropped_lines(self):
        """How many lines the page no longer keeps."""
        return self.js("return timerrechner.droppedLines()")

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


def typed_key(character):
    if character == "\n":
        return Keys.ENTER
    if character == "\t":
        return Keys.TAB
    code = ord(character)
    if 1 <= code <= 26:
        return (Keys.CONTROL, chr(code + 96))
    return character


def page_variant(page_path, directory, policy_without=None, first_script=None):
    """A copy of the page in `directory`: its policy without a source (say
    'wasm-unsafe-eval'), or with a script of the test's own that runs
    before everything else, let in by its hash. Returns its path."""
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    if policy_without is not None:
        if policy_without not in page:
            raise AssertionError(f"the page's policy has no {policy_without}")
        page = page.replace(" " + policy_without, "", 1)
    if first_script is not None:
        digest = base64.b64encode(hashlib.sha256(first_script.encode()).digest()).decode()
        page = page.replace("script-src ", f"script-src 'sha256-{digest}' ", 1)
        page = page.replace("<script>", f"<script>{first_script}</script><script>", 1)
    path = os.path.join(directory, os.path.basename(page_path))
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
    return path


# What names the process that renders the page, in each engine's command
# lines: Chromium's renderer, Firefox's content process of a tab, WebKit's
# web process.
RENDERER_MARKS = {"chromium": (b"--type=renderer",), "firefox": (b"-contentproc", b"tab"),
                  "webkit": (b"WebKitWebProcess",)}


def renderer_memory_kib(browser):
    """The resident and the peak resident memory, in KiB, of the largest of
    the browser's renderer processes, the page's: among the processes
    started by the browser's own (Linux only)."""
    parents = {}
    commands = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as f:
                parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                commands[int(entry)] = f.read()
        except (OSError, ValueError, IndexError):
            continue   # not a process, or one that ended meanwhile
    family = {process.pid for process in browser._backend.own_processes(browser._state)}
    grown = True
    while grown:
        children = {pid for pid, parent in parents.items() if parent in family} - family
        family |= children
        grown = bool(children)
    largest = (0, 0)
    for pid in family:
        if not all(mark in commands.get(pid, b"") for mark in RENDERER_MARKS[browser.engine]):
            continue
        try:
            with open(f"/proc/{pid}/status") as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            largest = max(largest, (int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0])))
        except (OSError, KeyError, ValueError):
            continue
    return largest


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
        at = min(at + step, limit)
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

