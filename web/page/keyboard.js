// @ts-check
// The keys: typed text, pasted lines and the line discipline's keys (its
// editing and history among them) go to the program; the keys that move
// the view and the page's own (copying, selecting all, finding) are taken
// first; Escape and then Tab leave the console for the buttons. After a
// key the view shows the cursor (but for the keys that only move it or go
// through the history while the view is scrolled back). Ctrl-A moves the cursor to the line's
// start, as in a readline console; there already (and so on an empty
// line), or with Shift, it selects all that is kept. The console's input
// field (input_field.js, its one owner) takes the keys; it stays above an
// on-screen keyboard.
//
//   const keyboard = createKeyboard({ field, line, runner, viewport, selection,
//                                     clipboard, findBar, requestDraw, byHand });
//     field                     the input field (input_field.js)
//     byHand()                  a person typed, pasted or dictated something
//   keyboard.focus()            the focus to the console's input
//   keyboard.type(data)         text as typed, or bytes (a Uint8Array) as a
//                               pipe hands them over
//   keyboard.endInput()         the end of the input, as Ctrl-D at a line's start
//   keyboard.showLine()         the line being typed changed: the input shows it
//   focusInput(keys)            input_field.js's, for the page's wiring
export { focusInput } from './input_field.js';
import { isTextField } from './text_field.js';

function plainKey(event) {
  return !event.isComposing && !event.altKey && !event.metaKey;
}

/**
 * @param {{ field: import('./input_field.js').InputField, line: any, runner: any, viewport: any,
 *   selection: any, clipboard: any, findBar: any, requestDraw: () => void, byHand: () => void }} parts
 */
