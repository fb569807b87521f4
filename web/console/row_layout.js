// @ts-check
// Rows: how a line of the screen is cut into rows of a given width, as a
// terminal wraps it, and where a column of a row falls in the line's bytes.
//
// A line is given as its bytes (UTF-8, without its line end), cut into
// characters by utf8.js's rule (a broken sequence is one U+FFFD). Every
// character takes one column, a tab up to the next multiple of TAB_COLUMNS
// (never past the row's end); a row holds `columns` columns and the next
// character starts a new row. Offsets are byte offsets in the line, and a
// row always starts at a character's first byte.
//
//   rowEnd(bytes, from, columns)      the end of the row that starts at
//                                     `from`: the next row's start, or
//                                     bytes.length
//   offsetAtColumn(bytes, from, end, columns, column)
//                                     the offset in the row [from, end)
//                                     nearest to the column (a fraction:
//                                     the pointer's place), the row's end
//                                     right of its last character
//   rowText(bytes, from, end, column, columns)
//                                     a piece of a row as shown, its tabs
//                                     as blanks, starting at `column`:
//                                     { text, column after it }
import { characterCount, characterLength, decode } from './utf8.js';

export const TAB_COLUMNS = 8;

// The columns a character starting with `byte` takes at `column`.
function characterColumns(byte, column, columns) {
  if (byte !== 9) return 1;
  return Math.max(1, Math.min(TAB_COLUMNS - (column % TAB_COLUMNS), columns - column));
}

/**
 * @param {Uint8Array} bytes
 * @param {number} from
 * @param {number} columns
 * @returns {number}
 */
export function rowEnd(bytes, from, columns) {
  let column = 0;
  for (let at = from; at < bytes.length;) {
    const byte = bytes[at];
    if (column >= columns) return at;
    column += characterColumns(byte, column, columns);
    at += byte < 0x80 ? 1 : characterLength(bytes, at, bytes.length);
  }
  return bytes.length;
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
    const byte = bytes[at];
    const width = characterColumns(byte, left, columns);
    if (column < left + width / 2) return at;
    left += width;
    at += byte < 0x80 ? 1 : characterLength(bytes, at, end);
  }
  return end;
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
  const text = decode(bytes.subarray(from, end));
  let at = column;
  if (text.indexOf('\t') === -1) return { text, column: at + characterCount(bytes, from, end) };
  let shown = '';
  for (const character of text) {
    if (character === '\t') {
      const width = characterColumns(9, at, columns);
      shown += ' '.repeat(width);
      at += width;
    } else {
      shown += character;
      at += 1;
    }
  }
  return { text: shown, column: at };
}
