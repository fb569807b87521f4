// @ts-check
// The viewport over the screen store: which rows are in sight as output
// comes and goes and as the view is moved, over every kept line and over
// the lines of a search. Random sequences are compared with a plain model:
// the list of lines shown and the number of the line at the top. The
// search is counted to its end before each comparison, however long that
// takes, so that nothing depends on how much a slice of time counts.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createSearch } from '../../web/console/search.js';
import { DIALOGUE_LINES, matchingLines } from '../../web/console/filter_lines.js';
import { createViewport, everyLine } from '../../web/console/viewport.js';
import { countToEnd, random } from './model_tools.js';

/** @typedef {ReturnType<typeof createViewport>} Viewport */

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function rowTexts(sight) {
  return sight.rows.map((row) => decoder.decode(row.bytes.subarray(row.from, row.to)));
}

// What a draw shows: the view settled, then its rows.
function drawn(viewport) {
  viewport.settle();
  return viewport.sight();
}

// The program as the filter asks it.
const waitingSince = (position) => ({ state: () => 'waiting', lastRead: () => position });

// A screen of `text`, its viewport `columns` wide and `rows` high.
function screen(text, columns, rows, editing = null) {
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 64 });
  store.append(encoder.encode(text), false);
  const viewport = createViewport({ store, editing: () => editing });
  viewport.setGeometry(columns, rows);
  return { store, viewport };
}

test('the view follows the end, and moves by rows of wrapped lines', { timeout: 30000 }, () => {
  const lines = Array.from({ length: 10 }, (_, n) => 'line ' + n + (n === 4 ? ' wraps into three rows' : ''));
  const { viewport } = screen(lines.join('\n'), 10, 4);
  // Following: the last four rows, and one more row than fits is never asked for at the end.
  assert.deepEqual(rowTexts(drawn(viewport)), ['line 6', 'line 7', 'line 8', 'line 9']);
  assert.equal(viewport.following(), true);
  /** @type {[(v: Viewport) => void, string[], boolean][]} */
  const cases = [
    // what is done, the rows then in sight (the first five), following
    [(v) => v.toStart(), ['line 0', 'line 1', 'line 2', 'line 3', 'line 4 wra'], false],
    [(v) => v.moveRows(5), ['ps into th', 'ree rows', 'line 5', 'line 6', 'line 7'], false],
    [(v) => v.moveRows(-1), ['line 4 wra', 'ps into th', 'ree rows', 'line 5', 'line 6'], false],
    [(v) => v.page(1), ['line 5', 'line 6', 'line 7', 'line 8', 'line 9'], false],
    [(v) => v.moveRows(1), ['line 6', 'line 7', 'line 8', 'line 9'], true],   // the end: following again
    [(v) => v.moveRows(100), ['line 6', 'line 7', 'line 8', 'line 9'], true],
    [(v) => v.page(-1), ['ps into th', 'ree rows', 'line 5', 'line 6', 'line 7'], false],
    [(v) => v.moveRows(-100), ['line 0', 'line 1', 'line 2', 'line 3', 'line 4 wra'], false],
    [(v) => v.toEnd(), ['line 6', 'line 7', 'line 8', 'line 9'], true],
    [(v) => v.showPosition(40), ['line 3', 'line 4 wra', 'ps into th', 'ree rows', 'line 5'], false],
    // Near the end: the end, with the position in sight.
    [(v) => v.showPosition(lines.join('\n').indexOf('line 8')), ['line 6', 'line 7', 'line 8', 'line 9'], true],
  ];
  for (const [act, rows, following] of cases) {
    act(viewport);
    const sight = drawn(viewport);
    assert.deepEqual(rowTexts(sight), rows, String(act));
    assert.equal(viewport.following(), following, String(act));
  }
});

