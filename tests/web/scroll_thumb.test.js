// @ts-check
// The page's own scroll thumb: its size and place for the view's top line,
// and the line at the place it is dragged to: the ends, the middle of a
// long listing, and no thumb while everything is in sight.
import test from 'node:test';
import assert from 'node:assert/strict';
import { MIN_THUMB_PX, lineAtThumb, thumbOf } from '../../web/console/scroll_thumb.js';

const TRACK = 600;   // the track's height, px
const ROWS = 33;     // rows in sight
const LONG = 590000; // the long listing's lines

const sight = (topIndex, lineCount, following = false) => ({ topIndex, lineCount, rows: ROWS, following });

test('the thumb: its place for the top line, its least height, none for a short listing', () => {
  const last = LONG - ROWS;
  /** @type {Array<[string, import('../../web/console/scroll_thumb.js').ThumbSight, any]>} */
  const cases = [
    // what, the sight, the thumb expected
    ['the first line of a long listing', sight(0, LONG), { top: 0, height: MIN_THUMB_PX }],
    ['following the end', sight(last, LONG, true), { top: TRACK - MIN_THUMB_PX, height: MIN_THUMB_PX }],
    ['following, the top still short of the end', sight(last - 5, LONG, true), { top: TRACK - MIN_THUMB_PX, height: MIN_THUMB_PX }],
    ['the last screen, not following', sight(last, LONG), { top: TRACK - MIN_THUMB_PX, height: MIN_THUMB_PX }],
    ['the middle line', sight(last / 2, LONG), { top: (TRACK - MIN_THUMB_PX) / 2, height: MIN_THUMB_PX }],
    ['two screens: half the track', sight(0, 2 * ROWS), { top: 0, height: TRACK / 2 }],
    ['two screens at the end', sight(ROWS, 2 * ROWS), { top: TRACK / 2, height: TRACK / 2 }],
    ['a top past the end', sight(LONG * 2, LONG), { top: TRACK - MIN_THUMB_PX, height: MIN_THUMB_PX }],
    ['a short listing', sight(0, ROWS - 3), null],
    ['exactly a screen', sight(0, ROWS), null],
    ['nothing', sight(0, 0), null],
  ];
  for (const [what, seen, expected] of cases) {
    assert.deepEqual(thumbOf(seen, TRACK), expected, what);
  }
  assert.equal(thumbOf(sight(0, LONG), 0), null, 'a track of no height');
  assert.deepEqual(thumbOf(sight(0, LONG), 10), { top: 0, height: 10 }, 'a track lower than the least height');
});

test('the thumb dragged: the line at its place, the end at the bottom', () => {
  const last = LONG - ROWS;
  const way = TRACK - MIN_THUMB_PX;
  /** @type {Array<[string, number, number]>} */
  const cases = [
    // what, the thumb's top, the line expected
    ['at the top', 0, 0],
    ['above the top', -50, 0],
    ['the middle', way / 2, Math.round(last / 2)],
    ['a pixel below the top', 1, Math.round(last / way)],
    ['a pixel above the bottom', way - 1, Math.round(((way - 1) / way) * last)],
    ['at the bottom: following', way, -1],
    ['below the bottom', TRACK + 40, -1],
  ];
  for (const [what, top, expected] of cases) {
    assert.equal(lineAtThumb(top, sight(12345, LONG), TRACK), expected, what);
  }
  assert.equal(lineAtThumb(100, sight(0, ROWS - 1), TRACK), 0, 'a short listing: the first line');
});

test('there and back: the thumb at a line, dragged nowhere, stands for that line', () => {
  for (const lineCount of [2 * ROWS, 1000, 216000, LONG]) {
    const last = lineCount - ROWS;
    for (const line of [0, 1, Math.floor(last / 3), Math.floor(last / 2), last - 1]) {
      const thumb = thumbOf(sight(line, lineCount), TRACK);
      assert.ok(thumb, `${lineCount} lines: a thumb`);
      const back = lineAtThumb(thumb.top, sight(line, lineCount), TRACK);
      // One pixel of the thumb's way is this many lines.
      const perPixel = last / (TRACK - thumb.height);
      // The thumb's last pixel is the end: a line less than a pixel
      // before it goes to the end, followed.
      const reached = back === -1 && last - line < perPixel ? last : back;
      assert.ok(reached >= 0 && Math.abs(reached - line) <= perPixel / 2 + 1,
        `${lineCount} lines, line ${line}: back at ${back} (${perPixel} lines a pixel)`);
    }
  }
});
