// @ts-check
// A finger's gestures without the page: tap, long press and drag by the
// slop, the rows a drag moves, and the fling after a quick release.
import test from 'node:test';
import assert from 'node:assert';
import {
  createTouchGesture, flingOver, flingTravel, FLING_MIN_SPEED, TOUCH_SLOP_PX,
} from '../../web/console/touch_gesture.js';

const ROW = 18;

// Runs the finger's way, [x, y, ms] points after the first, with a long
// press due at `heldAt` ms; returns what held() and up() said.
/**
 * @param {number[][]} points
 * @param {{ heldAt?: number, upAt?: number }} [options]
 */
function gesture(points, { heldAt = Infinity, upAt = undefined } = {}) {
  const finger = createTouchGesture(ROW);
  const [x0, y0, t0] = points[0];
  finger.down(x0, y0, t0);
  let held = false;
  let asked = false;
  for (const [x, y, ms] of points.slice(1)) {
    if (!asked && ms >= heldAt) { held = finger.held(); asked = true; }
    finger.move(x, y, ms);
  }
  if (!asked && heldAt !== Infinity) held = finger.held();
  const last = points[points.length - 1][2];
  return { held, up: finger.up(upAt === undefined ? last : upAt), velocity: finger.velocity() };
}

test('a tap, a long press and a drag, told by the slop', () => {
  const slop = TOUCH_SLOP_PX;
  /** @type {Array<[string, number[][], number, boolean, string]>} */
  const cases = [
    // what, the finger's way, when the long press is due, held(), up()
    ['still', [[50, 50, 0]], Infinity, false, 'tap'],
    ['within the slop', [[50, 50, 0], [50 + slop * 0.7, 50 + slop * 0.7, 100]], Infinity, false, 'tap'],
    ['held within the slop', [[50, 50, 0], [53, 52, 100], [50, 50, 600]], 500, true, 'select'],
    ['past the slop sideways', [[50, 50, 0], [50 + slop + 1, 50, 100], [50, 50, 600]], 500, false, 'drag'],
    ['past the slop, then back', [[50, 50, 0], [50, 50 + slop + 1, 100], [50, 50, 2000]], 500, false, 'drag'],
  ];
  for (const [what, points, heldAt, held, up] of cases) {
    const told = gesture(points, { heldAt });
    assert.deepStrictEqual([told.held, told.up], [held, up], what);
  }
});

test('a drag moves the text by the rows the finger went, to the nearest row', () => {
  const finger = createTouchGesture(ROW);
  finger.down(100, 300, 0);
  let moved = 0;
  const way = [5, 10, 26, 27, 100, 180, 171, 90, -45, -46, 0];
  way.forEach((dy, at) => {
    const result = finger.move(100, 300 + dy, (at + 1) * 100);
    if (result !== null) moved += result.rows;
    // Within the slop nothing; past it the row under the finger stays there.
    const expected = at === 0 ? 0 : Math.round(-dy / ROW);
    assert.ok(moved === expected, `after ${dy} px: ${moved} rows, not ${expected}`);
  });
  // Once a drag, it goes on as one through the slop around its start.
  assert.strictEqual(finger.kind(), 'drag');
});

test('a quick release flings, a slow one or one after a stop does not', () => {
  const drag = (pxPerMs, stopMs) => {
    const points = [];
    for (let ms = 0; ms <= 400; ms += 16) points.push([0, 100 + pxPerMs * ms, ms]);
    return gesture(points, { upAt: 400 + stopMs });
  };
  /** @type {Array<[number, number, string]>} */
  const cases = [
    // px/ms, ms still before the release, up()
    [0.12, 0, 'drag'],            // 180 px in 1.5 s
    [FLING_MIN_SPEED * 0.8, 0, 'drag'],
    [1.5, 0, 'fling'],
    [-1.5, 0, 'fling'],
    [1.5, 150, 'drag'],
  ];
  for (const [speed, stop, up] of cases) {
    const told = drag(speed, stop);
    assert.strictEqual(told.up, up, `${speed} px/ms, still ${stop} ms`);
    if (up === 'fling') assert.ok(Math.abs(told.velocity - speed) < 0.1, `its speed ${told.velocity}`);
  }
});

test('a fling goes the finger\'s way, slows down and stops within a bound', () => {
  for (const velocity of [2, -0.5]) {
    let before = 0;
    let ms = 0;
    for (; !flingOver(velocity, ms); ms += 16) {
      const travel = flingTravel(velocity, ms);
      assert.ok(Math.abs(travel) >= Math.abs(before) && Math.sign(travel || velocity) === Math.sign(velocity));
      assert.ok(Math.abs(travel) < Math.abs(velocity) * 325, `${velocity} px/ms: ${travel} px`);
      before = travel;
    }
    assert.ok(ms > 200 && ms < 3000, `${velocity} px/ms stops after ${ms} ms`);
    assert.ok(Math.abs(before) > Math.abs(velocity) * 200, `${velocity} px/ms goes ${before} px`);
  }
});
