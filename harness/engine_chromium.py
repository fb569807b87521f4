"""Headless Chromium through its ChromeDriver and Selenium, for
harness/page.py (Debian: chromium, chromium-driver, python3-selenium),
found on PATH or at $CHROMIUM and $CHROMEDRIVER.

Beyond what every engine does, Chromium's own protocol (CDP) gives the
tests a real clipboard, pointer and touch actions, the emulation of
colour schemes, forced colours, print and a phone's screen, the
accessibility tree, a print to PDF and screenshots."""
import base64
import json
import os
import time
from types import SimpleNamespace

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin

import selenium_driving
from browser_processes import find_tool

CAPABILITIES = frozenset({
    "clipboard", "pointer", "touch", "touch_gestures", "wheel", "emulation", "accessibility", "print", "screenshot",
    "downloads", "console_log", "script_before_load",
})

# How long a move of the mouse takes, in milliseconds.
MOVE_MS = 50

FLAGS = ("--headless=new", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run",
         "--disable-quic", "--disable-default-apps", "--disable-extensions")


def start(profile, downloads, width, height, before_load):
    options = webdriver.ChromeOptions()
    options.binary_location = find_tool("CHROMIUM", ["chromium", "chromium-browser"])
    for flag in FLAGS + (f"--user-data-dir={profile}/profile", f"--window-size={width},{height}"):
        options.add_argument(flag)
    # The sandbox needs an unprivileged user; as root Chromium runs only without it.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    service = Service(find_tool("CHROMEDRIVER", ["chromedriver"]))
    state = SimpleNamespace(driver=webdriver.Chrome(service=service, options=options))
    state.driver.set_script_timeout(60)
    cdp(state, "Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    if before_load:
        cdp(state, "Page.addScriptToEvaluateOnNewDocument", {"source": before_load})
    return state


def open_page(state, url):
    state.driver.get_log("performance")   # what came before the page
    state.driver.get(url)


# Scripts, clicks and keys as every Selenium backend gives them.
js = selenium_driving.js
js_async = selenium_driving.js_async
click = selenium_driving.click
press = selenium_driving.press


def requests(state):
    """The requests since the page was opened, each with the document that
    made it, from the performance log."""
    made = []
    for entry in state.driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            params = message["params"]
            made.append((params["request"]["url"], params.get("documentURL", "")))
    return made


def console_errors(state):
    return [e["message"] for e in state.driver.get_log("browser") if e["level"] == "SEVERE"]


def close(state):
    selenium_driving.quit_driver(state.driver)


def own_processes(state):
    process = selenium_driving.driver_process(state.driver)
    return [process] if process is not None else []


# ------------------------------------------------------------ Chromium's own

def cdp(state, command, parameters=None):
    return state.driver.execute_cdp_cmd(command, parameters or {})


def pointer(state, x, y):
    """Selenium's actions with the mouse standing at (x, y) in the page.
    Each move glides for MOVE_MS, as a quick hand's does, rather than
    Selenium's quarter of a second."""
    actions = ActionChains(state.driver, duration=MOVE_MS)
    actions.w3c_actions.pointer_action.move_to_location(int(x), int(y))
    return actions


def tap(state, x, y):
    """A tap of a finger at (x, y)."""
    finger = PointerInput(interaction.POINTER_TOUCH, "finger")
    tap_action = ActionBuilder(state.driver, mouse=finger)
    tap_action.pointer_action.move_to_location(int(x), int(y))
    tap_action.pointer_action.pointer_down().pause(0.05).pointer_up()
    tap_action.perform()


def touch_drag(state, x, y, dx, dy, seconds, hold):
    """A finger down at (x, y), held there `hold` seconds, moved by (dx, dy)
    evenly in `seconds`, a move about every frame, and lifted where it
    stopped: raw touch events, which the browser makes its gestures of (a
    long press, a scroll) as it would of a real screen's. Each event
    carries the time it is due at, so that a busy machine, which hands
    them over late and bunched, does not make a slow drag a fling."""
    def touch(kind, at_x, at_y, after):
        points = [] if kind == "touchEnd" else [{"x": at_x, "y": at_y, "id": 1}]
        cdp(state, "Input.dispatchTouchEvent", {"type": kind, "touchPoints": points, "timestamp": clock + after})

    clock = time.time()
    started = time.monotonic()
    touch("touchStart", x, y, 0)
    steps = max(1, round(seconds / 0.016)) if (dx or dy) else 0
    for step in range(1, steps + 1):
        after = hold + seconds * step / steps
        time.sleep(max(0.0, started + after - time.monotonic()))
        touch("touchMove", x + dx * step / steps, y + dy * step / steps, after)
    after = hold + (seconds if steps else 0)
    time.sleep(max(0.0, started + after - time.monotonic()))
    touch("touchEnd", x + dx, y + dy, after)


def wheel(state, element_id, dx, dy):
    """The mouse wheel turned over the element's middle."""
    origin = ScrollOrigin.from_element(state.driver.find_element("id", element_id))
    ActionChains(state.driver).scroll_from_origin(origin, int(dx), int(dy)).perform()


def emulate(state, scheme, forced, media, phone):
    features = [{"name": "prefers-color-scheme", "value": scheme},
                {"name": "forced-colors", "value": "active" if forced else "none"}]
    cdp(state, "Emulation.setEmulatedMedia", {"media": media, "features": features})
    if phone:
        viewport(state, phone[0], phone[1], True)
    else:
        cdp(state, "Emulation.clearDeviceMetricsOverride")
    cdp(state, "Emulation.setTouchEmulationEnabled", {"enabled": bool(phone), "maxTouchPoints": 5})


def end_emulation(state):
    """The media, its features, the screen and touch as before any emulation."""
    cdp(state, "Emulation.setEmulatedMedia", {"media": "", "features": []})
    cdp(state, "Emulation.clearDeviceMetricsOverride")
    cdp(state, "Emulation.setTouchEmulationEnabled", {"enabled": False})


def viewport(state, width, height, mobile):
    cdp(state, "Emulation.setDeviceMetricsOverride",
        {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})


def accessibility_tree(state):
    """Role, name, live setting, value and description of each node that
    is not ignored."""
    nodes = []
    for node in cdp(state, "Accessibility.getFullAXTree")["nodes"]:
        if node.get("ignored"):
            continue
        properties = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
        nodes.append((node.get("role", {}).get("value"), node.get("name", {}).get("value", ""),
                      properties.get("live"), node.get("value", {}).get("value"),
                      node.get("description", {}).get("value", "")))
    return nodes


def print_pdf(state):
    return base64.b64decode(cdp(state, "Page.printToPDF", {"printBackground": True})["data"])


def screenshot(state, width, height):
    """The top left of the page, `width` by `height` CSS pixels, as PNG."""
    shot = cdp(state, "Page.captureScreenshot", {
        "format": "png", "clip": {"x": 0, "y": 0, "width": width, "height": height, "scale": 1}})
    return base64.b64decode(shot["data"])
