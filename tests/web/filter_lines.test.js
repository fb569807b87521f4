// @ts-check
// The find's filter as a line source: the lines with a match, and below
// them the dialogue since the program last read, only while it waits, of
// a long reply its last DIALOGUE_LINES lines.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createSearch } from '../../web/console/search.js';
import { DIALOGUE_LINES, matchingLines } from '../../web/console/filter_lines.js';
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