test('the line being typed is the last line of every line, and a full row puts the cursor on the next', { timeout: 30000 }, () => {
  const { viewport, store } = screen('Takt? ', 10, 3, '123');
  let rows = drawn(viewport).rows;
  assert.deepEqual(rowTexts({ rows }), ['Takt? 123']);
  assert.equal(rows[0].typed, true);
  // The typed text fills the row: an empty row after it holds the cursor.
  /** @type {[string, string[]][]} */
  const cases = [['1234', ['Takt? 1234', '']], ['12345', ['Takt? 1234', '5']]];
  for (const [typed, shown] of cases) {
    assert.deepEqual(rowTexts(drawn(screen('Takt? ', 10, 3, typed).viewport)), shown, typed);
  }
  // Over the lines of a search the typed line is not shown.
  const search = createSearch(store, { clock: () => 0 });   // time stands still: update() counts all
  search.setText('takt');
  countToEnd(search);
  viewport.setSource(matchingLines(store, search));
  rows = drawn(viewport).rows;
  assert.deepEqual(rowTexts({ rows }), ['Takt? ']);
  assert.equal(rows[0].typed, false);
  // Below them, while the program waits, the dialogue since its last read
  // is shown, and the line being typed in it.
  viewport.setSource(matchingLines(store, search, waitingSince(3)));
  rows = drawn(viewport).rows;
  assert.deepEqual(rowTexts({ rows }), ['Takt? 123']);
  assert.equal(rows[0].typed, true);
});

// The model: the screen's text since the last clear, the number of the
// line at the top, and whether the view follows the end. `kept` is the
// store's first kept line: what is dropped is the store's to say. The
// program is in `state`, and `lastRead` is where it last read: while it
// waits, with the filter on, the lines from the one that holds it on are
// shown too, the last DIALOGUE_LINES at most.
function createModel() {
  return { text: '', top: 0, following: true, dropped: false, rows: 4, filter: false, state: 'running', lastRead: 0 };
}

function shownLines(model, kept) {
  const lines = model.text.split('\n');
  const said = model.state !== 'waiting' ? Infinity :
    Math.max(model.text.slice(0, model.lastRead).split('\n').length - 1, lines.length - DIALOGUE_LINES);
  const shown = [];
  for (let n = kept; n < lines.length; n += 1) {
    if (!model.filter || lines[n].includes('x') || n >= said) shown.push(n);
  }
  if (!model.filter) return { lines, numbers: shown };
  // The filter's marks where it leaves lines out: a row before the first
  // line shown, or after one, here at the half line before or after it
  // (drawn as a row of no text).
  const filled = lines[lines.length - 1] === '' ? lines.length - 2 : lines.length - 1;
  const numbers = [];
  shown.forEach((n, index) => {
    if (index === 0 && n > kept) numbers.push(n - 0.5);
    numbers.push(n);
    const next = index + 1 < shown.length ? shown[index + 1] : filled + 1;
    if (next > n + 1) numbers.push(n + 0.5);
  });
  return { lines, numbers };
}

// Where among the lines shown the top line is: the last at or before it.
function holding(numbers, line) {
  let index = 0;
  while (index + 1 < numbers.length && numbers[index + 1] <= line) index += 1;
  return index;
}

// What the view shows once it has taken in what changed (as at a draw).
function settle(model, kept) {
  const { lines, numbers } = shownLines(model, kept);
  // With no line to show, the end is the first kept line.
  const end = Math.max(0, numbers.length - model.rows);
  const endLine = numbers.length > 0 ? numbers[end] : kept;
  if (!model.following && model.top < kept) {
    model.top = kept;
    model.dropped = true;
  }
  if (model.following || model.top > endLine) {
    model.top = endLine;
    model.following = true;
  }
  if (numbers.length === 0) return [];
  const index = holding(numbers, model.top);
  model.top = numbers[index];
  return numbers.slice(index, index + model.rows + 1).map((n) => (Number.isInteger(n) ? lines[n] : ''));
}

function moveModel(model, kept, count) {
  const { numbers } = shownLines(model, kept);
  if (numbers.length === 0) return;
  const end = Math.max(0, numbers.length - model.rows);
  const index = Math.max(0, Math.min(numbers.length - 1, holding(numbers, Math.max(model.top, kept)) + count));
  model.top = numbers[index];
  model.following = index >= end;
  model.dropped = false;
}

function randomLine(next) {
  let line = '';
  const length = Math.floor(next() * 12);
  for (let k = 0; k < length; k += 1) line += 'abx '[Math.floor(next() * 4)];
  return line;
}

