"""What the Selenium backends (Chromium's and WebKit's) share: scripts,
clicks, real key events and the driver's end. The first four are the
backends' own calls as they are, on the backend's state (its `driver`)."""
from selenium.webdriver.common.action_chains import ActionChains


def js(state, script, arguments):
    return state.driver.execute_script(script, *arguments)


def js_async(state, script, arguments):
    return state.driver.execute_async_script(script, *arguments)


def click(state, element_id):
    state.driver.find_element("id", element_id).click()


def press(state, keys):
    """Keys as Browser.press takes them: a string typed character by
    character, or a tuple of keys pressed together."""
    actions = ActionChains(state.driver)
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


def quit_driver(driver):
    driver.quit()


def driver_process(driver):
    """The driver's own process (ChromeDriver, WebKitWebDriver), or None."""
    service = getattr(driver, "service", None)
    return getattr(service, "process", None)
