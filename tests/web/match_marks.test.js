// @ts-check
// The marks of a find in each row as drawn: a match wrapped over rows is
// marked in every row it reaches, the current one too, counted or not.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createSearch } from '../../web/console/search.js';
import { marksIn } from '../../web/console/match_marks.js';
import { rowEnd } from '../../web/console/row_layout.js';

const encoder = new TextEncoder();

// The rows of the line that starts at `lineStart`: [from, to) in bytes.
function rowsOf(store, lineStart, columns) {
  const [start, end] = store.lineRangeAt(lineStart);
  const bytes = store.bytes(start, end);
  const rows = [];
  for (let from = 0; from < bytes.length;) {
    const to = rowEnd(bytes, from, columns);
    rows.push([start + from, start + to]);
    from = to;
  }
  return rows;
}

test('a match wrapped over rows is marked in each of them', { timeout: 10000 }, () => {
  const store = createScreenStore({ keepBytes: 4096, chunkBytes: 32 });
  const text = 'ab Cntr_preset ab\nCntr_preset\n...Cntr_preset Cntr_preset\n';
  store.append(encoder.encode(text), false);
  const search = createSearch(store, { clock: () => 0 });
  search.setText('cntr_preset');
  const matches = [];
  for (let at = text.indexOf('Cntr_preset'); at !== -1; at = text.indexOf('Cntr_preset', at + 1)) {
    matches.push([at, at + 'Cntr_preset'.length]);
  }
  assert.equal(search.count(), matches.length);
  for (const current of [null, { start: matches[0][0], end: matches[0][1] }, { start: matches[3][0], end: matches[3][1] }]) {
    for (const line of [0, 1, 2]) {
      for (const [from, to] of rowsOf(store, store.lineStart(line), 5)) {
        const wanted = matches.filter(([start, end]) => end > from && start < to)
          .map(([start, end]) => [start, end, current !== null && start === current.start ? 'match current' : 'match']);
        assert.deepEqual(marksIn(search, current, from, to), wanted,
          `row [${from}, ${to}) with ${current ? current.start : 'no'} current`);
      }
    }
  }
  assert.deepEqual(marksIn(null, null, 0, 10), []);
});

test('the current match not counted yet is marked in each of its rows', { timeout: 10000 }, () => {
  const store = createScreenStore({ keepBytes: 4096, chunkBytes: 16 });
  for (const line of ['................', '................', '..long match..']) store.append(encoder.encode(line + '\n'), false);
  const search = createSearch(store, { clock: () => 0, budgets: { updateMs: 0, firstCountMs: 0, frameMs: 0 } });
  search.setText('long match');
  assert.equal(search.count(), 0);
  const current = search.nextFrom(0);
  const rows = rowsOf(store, current.start, 4);
  const marked = rows.filter(([from, to]) => marksIn(search, current, from, to).length > 0);
  assert.deepEqual(marked, rows.filter(([from, to]) => current.end > from && current.start < to));
  assert.equal(marked.length, 3);
  for (const [from, to] of marked) {
    assert.deepEqual(marksIn(search, current, from, to), [[current.start, current.end, 'match current']]);
  }
});
