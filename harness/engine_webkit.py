"""WebKitGTK's MiniBrowser through WebKitWebDriver and Selenium, under an
Xvfb of its own, for harness/page.py (Debian: webkit2gtk-driver,
libwebkit2gtk-4.1-0, xvfb, python3-selenium), at $MINIBROWSER,
$WEBKITWEBDRIVER and $XVFB or where Debian puts them.

It downloads nothing and tells no console errors; a script that runs
before the page's own goes into a copy of the page (page_variant)."""
import os
import select
import subprocess
from types import SimpleNamespace

from selenium import webdriver
from selenium.webdriver.webkitgtk.options import Options
from selenium.webdriver.webkitgtk.service import Service

import selenium_driving
from browser_processes import find_tool, stop_group

CAPABILITIES = frozenset()

MINIBROWSERS = ["/usr/lib/*/webkit2gtk-4.1/MiniBrowser", "/usr/lib/*/webkit2gtk-4.0/MiniBrowser"]


def start(profile, downloads, width, height, before_load):
    minibrowser = find_tool("MINIBROWSER", ["MiniBrowser"], MINIBROWSERS)
    driver = find_tool("WEBKITWEBDRIVER", ["WebKitWebDriver"])
    state = SimpleNamespace(driver=None, service=None, xvfb=None)
    try:
        state.xvfb, display = start_xvfb(profile, width, height)
        options = Options()
        options.binary_location = minibrowser
        options.add_argument("--automation")
        os.environ["DISPLAY"] = display
        # The driver started as a Service of its own and spoken to as a
        # remote one: so Selenium 4.8, whose WebKitGTK takes only the
        # driver's path, and 4.24, which takes only a Service, drive it
        # alike.
        state.service = Service(driver)
        state.service.start()
        state.driver = webdriver.Remote(command_executor=state.service.service_url, options=options)
        state.driver.set_script_timeout(60)
        state.driver.set_window_rect(0, 0, width, height)
    except BaseException:
        close(state)
        raise
    return state


def start_xvfb(profile, width, height):
    """An X server of its own, up and answering before anything waits for
    it: Xvfb says its display on a pipe once it takes clients."""
    xvfb = find_tool("XVFB", ["Xvfb"])
    read_end, write_end = os.pipe()
    process = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-nolisten", "tcp",
                                "-screen", "0", f"{width + 200}x{height + 200}x24"],
                               pass_fds=(write_end,),
                               stderr=open(os.path.join(profile, "xvfb.log"), "wb"),
                               process_group=0)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as said:
        readable, _, _ = select.select([said], [], [], 20)
        number = said.readline().strip() if readable else b""
    if not number:
        status = process.poll()
        stop_group(process)
        raise AssertionError(f"Xvfb is not up after 20 s "
                             f"({'running' if status is None else f'exit status {status}'})")
    return process, ":" + number.decode()


def open_page(state, url):
    state.driver.get(url)


# Scripts, clicks and keys as every Selenium backend gives them.
js = selenium_driving.js
js_async = selenium_driving.js_async
click = selenium_driving.click
press = selenium_driving.press


def requests(state):
    """The resources the page loaded, by its own record of them: each made
    by the page."""
    return [(url, None) for url in
            js(state, "return performance.getEntriesByType('resource').map((e) => e.name)", [])]


def console_errors(state):
    return None


def close(state):
    try:
        if state.driver is not None:
            selenium_driving.quit_driver(state.driver)
    finally:
        if state.service is not None:
            state.service.stop()
        if state.xvfb is not None:
            stop_group(state.xvfb)


def own_processes(state):
    process = getattr(state.service, "process", None)
    return [process] if process is not None else []