test('random output, moves and filters, against the model', { timeout: 30000 }, () => {
  for (let seed = 1; seed <= 60; seed += 1) {
    const next = random(seed);
    // Lines shorter than a row: each line a row, as in the model.
    const store = createScreenStore({ keepBytes: 1024, chunkBytes: 128 });
    const search = createSearch(store, { clock: () => 0 });   // time stands still: update() counts all
    search.setText('x');
    const viewport = createViewport({ store, editing: () => null });
    viewport.setGeometry(40, 4);
    const model = createModel();
    const program = { state: () => model.state, lastRead: () => model.lastRead };
    const done = [];
    for (let step = 0; step < 300; step += 1) {
      const kind = next();
      const kept = () => store.droppedLines();
      let what;
      if (kind < 0.3) {
        // Each append with a line end, so that every chunk holds one and
        // the store cuts at a line's start (a chunk without one is kept
        // from its start: screen_store.test.js).
        const count = next() < 0.1 ? 40 + Math.floor(next() * 80) : 1 + Math.floor(next() * 3);
        let text = '';
        for (let k = 0; k < count; k += 1) text += randomLine(next) + '\n';
        if (next() < 0.3) text += randomLine(next);   // a line without its end yet
        what = `append ${count} lines`;
        store.append(encoder.encode(text), false);
        countToEnd(search);
        model.text += text;
      } else if (kind < 0.33) {
        what = 'clear';
        store.clear();
        countToEnd(search);
        viewport.toEnd();
        Object.assign(model, { text: '', following: true, dropped: false, state: 'running', lastRead: 0 });
      } else if (kind < 0.38) {
        const rows = 1 + Math.floor(next() * 8);
        what = `resize to ${rows} rows`;
        viewport.setGeometry(40, rows);
        model.rows = rows;
      } else if (kind < 0.55) {
        const count = Math.floor(next() * 7) - 3;
        what = `wheel ${count}`;
        viewport.moveRows(count);
        moveModel(model, kept(), count);
      } else if (kind < 0.7) {
        const count = next() < 0.5 ? -1 : 1;
        what = count < 0 ? 'PageUp' : 'PageDown';
        viewport.page(count);
        moveModel(model, kept(), count * Math.max(1, model.rows - 1));
      } else if (kind < 0.77) {
        what = 'Home';
        viewport.toStart();
        const { numbers } = shownLines(model, kept());
        Object.assign(model, { top: numbers.length > 0 ? numbers[0] : kept(), following: false, dropped: false });
      } else if (kind < 0.82) {
        what = 'End';
        viewport.toEnd();
        Object.assign(model, { following: true, dropped: false });
      } else if (kind < 0.9) {
        what = model.filter ? 'filter off' : 'filter on';
        model.filter = !model.filter;
        viewport.setSource(model.filter ? matchingLines(store, search, program) : everyLine(store));
      } else if (kind < 0.95) {
        // The program waits, having last read at a place of the screen
        // (perhaps one dropped since), or runs, is held or has ended: the
        // place it last read at is there all the same.
        const other = next();
        model.state = other < 0.7 ? 'waiting' : ['running', 'held', 'ended'][Math.floor((other - 0.7) * 10)];
        model.lastRead = Math.floor(next() * (model.text.length + 1));
        what = `${model.state}, read at ${model.lastRead}`;
      } else {
        what = 'draw';
      }
      done.push(what);
      const expected = settle(model, kept());
      const sight = drawn(viewport);
      const context = () => `seed ${seed}, step ${step}: ${done.slice(-6).join(', ')}`;
      assert.deepEqual(rowTexts(sight), expected, context());
      assert.equal(viewport.following(), model.following, context());
      assert.equal(viewport.topDropped(), model.dropped, context());
      // A mark's place is the line end before the line, or the one of its line.
      if (expected.length > 0) assert.equal(store.lineAt(viewport.topPosition()), Math.floor(model.top), context());
    }
  }
});

