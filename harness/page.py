"""The page in a browser, for the browser tests, the page's benchmark and
its screenshot: a browser on the page, the console driven through
window.timerrechner or through real key events, and comparisons of bytes
that report where they differ instead of whole listings.

Three engines, chosen with Browser(..., engine=...) or $TIMERRECHNER_ENGINE:

- "chromium" (the default): headless Chromium through its ChromeDriver and
  Selenium (Debian: chromium, chromium-driver, python3-selenium), found on
  PATH or at $CHROMIUM and $CHROMEDRIVER.
- "firefox": headless Firefox ESR over WebDriver BiDi, through
  page_firefox.js and npm's puppeteer-core (Debian: firefox-esr, nodejs,
  iproute2; `npm ci` in tests/web), found on PATH or at $FIREFOX and $NODE.
  Firefox runs with no network but its own loopback (unshare -n).
- "webkit": WebKitGTK's MiniBrowser through WebKitWebDriver and Selenium,
  under an Xvfb of its own (Debian: webkit2gtk-driver, libwebkit2gtk-4.1-0,
  xvfb), at $MINIBROWSER and $WEBKITWEBDRIVER or where Debian puts them.
"""
import base64
import glob
import hashlib
import json
import os
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import traceback

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

ENGINES = ("chromium", "firefox", "webkit")

# How long a browser may take to start, and any one command to it.
START_SECONDS = 60
COMMAND_SECONDS = 90


def find_tool(setting, names, places=()):
    path = os.environ.get(setting)
    if path:
        return path
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    for pattern in places:
        for found in sorted(glob.glob(pattern)):
            if os.access(found, os.X_OK):
                return found
    raise SystemExit(f"not found: {' or '.join(names)} (or set {setting})")


