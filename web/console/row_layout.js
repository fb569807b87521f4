// Rows: how a line of the screen is cut into rows of a given width, as a
// terminal wraps it, and where a column of a row falls in the line's bytes.
//
// A line is given as its bytes (UTF-8, without its line end). Every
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
export const TAB_COLUMNS = 8;
const rowDecoder = new TextDecoder('utf-8');

function isContinuationByte(byte) {
  return (byte & 0xc0) === 0x80;
}

// The columns a character starting with `byte` takes at `column`.
function characterColumns(byte, column, columns) {
  if (byte !== 9) return 1;
  return Math.max(1, Math.min(TAB_COLUMNS - (column % TAB_COLUMNS), columns - column));
}

export function rowEnd(bytes, from, columns) {
  let column = 0;
  for (let at = from; at < bytes.length; at += 1) {
    const byte = bytes[at];
    if (isContinuationByte(byte)) continue;
    if (column >= columns) return at;
    column += characterColumns(byte, column, columns);
  }
  return bytes.length;
}

export function offsetAtColumn(bytes, from, end, columns, column) {
  let left = 0;
  for (let at = from; at < end; at += 1) {
    const byte = bytes[at];
    if (isContinuationByte(byte)) continue;
    const width = characterColumns(byte, left, columns);
    if (column < left + width / 2) return at;
    left += width;
  }
  return end;
}

export function rowText(bytes, from, end, column, columns) {
  const text = rowDecoder.decode(bytes.subarray(from, end));
  let at = column;
  if (text.indexOf('\t') === -1) {
    for (let index = from; index < end; index += 1) if (!isContinuationByte(bytes[index])) at += 1;
    return { text, column: at };
  }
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
