// @ts-check
// Cells: how many columns of the console's grid a character takes, as
// terminals count them, and which characters are shown by their code
// rather than drawn, because drawn they would hide or reorder the text
// around them while the program reads other bytes.
//
// Two columns: East Asian Width W and F, and emoji presented as emoji;
// none: the combining marks (general category Mn and Me), drawn on the
// character before them; one: every other character
// (cell_width_table.js, made from Unicode's data).
//
// Shown by their code, as <U+202E>, in CODE_FORM_COLUMNS columns: the C0
// controls but the tab (a line end never is inside a line), DEL, the C1
// controls, the soft hyphen, the bidi controls (U+061C, U+200E/200F,
// U+202A-202E, U+2066-2069), and the invisible format characters
// (U+200B-200D, U+2028/2029, U+2060-2064, U+FEFF).
//
//   cellColumns(code)     the columns of a character drawn: 0, 1 or 2
//   shownByCode(code)     whether the character is shown by its code
//   codeForm(code)        its form then: '<U+202E>'
//   CODE_FORM_COLUMNS     the columns of that form (8)
import { CELL_WIDTH_RANGES } from './cell_width_table.js';

export const CODE_FORM_COLUMNS = 8;

// The table's ranges as numbers, three for each: first, last, columns.
const RANGES = (() => {
  const written = CELL_WIDTH_RANGES.split(' ');
  const ranges = new Int32Array(3 * written.length);
  let end = -1;
  written.forEach((range, k) => {
    const dot = range.indexOf('.');
    const first = end + 1 + parseInt(range.slice(1, dot), 36);
    end = first + parseInt(range.slice(dot + 1), 36);
    ranges[3 * k] = first;
    ranges[3 * k + 1] = end;
    ranges[3 * k + 2] = range.charCodeAt(0) - 48;
  });
  return ranges;
})();
// The first code point the table has anything for.
const FIRST_IN_TABLE = RANGES[0];
const RANGE_COUNT = RANGES.length / 3;

/**
 * @param {number} code
 * @returns {boolean}
 */
export function shownByCode(code) {
  if (code < 0xa0) return code < 0x20 ? code !== 9 : code >= 0x7f;
  if (code < 0x2000) return code === 0xad || code === 0x61c;
  if (code <= 0x2069) {
    return (code >= 0x200b && code <= 0x200f) || (code >= 0x2028 && code <= 0x202e) ||
      (code >= 0x2060 && code <= 0x2064) || code >= 0x2066;
  }
  return code === 0xfeff;
}

/**
 * @param {number} code
 * @returns {number}
 */
export function cellColumns(code) {
  if (code < FIRST_IN_TABLE) return 1;
  let low = 0;
  let high = RANGE_COUNT - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    const at = middle * 3;
    if (code < RANGES[at]) high = middle - 1;
    else if (code > RANGES[at + 1]) low = middle + 1;
    else return RANGES[at + 2];
  }
  return 1;
}

/**
 * @param {number} code
 * @returns {string}
 */
export function codeForm(code) {
  return '<U+' + code.toString(16).toUpperCase().padStart(4, '0') + '>';
}
