// @ts-check
// Saving and printing: the output saved as a text file; a print that says
// at its top what it holds (print_range.js) and holds what was chosen: the
// lines in sight as drawn, the selection, or the end of the whole kept
// output, as text; and the view put back where it was after printing.
//
//   const saver = createSavePrint({ store, viewport, box, selection, focusKeys, page });
//     page                      { button, choice, sight, selected, whole,
//                                 header, text }: the print button, its
//                                 choice and the choice's three buttons, the
//                                 printout's first line and its text
//   saver.save()                downloads standard output, or the lines
//                               shown while only the lines with a match are
//                               (the find's filter), as a text file named
//                               with the date and time
//   saver.print(choice)         prints 'sight', 'selection' or 'whole'
//
// A print the page did not start (the browser's menu, Ctrl-P where the
// browser takes it) holds the selection where there is one, else the
// lines in sight. The print button and Ctrl-P open the choice; Escape, a
// click elsewhere or a resized window closes it.
import { selectedPieces, selectedText } from '../console/selection.js';
import { shownLines } from './clipboard.js';
import { germanNumber } from '../console/german_number.js';
import { PRINT_LINES, printHeader, printRange } from './print_range.js';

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
 * @param {{ store: any, viewport: any, box: HTMLElement, selection: any, focusKeys: () => void,
 *   page: { button: HTMLElement, choice: HTMLElement, sight: HTMLElement,
 *     selected: HTMLElement, whole: HTMLElement, header: HTMLElement, text: HTMLElement } }} parts
 */
export function createSavePrint({ store, viewport, box, selection, focusKeys, page }) {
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

  // The last kept line that has anything in it.
  function lastLine() {
    const last = store.totalLines();
    const [start, end] = store.lineRange(last);
    return start === end && last > store.droppedLines() ? last - 1 : last;
  }

  // The lines in sight, selected and kept, by their numbers.
  function lines() {
    const shown = viewport.sight().rows.slice(0, viewport.rows());
    const last = lastLine();
    const sight = shown.length === 0 ? [last, last] :
      [store.lineAt(shown[0].line[0]), Math.min(last, store.lineAt(shown[shown.length - 1].line[0]))];
    const [start, end] = selection.range();
    return {
      sight, kept: [store.droppedLines(), last],
      selection: end > start ? [store.lineAt(start), store.lineAt(end - 1)] : null,
    };
  }

  // The printout made ready: its first line, and the text for all but
  // the lines in sight, which are printed as drawn (page.css).
  /** @param {'auto' | 'sight' | 'selection' | 'whole'} choice */
  function prepare(choice) {
    const range = printRange(choice, lines());
    const filter = shownLines(viewport);
    page.header.textContent = printHeader(range, lastLine() + 1, filter !== null);
    let text = '';
    if (range.kind === 'whole') {
      text = selectedText(store, store.lineStart(range.first), store.totalBytes(), null);
    } else if (range.kind === 'selection') {
      const [start, end] = selection.range();
      text = selectedText(store, start, range.cut ? store.lineStart(range.last + 1) : end, filter);
    }
    page.text.textContent = text;
    document.body.classList.toggle('print-text', range.kind !== 'sight');
    return range;
  }

  // Printed, the view is laid out without the height that stands for all
  // the lines (page.css), which scrolls its box to the top: afterwards the
  // box goes back to where it was, and the view with it.
  let printedAt = null;
  let prepared = false;
  window.addEventListener('beforeprint', () => {
    printedAt = box.scrollTop;
    if (!prepared) prepare('auto');
  });
  window.addEventListener('afterprint', () => {
    prepared = false;
    page.text.textContent = '';
    document.body.classList.remove('print-text');
    if (printedAt === null) return;
    box.scrollTop = printedAt;
    printedAt = null;
  });

  /** @param {'sight' | 'selection' | 'whole'} choice */
  function print(choice) {
    prepare(choice);
    prepared = true;
    window.print();
  }

  // The choice, under the print button; Escape gives the focus back to
  // where it was when the choice opened (`from`).
  let from = null;
  function showChoice(shown, focused = null) {
    page.choice.hidden = !shown;
    page.button.setAttribute('aria-expanded', String(shown));
    if (!shown) return;
    from = focused;
    const { sight, selection: selected, kept } = lines();
    page.selected.toggleAttribute('disabled', selected === null);
    const keptCount = kept[1] - kept[0] + 1;
    page.whole.textContent = keptCount > PRINT_LINES ?
      'Die letzten ' + germanNumber(PRINT_LINES) + ' Zeilen' : 'Alles (' + germanNumber(keptCount) + ' Zeilen)';
    page.sight.textContent = 'Zeilen in Sicht (' + germanNumber(sight[1] - sight[0] + 1) + ')';
    const at = page.button.getBoundingClientRect();
    page.choice.style.top = Math.round(at.bottom + 4) + 'px';
    page.choice.style.left = Math.round(Math.max(0, Math.min(at.left, innerWidth - page.choice.offsetWidth))) + 'px';
    (selected ? page.selected : page.sight).focus();
  }

  page.button.addEventListener('click', () => showChoice(page.choice.hidden, page.button));
  // Ctrl-P, wherever the focus is, opens the choice in place of the
  // browser's own print (and of the control character it would type: the
  // keys take no key whose default was prevented). The page's other
  // listeners still hear it, so that the input field lent to a right
  // click's menu is taken back (input_field.js).
  window.addEventListener('keydown', (event) => {
    if (!event.ctrlKey || event.altKey || event.metaKey || event.shiftKey || event.key.toLowerCase() !== 'p') return;
    event.preventDefault();
    showChoice(true, document.activeElement);
  }, true);
  /** @type {[HTMLElement, 'sight' | 'selection' | 'whole'][]} */
  const choices = [[page.sight, 'sight'], [page.selected, 'selection'], [page.whole, 'whole']];
  for (const [button, choice] of choices) {
    button.addEventListener('click', () => {
      showChoice(false);
      print(choice);
      focusKeys();
    });
  }
  page.choice.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    showChoice(false);
    (from || page.button).focus({ preventScroll: true });
  });
  window.addEventListener('resize', () => { if (!page.choice.hidden) showChoice(false); });
  document.addEventListener('pointerdown', (event) => {
    const target = /** @type {Node} */ (event.target);
    if (!page.choice.hidden && !page.choice.contains(target) && !page.button.contains(target)) showChoice(false);
  }, true);

  return Object.freeze({ save, print });
}