class Browser:
    """A browser with the page open, in a profile of its own that is removed
    again; downloads land in `downloads` (where the engine can download:
    `can_download`). `driver` is the Selenium driver of Chromium and WebKit
    (None for Firefox, which the methods here drive alike)."""

    def __init__(self, page_path, width=1000, height=700, engine=None, before_load=None):
        self.engine = engine or os.environ.get("TIMERRECHNER_ENGINE") or "chromium"
        if self.engine not in ENGINES:
            raise SystemExit(f"no such engine: {self.engine} (one of {', '.join(ENGINES)})")
        self.profile = tempfile.mkdtemp(prefix=f"timerrechner-{self.engine}-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.mkdir(self.downloads)
        self.driver = None
        self.can_download = self.engine != "webkit"
        self._firefox = None
        self._xvfb = None
        self._before_load = before_load
        self.url = "file://" + os.path.abspath(page_path)
        try:
            if self.engine == "chromium":
                self._start_chromium(width, height)
            elif self.engine == "firefox":
                self._start_firefox(width, height)
            else:
                self._start_webkit(width, height)
            self.open()
        except BaseException:
            self.close()
            raise

    # ------------------------------------------------------------ starting

    def _start_chromium(self, width, height):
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
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(60)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})
        if self._before_load:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                        {"source": self._before_load})

    def _start_firefox(self, width, height):
        firefox = os.path.realpath(find_tool("FIREFOX", ["firefox-esr", "firefox"]))
        node = find_tool("NODE", ["nodejs", "node"])
        bridge = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page_firefox.js")
        profile = os.path.join(self.profile, "profile")
        os.mkdir(profile)
        # No network but the loopback, on which puppeteer speaks to Firefox.
        command = ["unshare", "--net", "--", "sh", "-c", 'ip link set lo up && exec "$@"', "sh",
                   node, bridge, firefox, profile, self.downloads, str(width), str(height)]
        self._firefox = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=open(os.path.join(self.profile, "firefox.log"), "wb"),
                                         process_group=0)
        ready = self._firefox_answer(START_SECONDS, "Firefox starts")
        if ready != "ready":
            raise AssertionError(f"Firefox did not start: {ready!r}")

    def _firefox_answer(self, seconds, what):
        readable, _, _ = select.select([self._firefox.stdout], [], [], seconds)
        line = self._firefox.stdout.readline() if readable else b""
        if not line:
            status = self._firefox.poll()
            with open(os.path.join(self.profile, "firefox.log"), "rb") as f:
                log = f.read()[-600:].decode("utf-8", "replace")
            raise AssertionError(f"no answer from Firefox in {seconds} s to: {what} "
                                 f"({'running' if status is None else f'exit status {status}'}; "
                                 f"its last words: {log.strip() or 'none'})")
        answer = json.loads(line)
        if "error" in answer:
            raise AssertionError(f"Firefox: {what}: {answer['error']}")
        return answer["value"]

    def _firefox_call(self, op, **fields):
        fields["op"] = op
        self._firefox.stdin.write(json.dumps(fields).encode() + b"\n")
        self._firefox.stdin.flush()
        return self._firefox_answer(COMMAND_SECONDS, op + " " + str(fields.get("script", ""))[:80])

    def _start_webkit(self, width, height):
        from selenium.webdriver.webkitgtk.options import Options
        minibrowser = find_tool("MINIBROWSER", ["MiniBrowser"],
                                ["/usr/lib/*/webkit2gtk-4.1/MiniBrowser", "/usr/lib/*/webkit2gtk-4.0/MiniBrowser"])
        driver = find_tool("WEBKITWEBDRIVER", ["WebKitWebDriver"])
        display = self._start_xvfb(width, height)
        options = Options()
        options.binary_location = minibrowser
        options.add_argument("--automation")
        os.environ["DISPLAY"] = display
        # Selenium 4.8 takes the driver's path, not a Service.
        self.driver = webdriver.WebKitGTK(executable_path=driver, options=options,
                                          service_log_path=os.path.join(self.profile, "webkit.log"))
        self.driver.set_script_timeout(60)
        self.driver.set_window_rect(0, 0, width, height)
        if self._before_load:
            raise SystemExit("WebKit: no script before the page loads (use page_variant)")

    def _start_xvfb(self, width, height):
        """An X server of its own, up and answering before anything waits
        for it: Xvfb says its display on a pipe once it takes clients."""
        xvfb = find_tool("XVFB", ["Xvfb"])
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-nolisten", "tcp",
                                       "-screen", "0", f"{width + 200}x{height + 200}x24"],
                                      pass_fds=(write_end,),
                                      stderr=open(os.path.join(self.profile, "xvfb.log"), "wb"),
                                      process_group=0)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as said:
            readable, _, _ = select.select([said], [], [], 20)
            number = said.readline().strip() if readable else b""
        if not number:
            status = self._xvfb.poll()
            raise AssertionError(f"Xvfb is not up after 20 s "
                                 f"({'running' if status is None else f'exit status {status}'})")
        return ":" + number.decode()

    def open(self, url=None):
        """Loads the page (or another), and waits for the program to start."""
        if url is not None:
            self.url = url
        if self.engine == "firefox":
            self._firefox_call("open", url=self.url, before_load=self._before_load)
        else:
            if self.engine == "chromium":
                self.driver.get_log("performance")   # what came before the page
            self.driver.get(self.url)
        self.wait_for(lambda: self.js("return typeof timerrechner === 'object' && timerrechner.state()")
                      in ("waiting", "ended", "failed"), 30, "the program starts")

    def close(self, seconds=20):
        """Ends the browser; one that does not end in `seconds` (a driver
        stuck in a script, say) is killed, with every process that uses
        its profile."""
        timer = threading.Timer(seconds, self._kill)
        timer.start()
        try:
            if self.driver is not None:
                try:
                    self.driver.quit()
                except Exception:  # a driver that was killed, or had died
                    self._kill()
            if self._firefox is not None:
                try:
                    self._firefox.stdin.write(b'{"op": "close"}\n')
                    self._firefox.stdin.close()
                    self._firefox.wait(15)
                except (OSError, subprocess.TimeoutExpired):
                    pass
                stop_group(self._firefox)
        finally:
            timer.cancel()
            if self._xvfb is not None:
                stop_group(self._xvfb)
            shutil.rmtree(self.profile, ignore_errors=True)

    def _kill(self):
        service = getattr(self.driver, "service", None)
        process = getattr(service, "process", None)
        if process is not None and process.poll() is None:
            process.kill()
        for entry in os.listdir("/proc"):
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    if self.profile.encode() in f.read():
                        os.kill(int(entry), 9)
            except (OSError, ValueError):
                continue   # not a process, or one that ended meanwhile

    # ------------------------------------------------------------ driving

    def js(self, script, *arguments):
        if self.engine == "firefox":
            return self._firefox_call("js", script=script, args=list(arguments))
        return self.driver.execute_script(script, *arguments)

    def js_async(self, script, *arguments):
        """A script that ends by calling its last argument with its result."""
        if self.engine == "firefox":
            return self._firefox_call("js_async", script=script, args=list(arguments))
        return self.driver.execute_async_script(script, *arguments)

    def click(self, element_id):
        """A real click of the mouse on the element."""
        if self.engine == "firefox":
            self._firefox_call("click", selector="#" + element_id)
        else:
            self.driver.find_element("id", element_id).click()

    def state(self):
        return self.js("return timerrechner.state()")

    def exit_status(self):
        return self.js("return timerrechner.exitStatus()")

    def wait_for(self, condition, seconds, what):
        """Waits for the condition; in vain, says for what, how long, and in
        what state the program was."""
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {seconds} s in vain: {what} ({self.describe_state()})")
            time.sleep(0.01)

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

    def press(self, *keys):
        """Real key events to the focused element; a key is a string of
        characters typed one by one, or a tuple (Keys.CONTROL, 'd') pressed
        together."""
        if self.engine == "firefox":
            self._firefox_call("keys", actions=firefox_actions(keys))
            return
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
        excepted): from Chromium's log, from Firefox's network events, and in
        WebKit from the page's own record of the resources it loaded."""
        if self.engine == "firefox":
            return self._firefox_call("requests")
        if self.engine == "webkit":
            return self.js("return performance.getEntriesByType('resource').map((e) => e.name.slice(0, 100))")
        made = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                url = message["params"]["request"]["url"]
                if url != self.url:
                    made.append(url[:100])
        return made

    def console_errors(self):
        """The errors on the browser's console, or None where the engine
        does not tell them (WebKit)."""
        if self.engine == "firefox":
            return self._firefox_call("errors")
        if self.engine == "webkit":
            return None
        return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]


