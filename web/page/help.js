// @ts-check
// The help: the console's keys in a short list, opened by F1, by `?`
// typed where the focus is not in a text field (not in the typed line),
// or by its button, and closed by Escape, F1 or a button; and the hint of
// one line that tells what to do, shown until the first answer is handed
// over. On opening, the focus goes to the list, so that a screen reader
// reads it; on closing, back to where it was.
//
//   const help = createHelp({ panel, opener, closer, hint, keys });
//     panel                   the list's box (hidden while closed)
//     opener, closer          the button that opens and closes it, and the
//                             one in it that closes it
//     hint                    the hint's line
//     keys                    the console's input field, where the focus
//                             goes back when it came from nowhere
//   help.open(), help.close()
//   help.isOpen()
//   help.answered()           an answer was handed over: the hint goes

import { isTextField } from './text_field.js';

/**
 * @typedef {object} Help
 * @property {() => void} open
 * @property {() => void} close
 * @property {() => boolean} isOpen
 * @property {() => void} answered
 */

/**
 * @param {{ panel: HTMLElement, opener: HTMLElement, closer: HTMLElement, hint: HTMLElement,
 *   keys: HTMLElement }} parts
 * @returns {Help}
 */
export function createHelp({ panel, opener, closer, hint, keys }) {
  /** @type {Element | null} */
  let focusBefore = null;

  const isOpen = () => !panel.hidden;

  function open() {
    if (isOpen()) return;
    focusBefore = document.activeElement;
    panel.hidden = false;
    opener.setAttribute('aria-expanded', 'true');
    panel.focus({ preventScroll: true });
  }

  function close() {
    if (!isOpen()) return;
    panel.hidden = true;
    opener.setAttribute('aria-expanded', 'false');
    // Back where the focus was, but from the help's own button or from
    // nowhere to the console.
    const back = focusBefore instanceof HTMLElement && focusBefore.isConnected && focusBefore !== document.body &&
      focusBefore !== opener ? focusBefore : keys;
    back.focus({ preventScroll: true });
    focusBefore = null;
  }

  // Before the console's keys: F1 and Escape are the help's while it is
  // open, and `?` outside a text field opens it.
  document.addEventListener('keydown', (event) => {
    if (event.isComposing || event.ctrlKey || event.altKey || event.metaKey) return;
    let mine = true;
    if (event.key === 'F1') {
      if (isOpen()) close();
      else open();
    } else if (event.key === 'Escape' && isOpen()) close();
    else if (event.key === '?' && !isOpen() && !isTextField(event.target)) open();
    else mine = false;
    if (!mine) return;
    event.preventDefault();
    event.stopPropagation();
  }, true);
  opener.addEventListener('click', () => { if (isOpen()) close(); else open(); });
  closer.addEventListener('click', close);

  return Object.freeze({
    open,
    close,
    isOpen,
    answered: () => { hint.hidden = true; },
  });
}
