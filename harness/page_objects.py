"""The page as its tests read and drive it: its parts by name (the console,
the find bar, the screen's rows, the notices, the buttons), each element's
id spelled here once, and the page's own sizes, read from
window.timerrechner rather than copied.

Free functions over a harness/page.py Browser:

    ELEMENTS                    the page's parts by name: their ids
    js(browser, script, ...)    a script with `page`, the parts by name
    selector(name, inner)       a part's CSS selector
    click / focus / focused     a real click on a part, the focus, the part focused
    sizes(browser)              keepBytes, chunkBytes and dialogueLines of the page
    rows / shown_text           the rows drawn, after a frame / the rows' text now
    field(browser)              the console's input field: value, caret
    paste(browser, text)        a paste on the console
    output_difference(...)      output() against the bytes expected, by their CRCs
    geometry(browser)           where the rows are, a character's width, a row's height
    selected_text(browser)      what the rows mark as selected
    heard(browser)              the screen reader's log, oldest first
    state_text / dropped_notice the bar's state, the notice of dropped lines
    shown_buttons(browser)      the bar's buttons in sight, and where
    find_bar(browser)           the find bar: its count, current match, rows in sight
    open_find / close_find / toggle / wait_count   the find bar driven
    clean_screen(browser)       the find closed, nothing selected, the view at the end
    listing_screen(...)         what the screen shows after typed answers, by the
                                console program's output
    mouse / mouse_drag          a press, move or release of the mouse, a drag
    clipboard / pasted          what Ctrl-V pastes: its length, digest and head / it, short
    expect_ended_with(...)      the program ended, its status and its output as expected
"""
import zlib

from selenium.webdriver.common.keys import Keys

from page import difference

# The page's parts by name, and their ids in web/shell/page.html.
ELEMENTS = {
    "field": "keys",               # the console's input field, which has the focus
    "screen": "screen",            # the scrolled view
    "rows": "rows",                # the rows drawn
    "said": "said",                # the screen reader's log
    "state": "state",
    "dropped": "dropped",          # the notice of dropped lines
    "buttons": "buttons",          # the bar's buttons
    "end": "end", "interrupt": "interrupt", "restart": "restart", "save": "save",
    "find_open": "find-open",
    "find": "find",                # the find bar
    "find_text": "find-text", "find_count": "find-count", "find_error": "find-error",
    "find_previous": "find-previous", "find_next": "find-next", "find_close": "find-close",
    "find_case": "find-case", "find_word": "find-word", "find_regex": "find-regex", "find_filter": "find-filter",
    "handle_start": "handle-start", "handle_end": "handle-end", "touch_copy": "touch-copy",
    "status_line": "status-line",  # the row kept for the state and the notice
    "print": "print",              # the print button, and its choice of what to print
    "print_choice": "print-choice", "print_sight": "print-sight", "print_selection": "print-selection",
    "print_whole": "print-whole",
    "print_header": "print-header", "print_text": "print-text",   # the printout's first line, its text
    "scroll_track": "scroll-track", "scroll_thumb": "scroll-thumb",  # the page's own scroll thumb
}
NAMES = {element_id: name for name, element_id in ELEMENTS.items()}
# The find bar's switches, and every control that Escape closes it from.
FIND_SWITCHES = ("find_case", "find_word", "find_regex", "find_filter")
FIND_CONTROLS = ("find_text", "find_previous", "find_next") + FIND_SWITCHES + ("find_close",)

# `page`: each part by name, for the scripts run through js().
PRELUDE = "const page = {" + ", ".join(
    f"{name}: document.getElementById('{element_id}')" for name, element_id in ELEMENTS.items()) + "};\n"


def js(browser, script, *arguments):
    """The script with `page` (the parts by name) defined before it."""
    return browser.js(PRELUDE + script, *arguments)


def js_async(browser, script, *arguments):
    return browser.js_async(PRELUDE + script, *arguments)


def selector(name, inner=""):
    """The CSS selector of a part, and of what `inner` selects in it."""
    return "#" + ELEMENTS[name] + inner


def click(browser, name):
    """A real click of the mouse on a part."""
    browser.click(ELEMENTS[name])


def focus(browser, name):
    js(browser, "page[arguments[0]].focus({preventScroll: true})", name)


def focused(browser):
    """The name of the part that has the focus (its id where it has none)."""
    element_id = browser.js("return document.activeElement.id")
    return NAMES.get(element_id, element_id)


def hidden(browser, name):
    return js(browser, "return page[arguments[0]].hidden", name)


