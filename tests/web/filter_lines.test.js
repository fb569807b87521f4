// @ts-check
// The find's filter as a line source: the lines with a match, and below
// them the dialogue since the program last read, only while it waits, of
// a long reply its last DIALOGUE_LINES lines.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createSearch } from '../../web/console/search.js';
import { DIALOGUE_LINES, matchingLines, omittedNote } from '../../web/console/filter_lines.js';
import { createViewport } from '../../web/console/viewport.js';
import { selectedText } from '../../web/console/selection.js';
import { countToEnd } from './model_tools.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// A screen of `text`, searched for `hit`, counted to its end.
function screen(text) {
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 64 });
  store.append(encoder.encode(text), false);
  const search = createSearch(store);
  search.setText('hit');
  countToEnd(search);
  return { store, search };
}

// The lines of a source, as text.
function lines(store, source) {
  return Array.from({ length: source.lineCount() }, (_, index) => {
    const [start, end] = source.lineAt(index);
    return decoder.decode(store.bytes(start, end));
  });
}

test('the dialogue is below the matches only while the program waits', { timeout: 10000 }, () => {
  // The program read after "Takt?" and asks again; a match in what it said
  // since is shown once, in the dialogue.
  const asked = 'hit 1\nother\nhit 2\nTakt? 16\n';
  const text = asked + 'reply\nhit 3 said\nTakt? ';
  const { store, search } = screen(text);
  const matches = ['hit 1', 'hit 2', 'hit 3 said'];
  const dialogue = ['hit 1', 'hit 2', 'reply', 'hit 3 said', 'Takt? '];
  /** @type {[string, string[], boolean][]} */
  const cases = [
    // the program's state, what the filter shows, whether its last line is the screen's
    ['waiting', dialogue, true],
    ['running', matches, false],
    ['held', matches, false],
    ['ended', matches, false],
    ['failed', matches, false],
  ];
  for (const [state, shown, endsAtEnd] of cases) {
    const source = matchingLines(store, search, { state: () => state, lastRead: () => asked.length });
    assert.deepEqual(lines(store, source), shown, `${state}`);
    assert.equal(source.endsAtEnd(), endsAtEnd, `${state}`);
    assert.equal(source.every, false);
    // Each line shown is found again by a byte of it.
    shown.forEach((_, index) => {
      assert.equal(source.indexOf(source.lineAt(index)[0]), index, `${state}, line ${index}`);
    });
  }
  assert.deepEqual(lines(store, matchingLines(store, search)), matches, 'without a program');
});

test('of a long reply, the last DIALOGUE_LINES lines are below the matches', { timeout: 10000 }, () => {
  const reply = Array.from({ length: 3 * DIALOGUE_LINES }, (_, n) => 'row ' + n);
  const { store, search } = screen('hit 1\nTakt? 1\n' + reply.join('\n') + '\nhit 2\nTakt? ');
  const source = matchingLines(store, search, { state: () => 'waiting', lastRead: () => 'hit 1\nTakt? 1\n'.length });
  const last = reply.slice(-(DIALOGUE_LINES - 2)).concat(['hit 2', 'Takt? ']);
  assert.deepEqual(lines(store, source), ['hit 1'].concat(last));
});

