// @ts-check
// The map between the bytes in sight and their pixels, over the rows a
// real viewport gives: a wrapped line, a line of characters of two bytes,
// the last line, the places above and below the rows and past a row's
// end, and the way there and back, byte to pixel to byte.
import test from 'node:test';
import assert from 'node:assert/strict';
import { placeOf, positionAt } from '../../web/console/hit_map.js';
import { rowOf } from '../../web/console/match_sight.js';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createViewport } from '../../web/console/viewport.js';

// Rows of 4 columns, 10 px a column, 20 px a row, 5 px of padding.
const geometry = { charWidth: 10, lineHeight: 20, paddingLeft: 5, columns: 4, rows: 10 };

// "abcdefghij" wraps into abcd | efgh | ij (bytes 0-9, its line end 10);
// "Köln" is K 11, ö 12-13, l 14, n 15 (its line end 16); "x" 17, the end 18.
function shownRows(rows, movedRows = 0, typed = null) {
  const store = createScreenStore({ keepBytes: 1 << 16, chunkBytes: 1024 });
  store.append(new TextEncoder().encode('abcdefghij\nKöln\nx'), false);
  const viewport = createViewport({ store, editing: () => typed });
  viewport.setGeometry(geometry.columns, rows);
  viewport.toStart();
  viewport.moveRows(movedRows);
  return viewport.sight().rows;
}

test('a place of the rows is the byte nearest it, the edges and row ends included', () => {
  const shown = shownRows(10);
  assert.equal(shown.length, 5);
  const column = (n) => geometry.paddingLeft + n * geometry.charWidth;
  const row = (n) => n * geometry.lineHeight + 3;
  /** @type {[number, number, number, string][]} */
  const cases = [
    // x, y, byte, what
    [column(0), row(0), 0, 'the first byte'],
    [column(1.6), row(0), 2, 'the nearest boundary'],
    [0, row(1), 4, 'left of the padding: the row\'s start'],
    [column(9), row(0), 4, 'past a wrapped row: its end, the next row\'s start'],
    [column(9), row(2), 10, 'past a line\'s last row: its line end'],
    [column(1.6), row(3), 14, 'a character of two bytes takes one column'],
    [column(0.6), row(3), 12, 'the start of the character of two bytes'],
    [column(9), row(4), 18, 'past the last row: the end'],
    [column(0), -1, 0, 'above the rows: the first row\'s start'],
    [column(0), -500, 0, 'far above'],
    [column(0), 5 * geometry.lineHeight, 18, 'just below the last row: its end'],
    [column(0), 5000, 18, 'far below'],
  ];
  for (const [x, y, byte, what] of cases) {
    assert.equal(positionAt(shown, geometry, x, y), byte, `${what} (${x}, ${y})`);
  }
  // Scrolled into a wrapped line: above the rows is the first row's start,
  // which is no line's start.
  const inside = shownRows(2, 1);
  assert.equal(positionAt(inside, geometry, column(0), -1), 4);
  assert.equal(positionAt(inside, geometry, column(9), 5000), 16, 'below: the end of the last row in sight');
  // The line being typed is drawn after the last line, but is no byte of
  // the screen: a place on it is the screen's end.
  const typing = shownRows(10, 0, '12');
  assert.equal(positionAt(typing, geometry, column(2), row(4)), 18, 'on the typed text');
  assert.equal(positionAt(typing, geometry, column(0.4), row(4)), 17, 'before it');
});

test('a byte is drawn in its row, a row\'s end at the next row of a wrapped line, none out of sight', () => {
  const shown = shownRows(10);
  const left = 100;
  const top = 50;
  const bottom = top + 5 * geometry.lineHeight;
  const at = (column, row) => ({ x: left + geometry.paddingLeft + column * geometry.charWidth,
    top: top + row * geometry.lineHeight, bottom: top + (row + 1) * geometry.lineHeight });
  /** @type {[number, number, number, string][]} */
  const cases = [
    // byte, column, row, what
    [0, 0, 0, 'the first byte'],
    [3, 3, 0, 'the last column of a row'],
    [4, 0, 1, 'where a wrapped row ends: the start of the next'],
    [8, 0, 2, 'again, for the last row of the line'],
    [10, 2, 2, 'a line end, after its last character'],
    [11, 0, 3, 'the start of the next line'],
    [14, 2, 3, 'after a character of two bytes'],
    [16, 4, 3, 'the line end of a full row, in that row'],
    [18, 1, 4, 'the end of the last line'],
  ];
  for (const [byte, column, row, what] of cases) {
    assert.deepEqual(placeOf(shown, geometry, byte, left, top, bottom), at(column, row), `byte ${byte}: ${what}`);
  }
  assert.equal(placeOf(shown, geometry, 19, left, top, bottom), null, 'past the end');
  assert.equal(placeOf(shown, geometry, 10, left, top, top + 2 * geometry.lineHeight), null,
    'a row below the view\'s lower edge');
  assert.equal(placeOf(shownRows(2, 1), geometry, 2, left, top, bottom), null, 'a row scrolled out above');
});

test('each byte at a character\'s start goes to a pixel and back to itself', () => {
  const shown = shownRows(10);
  const left = 30;
  const top = 7;
  for (const byte of [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18]) {
    const place = placeOf(shown, geometry, byte, left, top, 1000);
    assert.notEqual(place, null, `byte ${byte} in sight`);
    const back = positionAt(shown, geometry, place.x - left + 1, place.top - top + geometry.lineHeight / 2);
    assert.equal(back, byte, `byte ${byte} at (${place.x}, ${place.top})`);
  }
});

test('an empty line\'s row holds its place, a mark of lines left out none, for the find and the handles alike', () => {
  // "a" 0 (its line end 1), the empty line 2, "b" 3; shown without "a",
  // a mark row standing for it above the empty line.
  const store = createScreenStore({ keepBytes: 1 << 16, chunkBytes: 1024 });
  store.append(new TextEncoder().encode('a\n\nb'), false);
  const viewport = createViewport({ store, editing: () => null });
  viewport.setGeometry(geometry.columns, 10);
  viewport.setSource(Object.freeze({
    every: false,
    endsAtEnd: () => true,
    lineCount: () => 2,
    lineAt: (index) => store.lineRange(index + 1),
    indexOf: (position) => Math.max(0, store.lineAt(position) - 1),
    omitted: (index) => ({ before: index === 0 ? 1 : 0, after: 0 }),
  }));
  viewport.toStart();
  viewport.settle();
  const shown = viewport.sight().rows;
  assert.deepEqual(shown.map((row) => row.omitted), [1, 0, 0], 'the mark, the empty line, "b"');
  /** @type {[number, number, string][]} */
  const cases = [
    // byte, its row, what
    [2, 1, 'the empty line, not the mark above it'],
    [3, 2, 'the start of "b"'],
    [4, 2, 'the end of "b"'],
    [0, -1, '"a", left out'],
  ];
  for (const [byte, row, what] of cases) {
    assert.equal(rowOf(viewport, byte), row, `the find's row of byte ${byte}: ${what}`);
    const place = placeOf(shown, geometry, byte, 0, 0, 1000);
    assert.equal(place === null ? -1 : place.top / geometry.lineHeight, row, `the handle's row of byte ${byte}: ${what}`);
  }
});
