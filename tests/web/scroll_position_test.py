"""The scroll position in sight in every engine: where the engine's scroll
bar is an overlay that hides (WebKit here; Firefox and WebKit on most
desktops and phones), the page's own thumb over
the console's right edge, at the bottom while the view follows, near the
middle with the view at the middle line, and dragged to the top it shows
the first lines; where the engine's bar takes room of its own
(Chromium's classic bar; headless Firefox draws one too), nothing of the
page's. Which of the two an engine has is measured, not assumed: the
width its bar takes of the console; the engines named in OVERLAY_BAR
must have the overlay, so that the thumb is tried somewhere. Chromium's
phone emulation has an overlay bar too: there the thumb is checked in
both schemes and in forced colours, and dragged by a real finger.

    python3 -m pytest scroll_position_test.py --engine ENGINE --page PAGE --program PROGRAM

The options are every page test's (conftest.py).
"""
import pytest

import page_objects as po
from page import LONG_LISTING, Keys
from page_objects import geometry, rows as shown_rows

# The engines whose scroll bar, as the tests run them, takes no room.
OVERLAY_BAR = {"webkit"}


def bar_width(browser):
    """The width the engine's scroll bar takes of the console."""
    return po.js(browser, "return page.screen.offsetWidth - page.screen.clientWidth")


def thumb_box(browser):
    """The page's thumb as drawn: its box in the window, or None unseen."""
    return po.js(browser, """const box = page.scroll_thumb.getBoundingClientRect();
        if (box.width === 0 || box.height === 0) return null;
        const style = getComputedStyle(page.scroll_thumb);
        return {left: box.left, right: box.right, top: box.top, bottom: box.bottom,
                width: box.width, height: box.height, opacity: parseFloat(style.opacity),
                colour: style.backgroundColor}""")


def track_box(browser):
    return po.js(browser, """const box = page.screen.getBoundingClientRect();
        return {top: box.top + page.screen.clientTop, height: page.screen.clientHeight}""")


def part_of_way(browser):
    """The thumb's place: 0 at the track's top, 1 at its bottom."""
    thumb, track = thumb_box(browser), track_box(browser)
    if thumb is None:
        return None
    return (thumb["top"] - track["top"]) / max(1, track["height"] - thumb["height"])


def drag_thumb(browser, dy):
    """The thumb pressed at its middle and moved by dy, as pointer events
    (real ones where the engine has a mouse the driver moves)."""
    thumb = thumb_box(browser)
    x, y = (thumb["left"] + thumb["right"]) / 2, (thumb["top"] + thumb["bottom"]) / 2
    if browser.can("pointer"):
        actions = browser.pointer(int(x), int(y)).click_and_hold()
        actions.w3c_actions.pointer_action.move_to_location(int(x), int(y + dy))
        actions.release().perform()
        return
    po.js(browser, """const [x, y, dy] = arguments;
        const at = (y, buttons) => ({pointerId: 1, pointerType: 'mouse', isPrimary: true, button: 0, buttons,
                                     clientX: x, clientY: y, bubbles: true, cancelable: true});
        page.scroll_thumb.dispatchEvent(new PointerEvent('pointerdown', at(y, 1)));
        for (let step = 1; step <= 4; step += 1) {
          document.elementFromPoint(x, y)?.dispatchEvent(new PointerEvent('pointermove', at(y + dy * step / 4, 1)));
        }
        document.dispatchEvent(new PointerEvent('pointerup', at(y + dy, 0)));""", x, y, dy)


