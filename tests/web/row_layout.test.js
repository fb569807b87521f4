// @ts-check
// Rows as a terminal wraps a line: where each row ends, which byte a
// column of a row is, and the row's text as drawn: tabs as blanks, wide
// characters in two columns, combining marks on the cell before them, and
// the characters that would hide or reorder text shown by their code.
import test from 'node:test';
import assert from 'node:assert/strict';
import { rowEnd, offsetAtColumn, rowCells, rowText } from '../../web/console/row_layout.js';

const encoder = new TextEncoder();

// The rows of a line (text, or its bytes) as shown. Each row is drawn
// whole and, as the view draws a row cut by marks and the selection, in
// pieces of one character, each from the column the one before ended at:
// both must show the same text in the same columns, and every row but the
// last must fill the width, or leave what is left to a cell too wide for
// it that starts the next.
function rows(line, columns) {
  const bytes = typeof line === 'string' ? encoder.encode(line) : Uint8Array.from(line);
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
    const where = `row ${found.length} of ${JSON.stringify(line)} at ${columns}`;
    assert.equal(shown, whole.text, `${where} drawn in pieces`);
    assert.equal(column, whole.column, `${where}: the column after the pieces`);
    if (end < bytes.length) {
      const next = rowText(bytes, end, rowEnd(bytes, end, 1), whole.column, columns).column - whole.column;
      const fits = whole.column === columns || whole.column + next > columns;
      assert.ok(fits, `${where} fills the width: ${whole.column} of ${columns}`);
    }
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
    ['ä€ab', 2, ['ä€', 'ab']],                    // so do those of three bytes
    ['😀😀😀', 1, ['😀', '😀', '😀']],              // a row holds at least one cell
    ['ä€😀', 4, ['ä€😀']],
    ['Köln', 4, ['Köln']],
    ['a\tb', 10, ['a       b']],                 // a tab to the next multiple of 8
    ['abcdefg\tb', 9, ['abcdefg b']],            // a tab never past the row's end
    ['abcdefghi\tb', 9, ['abcdefghi', '        b']],
    ['abcdefghi\tb', 10, ['abcdefghi ', 'b']],          // a tab at the last column fills it
    ['ä\tb', 10, ['ä       b']],                 // a tab after characters beyond ASCII
    ['€😀\tb', 10, ['€😀     b']],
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

test('wide characters take two columns, marks none, and never start a row', () => {
  const cases = [
    // line (text or bytes), columns, rows as shown
    ['日本語', 6, ['日本語']],
    ['日本語', 5, ['日本', '語']],                // a wide character at the last column starts the next row
    ['a日本', 4, ['a日', '本']],
    ['ｶﾀｶﾅＡ', 4, ['ｶﾀｶﾅ', 'Ａ']],                // halfwidth forms one column, fullwidth two
    ['가😀🇩🇪', 4, ['가😀', '🇩🇪']],               // Hangul, emoji, a flag of two regional indicators
    ['☺x', 2, ['☺x']],                            // a symbol that is no emoji by default: one
    ['e\u0301e\u0301e\u0301', 2, ['e\u0301e\u0301', 'e\u0301']],   // é decomposed: one column each
    ['ab\u0301\u0308c', 2, ['ab\u0301\u0308', 'c']],  // marks after a full row stay on it
    ['日\u0301本', 3, ['日\u0301', '本']],          // a mark on a wide character
    ['\u0301a', 3, ['\u00a0\u0301a']],             // a mark with nothing before it: on a blank
    ['\u20dd\u20ddx', 1, ['\u00a0\u20dd\u20dd', 'x']],   // an enclosing mark (Me) as well
    // Broken UTF-8 at the wrap: each broken sequence one column.
    [[0x61, 0x62, 0xe2, 0x82, 0x63], 2, ['ab', '\ufffdc']],
    [[0x61, 0xf0, 0x9f, 0x98], 1, ['a', '\ufffd']],
    [[0xe6, 0x97, 0xa5, 0xe6, 0x97], 2, ['日', '\ufffd']],
    [[0x61, 0xcc], 1, ['a', '\ufffd']],            // a mark's lead alone is no mark
  ];
  for (const [line, columns, expected] of cases) {
    assert.deepEqual(rows(line, columns), expected, `${JSON.stringify(line)} at ${columns}`);
  }
});

test('controls and the characters that hide or reorder text are shown by their code', () => {
  const cases = [
    // line, columns, rows as shown
    ['a\u202eXYZ', 20, ['a<U+202E>XYZ']],          // XYZ stays XYZ
    ['ab\u202e', 8, ['ab', '<U+202E>']],            // the form is one cell: whole on a row
    ['\u202e', 4, ['<U+202E>']],                    // even past a narrow row's end
    ['\u0000\u001b\r\u000b\u000c\u007f', 8, ['<U+0000>', '<U+001B>', '<U+000D>', '<U+000B>', '<U+000C>', '<U+007F>']],
    ['\u0085\u009b\u00ad', 24, ['<U+0085><U+009B><U+00AD>']],   // C1 controls, the soft hyphen
    ['x\u200b\u200c\u200d\u200e\u200fy', 80, ['x<U+200B><U+200C><U+200D><U+200E><U+200F>y']],
    ['\u2028\u2029\u202a\u202b\u202c\u202d', 80, ['<U+2028><U+2029><U+202A><U+202B><U+202C><U+202D>']],
    ['\u2060\u2061\u2062\u2063\u2064', 80, ['<U+2060><U+2061><U+2062><U+2063><U+2064>']],
    ['\u2066\u2067\u2068\u2069\ufeff\u061c', 80, ['<U+2066><U+2067><U+2068><U+2069><U+FEFF><U+061C>']],
    ['\u2065\u2070\u00a0\u00ae', 80, ['\u2065\u2070\u00a0\u00ae']],   // their neighbours are drawn
    ['\u202e\u0301', 8, ['<U+202E>\u0301']],        // a mark after one stays in its cell
  ];
  for (const [line, columns, expected] of cases) {
    assert.deepEqual(rows(line, columns), expected, `${JSON.stringify(line)} at ${columns}`);
  }
});

test('a row as drawn: ASCII as text, every other cell and each code in a run of its own', () => {
  const bytes = encoder.encode('a\u202eb日本\tc\u0301äö\u05d0x');
  const { runs, column } = rowCells(bytes, 0, bytes.length, 0, 80);
  assert.deepEqual(runs, [
    ['a', ''], ['<U+202E>', 'code'], ['b', ''], ['日', 'wide'], ['本', 'wide'], ['  ', ''], ['c\u0301', 'cell'],
    ['ä', 'cell'], ['ö', 'cell'], ['\u05d0', 'cell'], ['x', ''],
  ]);
  // a 1, the code 8, b 1, two wide 4: 14, the tab to 16, c 17, ä ö א x 21.
  assert.equal(column, 21);
  // A broken sequence's U+FFFD is a cell as well.
  const broken = Uint8Array.from([0x61, 0x80, 0xe2, 0x82, 0x62]);
  assert.deepEqual(rowCells(broken, 0, broken.length, 0, 80).runs,
    [['a', ''], ['\ufffd', 'cell'], ['\ufffd', 'cell'], ['b', '']]);
  // Plain ASCII is one run, the text as it is.
  const plain = encoder.encode('f_Toggle=,1000,');
  assert.deepEqual(rowCells(plain, 0, plain.length, 3, 80), { runs: [['f_Toggle=,1000,', '']], column: 18 });
});

test('a cell is one target for the pointer, however wide it is', () => {
  // 日 0-2 (columns 0-1), a 3, the code 4-6 (columns 3-10), e with its mark 7-9 (11), x 10 (12).
  const bytes = encoder.encode('日a\u202ee\u0301x');
  const cases = [
    // column, offset
    [0.9, 0], [1.1, 3], [2.4, 3], [2.6, 4], [6.9, 4], [7.1, 7], [11.4, 7], [11.6, 10], [12.6, 11],
  ];
  for (const [column, offset] of cases) {
    assert.equal(offsetAtColumn(bytes, 0, bytes.length, 80, column), offset, `column ${column}`);
  }
  // Each offset found starts a cell: never between a character and its mark.
  for (let column = 0; column < 14; column += 0.25) {
    assert.notEqual(offsetAtColumn(bytes, 0, bytes.length, 80, column), 8, `column ${column}`);
  }
});

test('a piece cut between a character and its mark: the mark is text of no column', () => {
  const bytes = encoder.encode('e\u0301x');
  assert.deepEqual(rowCells(bytes, 0, 1, 0, 80), { runs: [['e', '']], column: 1 });
  assert.deepEqual(rowCells(bytes, 1, 3, 1, 80), { runs: [['\u0301', '']], column: 1 });
  assert.deepEqual(rowCells(bytes, 3, 4, 1, 80), { runs: [['x', '']], column: 2 });
});
