// @ts-check
// A drag that selects, as the mouse and a finger make it: from an anchor
// by characters, words or lines, and the scroll past the view's edge, on a
// clock of the test's own.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createDragSelection, edgeRows, unitAt, EDGE_MS } from '../../web/console/drag_selection.js';

const encoder = new TextEncoder();
// Lines of 26, 25, 1, 14 and 3 bytes; the last one has no line end.
const SCREEN = 'f_Toggle=,1000, Presc.=,1\nf_Toggle=,100, Presc.=,2\n\nGrüße 1000,\nend';

function screen() {
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 8 });
  store.append(encoder.encode(SCREEN), false);
  return store;
}

// A clock that moves only when the test says so.
function testClock() {
  let now = 0;
  let next = 1;
  const timers = new Map();
  return {
    every(ms, tick) {
      timers.set(next, { ms, tick, due: now + ms });
      return next++;
    },
    cancel(timer) { timers.delete(timer); },
    advance(ms) {
      const until = now + ms;
      for (;;) {
        const due = [...timers.values()].filter((timer) => timer.due <= until).sort((a, b) => a.due - b.due)[0];
        if (!due) break;
        now = due.due;
        due.due += due.ms;
        due.tick();
      }
      now = until;
    },
    running: () => timers.size,
  };
}

// `held` says what the drag told the view: 'press', and 'release' with
// whether anything was selected.
function dragOn(store, view) {
  const selected = { range: [0, 0] };
  const held = [];
  const clock = testClock();
  const drag = createDragSelection({
    store, clock,
    selection: {
      set: (start, end) => { selected.range = [Math.min(start, end), Math.max(start, end)]; },
      any: () => selected.range[0] < selected.range[1],
    },
    view: {
      beyond: () => 0, scroll: () => {}, positionNow: () => 0, draw: () => {},
      ...view,
      press: () => held.push('press'),
      release: (any) => held.push(any ? 'release, selected' : 'release, nothing selected'),
    },
  });
  return { drag, clock, selected, held };
}

test('a drag selects from its anchor by characters, words or lines, and keeps the anchor whole', () => {
  const store = screen();
  const bytes = encoder.encode(SCREEN);
  const text = (range) => new TextDecoder().decode(bytes.subarray(range[0], range[1]));
  const end = bytes.length;
  /** @type {[import('../../web/console/drag_selection.js').DragUnit, number, number, number[]][]} */
  const cases = [
    // unit, pressed at, dragged to, the range selected
    ['character', 11, 11, [11, 11]],
    ['character', 11, 30, [11, 30]],
    ['character', 30, 11, [11, 30]],
    ['word', 11, 11, [10, 14]],                 // "1000"
    ['word', 11, 20, [10, 21]],                 // on to the end of "Presc"
    ['word', 11, 2, [0, 14]],                   // back: the pressed word stays selected
    ['word', 11, 12, [10, 14]],                 // within the word
    ['word', 55, 46, [46, 59]],                 // from a character of two bytes back to a "."
    ['line', 30, 30, [26, 51]],                 // the second line, its line end
    ['line', 30, 3, [0, 51]],                   // back: the pressed line stays
    ['line', 30, 53, [26, 66]],
    ['line', end - 1, end - 1, [66, end]],      // the last line has no line end
    ['line', 53, end, [52, end]],               // to the screen's end, not past it
    ['line', end, end, [66, end]],
  ];
  for (const [unit, from, to, range] of cases) {
    const { drag, selected } = dragOn(store);
    drag.start(unitAt(store, from, unit), unit);
    drag.to(from);
    drag.to(to);
    assert.deepEqual(selected.range, range,
      `by ${unit} from ${from} to ${to}: ${JSON.stringify(text(selected.range))}, not ${JSON.stringify(text(range))}`);
    assert.ok(selected.range[1] <= store.totalBytes(), `by ${unit} from ${from} to ${to}: past the end`);
  }
});

test('a drag from an anchor of its own: a handle left where it is, a Shift-click', () => {
  const store = screen();
  const { drag, selected } = dragOn(store);
  drag.start([22, 22], 'word');   // the other handle at 22
  drag.to(3);
  assert.deepEqual(selected.range, [0, 22]);
  drag.to(30);
  assert.deepEqual(selected.range, [22, 34]);
  drag.start([10, 14], 'character');
  drag.to(40);
  assert.deepEqual(selected.range, [10, 40]);
});

test('past the edge the view scrolls a row for each 20 px beyond, at least one', () => {
  for (const [beyond, rows] of [[0, 0], [1, 1], [-1, -1], [29, 1], [30, 2], [45, 2], [50, 3], [-100, -5], [400, 20]]) {
    assert.equal(edgeRows(beyond), rows, `${beyond} px`);
  }
});

test('the edge scroll runs every 50 ms while the drag is on, and the selection follows', () => {
  const store = screen();
  const scrolled = [];
  let beyond = 0;
  let under = 14;
  let drawnWith = null;   // the selection the view was last drawn with
  let draws = 0;
  const { drag, clock, selected } = dragOn(store, {
    beyond: () => beyond,
    scroll: (rows) => { scrolled.push(rows); under += 5 * rows; },
    positionNow: () => under,
    draw: () => { drawnWith = [...selected.range]; draws += 1; },
  });
  assert.equal(EDGE_MS, 50);
  drag.start([10, 14], 'character');
  drag.to(14);
  clock.advance(200);
  assert.deepEqual(scrolled, [], 'inside the view: no scroll');
  beyond = 45;
  clock.advance(49);
  assert.deepEqual(scrolled, [], 'before the next tick');
  clock.advance(1);
  assert.deepEqual(scrolled, [2]);
  assert.deepEqual(selected.range, [10, 24], 'to what is under the pointer after the scroll');
  assert.deepEqual(drawnWith, [10, 24], 'drawn with the selection that followed');
  clock.advance(100);
  assert.deepEqual(scrolled, [2, 2, 2]);
  assert.equal(draws, 3, 'drawn once a tick');
  beyond = -25;
  clock.advance(50);
  assert.deepEqual(scrolled, [2, 2, 2, -1]);
  assert.deepEqual(selected.range, [10, 39]);
  // A new drag while one is on has one edge scroll, not two.
  drag.start([10, 14], 'character');
  assert.equal(clock.running(), 1);
  drag.stop();
  assert.equal(drag.active(), false);
  assert.equal(clock.running(), 0, 'no edge scroll after the drag');
  clock.advance(500);
  assert.equal(scrolled.length, 4);
});

test('a drag presses the view once and releases it at its end, saying whether anything is selected', () => {
  const store = screen();
  const { drag, selected, held } = dragOn(store);
  drag.stop();
  assert.deepEqual(held, [], 'no drag, no release');
  drag.start([10, 10], 'character');
  drag.to(20);
  drag.start([10, 14], 'word');   // a Shift-click or a handle while one is on
  assert.deepEqual(held, ['press'], 'pressed once');
  drag.stop();
  drag.stop();
  assert.deepEqual(held, ['press', 'release, selected']);
  drag.start([12, 12], 'character');
  drag.to(12);
  drag.stop();
  assert.deepEqual(selected.range, [12, 12]);
  assert.deepEqual(held.slice(2), ['press', 'release, nothing selected'], 'a click');
});