def check_scroll_position(at_listing, screen_of, engine):
    """After the long listing the page's thumb is in sight where the
    engine's bar hides, at the bottom while following; it stands at the
    middle for the middle line, and a drag of it to the top shows the
    first lines. Where the engine's bar takes room, nothing is added."""
    browser = at_listing(LONG_LISTING)
    browser.next_frame()
    width = bar_width(browser)
    if engine in OVERLAY_BAR:
        assert width == 0, f"{engine}: the scroll bar takes {width} px: no overlay bar here"
    if width > 0:
        assert thumb_box(browser) is None, f"{engine}: a thumb of the page's beside the engine's own bar ({width} px)"
        return

    # Following the end: in sight, at the bottom, over no column.
    browser.wait_for(lambda: thumb_box(browser) is not None, 10, "the page's thumb in sight")
    thumb, track, geo = thumb_box(browser), track_box(browser), geometry(browser)
    assert thumb["width"] >= 6 and thumb["height"] >= 20, f"the thumb is {thumb['width']}×{thumb['height']} px"
    assert abs(thumb["bottom"] - (track["top"] + track["height"])) <= 1, \
        f"following: the thumb ends at {thumb['bottom']}, the console at {track['top'] + track['height']}"
    last_column = geo["left"] + geo["columns"] * geo["char"]
    assert thumb["left"] >= last_column - 0.5, f"the thumb at {thumb['left']} covers the last column (to {last_column})"
    assert thumb["right"] <= geo["right"] + 0.5, f"the thumb's right {thumb['right']} past the console's {geo['right']}"
    assert thumb["opacity"] > 0.2, f"the thumb is all but transparent ({thumb['opacity']})"

    # The middle line at the top: the thumb near the middle of its way.
    lines = screen_of(LONG_LISTING).split("\n")
    middle = (len(lines) - geo["rows"]) // 2
    browser.press((Keys.CONTROL, Keys.HOME))
    po.js(browser, "const s = page.screen; s.scrollTop = arguments[0] * (s.scrollHeight - s.clientHeight)",
          middle / len(lines))
    browser.wait_for(lambda: shown_rows(browser)[0] != lines[0], 10, "the view at the middle")
    top = lines.index(shown_rows(browser)[0], middle - 200)
    assert abs(top - middle) <= 200, f"the view at line {top}, not near {middle}"
    browser.wait_for(lambda: abs(part_of_way(browser) - 0.5) <= 0.02, 5,
                     f"the thumb at the middle (at {part_of_way(browser):.3f} of its way)")

    # Dragged to the top: the first lines.
    drag_thumb(browser, -track["height"])
    browser.wait_for(lambda: shown_rows(browser)[:3] == lines[:3], 10,
                     f"the thumb dragged to the top: the first lines (shown: {shown_rows(browser)[:1]})")
    browser.wait_for(lambda: part_of_way(browser) <= 0.001, 5, "the thumb at the top")

    # Dragged to the bottom: the end, followed.
    drag_thumb(browser, track["height"])
    browser.wait_for(lambda: shown_rows(browser)[geo["rows"] - 1].endswith("(y/n) "), 10,
                     "the thumb dragged to the bottom: the end")
    assert browser.state() == "waiting", f"after the drags: {browser.state()}"




PHONE = (390, 844)

# The thumb's colour and the console's ground, and CanvasText as the
# engine gives it.
COLOURS = """const probe = document.createElement('span');
    probe.style.color = 'CanvasText';
    document.body.appendChild(probe);
    const canvasText = getComputedStyle(probe).color;
    probe.remove();
    return {thumb: getComputedStyle(page.scroll_thumb).backgroundColor,
            ground: getComputedStyle(page.rows).backgroundColor === 'rgba(0, 0, 0, 0)'
                ? getComputedStyle(document.body).backgroundColor : getComputedStyle(page.rows).backgroundColor,
            canvasText}"""


@pytest.mark.needs("emulation", "touch_gestures")
def check_thumb_on_a_phone(at_listing, screen_of):
    """On a phone, whose scroll bar is an overlay, the page's thumb is in
    sight after the long listing in both schemes and in forced colours
    (there in CanvasText), and a finger that drags it to the top shows
    the first lines."""
    browser = at_listing(LONG_LISTING)
    lines = screen_of(LONG_LISTING).split("\n")
    try:
        for scheme, forced in (("dark", False), ("light", False), ("dark", True)):
            browser.emulate(scheme=scheme, forced=forced, phone=PHONE)
            assert bar_width(browser) == 0, f"the phone's scroll bar takes {bar_width(browser)} px"
            browser.wait_for(lambda: thumb_box(browser) is not None, 10, f"the thumb in sight ({scheme}, {forced})")
            colours = po.js(browser, COLOURS)
            assert colours["thumb"] != colours["ground"], f"{scheme}, forced {forced}: the thumb in the ground's colour"
            if forced:
                assert colours["thumb"] == colours["canvasText"], f"forced colours: the thumb {colours}"
        thumb, track = thumb_box(browser), track_box(browser)
        assert abs(thumb["bottom"] - (track["top"] + track["height"])) <= 1, "following: the thumb not at the bottom"
        x, y = (thumb["left"] + thumb["right"]) / 2, (thumb["top"] + thumb["bottom"]) / 2
        browser.touch_drag(x, y, 0, -track["height"], 0.5)
        # The phone's rows are narrower than the lines: the first ones wrap.
        def at_start():
            rows = shown_rows(browser)
            return rows[0] == lines[0] and rows[1] != "" and lines[1].startswith(rows[1])
        browser.wait_for(at_start, 10,
                         f"a finger dragged the thumb to the top: the first lines (shown: {shown_rows(browser)[:2]})")
    finally:
        browser.emulate()