test('the filter marks where it leaves lines out, with their count, as rows of no text', { timeout: 10000 }, () => {
  // Lines: 0 a, 1 hit 1, 2 b, 3 c, 4 hit 2, 5 hit 3, 6 d, 7 e, then the
  // program asks (its last read after line 7).
  const asked = 'a\nhit 1\nb\nc\nhit 2\nhit 3\nd\ne\n';
  const { store, search } = screen(asked + 'Takt? ');
  /** @type {[string, number[][], string[]][]} */
  const cases = [
    // the program's state, omitted(index) for each line, the rows drawn
    ['running', [[1, 2], [0, 0], [0, 3]],
      ['… 1 Zeile ausgelassen …', 'hit 1', '… 2 Zeilen ausgelassen …', 'hit 2', 'hit 3', '… 3 Zeilen ausgelassen …']],
    ['waiting', [[1, 2], [0, 0], [0, 2], [0, 0]],
      ['… 1 Zeile ausgelassen …', 'hit 1', '… 2 Zeilen ausgelassen …', 'hit 2', 'hit 3', '… 2 Zeilen ausgelassen …',
        'Takt? ']],
  ];
  for (const [state, gaps, rows] of cases) {
    const source = matchingLines(store, search, { state: () => state, lastRead: () => asked.length });
    assert.deepEqual(Array.from({ length: source.lineCount() }, (_, index) => {
      const { before, after } = source.omitted(index);
      return [before, after];
    }), gaps, state);
    const viewport = createViewport({ store, editing: () => null });
    viewport.setGeometry(40, 20);
    viewport.setSource(source);
    viewport.toStart();
    viewport.settle();
    const drawn = viewport.sight().rows;
    assert.deepEqual(drawn.map((row) => (row.omitted > 0 ? omittedNote(row.omitted) :
      decoder.decode(row.bytes.subarray(row.from, row.to)))), rows, state);
    // Each mark row is one of no bytes: a selection over all of it copies
    // the lines shown, and no mark.
    for (const row of drawn.filter((shown) => shown.omitted > 0)) assert.equal(row.from, row.to);
    const copied = selectedText(store, 0, store.totalBytes(), source);
    assert.equal(copied.includes('ausgelassen'), false);
    // The view moves over every row, the marks included, both ways.
    viewport.setGeometry(40, 2);
    viewport.toStart();
    viewport.settle();
    const tops = [];
    for (let k = 0; k < rows.length; k += 1) { tops.push(viewport.topPosition()); viewport.moveRows(1); }
    viewport.toStart();
    viewport.settle();
    for (let k = 1; k < Math.min(rows.length, 3); k += 1) viewport.moveRows(1);
    for (let k = 1; k < Math.min(rows.length, 3); k += 1) viewport.moveRows(-1);
    assert.equal(viewport.topPosition(), tops[0], `${state}: back at the first row, the mark`);
    assert.equal(new Set(tops.slice(0, 3)).size, 3, `${state}: the first rows are three places: ${tops}`);
  }
  assert.equal(omittedNote(1234567), '… 1.234.567 Zeilen ausgelassen …');
});

test('while the program waits, the whole question is below the matches, the reply cut with a mark', { timeout: 10000 }, () => {
  // The prescaler's question: its menu of five lines after the answer
  // before it, and a long listing earlier.
  const listing = Array.from({ length: 40 }, (_, n) => 'hit ' + n).join('\n') + '\n';
  const asked = listing + 'Rechengeschwindigkeit: ';
  const menu = 'Rechengeschwindigkeit: 100\n\nPrescaler \n(1): 2^n = 1...256 \n(2): 2^n = 1...128 \n' +
    '(3): 1,4,8,16 \n(4):else (3,4,256...) ';
  const { store, search } = screen(listing + menu);
  const source = matchingLines(store, search, { state: () => 'waiting', lastRead: () => asked.length });
  const shown = lines(store, source);
  assert.deepEqual(shown.slice(-7), menu.split('\n'));
  assert.equal(shown.length, 40 + 7);
  const viewport = createViewport({ store, editing: () => '1' });
  viewport.setGeometry(40, 10);
  viewport.setSource(source);
  viewport.settle();
  const rows = viewport.sight().rows.slice(0, 10).map((row) => decoder.decode(row.bytes.subarray(row.from, row.to)));
  assert.deepEqual(rows.slice(-7), menu.split('\n').slice(0, -1).concat(['(4):else (3,4,256...) 1']));
});

test('the filter shows what is counted now, as the count goes on in slices', { timeout: 10000 }, () => {
  // A clock that moves on by more than any budget: each slice counts one
  // block (chunk) of the store.
  let time = 0;
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 64 });
  const asked = Array.from({ length: 40 }, (_, n) => (n % 3 === 0 ? `hit ${n}\n` : `line ${n}\n`)).join('');
  for (const line of (asked + 'reply\nhit said\nTakt? ').split(/(?<=\n)/)) store.append(encoder.encode(line), false);
  const search = createSearch(store, { clock: () => (time += 1e9) });
  const program = { state: () => 'waiting', lastRead: () => asked.length };
  const source = matchingLines(store, search, program);
  search.setText('hit');
  let slices = 0;
  do {
    // The source asked all along against one made afresh for what is counted.
    assert.deepEqual(lines(store, source), lines(store, matchingLines(store, search, program)), `after ${slices} slices`);
    slices += 1;
  } while (!search.work(0));
  assert.ok(slices > 2, `counted in ${slices} slices`);
  assert.equal(lines(store, source).length, 14 + 3);
});