def stop_group(process):
    """Ends a process that was started in a process group of its own, with all
    it started."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, 15)
            process.wait(10)
        except (OSError, subprocess.TimeoutExpired):
            try:
                os.killpg(process.pid, 9)
            except OSError:
                pass
            process.wait()


# Selenium's names of keys, as puppeteer names them.
FIREFOX_KEYS = {
    Keys.ENTER: "Enter", Keys.RETURN: "Enter", Keys.BACKSPACE: "Backspace", Keys.TAB: "Tab",
    Keys.CONTROL: "Control", Keys.SHIFT: "Shift", Keys.ALT: "Alt", Keys.META: "Meta",
    Keys.HOME: "Home", Keys.END: "End", Keys.PAGE_UP: "PageUp", Keys.PAGE_DOWN: "PageDown",
    Keys.ARROW_LEFT: "ArrowLeft", Keys.ARROW_RIGHT: "ArrowRight", Keys.ARROW_UP: "ArrowUp",
    Keys.ARROW_DOWN: "ArrowDown", Keys.ESCAPE: "Escape", Keys.DELETE: "Delete", Keys.F3: "F3",
}


def firefox_actions(keys):
    """The keys of Browser.press as page_firefox.js takes them."""
    actions = []
    for key in keys:
        if isinstance(key, tuple):
            held = [FIREFOX_KEYS.get(k, k) for k in key[:-1]]
            actions += [["down", k] for k in held]
            actions.append(["press", FIREFOX_KEYS.get(key[-1], key[-1])])
            actions += [["up", k] for k in reversed(held)]
            continue
        text = ""
        for character in key:
            if character in FIREFOX_KEYS:
                if text:
                    actions.append(["type", text])
                    text = ""
                actions.append(["press", FIREFOX_KEYS[character]])
            else:
                text += character
        if text:
            actions.append(["type", text])
    return actions


def emulate(browser, scheme="dark", forced=False, media="", phone=None):
    """Chromium's emulation: a colour scheme, forced colours, a media type
    ("print"), and a touch screen of phone = (width, height) or none."""
    def cdp(command, parameters):
        browser.driver.execute_cdp_cmd(command, parameters)
    features = [{"name": "prefers-color-scheme", "value": scheme},
                {"name": "forced-colors", "value": "active" if forced else "none"}]
    cdp("Emulation.setEmulatedMedia", {"media": media, "features": features})
    if phone:
        cdp("Emulation.setDeviceMetricsOverride",
            {"width": phone[0], "height": phone[1], "deviceScaleFactor": 1, "mobile": True})
    else:
        cdp("Emulation.clearDeviceMetricsOverride", {})
    cdp("Emulation.setTouchEmulationEnabled", {"enabled": bool(phone), "maxTouchPoints": 5})
    browser.next_frame()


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


class CheckTimeout(Exception):
    """A check still running at its deadline."""


def reason(error):
    """What went wrong, never empty."""
    text = str(error).strip()
    return text if text else f"{type(error).__name__} without a message ({error!r})"


def run_checks(checks, label, check_seconds, run_seconds=None, after_failure=None):
    """Runs the checks, each a (name, call) pair, one after another: an
    "ok" or "FAIL" line each, with the reason, then "LABEL: N passed, N
    failed". Each check has a deadline of its own, and all of them together
    run_seconds, so that one that hangs is named before CTest's timeout
    ends the run. A check that runs out ends the run, as the browser may be
    stuck; after any other failure, after_failure() (if given) makes the
    browser ready for the next check, and the run ends if that fails.
    Returns the number of checks that failed."""
    def on_alarm(_signal, _frame):
        whole = f", {run_seconds} s the whole run" if run_seconds else ""
        raise CheckTimeout(f"still running at its deadline ({check_seconds} s a check{whole})")

    previous = signal.signal(signal.SIGALRM, on_alarm)
    run_started = time.monotonic()
    passed = failed = 0
    try:
        for name, call in checks:
            started = time.monotonic()
            seconds = check_seconds
            if run_seconds:
                seconds = min(seconds, int(run_seconds - (started - run_started)))
            signal.alarm(max(1, seconds))
            try:
                call()
                signal.alarm(0)
                passed += 1
                print(f"ok   {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except Exception as error:  # a failed check, or a browser that broke down
                signal.alarm(0)
                failed += 1
                print(f"FAIL {name}: {reason(error)}"[:4000], flush=True)
                if not isinstance(error, (AssertionError, CheckTimeout)):
                    traceback.print_exc(limit=3)
                if isinstance(error, CheckTimeout):
                    break
                if after_failure is not None:
                    try:
                        after_failure()
                    except Exception as again:
                        print(f"FAIL the next check cannot start: {reason(again)}", flush=True)
                        break
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, previous)
    print(f"{label}: {passed} passed, {failed} failed", flush=True)
    return failed
