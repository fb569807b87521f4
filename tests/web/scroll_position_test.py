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
both schemes and in forced colours, and dragged by a real finger; and
Firefox started with overlay scroll bars (GTK's) must show the thumb too.

A typed line of 1 MiB scrolls as output does: the scroll bar (the
engine's and the page's thumb) has a place for each of its rows, and the
bar, PageUp, the wheel and a finger reach any of them; typing brings
the cursor's row back. The drag's edge scroll draws once a tick, the
mouse's and the finger's; the thumb reads the console's layout when it
is resized, not at every draw. The bar that comes with the first screen
too many leaves the rows their columns.

    python3 -m pytest scroll_position_test.py --engine ENGINE --page PAGE --program PROGRAM

The options are every page test's (conftest.py).
"""
import pytest

import page_objects as po
from page import LISTING, LONG_LISTING, Keys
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
    thumb_over_the_listing(browser, screen_of(LONG_LISTING).split("\n"))


def check_columns_kept_as_the_bar_comes(fresh, at_listing):
    """The first screen too many brings the engine's bar: where it takes
    room of its own, that room is the console's from the start, so the
    rows keep their columns (nothing wraps anew) and the box its width."""
    def columns_and_width(browser):
        return geometry(browser)["columns"], po.js(browser, "return page.screen.clientWidth")
    before = columns_and_width(fresh)
    browser = at_listing(LISTING)
    after = columns_and_width(browser)
    assert after == before, f"{before[0]} columns in {before[1]} px at the first prompt, " \
        f"{after[0]} in {after[1]} px once a bar of {bar_width(browser)} px came"


@pytest.mark.needs("overlay_scrollbars")
def check_thumb_with_overlay_bars(new_browser, program_output, screen_of):
    """Started with overlay scroll bars (Firefox: GTK's), the engine's bar
    takes no room, and the page's own thumb shows and is dragged as
    where the engine has no other."""
    browser = new_browser(1000, 700, overlay_scrollbars=True)
    browser.type_input(LONG_LISTING)
    # Its output up to the question after it (without the line end that
    # the console program's end of input adds).
    po.wait_listing_ended(browser, len(program_output(LONG_LISTING)) - 1, 60)
    po.clean_screen(browser)
    assert bar_width(browser) == 0, f"with overlay bars the scroll bar takes {bar_width(browser)} px"
    thumb_over_the_listing(browser, screen_of(LONG_LISTING).split("\n"))


def thumb_over_the_listing(browser, lines):
    """The page's thumb over the long listing (its screen's `lines`): at
    the bottom while following, over no column; at the middle for the
    middle line; dragged to the top and the bottom, the first lines and
    the end."""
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


# A typed line of 1 MiB whose rows tell where they are: the numbers 0 to
# 131,071, seven digits and a blank each.
TYPED_LINE_JS = "Array.from({length: 131072}, (_, n) => String(n).padStart(7, '0') + ' ').join('')"
TYPED_LINE = "".join(f"{n:07d} " for n in range(131072))


def typed_line_screen(browser):
    """The 1 MiB line typed at the first prompt. Returns the steps of the
    scroll bar's way before the line (a step a line) and the line's rows
    as drawn (the prompt's end first), the cursor's row after a full one,
    at the width the rows have once the line is in (an engine's bar may
    have come and taken some)."""
    output, _ = browser.output_bytes(1 << 16)
    before = output.count(b"\n")
    line = output[output.rfind(b"\n") + 1:].decode("ascii") + TYPED_LINE
    browser.js(f"timerrechner.input({TYPED_LINE_JS})")
    # The line's end on the last row, or on the one before the cursor's.
    browser.wait_for(lambda: any(shown.rstrip().endswith("0131071") for shown in
                                 shown_rows(browser)[geometry(browser)["rows"] - 2:]),
                     20, "the end of the typed line in sight")
    columns = geometry(browser)["columns"]
    line_rows = [line[at:at + columns] for at in range(0, len(line), columns)]
    if len(line) % columns == 0:
        line_rows.append("")
    return before, line_rows


def bar_step(browser, row):
    """The step of the scroll bar's way at its place, and at its bottom."""
    top, bottom = po.js(browser, "const s = page.screen; return [s.scrollTop, s.scrollHeight - s.clientHeight]")
    return round(top / row), round(bottom / row)


def wheel_rows(browser, count, row):
    """The wheel turned by `count` rows over the console: the real one
    where the engine has it."""
    if browser.can("wheel"):
        browser.wheel("screen", 0, count * row)
    else:
        po.js(browser, """page.screen.dispatchEvent(new WheelEvent('wheel',
            {deltaY: arguments[0], deltaMode: 0, bubbles: true, cancelable: true}))""", count * row)


def check_typed_line_scrolls_by_rows(fresh):
    """A typed line of 1 MiB has a place of the scroll bar for each of its
    rows: at the end the bar is at its bottom, a row's height from the
    step before; the bar moved to the line's middle row shows it, PageUp
    and the wheel move bar and rows together, the page's thumb (where the
    engine's bar hides) dragged up reaches the rows it stands for, and a
    key typed brings the cursor's row back, the bar at its bottom."""
    browser = fresh
    geo = geometry(browser)
    row, rows = geo["row"], geo["rows"]
    before, line_rows = typed_line_screen(browser)
    end = before + len(line_rows) - rows
    assert bar_step(browser, row) == (end, end), \
        f"following: the bar at {bar_step(browser, row)}, not at the end's step {end} of a way of {end}"

    def top_at(index, what):
        browser.wait_for(lambda: shown_rows(browser)[0] == line_rows[index], 10,
                         f"{what}: row {index} of the typed line at the top (shown: {shown_rows(browser)[0][:24]!r})")
        assert bar_step(browser, row)[0] == before + index, \
            f"{what}: the bar at step {bar_step(browser, row)[0]}, not {before + index}"

    middle = len(line_rows) // 2
    po.js(browser, "page.screen.scrollTop = arguments[0]", (before + middle) * row)
    top_at(middle, "the bar at the middle row")
    browser.press(Keys.PAGE_UP)
    top_at(middle - (rows - 1), "PageUp")
    wheel_rows(browser, 3, row)
    top_at(middle - (rows - 1) + 3, "the wheel down three rows")

    if bar_width(browser) == 0:
        # The thumb dragged up by a quarter of its way: the rows there.
        thumb, track = thumb_box(browser), track_box(browser)
        way = track["height"] - thumb["height"]
        drag_thumb(browser, -way / 4)
        per_pixel = end / way
        browser.wait_for(lambda: shown_rows(browser)[0] in line_rows, 10, "the thumb dragged: a row of the typed line")
        index = line_rows.index(shown_rows(browser)[0])   # each row's numbers are its own
        wanted = round((part_of_way(browser) * end) - before)
        assert abs(index - wanted) <= per_pixel + 1, \
            f"the thumb at {part_of_way(browser):.3f} of its way shows row {index}, not about {wanted}"
    elif browser.can("pointer"):
        # The engine's own bar dragged up by a real mouse, from its thumb
        # at the bottom: the row at its place.
        x, bottom = geo["right"] - bar_width(browser) / 2, geo["bottom"]
        actions = browser.pointer(int(x), int(bottom - 10)).click_and_hold()
        actions.w3c_actions.pointer_action.move_to_location(int(x), int(bottom - 10 - geo["height"] / 2))
        # The hand stops on the bar before it lets go.
        actions.pause(0.3).release().perform()
        browser.wait_for(lambda: bar_step(browser, row)[0] < end - rows, 10, "the engine's bar dragged up")
        # Once the bar has come to rest, the rows drawn are its step's.
        seen = []

        def drawn_at_step():
            browser.next_frame()
            seen[:] = [bar_step(browser, row)[0], shown_rows(browser)[0]]
            return seen == [bar_step(browser, row)[0], line_rows[seen[0] - before]]
        browser.wait_for(drawn_at_step, 10, "the rows of the bar's step drawn")
        assert seen[0] < end - rows, f"the bar came back to step {seen[0]}"

    browser.press("5")
    browser.wait_for(lambda: shown_rows(browser)[rows - 1].rstrip().endswith("5"), 10, "the typed 5 in sight")
    # (The 5 may have begun a row of its own.)
    at, bottom = bar_step(browser, row)
    assert at == bottom and bottom in (end, end + 1), f"after typing: the bar at {at} of {bottom}, not at the end's step"


@pytest.mark.needs("touch_gestures")
def check_typed_line_by_finger(fresh):
    """A finger's drag moves the rows of a 1 MiB typed line with it, and
    the scroll bar with them."""
    browser = fresh
    geo = geometry(browser)
    row = geo["row"]
    before, line_rows = typed_line_screen(browser)
    middle = len(line_rows) // 2
    po.js(browser, "page.screen.scrollTop = arguments[0]", (before + middle) * row)
    browser.wait_for(lambda: shown_rows(browser)[0] == line_rows[middle], 10, "the middle row at the top")
    # Down by five rows: the text moves with the finger, the earlier rows in sight.
    x = geo["left"] + 10 * geo["char"]
    browser.touch_drag(x, geo["top"] + 2 * row, 0, 5 * row, 1.0)
    browser.wait_for(lambda: shown_rows(browser)[0] in line_rows[middle - 7:middle - 3], 10,
                     f"dragged five rows down: about row {middle - 5} (shown: {shown_rows(browser)[0][:24]!r})")
    index = line_rows.index(shown_rows(browser)[0], middle - 7)
    assert bar_step(browser, row)[0] == before + index, \
        f"the finger's drag: the bar at step {bar_step(browser, row)[0]}, not {before + index}"


def check_edge_scroll_draws_once_a_tick(at_listing):
    """A drag held on the last row scrolls on by a row each tick, and
    draws once a tick, its rows and the selection that followed together:
    no tick changes the rows twice; nor one of a finger's drag past the
    bottom edge."""
    browser = at_listing(LISTING)
    geo = geometry(browser)
    browser.press((Keys.CONTROL, Keys.HOME))
    browser.next_frame()
    # Each turn's changes of the rows: one list of records a turn.
    po.js(browser, """window.rowChanges = [];
        new MutationObserver((records) => rowChanges.push(records.length)).observe(page.rows, {childList: true});""")
    x = geo["left"] + 10 * geo["char"]
    y_first, y_last = geo["top"] + geo["row"] / 2, geo["top"] + (geo["rows"] - 0.5) * geo["row"]
    if browser.can("pointer"):
        actions = browser.pointer(int(x), int(y_first)).click_and_hold()
        actions.w3c_actions.pointer_action.move_to_location(int(x), int(y_last))
        actions.pause(0.6).release().perform()
    else:
        po.js(browser, """const [x, y0, y1] = arguments;
            const at = (y, buttons) => ({clientX: x, clientY: y, button: 0, buttons, detail: 1, bubbles: true, cancelable: true});
            page.screen.dispatchEvent(new MouseEvent('mousedown', at(y0, 1)));
            document.dispatchEvent(new MouseEvent('mousemove', at(y1, 1)));""", x, y_first, y_last)
        browser.js_async("setTimeout(arguments[arguments.length - 1], 600)")
        po.js(browser, """document.dispatchEvent(new MouseEvent('mouseup',
            {clientX: arguments[0], clientY: arguments[1], button: 0, bubbles: true}))""", x, y_last)
    changes = po.js(browser, "return rowChanges")
    assert len(changes) >= 4, f"the edge scroll drew {len(changes)} times in 0.6 s"
    assert max(changes) == 1, f"a tick changed the rows {max(changes)} times: {changes[:20]}"

    if browser.can("touch_gestures"):
        # A finger's long press on the last row but one, then a drag on
        # past the bottom edge, beyond it for most of its second. (The
        # mouse's selection let go first: a finger put down on its marked
        # text loses its moves once the rows are drawn anew.)
        po.clean_screen(browser)
        browser.press((Keys.CONTROL, Keys.HOME))
        top = shown_rows(browser)[0]
        po.js(browser, "rowChanges.length = 0")
        y = geo["top"] + (geo["rows"] - 1.5) * geo["row"]
        browser.touch_drag(x, y, 0, geo["bottom"] + 100 - y, 1.0, 0.8)
        changes = po.js(browser, "return rowChanges")
        assert shown_rows(browser)[0] != top, "the finger past the bottom edge: no scroll"
        assert max(changes) == 1, f"a finger's tick changed the rows {max(changes)} times: {changes[:40]}"


def check_thumb_reads_layout_on_resize_only(fresh):
    """The view moved by keys draws without the page's thumb reading the
    console's layout (its box and width); resized, the console is read
    again and the thumb's track has its new height."""
    browser = fresh
    typed_line_screen(browser)
    po.js(browser, """window.layoutReads = 0;
        const screen = page.screen;
        const width = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'offsetWidth').get;
        Object.defineProperty(screen, 'offsetWidth', {configurable: true,
            get() { layoutReads += 1; return width.call(this); }});
        const box = screen.getBoundingClientRect;
        screen.getBoundingClientRect = function () { layoutReads += 1; return box.call(this); };""")
    top = shown_rows(browser)[0]
    browser.press(Keys.PAGE_UP, Keys.PAGE_UP, Keys.PAGE_UP)
    browser.wait_for(lambda: shown_rows(browser)[0] != top, 10, "PageUp drawn")
    browser.next_frame()
    reads = po.js(browser, "return layoutReads")
    assert reads == 0, f"three PageUps drawn: the console's layout read {reads} times"
    height = po.js(browser, "page.screen.style.maxHeight = '300px'; return page.screen.clientHeight")
    try:
        browser.next_frame()
        assert po.js(browser, "return layoutReads") > 0, "resized, the console's layout not read again"
        if bar_width(browser) == 0:
            track = po.js(browser, "return page.scroll_track.getBoundingClientRect().height")
            assert abs(track - height) <= 1, f"resized to {height} px: the thumb's track {track} px high"
    finally:
        po.js(browser, "page.screen.style.maxHeight = ''; delete page.screen.offsetWidth;"
                       "delete page.screen.getBoundingClientRect")
