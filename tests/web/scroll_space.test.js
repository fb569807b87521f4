// @ts-check
// The scroll space: its height for the lines, capped and scaled; the thumb
// put at the line in sight and the view moved to the line at the thumb,
// there and back; the ends of the bar; the small moves of a scaled space,
// by rows.
import test from 'node:test';
import assert from 'node:assert/strict';
import { MAX_SCROLL_PX, createScrollSpace } from '../../web/console/scroll_space.js';

const ROW = 18;      // a row's height, px
const SCREEN = 400;  // the box's height, px

// A box as a browser scrolls it: the rows (a screen high) above the
// spacer, the scroll top kept between 0 and the bottom.
function scrollBox() {
  let top = 0;
  const box = {
    clientHeight: SCREEN,
    spacer: 0,
    get scrollHeight() { return SCREEN + box.spacer; },
    get scrollTop() { return top; },
    set scrollTop(value) { top = Math.max(0, Math.min(value, box.spacer)); },
  };
  return box;
}

// A space over `lines` lines with the moves it asks of the view.
function space(lines) {
  const moves = [];
  const made = createScrollSpace({
    toEnd: () => moves.push('end'),
    moveRows: (count) => moves.push('rows ' + count),
    toStep: (step) => moves.push('line ' + step),
  });
  made.setRowHeight(ROW);
  const box = scrollBox();
  box.spacer = made.fit(lines);
  return { space: made, box, moves };
}

test('each line is a row of the space, until the space would pass its cap; then each is the same part of it', () => {
  const cap = Math.floor(MAX_SCROLL_PX / ROW);   // 216,666 lines
  /** @type {[number, number, boolean][]} */
  const cases = [
    // lines, the space's height, whether scaled
    [0, 0, false],
    [1, ROW, false],
    [1000, 1000 * ROW, false],
    [cap, cap * ROW, false],
    [cap + 1, MAX_SCROLL_PX, true],
    [1000000, MAX_SCROLL_PX, true],
    [50000000, MAX_SCROLL_PX, true],
  ];
  for (const [lines, height, scaled] of cases) {
    const { space: made } = space(0);
    const fitted = made.fit(lines);
    assert.ok(Math.abs(fitted - height) < 1e-6, `${lines} lines: ${fitted} px, not ${height}`);
    assert.equal(made.unit() < ROW, scaled, `${lines} lines: scaled`);
  }
});

test('a line put on the bar and the bar dragged there come back to that line, as near as the bar has places', () => {
  const cases = [
    // lines, the line put on the bar, the line the bar then drags to
    [1000, 1, 1], [1000, 500, 500], [1000, 999, 999],
    [216667, 1, 1], [216667, 108333, 108333], [216667, 216666, 216666],   // scaled, just
    [1000000, 1, 1], [1000000, 500000, 500000], [1000000, 999999, 999999],
    // Less than a pixel a line: the bar's top pixel and its last two are
    // kept off the lines, so that the bar can still be moved.
    [20000000, 1, 5], [20000000, 10000000, 10000000], [20000000, 19999999, 19999990],
  ];
  for (const [lines, index, back] of cases) {
    const what = `${lines} lines, line ${index}`;
    const { space: made, box, moves } = space(lines);
    made.place(box, index, false);
    const place = box.scrollTop;
    assert.ok(place >= 1 && place <= box.spacer - 2, `${what}: at ${place}, off the ends`);
    // The thumb dragged there from the far end: the view goes to the
    // line, and the next draw leaves the thumb where it was dragged.
    if (index < lines / 2) made.place(box, lines, true);
    else made.place(box, 0, false);
    box.scrollTop = place;
    assert.equal(made.take(box), true);
    assert.deepEqual(moves, ['line ' + back], `${what} at ${place}`);
    made.place(box, back, false);
    assert.equal(box.scrollTop, place, `${what}: the thumb left where it went`);
    assert.equal(made.take(box), false, `${what}: the draw's own place is no move`);
  }
});

test('the ends of the bar: the first line at the top, the end at the bottom, neither end kept for another line', () => {
  for (const lines of [1000, 1000000]) {
    const what = `${lines} lines`;
    const { space: made, box, moves } = space(lines);
    made.place(box, 0, false);
    assert.equal(box.scrollTop, 0, `${what}: the first line at the top`);
    made.place(box, lines, true);
    assert.equal(box.scrollTop, box.spacer, `${what}: following, at the bottom`);
    // The view left the end (a key), its line the last but one: the thumb
    // is no longer at the bottom, so that the bar can be moved down.
    made.place(box, lines - 1, false);
    assert.ok(box.scrollTop <= box.spacer - 2, `${what}: off the bottom (${box.scrollTop} of ${box.spacer})`);
    // A line past the first is never at the top, so that the bar can be moved up.
    made.place(box, 0, false);
    made.place(box, 1, false);
    assert.ok(box.scrollTop >= 1, `${what}: line 1 off the top`);
    // Dragged to the bottom: the end, however far it went on; to the top: the first line.
    box.scrollTop = box.spacer;
    made.take(box);
    made.place(box, lines, true);
    box.scrollTop = 0;
    made.take(box);
    assert.deepEqual(moves, ['end', 'line 0'], what);
  }
});

test('in a scaled space a move of at most a screen moves by rows, the rest of a row kept; a longer one to the line there', () => {
  /** @type {[number[], string[]][]} */
  const cases = [
    // moves of the scroll top in px, the view's moves
    [[10], []],
    [[10, 10], ['rows 1']],              // 20 px: a row, 2 px kept
    [[10, 10, 16], ['rows 1', 'rows 1']],
    [[-40], ['rows -2']],
    [[30, -30], ['rows 1', 'rows -1']],  // 12 px kept, then -18 px
    [[SCREEN], ['rows 22']],
    [[SCREEN + 1], ['line 500103']],     // 3.9 px a line: (1,950,000 + 401) / 3.9
  ];
  for (const [steps, expected] of cases) {
    const { space: made, box, moves } = space(1000000);
    made.place(box, 500000, false);
    for (const step of steps) {
      box.scrollTop += step;
      made.take(box);
    }
    assert.deepEqual(moves, expected, `moves ${steps.join(', ')}`);
  }
  // Unscaled, every move goes to the line at the thumb.
  const { space: made, box, moves } = space(1000);
  made.place(box, 500, false);
  box.scrollTop += 10;
  made.take(box);
  box.scrollTop += 18;
  made.take(box);
  assert.deepEqual(moves, ['line 501', 'line 502']);
});
