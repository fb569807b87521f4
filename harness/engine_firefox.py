"""Headless Firefox ESR over WebDriver BiDi, through page_firefox.js and
npm's puppeteer-core, for harness/page.py (Debian: firefox-esr, nodejs,
iproute2; `npm ci` in tests/web), found on PATH or at $FIREFOX and
$NODE. Firefox runs with no network but its own loopback (unshare -n).

Beyond what every engine does it downloads, tells its console's errors
runs a script before the page's own, and starts with overlay scroll bars
if asked."""
import json
import os
import select
import subprocess
from types import SimpleNamespace

from selenium.webdriver.common.keys import Keys

from browser_processes import find_tool, stop_group

CAPABILITIES = frozenset({"downloads", "console_log", "script_before_load", "overlay_scrollbars"})

# Scroll bars that are overlays taking no room: GTK's, and the look that
# headless Firefox takes the same from. Put in the profile's prefs.js,
# which Firefox reads before the user.js that puppeteer writes.
OVERLAY_SCROLLBARS = ('user_pref("widget.gtk.overlay-scrollbars.enabled", true);\n'
                      'user_pref("ui.useOverlayScrollbars", 1);\n')

# How long any one command may take.
COMMAND_SECONDS = 90
START_SECONDS = 60


def start(profile, downloads, width, height, before_load, overlay_scrollbars=False):
    firefox = os.path.realpath(find_tool("FIREFOX", ["firefox-esr", "firefox"]))
    node = find_tool("NODE", ["nodejs", "node"])
    bridge = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page_firefox.js")
    own_profile = os.path.join(profile, "profile")
    os.mkdir(own_profile)
    if overlay_scrollbars:
        with open(os.path.join(own_profile, "prefs.js"), "w") as f:
            f.write(OVERLAY_SCROLLBARS)
    log = os.path.join(profile, "firefox.log")
    # No network but the loopback, on which puppeteer speaks to Firefox.
    command = ["unshare", "--net", "--", "sh", "-c", 'ip link set lo up && exec "$@"', "sh",
               node, bridge, firefox, own_profile, downloads, str(width), str(height)]
    state = SimpleNamespace(log=log, before_load=before_load, process=subprocess.Popen(
        command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(log, "wb"), process_group=0))
    try:
        ready = answer(state, START_SECONDS, "Firefox starts")
        if ready != "ready":
            raise AssertionError(f"Firefox did not start: {ready!r}")
    except BaseException:
        stop_group(state.process)
        raise
    return state


def answer(state, seconds, what):
    readable, _, _ = select.select([state.process.stdout], [], [], seconds)
    line = state.process.stdout.readline() if readable else b""
    if not line:
        status = state.process.poll()
        with open(state.log, "rb") as f:
            said = f.read()[-600:].decode("utf-8", "replace")
        raise AssertionError(f"no answer from Firefox in {seconds} s to: {what} "
                             f"({'running' if status is None else f'exit status {status}'}; "
                             f"its last words: {said.strip() or 'none'})")
    reply = json.loads(line)
    if "error" in reply:
        raise AssertionError(f"Firefox: {what}: {reply['error']}")
    return reply["value"]


def call(state, op, **fields):
    fields["op"] = op
    state.process.stdin.write(json.dumps(fields).encode() + b"\n")
    state.process.stdin.flush()
    return answer(state, COMMAND_SECONDS, op + " " + str(fields.get("script", ""))[:80])


def open_page(state, url):
    call(state, "open", url=url, before_load=state.before_load)


def js(state, script, arguments):
    return call(state, "js", script=script, args=list(arguments))


def js_async(state, script, arguments):
    return call(state, "js_async", script=script, args=list(arguments))


def click(state, element_id):
    call(state, "click", selector="#" + element_id)


def press(state, keys):
    call(state, "keys", actions=puppeteer_actions(keys))


def requests(state):
    """The tab's requests since the page was opened, the page's own load
    excepted."""
    return [(url, None) for url in call(state, "requests")]


def console_errors(state):
    return call(state, "errors")


def close(state):
    try:
        state.process.stdin.write(b'{"op": "close"}\n')
        state.process.stdin.close()
        state.process.wait(15)
    except (OSError, subprocess.TimeoutExpired):
        pass
    stop_group(state.process)


def own_processes(state):
    return [state.process]


# Selenium's names of keys, which Browser.press takes, as puppeteer names them.
PUPPETEER_KEYS = {
    Keys.ENTER: "Enter", Keys.RETURN: "Enter", Keys.BACKSPACE: "Backspace", Keys.TAB: "Tab",
    Keys.CONTROL: "Control", Keys.SHIFT: "Shift", Keys.ALT: "Alt", Keys.META: "Meta",
    Keys.HOME: "Home", Keys.END: "End", Keys.PAGE_UP: "PageUp", Keys.PAGE_DOWN: "PageDown",
    Keys.ARROW_LEFT: "ArrowLeft", Keys.ARROW_RIGHT: "ArrowRight", Keys.ARROW_UP: "ArrowUp",
    Keys.ARROW_DOWN: "ArrowDown", Keys.ESCAPE: "Escape", Keys.DELETE: "Delete", Keys.F3: "F3",
}


def puppeteer_actions(keys):
    """The keys of Browser.press as page_firefox.js takes them."""
    actions = []
    for key in keys:
        if isinstance(key, tuple):
            held = [PUPPETEER_KEYS.get(k, k) for k in key[:-1]]
            actions += [["down", k] for k in held]
            actions.append(["press", PUPPETEER_KEYS.get(key[-1], key[-1])])
            actions += [["up", k] for k in reversed(held)]
            continue
        text = ""
        for character in key:
            if character in PUPPETEER_KEYS:
                if text:
                    actions.append(["type", text])
                    text = ""
                actions.append(["press", PUPPETEER_KEYS[character]])
            else:
                text += character
        if text:
            actions.append(["type", text])
    return actions
