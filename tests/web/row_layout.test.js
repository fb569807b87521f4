// Rows as a terminal wraps a line: where each row ends, which byte a
// column of a row is, and the row's text with its tabs as blanks.
import test from 'node:test';
import assert from 'node:assert/strict';
import { rowEnd, offsetAtColumn, rowText } from '../../web/console/row_layout.js';

const encoder = new TextEncoder();

// The rows of a line as shown. Each row is drawn whole and, as the view
// draws a row cut by marks and the selection, in pieces of one character,
// each from the column the one before ended at: both must show the same
// text, one column for each character shown, and every row but the last
// must fill the width.
function rows(text, columns) {
  const bytes = encoder.encode(text);
  const found = [];
  for (let from = 0; from < bytes.length || found.length === 0;) {
    const end = rowEnd(bytes, from, columns);
    const whole = rowText(bytes, from, end, 0, columns);
    let shown = '';
    let column = 0;
    for (let at = from; at < end;) {
      let next = at + 1;
      while (next < end && (bytes[next] & 0xc0) === 0x80) next += 1;
      const piece = rowText(bytes, at, next, column, columns);
      shown += piece.text;
      column = piece.column;
      at = next;
    }
    const where = `row ${found.length} of ${JSON.stringify(text)} at ${columns}`;
    assert.equal(shown, whole.text, `${where} drawn in pieces`);
    assert.equal(column, whole.column, `${where}: the column after the pieces`);
    assert.equal(whole.column, [...whole.text].length, `${where}: the column after it`);
    if (end < bytes.length) assert.equal(whole.column, columns, `${where} fills the width`);
    found.push(whole.text);
    if (end === from) break;
    from = end;
  }
  return found;
}

test('a line is cut into rows of the width, characters and tabs whole', () => {
  const cases = [
    // line, columns, rows as shown
    ['', 10, ['']],
    ['abcdefghij', 10, ['abcdefghij']],            // exactly full: no empty row after it
    ['abcdefghijk', 10, ['abcdefghij', 'k']],
    ['Grüße aus Köln', 5, ['Grüße', ' aus ', 'Köln']],  // two-byte characters take one column
    ['ä€😀ab', 2, ['ä€', '😀a', 'b']],              // so do those of three and four bytes
    ['😀😀😀', 1, ['😀', '😀', '😀']],
    ['ä€😀', 3, ['ä€😀']],
    ['Köln', 4, ['Köln']],
    ['a\tb', 10, ['a       b']],                 // a tab to the next multiple of 8
    ['abcdefg\tb', 9, ['abcdefg b']],            // a tab never past the row's end
    ['abcdefghi\tb', 9, ['abcdefghi', '        b']],
    ['abcdefghi\tb', 10, ['abcdefghi ', 'b']],          // a tab at the last column fills it
    ['ä\tb', 10, ['ä       b']],                 // a tab after characters beyond ASCII
    ['€😀\tb', 10, ['€😀      b']],
    ['Grüße\t😀', 7, ['Grüße  ', '😀']],
  ];
  for (const [line, columns, expected] of cases) {
    assert.deepEqual(rows(line, columns), expected, `${JSON.stringify(line)} at ${columns}`);
  }
});

test('a column of a row is the byte nearest it', () => {
  const bytes = encoder.encode('ab\tcäd');   // a at 0, b at 1, tab 2 (columns 2-7), c 3, ä 4-5, d 6
  const end = rowEnd(bytes, 0, 80);
  const cases = [
    // column (a fraction: the pointer's place), offset
    [0, 0], [0.4, 0], [0.6, 1], [1.9, 2], [4.9, 2], [5.1, 3],   // the tab's middle is column 5
    [8.2, 3], [8.6, 4], [9.5, 6], [10.6, 7], [40, 7],
  ];
  for (const [column, offset] of cases) {
    assert.equal(offsetAtColumn(bytes, 0, end, 80, column), offset, `column ${column}`);
  }
  // In the second row of a wrapped line, columns count from its start.
  const wrapped = encoder.encode('abcdef');
  assert.equal(offsetAtColumn(wrapped, 4, 6, 4, 1.2), 5);
  assert.equal(offsetAtColumn(wrapped, 0, 4, 4, 9), 4);   // right of a full row: its end
});