test('back to the end by paging, rows or the bar, the view follows the output again; the start says nothing dropped', { timeout: 30000 }, () => {
  const text = Array.from({ length: 50 }, (_, n) => 'line ' + n).join('\n');
  /** @type {[string, (v: Viewport) => void][]} */
  const moves = [
    ['PageUp, PageDown', (v) => { v.page(-1); v.page(1); }],
    ['PageUp twice, PageDown twice', (v) => { v.page(-2); v.page(1); v.page(1); }],
    ['a row up and down', (v) => { v.moveRows(-1); v.moveRows(1); }],
    ['Ctrl-Home, the bar at the last line', (v) => { v.toStart(); v.toStep(v.sight().endStep); }],
  ];
  for (const rows of [1, 2, 5]) {
    for (const [what, move] of moves) {
      // Drawn, then output came before the keys.
      const { store, viewport } = screen(text, 20, rows);
      drawn(viewport);
      store.append(encoder.encode('\nline 50'), false);
      move(viewport);
      assert.equal(viewport.following(), true, `${what}, ${rows} rows`);
      store.append(encoder.encode('\nline 51'), false);
      assert.deepEqual(rowTexts(drawn(viewport)).slice(-1), ['line 51'], `${what}, ${rows} rows: the output after`);
    }
  }
  const { viewport } = screen(text, 20, 5);
  viewport.toStart();
  drawn(viewport);
  assert.deepEqual([viewport.topDropped(), viewport.following(), viewport.topPosition()], [false, false, 0]);
});

test('sight() moves nothing: output, a drop and a new width are taken in by settle()', { timeout: 10000 }, () => {
  const store = createScreenStore({ keepBytes: 256, chunkBytes: 64 });
  const viewport = createViewport({ store, editing: () => null });
  viewport.setGeometry(10, 3);
  const state = () => [viewport.topPosition(), viewport.following(), viewport.topDropped()];
  const numbered = (from, to) => Array.from({ length: to - from }, (_, n) => 'line ' + (from + n) + '\n').join('');
  store.append(encoder.encode(numbered(0, 10)), false);
  drawn(viewport);
  // Following, with output since: the top stays until settled, at the end then.
  const before = state();
  store.append(encoder.encode(numbered(10, 12)), false);
  assert.deepEqual(rowTexts(viewport.sight()), rowTexts(viewport.sight()), 'asked twice');
  assert.deepEqual(state(), before, 'following, output came');
  viewport.settle();
  assert.deepEqual(rowTexts(viewport.sight()), ['line 10', 'line 11', ''], 'settled');
  // Scrolled back to the start, whose lines are then dropped.
  viewport.toStart();
  store.append(encoder.encode(numbered(12, 60)), false);
  assert.ok(store.keptStart() > 0);
  viewport.sight();
  assert.deepEqual(state(), [0, false, false], 'its line dropped');
  viewport.settle();
  assert.deepEqual(state(), [store.keptStart(), false, true], 'its line dropped, settled');
  // A top within a wrapped line's row once the width changed.
  const start = store.totalBytes();
  store.append(encoder.encode('a long line of thirty letters\n' + numbered(60, 64)), false);
  viewport.setGeometry(10, 1);
  viewport.showPosition(start + 18);
  assert.equal(viewport.topPosition(), start + 10, 'its second row');
  viewport.setGeometry(7, 1);
  viewport.sight();
  assert.equal(viewport.topPosition(), start + 10, 'a new width');
  viewport.settle();
  assert.equal(viewport.topPosition(), start + 7, 'a new width, settled');
});

test('a long line is laid out afresh once its bytes, the typed line or the width change', { timeout: 30000 }, () => {
  // Two lines of the same length in the same place, one before a clear and
  // one after it, and the line being typed at the end of the second.
  const long = (character) => character.repeat(5000);
  let typed = null;
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 4096 });
  const viewport = createViewport({ store, editing: () => typed });
  viewport.setGeometry(1000, 2);
  const lastRows = () => rowTexts(drawn(viewport)).map((row) => row.slice(-3));
  store.append(encoder.encode(long('a')), false);
  assert.deepEqual(lastRows(), ['aaa', 'aaa']);
  store.clear();
  store.append(encoder.encode(long('b')), false);
  assert.deepEqual(lastRows(), ['bbb', 'bbb'], 'after a clear');
  typed = encoder.encode('xyz');
  assert.deepEqual(lastRows(), ['bbb', 'xyz'], 'with a typed line');
  typed = encoder.encode('xy');
  assert.deepEqual(lastRows(), ['bbb', 'xy'], 'the typed line changed');
  viewport.setGeometry(2500, 2);
  assert.deepEqual(drawn(viewport).rows.map((row) => row.to - row.from), [2500, 2], 'wider');
});

