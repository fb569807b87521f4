// @ts-check
// Rows: how a line of the screen is cut into rows of a given width, as a
// terminal wraps it, where a column of a row falls in the line's bytes,
// and what each cell of a row shows.
//
// A line is given as its bytes (UTF-8, without its line end), cut into
// characters by utf8.js's rule (a broken sequence is one U+FFFD, one
// column). A cell is a character with the combining marks after it; it
// takes the columns cell_width.js gives its character: one, two for a
// wide one, CODE_FORM_COLUMNS for one shown by its code (<U+202E>), a tab
// up to the next multiple of TAB_COLUMNS (never past the row's end), and
// a combining mark at the start of the line, with nothing to sit on, one
// (drawn on a no-break space). A row holds `columns` columns; a cell that
// does not fit in what is left starts the next row (a wide one leaves the
// last column empty), but a row always holds at least one cell. Offsets
// are byte offsets in the line, and a row always starts at a cell's first
// byte.
//
//   rowEnd(bytes, from, columns)      the end of the row that starts at
//                                     `from`: the next row's start, or
//                                     bytes.length
//   offsetAtColumn(bytes, from, end, columns, column)
//                                     the offset in the row [from, end)
//                                     nearest to the column (a fraction:
//                                     the pointer's place): a cell is one
//                                     target, however many columns it
//                                     takes; the row's end right of its
//                                     last cell
//   rowCells(bytes, from, end, column, columns)
//                                     a piece of a row as drawn, starting
//                                     at `column`: { runs, column after
//                                     it }, each run [text, kind]: kind ''
//                                     for ASCII text, a column a character
//                                     (tabs as blanks), 'cell' for one
//                                     cell of one column of anything else
//                                     (a character beyond ASCII, or one
//                                     with marks), 'wide' for one wide
//                                     character's cell, 'code' for one
//                                     character shown by its code: drawn
//                                     each in a box of its columns, the
//                                     cells keep to the grid whatever
//                                     font draws them
//   rowText(bytes, from, end, column, columns)
//                                     the same as one text: { text,
//                                     column after it }
import { characterCode, characterLength, decode } from './utf8.js';
import { cellColumns, codeForm, shownByCode, CODE_FORM_COLUMNS } from './cell_width.js';

const TAB_COLUMNS = 8;

const PLAIN = 0;       // drawn as it is, a column a character
const WIDE = 1;        // drawn in two columns
const CODE = 2;        // shown by its code
const TAB = 3;         // blanks to the next tab stop
const LONE_MARK = 4;   // a combining mark at the line's start, on a blank

// What cellAt found (kept here, so that the loops allocate nothing): the
// cell's bytes, its kind, its character's code point.
let cellBytes = 1;
let cellKind = PLAIN;
let cellCode = 0;

// The columns of the cell that starts at `at` (before `end`) at `column`;
// its bytes, kind and code in the variables above.
function cellAt(bytes, at, end, column, columns) {
  const byte = bytes[at];
  let width = 1;
  let length = 1;
  if (byte < 0x80) {
    cellCode = byte;
    if (byte >= 0x20 && byte < 0x7f) cellKind = PLAIN;
    else if (byte === 9) {
      cellKind = TAB;
      width = Math.max(1, Math.min(TAB_COLUMNS - (column % TAB_COLUMNS), columns - column));
    } else {
      cellKind = CODE;
      width = CODE_FORM_COLUMNS;
    }
  } else {
    length = characterLength(bytes, at, end);
    const code = characterCode(bytes, at, length);
    cellCode = code;
    if (shownByCode(code)) {
      cellKind = CODE;
      width = CODE_FORM_COLUMNS;
    } else {
      width = cellColumns(code);
      cellKind = width === 2 ? WIDE : PLAIN;
      if (width === 0 && at === 0) {
        cellKind = LONE_MARK;
        width = 1;
      }
    }
  }
  // The combining marks after it belong to its cell.
  let next = at + length;
  while (next < end && bytes[next] >= 0xcc) {
    const markLength = characterLength(bytes, next, end);
    const code = characterCode(bytes, next, markLength);
    if (cellColumns(code) !== 0 || shownByCode(code)) break;
    next += markLength;
  }
  cellBytes = next - at;
  return width;
}

