"""What the Selenium backends (Chromium's and WebKit's) share: scripts,
clicks, real key events and the driver's end."""
from selenium.webdriver.common.action_chains import ActionChains


def js(driver, script, arguments):
    return driver.execute_script(script, *arguments)


def js_async(driver, script, arguments):
    return driver.execute_async_script(script, *arguments)


def click(driver, element_id):
    driver.find_element("id", element_id).click()


def press(driver, keys):
    """Keys as Browser.press takes them: a string typed character by
    character, or a tuple of keys pressed together."""
    actions = ActionChains(driver)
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
