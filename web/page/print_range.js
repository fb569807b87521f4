// @ts-check
// What a print holds, without the page (a Node test checks it): which
// lines, and the line at the top of the printout that says so. Lines are
// the screen store's, numbered from 0; the printout counts them from 1.
//
//   PRINT_LINES                  the most lines a print holds (of the whole
//                                output its last ones, of a selection its
//                                first ones)
//   printRange(choice, lines)    the lines printed: { kind, first, last, cut }
//     choice                     'sight', 'selection', 'whole', or 'auto' (the
//                                selection where there is one, else the
//                                lines in sight)
//     lines                      { sight: [first, last], selection: [first,
//                                last] or null, kept: [first, last] }, the
//                                lines in sight, selected and kept
//     kind                       what is printed: the choice, or 'sight'
//                                for a selection where there is none
//     cut                        whether only PRINT_LINES of them are
//   printHeader(range, total, filtered)
//                                the printout's first line: what it holds
//                                of how many lines (`total`), and
//                                `filtered` when only the lines with a
//                                match are shown

import { germanNumber } from '../console/german_number.js';

export const PRINT_LINES = 5000;

/**
 * @typedef {{ kind: 'sight' | 'selection' | 'whole', first: number, last: number, cut: boolean }} PrintRange
 * @typedef {{ sight: number[], selection: number[] | null, kept: number[] }} PrintLines
 */


/**
 * @param {'auto' | 'sight' | 'selection' | 'whole'} choice
 * @param {PrintLines} lines
 * @returns {PrintRange}
 */
export function printRange(choice, lines) {
  const kind = choice === 'whole' ? 'whole' :
    (choice === 'selection' || choice === 'auto') && lines.selection ? 'selection' : 'sight';
  const [first, last] = kind === 'whole' ? lines.kept : kind === 'selection' ? lines.selection : lines.sight;
  if (last - first + 1 <= PRINT_LINES || kind === 'sight') return { kind, first, last, cut: false };
  // Of the whole output its end, of a selection its start.
  return kind === 'whole' ? { kind, first: last - PRINT_LINES + 1, last, cut: true } :
    { kind, first, last: first + PRINT_LINES - 1, cut: true };
}

/**
 * @param {PrintRange} range
 * @param {number} total
 * @param {boolean} filtered
 * @returns {string}
 */
export function printHeader({ kind, first, last, cut }, total, filtered) {
  const count = last - first + 1;
  const which = count === 1 ? 'Zeile ' + germanNumber(first + 1) :
    'Zeilen ' + germanNumber(first + 1) + '–' + germanNumber(last + 1);
  const what = kind === 'sight' ? 'was in Sicht ist' :
    kind === 'selection' ? (cut ? 'die ersten ' + germanNumber(count) + ' Zeilen der Auswahl' : 'die Auswahl') :
    cut ? 'die letzten ' + germanNumber(count) + ' Zeilen der Ausgabe' :
    first > 0 ? 'die ganze behaltene Ausgabe' : 'die ganze Ausgabe';
  let said = 'Ausdruck: ' + what + ', ' + which + ' von ' + germanNumber(total);
  if (cut) said += ' (mehr als ' + germanNumber(PRINT_LINES) + ' Zeilen druckt die Seite nicht)';
  if (kind === 'whole' && first > 0 && !cut) said += ' (die früheren sind verworfen)';
  if (filtered && kind !== 'whole') said += ', nur die Zeilen mit einem Treffer';
  return said + '.';
}
