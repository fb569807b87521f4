// @ts-check
// The console's input field, written here and nowhere else, a one-line
// field to a screen reader. It holds the line being typed (of a long one,
// the part around the cursor), its caret where the console's cursor is,
// so that a screen reader echoes the line and reads it back; it says what
// a person changed in it (composed or
// dictated text, the keys of an on-screen keyboard that come without a
// name); and it is lent for the browser's menu: the menu offers to copy
// only where it sees text selected, so at a right click on a selection the
// field moves under the pointer and holds the head of the selection,
// selected (the copy event then copies all of it: clipboard.js). The next
// key or press takes it back, and it holds the line again; a caret moved
// to read the line back stays where it is. The console's cursor shows
// whether the field has the focus (page.css).
//
//   const field = createInputField({ keys, box, line, selection, clipboard });
//   field.element          the field, for the keys' events
//   field.focus()          the focus to it, the view left where it is
//   field.showLine()       the line being typed changed: the field shows it
//   field.edit()           what a person changed in the field since it
//                          showed the line: { moved, erased, typed } (the
//                          cursor moved by `moved` characters, `erased`
//                          characters erased before it, then the text
//                          typed), or null for nothing
//   field.takeBack()       true when the field was lent: it holds the line
//                          again
//   focusInput(keys)       the focus to the field, the view left where it is
//
// Without the page (a Node test checks them):
//   fieldText(text)        what the field holds of the line `text`: all of
//                          it, or its last FIELD_UNITS UTF-16 units, its
//                          first character whole
//   fieldWindow(text, caret)
//                          what it holds with the cursor `caret` UTF-16
//                          units into the line: { from, text }, the end
//                          as fieldText() gives it while the cursor is in
//                          its second half, else FIELD_UNITS units around
//                          the cursor, no character cut
//   fieldEdit(shown, now, caret)
//                          what differs from `shown` in `now`, the caret
//                          `caret` units into `shown` (its end when not
//                          given), as edit() gives it, never between the
//                          halves of a character beyond 16 bits

/** @typedef {{ moved: number, erased: number, typed: string }} FieldEdit */
/**
 * @typedef {object} InputField
 * @property {HTMLTextAreaElement} element
 * @property {() => void} focus
 * @property {() => void} showLine
 * @property {() => FieldEdit | null} edit
 * @property {() => boolean} takeBack
 */

// Of a long line being typed, the field holds its end, this many UTF-16
// units of it: what a screen reader reads back near the cursor. A field
// that held all of a line of a megabyte would stop the page for seconds
// at each change, as the browser lays its text out anew.
export const FIELD_UNITS = 2048;
// Of the selection, the lent field holds its head, so many bytes.
const LENT_BYTES = 256;

/** @param {HTMLElement} keys */
export function focusInput(keys) {
  keys.focus({ preventScroll: true });
}

/**
 * @param {string} text
 * @returns {string}
 */
export function fieldText(text) {
  if (text.length <= FIELD_UNITS) return text;
  let from = text.length - FIELD_UNITS;
  if (/[\udc00-\udfff]/.test(text[from])) from += 1;
  return text.slice(from);
}

/**
 * @param {string} text
 * @param {number} caret
 * @returns {{ from: number, text: string }}
 */
export function fieldWindow(text, caret) {
  if (text.length <= FIELD_UNITS || caret >= text.length - FIELD_UNITS / 2) {
    const held = fieldText(text);
    return { from: text.length - held.length, text: held };
  }
  let from = Math.max(0, caret - FIELD_UNITS / 2);
  if (/[\udc00-\udfff]/.test(text[from])) from += 1;
  let to = from + FIELD_UNITS;
  if (/[\ud800-\udbff]/.test(text[to - 1])) to -= 1;
  return { from, text: text.slice(from, to) };
}

const characters = (text) => Array.from(text).length;

/**
 * @param {string} shown
 * @param {string} now
 * @param {number} [caret]
 * @returns {FieldEdit | null}
 */
