// The find over the screen store: matches across chunks, in either case,
// kept up to date as output comes and goes.
import test from 'node:test';
import assert from 'node:assert';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createSearch } from '../../web/console/search.js';

const encoder = new TextEncoder();

// The lines appended a few bytes at a time into chunks of 16 bytes: many
// matches straddle two chunks, and those with a character beyond ASCII
// are searched byte by byte.
function storeWith(lines) {
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 16 });
  const bytes = encoder.encode(lines.join(''));
  for (let at = 0; at < bytes.length; at += 5) store.append(bytes.subarray(at, at + 5), false);
  return store;
}

function starts(search) {
  const found = [];
  for (let i = 0; i < search.count(); i += 1) found.push(search.matchStart(i));
  return found;
}

function lineStarts(search) {
  const found = [];
  for (let i = 0; i < search.lineCount(); i += 1) found.push(search.lineStart(i));
  return found;
}

test('matches, their lines, and the case rule', () => {
  const store = storeWith(['f_Toggle=,1000, Presc.=,1\n', 'f_Toggle=,100, Presc.=,2\n',
    'F_TOGGLE= 1000, Presc=,4\n', 'aaaa\n', 'Grüße 1000, AA\n']);
  const cases = [
    // text, match starts, line starts
    ['1000,', [10, 61, 89], [0, 51, 81]],
    ['f_toggle', [0, 26, 51], [0, 26, 51]],
    ['F_TOGGLE', [51], [51]],
    ['Presc=', [67], [51]],
    ['aa', [76, 78, 95], [76, 81]],    // not overlapping
    ['', [], []],
    ['nowhere', [], []],
    ['1\n', [24], [0]],
    ['grüße', [81], [81]],             // in a chunk with bytes beyond ASCII
    ['ü', [83], [81]],
    ['1000, a', [89], [81]],
    ['F_TOGGLE=,', [], []],           // capitals only as typed
  ];
  const search = createSearch(store);
  for (const [text, matches, lines] of cases) {
    search.setText(text);
    assert.deepStrictEqual(starts(search), matches, text);
    assert.deepStrictEqual(lineStarts(search), lines, text);
  }
});

test('output that comes later is searched, dropped lines are let go', () => {
  const store = createScreenStore({ keepBytes: 64, chunkBytes: 16 });
  const search = createSearch(store);
  search.setText('x1');
  store.append(encoder.encode('ax'), false);
  search.update();
  assert.strictEqual(search.count(), 0);
  store.append(encoder.encode('1 x1\n'), false);   // one match split between two appends
  search.update();
  assert.deepStrictEqual(starts(search), [1, 4]);
  for (let i = 0; i < 20; i += 1) store.append(encoder.encode('line x1\n'), false);
  search.update();
  assert.ok(store.keptStart() > 0);
  assert.ok(starts(search).every((start) => start >= store.keptStart()));
  assert.strictEqual(search.count(), (store.totalBytes() - store.keptStart()) / 8);
  assert.strictEqual(search.firstFrom(0), 0);
  assert.strictEqual(search.matchStart(search.firstFrom(store.totalBytes() - 3)),
    store.totalBytes() - 3);
  assert.strictEqual(search.firstFrom(store.totalBytes()), search.count());
  assert.strictEqual(search.lineStart(search.lineFrom(store.keptStart())), store.keptStart() + 8);
});

test('at most maxMatches are held', () => {
  const store = storeWith(['ab ab ab ab\n']);
  const search = createSearch(store, { maxMatches: 3 });
  search.setText('ab');
  assert.deepStrictEqual(starts(search), [0, 3, 6]);
  assert.strictEqual(search.complete(), false);
  search.setText('ab ab ab');
  assert.strictEqual(search.complete(), true);
});

test('a cleared store is searched afresh', () => {
  // The old screen held more matches, at other places, and chunks of the
  // same length at the same positions as the new one.
  const store = storeWith(['f_Toggle=,1000,\n', 'x 1000, 1000, 1000,\n', '1000,\n']);
  const search = createSearch(store);
  search.setText('1000,');
  search.prepare();
  assert.strictEqual(search.count(), 5);
  store.clear();
  const fresh = ['f_Toggle=,2000,\n', 'x 2000, 2000, 1000,\n', '2000,\n'];
  const bytes = encoder.encode(fresh.join(''));
  for (let at = 0; at < bytes.length; at += 5) store.append(bytes.subarray(at, at + 5), false);
  search.update();
  assert.deepStrictEqual(starts(search), [30]);
  assert.deepStrictEqual(lineStarts(search), [16]);
  search.setText('2000,');   // through the chunks' text kept for searches
  assert.deepStrictEqual(starts(search), [10, 18, 24, 36]);
  assert.deepStrictEqual(lineStarts(search), [0, 16, 36]);
});