def sizes(browser):
    """What the page keeps (keepBytes), the chunks it keeps it in
    (chunkBytes), and the dialogue's lines below the matches at most
    (dialogueLines), as the page says."""
    return browser.js("return {keepBytes: timerrechner.keepBytes(), chunkBytes: timerrechner.chunkBytes(),"
                      " dialogueLines: timerrechner.dialogueLines()}")


# ------------------------------------------------------------ the console

def shown_text(browser):
    return js(browser, "return page.rows.textContent")


def rows(browser):
    """The rows drawn, once the page has drawn what came before."""
    browser.next_frame()
    return shown_text(browser).split("\n")


def field(browser):
    """The input field's value and its caret's start and end."""
    return js(browser, "const k = page.field; return [k.value, k.selectionStart, k.selectionEnd]")


# A script's part that makes `event`, a paste event with `text` on its
# clipboard.
PASTE_EVENT = """let event;
        try {
          const data = new DataTransfer();
          data.setData('text/plain', text);
          event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
        } catch (error) {
          event = null;
        }
        // Firefox keeps a constructed event's clipboard empty.
        if (!event || !event.clipboardData || event.clipboardData.getData('text/plain') !== text) {
          event = new Event('paste', { bubbles: true, cancelable: true });
          Object.defineProperty(event, 'clipboardData', { value: { getData: () => text } });
        }
"""


def paste(browser, text):
    """A paste event on the console with the text on its clipboard."""
    js(browser, "const text = arguments[0];" + PASTE_EVENT + "page.field.dispatchEvent(event);", text)


def held_paste(browser):
    """Makes window.heldPaste, a paste event of window.heldText, to be
    dispatched on the console later (dispatch_held_paste)."""
    browser.js("const text = window.heldText;" + PASTE_EVENT + "window.heldPaste = event;")


def dispatch_held_paste(browser):
    js(browser, "page.field.dispatchEvent(window.heldPaste)")


# CRC-32 of each piece of output(), so that 40 MB are compared without
# being carried out of the page.
OUTPUT_CRCS = """
const text = timerrechner.output();
const table = new Int32Array(256);
for (let n = 0; n < 256; n += 1) {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  table[n] = c;
}
const crcs = [];
for (let start = 0; start < text.length; start += arguments[0]) {
  let crc = -1;
  const end = Math.min(text.length, start + arguments[0]);
  for (let at = start; at < end; at += 1) crc = table[(crc ^ text.charCodeAt(at)) & 0xff] ^ (crc >>> 8);
  crcs.push((crc ^ -1) >>> 0);
}
return [text.length, crcs];
"""
PIECE = 1 << 20


def output_crcs(browser):
    """The length of output() and the CRC-32 of each MiB of it."""
    return browser.js(OUTPUT_CRCS, PIECE)


def output_difference(browser, expected, measured=None):
    """None when output() holds exactly `expected`; else the lengths and the
    first difference, with only the MiB that holds it taken from the page.
    `measured` is output_crcs() taken before, where the output stays."""
    length, crcs = measured or output_crcs(browser)
    for index, crc in enumerate(crcs):
        start = index * PIECE
        if crc != zlib.crc32(expected[start:start + PIECE]):
            piece = browser.js("return timerrechner.output().slice(arguments[0], arguments[1])",
                               start, start + PIECE).encode("latin-1")
            problem = difference(piece, expected[start:start + PIECE])
            return f"from offset {start} on, {length} bytes against {len(expected)}: {problem}"
    if length != len(expected):
        return f"{length} bytes against {len(expected)} expected; the first {min(length, len(expected))} agree"
    return None


def geometry(browser):
    """The rows' text's left and top, a character's width and a row's height
    (CSS pixels); the rows and columns that fit, the view's height, its
    right, its bottom and where its scroll bar is."""
    return js(browser, """const rows = page.rows;
        const box = rows.getBoundingClientRect();
        const probe = document.createElement('span');
        probe.textContent = 'M'.repeat(64);
        rows.appendChild(probe);
        const width = probe.getBoundingClientRect().width / 64;
        probe.remove();
        const style = getComputedStyle(rows);
        const screen = page.screen;
        const row = parseFloat(style.lineHeight);
        return {left: box.left + parseFloat(style.paddingLeft), top: box.top, char: width, row,
                rows: Math.floor(screen.clientHeight / row), height: screen.clientHeight,
                right: screen.getBoundingClientRect().left + screen.clientWidth,
                scrollbar: screen.getBoundingClientRect().right - 6,
                bottom: screen.getBoundingClientRect().bottom,
                columns: Math.floor((screen.clientWidth - parseFloat(style.paddingLeft) -
                                     parseFloat(style.paddingRight)) / width)}""")


def cell(geo, row, column):
    """The middle of a row's character cell, a little left of it."""
    return geo["left"] + (column + 0.3) * geo["char"], geo["top"] + (row + 0.5) * geo["row"]