test("the bar's way: a step a line, and a step a row of the line being typed, each reached", { timeout: 30000 }, () => {
  // Three lines, then the prompt and a typed line of 94 characters: ten
  // full rows of 10 columns, and the cursor's row after them.
  const typed = encoder.encode('x'.repeat(94));
  const { viewport } = screen('a\nb\nc\nTakt? ', 10, 3, typed);
  const top = () => { const sight = drawn(viewport); return [rowTexts(sight)[0], sight.topStep, sight.endStep]; };
  /** @type {[string, (v: Viewport) => void, [string, number, number], boolean][]} */
  const cases = [
    // what, the move, [the top row, its step, the end's step], following
    ['the end', (v) => v.toEnd(), ['xxxxxxxxxx', 11, 11], true],
    ['step 0', (v) => v.toStep(0), ['a', 0, 11], false],
    ['before the first', (v) => v.toStep(-5), ['a', 0, 11], false],
    ["the typed line's first row", (v) => v.toStep(3), ['Takt? xxxx', 3, 11], false],
    ['its fifth row', (v) => v.toStep(7), ['xxxxxxxxxx', 7, 11], false],
    ['a row short of the end', (v) => v.toStep(10), ['xxxxxxxxxx', 10, 11], false],
    ["the end's step: the end, followed", (v) => v.toStep(11), ['xxxxxxxxxx', 11, 11], true],
    ['past the end', (v) => v.toStep(500), ['xxxxxxxxxx', 11, 11], true],
    ['a row up from the end', (v) => v.moveRows(-1), ['xxxxxxxxxx', 10, 11], false],
    ['PageUp', (v) => v.page(-1), ['xxxxxxxxxx', 8, 11], false],
    ['from the start, four rows on', (v) => { v.toStart(); v.moveRows(4); }, ['xxxxxxxxxx', 4, 11], false],
  ];
  for (const [what, move, expected, following] of cases) {
    move(viewport);
    assert.deepEqual(top(), expected, what);
    assert.equal(viewport.following(), following, `${what}: following`);
  }
  // Every step there and back, and the rows it shows: the typed line's own.
  for (let step = 0; step < 11; step += 1) {
    viewport.toStep(step);
    const sight = drawn(viewport);
    assert.equal(sight.topStep, step, `step ${step}`);
    assert.equal(sight.rows[0].from, step < 3 ? 0 : (step - 3) * 10, `step ${step}: its row`);
  }
  // The same line as output, not typed: one step, as every line.
  const output = screen('a\nb\nc\nTakt? ' + 'x'.repeat(94), 10, 3).viewport;
  const sight = drawn(output);
  assert.deepEqual([sight.topStep, sight.endStep, rowTexts(sight)[0]], [3, 3, 'xxxxxxxxxx']);
});

test('a typed line of 1 MiB: every row of it a step of the bar, its first and its middle reached', { timeout: 30000 }, () => {
  const length = 1 << 20;
  const typed = encoder.encode('7'.repeat(length));
  const { viewport } = screen('Takt? ', 80, 30, typed);
  const rows = Math.ceil((length + 6) / 80);   // 13,108, the last one a part
  const end = drawn(viewport).endStep;
  assert.equal(end, rows - 30);
  // Row k of the line starts at its byte 80 k (the prompt's bytes included).
  for (const step of [0, 1, Math.floor(rows / 2), end - 1]) {
    viewport.toStep(step);
    const sight = drawn(viewport);
    assert.deepEqual([sight.topStep, sight.rows[0].from, viewport.following()], [step, step * 80, false], `step ${step}`);
  }
  viewport.toStep(end);
  assert.equal(viewport.following(), true, "the end's step");
});
