// @ts-check
// Where the find puts the view: a match in sight leaves it, one out of
// sight moves it (a step too); typing leaves a view that follows a
// streaming program; a line kept on its row when the lines shown change.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createViewport } from '../../web/console/viewport.js';
import { putAtRow, rowOf, showMatch } from '../../web/console/match_sight.js';

const encoder = new TextEncoder();

// 100 lines "line NN", a view of 10 rows of 40 columns at line 40.
function view() {
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 256 });
  for (let n = 0; n < 100; n += 1) store.append(encoder.encode(`line ${String(n).padStart(2, '0')}\n`), false);
  const viewport = createViewport({ store, editing: () => null });
  viewport.setGeometry(40, 10);
  viewport.showPosition(store.lineStart(45));
  viewport.settle();
  return { store, viewport, match: (line) => ({ start: store.lineStart(line) + 5, end: store.lineStart(line) + 7 }) };
}

test('the view moves only for a match out of sight, for a step as for a text', { timeout: 10000 }, () => {
  const { store, viewport, match } = view();
  const top = viewport.topPosition();
  assert.equal(store.lineAt(top), 40);
  /** @type {[number, { typing?: boolean, streaming?: boolean }, boolean][]} */
  const cases = [
    // the match's line, how it was reached, whether the view moves
    [41, {}, false], [49, {}, false], [40, { typing: true }, false],
    [50, {}, true], [39, {}, true], [90, { typing: true }, true], [90, { streaming: true }, true],
  ];
  for (const [line, how, moves] of cases) {
    viewport.showPosition(store.lineStart(45));
    viewport.settle();
    assert.equal(showMatch(viewport, match(line), how), moves, `line ${line} ${JSON.stringify(how)}`);
    if (!moves) assert.equal(viewport.topPosition(), top, `line ${line}: the view stays`);
    else assert.notEqual(rowOf(viewport, match(line).start), -1, `line ${line}: in sight after`);
  }
  assert.equal(showMatch(viewport, null, {}), false);
  // A text typed while the view follows a program that streams: it stays.
  viewport.toEnd();
  viewport.settle();
  assert.equal(showMatch(viewport, match(10), { typing: true, streaming: true }), false);
  assert.equal(viewport.following(), true);
  assert.equal(showMatch(viewport, match(10), { streaming: true }), true, 'a step moves it');
  assert.equal(viewport.following(), false);
});

test('a line put on a row stays on it, as far as the ends allow', { timeout: 10000 }, () => {
  const { store, viewport } = view();
  for (const [line, row, expected] of [[50, 3, 3], [50, 0, 0], [50, 9, 9], [2, 7, 2], [98, 1, 7]]) {
    putAtRow(viewport, store.lineStart(line), row);
    // At the end the last rows are the lines 91 to 99 and the empty one after.
    assert.equal(rowOf(viewport, store.lineStart(line)), expected, `line ${line} on row ${row}`);
  }
  assert.equal(rowOf(viewport, 0), -1, 'out of sight');
});