# The text that the rows mark as selected, a line end for the mark of one.
SELECTED = """Array.from(page.rows.querySelectorAll('.selected'),
    (e) => e.classList.contains('line-end') ? '\\n' : e.textContent).join('')"""


def selected_text(browser):
    browser.next_frame()
    return js(browser, "return " + SELECTED)


def heard(browser):
    """The screen reader's log, oldest first."""
    return js(browser, "return Array.from(page.said.children, (e) => e.textContent)")


def wait_heard(browser, entries, seconds, what):
    """Until the program waits and the log has `entries` entries."""
    browser.wait_for(lambda: browser.state() == "waiting" and len(heard(browser)) == entries, seconds, what)


# ------------------------------------------------------------ the bar

def state_text(browser):
    return js(browser, "return page.state.textContent")


def dropped_notice(browser):
    return js(browser, "return page.dropped.textContent")


SHOWN_BUTTONS = "Array.from(document.querySelectorAll('header button')).filter((b) => b.offsetParent !== null)"


def shown_buttons(browser, before=""):
    """The bar's buttons in sight: the name of each and its left; `before`
    is a script run first."""
    places = js(browser, before + "return " + SHOWN_BUTTONS +
                ".map((b) => [b.id, Math.round(b.getBoundingClientRect().left)])")
    return [[NAMES.get(element_id, element_id), left] for element_id, left in places]


# ------------------------------------------------------------ the find bar

def find_bar(browser):
    """The find bar, once the page has drawn: its count, the current match
    (the text of all its marks, None without one) and its row in sight,
    the rows in sight and how many fit, the error said, the field's
    aria-invalid, whether the bar is hidden, and the part focused."""
    browser.next_frame()
    state = js(browser, """const rows = page.rows;
        const marks = Array.from(rows.querySelectorAll('.current'));
        const height = parseFloat(getComputedStyle(rows).lineHeight);
        const fit = Math.floor(page.screen.clientHeight / height);
        // By the middle of the match's box, which may stand a little above
        // or below its row's top.
        const box = marks.length ? marks[0].getBoundingClientRect() : null;
        const row = box ? Math.floor((box.top + box.height / 2 - rows.getBoundingClientRect().top) / height) : -1;
        return {count: page.find_count.textContent,
                current: marks.length ? marks.map((e) => e.textContent).join('') : null,
                rows: rows.textContent.split('\\n').slice(0, fit), row, fit,
                error: page.find_error.textContent, invalid: page.find_text.getAttribute('aria-invalid'),
                hidden: page.find.hidden, focus: document.activeElement.id}""")
    state["focus"] = NAMES.get(state["focus"], state["focus"])
    return state


def open_find(browser, text=""):
    """Ctrl-F, and the text typed."""
    browser.press((Keys.CONTROL, "f"))
    where = focused(browser)
    assert where == "find_text", f"Ctrl-F: the focus on {where!r}, not the find's field"
    if text:
        browser.press(text)


def close_find(browser):
    """Escape from the find's field, where the bar is open."""
    if not hidden(browser, "find"):
        focus(browser, "find_text")
        browser.press(Keys.ESCAPE)
    assert hidden(browser, "find"), "the find did not close"


def toggle(browser, name):
    """A switch turned by the space key, as a keyboard user turns it; the
    focus back in the field."""
    focus(browser, name)
    browser.press(" ")
    focus(browser, "find_text")


def count_settled(count):
    """Whether the count shown is of every kept line: not "zählt …", no
    "+" of a count going on ("3 von 15+", "100.000+ Treffer")."""
    return count != "" and count != "zählt …" and not count.endswith("+") and not count.endswith("+ Treffer")


def wait_count(browser, expected=None, seconds=20):
    """Until the find's count has settled: counted to its end, or, where
    `expected` is given (a count past the cap keeps its "+"), shown so. A
    slow engine counts over several frames."""
    seen = []

    def settled():
        seen[:] = [find_bar(browser)["count"]]
        return seen[0] == expected if expected is not None else count_settled(seen[0])
    browser.wait_for(settled, seconds,
                     f"the find's count settled{f' at {expected!r}' if expected else ''}, not {seen}")
    return seen[0]


# ------------------------------------------------------------ the screens the checks start from

