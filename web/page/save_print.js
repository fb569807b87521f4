// @ts-check
// Saving and printing: the output saved as a text file, and the view put
// back where it was after printing.
//
//   const saver = createSavePrint({ store, viewport, box });
//   saver.save()                downloads standard output, or the lines
//                               shown while only the lines with a match are
//                               (the find's filter), as a text file named
//                               with the date and time
import { selectedPieces } from '../console/selection.js';
import { shownLines } from './clipboard.js';

// A save is named with its date and time, by the local clock:
// timerrechner-ausgabe-2026-12-21_06-15-42.txt.
/** @param {Date} when */
function saveName(when) {
  const two = (n) => String(n).padStart(2, '0');
  return 'timerrechner-ausgabe-' + when.getFullYear() + '-' + two(when.getMonth() + 1) + '-' +
    two(when.getDate()) + '_' + two(when.getHours()) + '-' + two(when.getMinutes()) + '-' +
    two(when.getSeconds()) + '.txt';
}

/**
 * @param {object} parts
 * @param {any} parts.store        the screen store (console/screen_store.js)
 * @param {any} parts.viewport     console/viewport.js
 * @param {HTMLElement} parts.box  the box that scrolls
 */
export function createSavePrint({ store, viewport, box }) {
  function save() {
    const lines = shownLines(viewport);
    const pieces = lines ? selectedPieces(store, store.keptStart(), store.totalBytes(), lines) :
      store.outputPieces();
    const url = URL.createObjectURL(new Blob(pieces, { type: 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = saveName(new Date());
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // Printed, the view is laid out without the height that stands for all
  // the lines (page.css), which scrolls its box to the top: afterwards the
  // box goes back to where it was, and the view with it.
  let printedAt = null;
  window.addEventListener('beforeprint', () => { printedAt = box.scrollTop; });
  window.addEventListener('afterprint', () => {
    if (printedAt === null) return;
    box.scrollTop = printedAt;
    printedAt = null;
  });

  return Object.freeze({ save });
}
