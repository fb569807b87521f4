// Copying: the selection as the view shows it (every kept byte of it, or
// only its lines with a match while only those are shown), by the keys,
// by the browser's menu and by its cut, and selecting everything.
//
//   const clipboard = createClipboard({ store, selection, viewport, keys, findField });
//   clipboard.copy()            copies the selection
//   clipboard.selectAll()
//   clipboard.text(start, end)  the text of [start, end) as shown
import { selectedText } from '../console/selection.js';

// The lines shown, for the selection's text: null for every kept line.
export function shownLines(viewport) {
  const source = viewport.source();
  return source.every ? null : source;
}

export function createClipboard({ store, selection, viewport, keys, findField }) {
  // The text being copied, for the copy event that execCommand raises.
  let copying = null;

  function text(start, end) {
    return selectedText(store, start, end, shownLines(viewport));
  }

  function copy() {
    const [start, end] = selection.range();
    if (start >= end) return;
    copying = text(start, end);
    const copied = document.execCommand('copy');
    // A browser that raised no copy event is asked through its clipboard.
    if (!copied && copying !== null && navigator.clipboard) navigator.clipboard.writeText(copying);
    copying = null;
  }

  // Every copy while the view holds a selection copies it: the keys, and
  // the browser's own copy (its menu).
  document.addEventListener('copy', (event) => {
    if (copying === null && (event.target === findField ||
        (event.target !== keys && String(window.getSelection()) !== ''))) return;
    const [start, end] = selection.range();
    const copied = copying !== null ? copying : start < end ? text(start, end) : null;
    if (copied === null) return;
    event.clipboardData.setData('text/plain', copied);
    event.preventDefault();
    copying = null;
  });

  // A cut from the menu copies, and leaves the typed line alone.
  document.addEventListener('cut', (event) => {
    if (event.target !== keys) return;
    event.preventDefault();
    const [start, end] = selection.range();
    if (start < end) event.clipboardData.setData('text/plain', text(start, end));
  });

  return Object.freeze({
    copy,
    selectAll: () => selection.set(store.keptStart(), store.totalBytes()),
    text,
  });
}