def clean_screen(browser):
    """The find closed with its switches off and its text empty (a closed
    find keeps both for the next time it opens), the console focused,
    nothing selected, in the console or of the page's own text, and the
    view at the end (text handed over, though none, lets a selection go
    and follows the end, as typing does, without counting as typed by a
    person)."""
    js(browser, """for (const name of arguments[0]) if (page[name].checked) page[name].click();
        if (page.find_text.value !== '') {
          page.find_text.value = '';
          page.find_text.dispatchEvent(new Event('input', { bubbles: true }));
        }""", FIND_SWITCHES)
    if not hidden(browser, "find"):
        close_find(browser)
    js(browser, "getSelection().removeAllRanges(); page.field.focus(); timerrechner.input('')")
    browser.press((Keys.CONTROL, Keys.END))
    browser.next_frame()


def wait_listing_ended(browser, output_length, seconds=60):
    """Until the program waits at the question after a listing, its output
    `output_length` characters long."""
    browser.wait_for(lambda: browser.state() == "waiting" and browser.js(
        "return timerrechner.output().length") == output_length, seconds, "the listing ends")


def listing_screen(program_output, typed):
    """What the screen shows after `typed`, its input not ended: the console
    program's output with each typed line echoed where the program read it.
    The program's output for the first k answers ends where it waits for
    the next, with the line end that the end of its input adds."""
    answers = typed.splitlines(keepends=True)
    output = program_output(typed)
    screen = b""
    at = 0
    for count, answer in enumerate(answers):
        read_at = len(program_output(b"".join(answers[:count]))) - 1
        screen += output[at:read_at] + answer
        at = read_at
    # The page's input has not ended: no line end for the end of input.
    return (screen + output[at:].removesuffix(b"\n")).decode()


def prompt(program_output, answers=b""):
    """The last line of the program's question after `answers`, as it
    writes it, less the blank after it."""
    return program_output(answers)[:-1].rsplit(b"\n", 1)[-1].decode().rstrip()


# ---------------------------------------------------------------- the mouse, the clipboard, the end

def mouse(browser, kind, at):
    """A press ("down"), a move ("move") or a release ("up") of the mouse's
    button at `at`: real where the engine has a mouse, else as the page's
    own mouse events."""
    if browser.can("pointer"):
        actions = browser.pointer(*at)
        {"down": actions.click_and_hold, "move": lambda: actions, "up": actions.release}[kind]()
        actions.perform()
        return
    js(browser, """const [kind, x, y] = arguments;
        const event = {button: 0, buttons: kind === 'up' ? 0 : 1, detail: 1, clientX: x, clientY: y,
                       bubbles: true, cancelable: true};
        const target = kind === 'down' ? page.screen : document;
        target.dispatchEvent(new MouseEvent({down: 'mousedown', move: 'mousemove', up: 'mouseup'}[kind], event));""",
       kind, *at)


def mouse_drag(browser, start, end, release=True):
    """A drag with the mouse from `start` to `end`, released there unless
    `release` is false: real where the engine has a mouse, else as the
    page's own mouse events."""
    mouse(browser, "down", start)
    mouse(browser, "move", end)
    if release:
        mouse(browser, "up", end)


def clipboard(browser, keys=(Keys.CONTROL, "v")):
    """What Ctrl-V pastes into a field of the test's own: its length, the
    SHA-256 of its UTF-8 bytes, and its head (so much of it as is short).
    The focus goes back to where it was (on none, when it was on none)."""
    browser.js("""window.focusedBefore = document.activeElement;
        const field = document.createElement('textarea');
        field.id = 'paste-probe';
        field.addEventListener('paste', (event) => {
          window.pasted = event.clipboardData.getData('text/plain');
          event.preventDefault();
        });
        document.body.appendChild(field);
        window.pasted = null;
        field.focus();""")
    browser.press(keys)
    browser.wait_for(lambda: browser.js("return window.pasted !== null"), 10, "the paste")
    return js_async(browser, """const done = arguments[arguments.length - 1];
        const text = window.pasted;
        crypto.subtle.digest('SHA-256', new TextEncoder().encode(text)).then((digest) => {
          document.getElementById('paste-probe').remove();
          const before = window.focusedBefore;
          if (before && before.isConnected && before !== document.body) before.focus();
          else document.activeElement.blur();
          done([text.length, Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join(''),
                text.slice(0, 65536)]);
        });""")


def pasted(browser):
    """What Ctrl-V pastes, short enough to be taken whole (clipboard())."""
    length, digest, head = clipboard(browser)
    assert length == len(head), f"a short copy expected, got {length} characters"
    return head


def expect_ended_with(browser, expected, what, status=0, seconds=20):
    """The program has ended within `seconds`, with exit status `status`
    (None: any), and output() holds exactly `expected`, the console
    program's output."""
    browser.wait_until_ended(seconds)
    if status is not None:
        got = browser.exit_status()
        assert got == status, f"{what}: exit status {got}, expected {status}"
    problem = output_difference(browser, expected)
    assert problem is None, f"{what}: output(): {problem}"
