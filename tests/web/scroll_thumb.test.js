// @ts-check
// The page's own scroll thumb: its size and place for the view's top step,
// and the step at the place it is dragged to: the ends, the middle of a
// long listing, and no thumb while everything is in sight.
import test from 'node:test';
import assert from 'node:assert/strict';
import { MIN_THUMB_PX, stepAtThumb, thumbOf } from '../../web/console/scroll_thumb.js';

const TRACK = 600;   // the track's height, px
const ROWS = 33;     // rows in sight
const LONG = 590000; // the long listing's lines

// The view's top at `topStep` of a way whose last screen starts at `endStep`.
const sight = (topStep, endStep, following = false) => ({ topStep, endStep, rows: ROWS, following });

test('the thumb: its place for the top step, its least height, none for a short listing', () => {
  const last = LONG - ROWS;
  /** @type {Array<[string, import('../../web/console/scroll_thumb.js').ThumbSight, any]>} */
  const cases = [
    // what, the sight, the thumb expected
    ['the first line of a long listing', sight(0, last), { top: 0, height: MIN_THUMB_PX }],
    ['following the end', sight(last, last, true), { top: TRACK - MIN_THUMB_PX, height: MIN_THUMB_PX }],
    ['following, the top still short of the end', sight(last - 5, last, true), { top: TRACK - MIN_THUMB_PX, height: MIN_THUMB_PX }],
    ['the last screen, not following', sight(last, last), { top: TRACK - MIN_THUMB_PX, height: MIN_THUMB_PX }],
    ['a screen above the end', sight(last - ROWS, last), { top: Math.round((1 - ROWS / last) * (TRACK - MIN_THUMB_PX)), height: MIN_THUMB_PX }],
    ['the middle line', sight(last / 2, last), { top: (TRACK - MIN_THUMB_PX) / 2, height: MIN_THUMB_PX }],
    ['two screens: half the track', sight(0, ROWS), { top: 0, height: TRACK / 2 }],
    ['two screens at the end', sight(ROWS, ROWS), { top: TRACK / 2, height: TRACK / 2 }],
    ['a top past the end', sight(LONG * 2, last), { top: TRACK - MIN_THUMB_PX, height: MIN_THUMB_PX }],
    ['everything in sight', sight(0, 0), null],
  ];
  for (const [what, seen, expected] of cases) {
    assert.deepEqual(thumbOf(seen, TRACK), expected, what);
  }
  assert.equal(thumbOf(sight(0, last), 0), null, 'a track of no height');
  assert.deepEqual(thumbOf(sight(0, last), 10), { top: 0, height: 10 }, 'a track lower than the least height');
});

test('the thumb dragged: the step at its place, the end at the bottom', () => {
  const last = LONG - ROWS;
  const way = TRACK - MIN_THUMB_PX;
  /** @type {Array<[string, number, number]>} */
  const cases = [
    // what, the thumb's top, the step expected
    ['at the top', 0, 0],
    ['above the top', -50, 0],
    ['the middle', way / 2, Math.round(last / 2)],
    ['a pixel below the top', 1, Math.round(last / way)],
    ['a pixel above the bottom', way - 1, Math.round(((way - 1) / way) * last)],
    ['at the bottom: following', way, -1],
    ['below the bottom', TRACK + 40, -1],
  ];
  for (const [what, top, expected] of cases) {
    assert.equal(stepAtThumb(top, sight(12345, last), TRACK), expected, what);
  }
  assert.equal(stepAtThumb(100, sight(0, 0), TRACK), 0, 'everything in sight: the first step');
});

test('there and back: the thumb at a step, dragged nowhere, stands for that step', () => {
  // A screen more than the rows, a long listing, and a typed line of
  // 1 MiB in rows of 80 columns (13,108 steps) after a screen of output.
  for (const last of [ROWS, 1000, 216000, LONG - ROWS, 20 + 13108 - ROWS]) {
    for (const step of [0, 1, Math.floor(last / 3), Math.floor(last / 2), last - 1]) {
      const thumb = thumbOf(sight(step, last), TRACK);
      assert.ok(thumb, `${last} steps: a thumb`);
      const back = stepAtThumb(thumb.top, sight(step, last), TRACK);
      // One pixel of the thumb's way is this many steps.
      const perPixel = last / (TRACK - thumb.height);
      // The thumb's last pixel is the end: a step less than a pixel
      // before it goes to the end, followed.
      const reached = back === -1 && last - step < perPixel ? last : back;
      assert.ok(reached >= 0 && Math.abs(reached - step) <= perPixel / 2 + 1,
        `${last} steps, step ${step}: back at ${back} (${perPixel} steps a pixel)`);
    }
  }
});
