// @ts-check
// Copying: the selection as the view shows it (every kept byte of it, or
// only its lines with a match while only those are shown), by the keys,
// by the browser's menu and by its cut, and selecting everything.
//
//   const clipboard = createClipboard({ store, selection, viewport, keys, findField });
//   clipboard.copy()            copies the selection
//   clipboard.selectAll()
//   clipboard.text(start, end)  the text of [start, end) as shown
//
// The copy's rule, without the page (a Node test checks it):
//   const copier = createCopier({ range, text, command, writeText })
//     range()                   the selection, [start, end)
//     text(start, end)          its text as shown
//     command()                 the browser's copy command: true when it
//                               copied; the copy event it raises comes
//                               before it returns
//     writeText(text)           the browser's clipboard, asked when the
//                               command copied nothing
//   copier.copy()               copies the selection
//   copier.eventText(theirs)    what a copy event carries: the text being
//                               copied, else the selection's, or null to
//                               leave the event to the browser (nothing
//                               selected, or `theirs`: the event is of the
//                               find field or of text the browser selected)
import { selectedText } from '../console/selection.js';

// The lines shown, for the selection's text: null for every kept line.
export function shownLines(viewport) {
  const source = viewport.source();
  return source.every ? null : source;
}

/**
 * @param {{ range: () => [number, number], text: (start: number, end: number) => string,
 *   command: () => boolean, writeText: (text: string) => void }} parts
 */
export function createCopier({ range, text, command, writeText }) {
  // The text being copied, for the copy event that the command raises;
  // null once the copy is done, whether the browser copied or refused.
  let copying = null;

  function copy() {
    const [start, end] = range();
    if (start >= end) return;
    copying = text(start, end);
    const copied = command();
    // A browser that raised no copy event is asked through its clipboard.
    if (!copied && copying !== null) writeText(copying);
    copying = null;
  }

  /** @param {boolean} theirs */
  function eventText(theirs) {
    if (copying === null && theirs) return null;
    const [start, end] = range();
    const copied = copying !== null ? copying : start < end ? text(start, end) : null;
    copying = null;
    return copied;
  }

  return Object.freeze({ copy, eventText });
}

export function createClipboard({ store, selection, viewport, keys, findField }) {
  function text(start, end) {
    return selectedText(store, start, end, shownLines(viewport));
  }

  const copier = createCopier({
    range: selection.range,
    text,
    command: () => document.execCommand('copy'),
    writeText: (copied) => { if (navigator.clipboard) navigator.clipboard.writeText(copied); },
  });

  // Every copy while the view holds a selection copies it: the keys, and
  // the browser's own copy (its menu).
  document.addEventListener('copy', (event) => {
    const copied = copier.eventText(event.target === findField ||
      (event.target !== keys && String(window.getSelection()) !== ''));
    if (copied === null) return;
    event.clipboardData.setData('text/plain', copied);
    event.preventDefault();
  });

  // A cut from the menu copies, and leaves the typed line alone.
  document.addEventListener('cut', (event) => {
    if (event.target !== keys) return;
    event.preventDefault();
    const [start, end] = selection.range();
    if (start < end) event.clipboardData.setData('text/plain', text(start, end));
  });

  return Object.freeze({
    copy: copier.copy,
    selectAll: () => selection.set(store.keptStart(), store.totalBytes()),
    text,
  });
}