/**
 * @param {Uint8Array} bytes
 * @param {number} from
 * @param {number} columns
 * @returns {number}
 */
export function rowEnd(bytes, from, columns) {
  const length = bytes.length;
  let column = 0;
  for (let at = from; at < length;) {
    const byte = bytes[at];
    if (byte >= 0x20 && byte < 0x7f && (at + 1 >= length || bytes[at + 1] < 0x80)) {
      if (column >= columns) return at;
      column += 1;
      at += 1;
      continue;
    }
    const width = cellAt(bytes, at, length, column, columns);
    if (at > from && width > 0 && column + width > columns) return at;
    column += width;
    at += cellBytes;
  }
  return length;
}

/**
 * @param {Uint8Array} bytes
 * @param {number} from
 * @param {number} end
 * @param {number} columns
 * @param {number} column
 * @returns {number}
 */
export function offsetAtColumn(bytes, from, end, columns, column) {
  let left = 0;
  for (let at = from; at < end;) {
    const width = cellAt(bytes, at, end, left, columns);
    if (column < left + width / 2) return at;
    left += width;
    at += cellBytes;
  }
  return end;
}

// Whether [from, end) is printable ASCII only: drawn as it is.
function plainAscii(bytes, from, end) {
  for (let at = from; at < end; at += 1) {
    const byte = bytes[at];
    if (byte < 0x20 || byte >= 0x7f) return false;
  }
  return true;
}

/**
 * @param {Uint8Array} bytes
 * @param {number} from
 * @param {number} end
 * @param {number} column
 * @param {number} columns
 * @returns {{ runs: [string, string][], column: number }}
 */
export function rowCells(bytes, from, end, column, columns) {
  if (plainAscii(bytes, from, end)) {
    return { runs: [[decode(bytes.subarray(from, end)), '']], column: column + end - from };
  }
  /** @type {[string, string][]} */
  const runs = [];
  let plain = '';          // plain text before `pending`
  let pending = from;      // the start of plain cells not decoded yet
  let at = from;
  const flush = () => {
    if (pending < at) plain += decode(bytes.subarray(pending, at));
    if (plain !== '') runs.push([plain, '']);
    plain = '';
  };
  while (at < end) {
    const width = cellAt(bytes, at, end, column, columns);
    const kind = cellKind;
    const next = at + cellBytes;
    // ASCII, and a mark alone (a piece cut between a character and its
    // marks), are text.
    if (kind === PLAIN && ((cellBytes === 1 && bytes[at] < 0x80) || width === 0)) {
      at = next;
      column += width;
      continue;
    }
    if (pending < at) plain += decode(bytes.subarray(pending, at));
    pending = at;
    if (kind === TAB) {
      plain += ' '.repeat(width);
      pending = next;
    } else {
      flush();
      if (kind === CODE) {
        const marks = decode(bytes.subarray(at + (cellCode < 0x80 ? 1 : characterLength(bytes, at, end)), next));
        runs.push([codeForm(cellCode) + marks, 'code']);
      } else {
        const text = decode(bytes.subarray(at, next));
        runs.push([kind === LONE_MARK ? '\u00a0' + text : text, kind === WIDE ? 'wide' : 'cell']);
      }
      pending = next;
    }
    at = next;
    column += width;
  }
  flush();
  return { runs, column };
}

/**
 * @param {Uint8Array} bytes
 * @param {number} from
 * @param {number} end
 * @param {number} column
 * @param {number} columns
 * @returns {{ text: string, column: number }}
 */
export function rowText(bytes, from, end, column, columns) {
  const { runs, column: after } = rowCells(bytes, from, end, column, columns);
  if (runs.length === 1) return { text: runs[0][0], column: after };
  let text = '';
  for (const run of runs) text += run[0];
  return { text, column: after };
}