export function fieldEdit(shown, now, caret = shown.length) {
  if (now === shown) return null;
  let same = 0;
  while (same < now.length && same < shown.length && now[same] === shown[same]) same += 1;
  if (same > 0 && /[\ud800-\udbff]/.test(now[same - 1])) same -= 1;
  // The same at the end, after what is the same at the start.
  let tail = 0;
  const room = Math.min(now.length, shown.length) - same;
  while (tail < room && now[now.length - 1 - tail] === shown[shown.length - 1 - tail]) tail += 1;
  if (tail > 0 && /[\udc00-\udfff]/.test(shown[shown.length - tail])) tail -= 1;
  const end = shown.length - tail;
  const moved = end >= caret ? characters(shown.slice(caret, end)) : -characters(shown.slice(end, caret));
  return { moved, erased: characters(shown.slice(same, end)), typed: now.slice(same, now.length - tail) };
}

/**
 * @param {{ keys: HTMLTextAreaElement, box: HTMLElement,
 *   line: { text: () => string, textTail: (units: number) => { text: string, from: number },
 *     cursor: () => { units: number } },
 *   selection: { any: () => boolean, range: () => number[] },
 *   clipboard: { text: (start: number, end: number) => string } }} parts
 * @returns {InputField}
 */
export function createInputField({ keys, box, line, selection, clipboard }) {
  // The value as the field gives it back after it was shown (a carriage
  // return in it reads as a line end).
  let shownValue = '';
  let shownCaret = 0;
  let lent = false;

  // What the field holds of the line, as fieldWindow() gives it; of a long
  // line with the cursor near its end, from the line's tail alone, so that
  // a line growing a piece at a time is not read whole for each piece.
  function heldPart() {
    const caret = line.cursor().units;
    const tail = line.textTail(FIELD_UNITS);
    if (tail.from === 0 || caret < tail.from + tail.text.length - FIELD_UNITS / 2) return fieldWindow(line.text(), caret);
    const held = fieldText(tail.text);
    return { from: tail.from + tail.text.length - held.length, text: held };
  }

  function showLine() {
    if (lent) return;   // shown when taken back
    const held = heldPart();
    if (keys.value !== held.text) keys.value = held.text;
    shownValue = keys.value;
    shownCaret = Math.min(shownValue.length, line.cursor().units - held.from);
    if (document.activeElement === keys) keys.setSelectionRange(shownCaret, shownCaret);
  }

  function takeBack() {
    if (!lent) return false;
    lent = false;
    keys.style.left = '';
    keys.style.top = '';
    showLine();
    return true;
  }

  function lend(x, y) {
    const [start, end] = selection.range();
    lent = true;
    keys.style.left = x + 'px';
    keys.style.top = y + 'px';
    keys.value = clipboard.text(start, Math.min(end, start + LENT_BYTES));
    focusInput(keys);
    keys.select();
  }

  // What the field holds unasked (a key or press that reached no
  // listener of the page's) goes back to the line.
  function restore() {
    if (!takeBack() && keys.value !== shownValue) showLine();
  }

  box.addEventListener('mousedown', (event) => {
    if (event.button !== 2 || !selection.any()) return;
    event.preventDefault();   // the focus stays in the field
    lend(event.clientX, event.clientY);
  });
  document.addEventListener('keydown', (event) => { if (!event.isComposing) restore(); else takeBack(); }, true);
  document.addEventListener('mousedown', (event) => { if (event.button !== 2) restore(); }, true);
  keys.addEventListener('focus', () => {
    showLine();
    box.classList.add('focused');
  });
  keys.addEventListener('blur', () => box.classList.remove('focused'));

  return Object.freeze({
    element: keys,
    focus: () => focusInput(keys),
    showLine,
    edit: () => (lent ? null : fieldEdit(shownValue, keys.value, shownCaret)),
    takeBack,
  });
}