export function createKeyboard(parts) {
  const { field, line, runner, viewport, selection, clipboard, findBar, requestDraw, byHand } = parts;
  const keys = field.element;
  const focus = field.focus;

  // After typing, the view goes back to the line being typed, to the row
  // of its cursor, and a selection is let go, as in terminals: Ctrl-C then
  // interrupts again.
  function typed() {
    selection.set(0, 0);
    viewport.toEnd();
    viewport.settle();
    const cursorPlace = viewport.cursorPosition(line.cursor().shown);
    if (cursorPlace !== null && cursorPlace < viewport.topPosition()) viewport.showPosition(cursorPlace);
  }

  function type(data) {
    if (!runner.alive()) return;
    if (data instanceof Uint8Array) line.typeBytes(data);
    else line.type(data);
    typed();
  }

  function endInput() {
    if (!runner.alive()) return;
    line.endInput();
    requestDraw();
  }

  // The keys that move the view: Ctrl-Home and Ctrl-End to its first and
  // last line (End too while the view is scrolled back, where it lets a
  // held program go on), PageUp and PageDown (also with Shift) a screen
  // less a row,
  // Ctrl-Shift-Up and Ctrl-Shift-Down a row. True when the key was one.
  function viewKey(event) {
    if (!plainKey(event)) return false;
    const ctrl = event.ctrlKey;
    if (ctrl && !event.shiftKey && event.key === 'Home') viewport.toStart();
    else if (!event.shiftKey && event.key === 'End' && (ctrl || !viewport.following())) {
      viewport.toEnd();
      if (!ctrl && runner.alive()) line.key('End', false);
    }
    else if (!ctrl && event.key === 'PageUp') viewport.page(-1);
    else if (!ctrl && event.key === 'PageDown') viewport.page(1);
    else if (ctrl && event.shiftKey && event.key === 'ArrowUp') viewport.moveRows(-1);
    else if (ctrl && event.shiftKey && event.key === 'ArrowDown') viewport.moveRows(1);
    else return false;
    event.preventDefault();
    return true;
  }

  // The page's own keys: copying, selecting all, finding. True when the
  // key was one of them.
  function pageKey(event) {
    if (!plainKey(event) || !event.ctrlKey) return false;
    const key = event.key.toLowerCase();
    if (key === 'c' && !selection.any() && String(window.getSelection()) !== '') return true;
    if (key === 'c' && (event.shiftKey || selection.any())) {
      clipboard.copy();
      if (!event.shiftKey) selection.set(0, 0);
    } else if (key === 'a' && (event.shiftKey || !runner.alive() || line.atStart())) clipboard.selectAll();
    else if (key === 'f') findBar.open();
    else if (key === 'g') findBar.next(event.shiftKey ? -1 : 1);
    else return false;
    event.preventDefault();
    return true;
  }

  // Escape and then Tab leave the console for the buttons, as in code
  // editors (Shift-Tab for the last of them); Tab alone types a tab. True
  // when the key was one of the two.
  let escaped = false;

  function leaveKey(event) {
    if (['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) return false;
    const wasEscaped = escaped;
    escaped = event.key === 'Escape' && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (escaped) return true;
    if (!wasEscaped || event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return false;
    const all = /** @type {NodeListOf<HTMLButtonElement>} */ (document.querySelectorAll('header button'));
    const buttons = Array.from(all).filter((button) => button.offsetParent !== null);
    if (buttons.length === 0) return false;
    event.preventDefault();
    buttons[event.shiftKey ? buttons.length - 1 : 0].focus();
    return true;
  }

  // A key a listener before these took (its default prevented: Ctrl-P,
  // save_print.js) is not the console's.
  function onKey(event) {
    if (event.defaultPrevented) return;
    if ((event.target === keys && leaveKey(event)) || !plainKey(event) || viewKey(event) ||
      pageKey(event)) return;
    if (!runner.alive()) return;
    const action = line.key(event.key, event.ctrlKey);
    if (action === null) return;
    // Ctrl-W erases a word; where the browser lets the page keep the key,
    // it does not close the page.
    event.preventDefault();
    if (action === 'interrupt') runner.interrupt();
    else if (viewport.following() || !browsingKey(event)) {
      byHand();
      typed();
    }
  }

  // The keys that move the cursor or go through the history: while the
  // view is scrolled back, they leave it there (and a selection too); what
  // changes the line brings the view back.
  function browsingKey(event) {
    if (event.ctrlKey) return ['a', 'e'].includes(event.key.toLowerCase());
    return ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End'].includes(event.key);
  }

  // What reached the text field itself (composed or dictated text, the
  // keys of an on-screen keyboard that come without a name): what differs
  // from the line it held is erased from the line and typed, so that each
  // character is typed once.
  function takeField() {
    const edit = field.edit();
    if (edit === null) return;
    if (!runner.alive()) {
      field.showLine();
      return;
    }
    if (edit.moved !== 0) line.moveCursor(edit.moved);
    for (let erased = edit.erased; erased > 0; erased -= 1) line.erase();
    line.type(edit.typed);
    byHand();
    typed();
  }

  keys.addEventListener('keydown', onKey);
  keys.addEventListener('input', (event) => {
    if (/** @type {InputEvent} */ (event).isComposing) return;
    if (!field.takeBack()) takeField();
  });
  keys.addEventListener('compositionend', takeField);
  // Pasted lines act as typed ones, whatever line ends they came with.
  // The find field takes its own.
  document.addEventListener('paste', (event) => {
    if (event.target !== keys && isTextField(event.target)) return;
    event.preventDefault();
    if (!runner.alive()) return;
    line.paste(event.clipboardData.getData('text/plain'));
    byHand();
    typed();
  });
  // Keys pressed elsewhere on the page go to the console, but those of a
  // text field (the find field's among them). On a button or a switch,
  // only the keys that move the view and the page's own do: the rest are
  // theirs, and the focus stays there (on "Neu starten" once the program
  // has ended, so that Enter starts it again).
  document.addEventListener('keydown', (event) => {
    if (event.defaultPrevented || event.target === keys || isTextField(event.target)) return;
    if (event.target instanceof HTMLButtonElement || event.target instanceof HTMLInputElement) {
      if (!viewKey(event)) pageKey(event);
      return;
    }
    onKey(event);
    if (event.defaultPrevented && document.activeElement !== findBar.field) focus();
  });

  keys.addEventListener('blur', () => { escaped = false; });

  // Where an on-screen keyboard overlays the page instead of resizing it,
  // the page takes the height of what is left in sight, so that the line
  // being typed stays above the keyboard.
  if (window.visualViewport) {
    const fitPage = () => {
      const unzoomed = Math.abs(window.visualViewport.scale - 1) < 0.01;
      document.documentElement.style.height = unzoomed ? window.visualViewport.height + 'px' : '';
    };
    window.visualViewport.addEventListener('resize', fitPage);
    fitPage();
  }

  return Object.freeze({ focus, type, endInput, showLine: field.showLine });
}
