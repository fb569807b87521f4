// @ts-check
// A finger on the screen, without the page: whether it taps, drags the
// text or presses long to select, how many rows a drag has moved the text,
// and the fling after a quick release, which slows down as a thrown
// thing does.
//
// A finger that stays within TOUCH_SLOP_PX of where it came down is a
// tap, or, once held LONG_PRESS_MS, a long press; past the slop it drags
// the text, which follows it in whole rows: the row under the finger
// stays under it.
//
//   const gesture = createTouchGesture(rowHeight)
//   gesture.down(x, y, ms)     the finger came down (a time in ms)
//   gesture.held()             the long press is due: true when it is one
//                              (the finger has not left the slop)
//   gesture.move(x, y, ms)     { rows } to move the view (positive: on,
//                              to later rows) while it drags, { select }
//                              after a long press, else null
//   gesture.up(ms)             'tap', 'drag', 'fling' or 'select';
//   gesture.velocity()         the finger's speed at the release in px/ms,
//                              positive downwards (a fling's start)
//   gesture.kind()             'none', 'pressed', 'drag' or 'select'
//   flingTravel(velocity, ms)  how far (px) a fling has gone after `ms`
//   flingOver(velocity, ms)    whether it has slowed down to a stop
export const TOUCH_SLOP_PX = 9;
export const LONG_PRESS_MS = 500;
// A release at less than this speed (px/ms) lets the text stop at once.
export const FLING_MIN_SPEED = 0.3;
// The speed at the release is that over its last moments.
const VELOCITY_MS = 100;
// How quickly a fling slows down: its speed falls to 1/e in this time.
const FLING_TIME_MS = 325;
const FLING_STOP_SPEED = 0.02;

export function createTouchGesture(rowHeight) {
  let kind = 'none';
  let start = null;
  let applied = 0;
  let samples = [];
  let speed = 0;

  function down(x, y, ms) {
    kind = 'pressed';
    start = { x, y };
    applied = 0;
    samples = [{ y, ms }];
    speed = 0;
  }

  function held() {
    if (kind !== 'pressed') return false;
    kind = 'select';
    return true;
  }

  function move(x, y, ms) {
    if (kind === 'none') return null;
    samples.push({ y, ms });
    while (samples.length > 2 && samples[1].ms <= ms - VELOCITY_MS) samples.shift();
    if (kind === 'select') return { select: true };
    if (kind === 'pressed') {
      if (Math.hypot(x - start.x, y - start.y) <= TOUCH_SLOP_PX) return null;
      kind = 'drag';
    }
    const wanted = Math.round((start.y - y) / rowHeight);
    const rows = wanted - applied;
    applied = wanted;
    return { rows };
  }

  function up(ms) {
    const was = kind;
    kind = 'none';
    if (was === 'pressed' || was === 'none') return 'tap';
    if (was === 'select') return 'select';
    // The speed over the last moments; a finger that stood still before
    // it left has none.
    const recent = samples.filter((sample) => sample.ms >= ms - VELOCITY_MS);
    if (recent.length >= 2) {
      const first = recent[0];
      const last = recent[recent.length - 1];
      speed = (last.y - first.y) / Math.max(1, ms - first.ms);
    }
    return Math.abs(speed) >= FLING_MIN_SPEED ? 'fling' : 'drag';
  }

  return Object.freeze({
    down, held, move, up,
    velocity: () => speed,
    kind: () => kind,
  });
}

export function flingTravel(velocity, ms) {
  return velocity * FLING_TIME_MS * (1 - Math.exp(-ms / FLING_TIME_MS));
}

export function flingOver(velocity, ms) {
  return Math.abs(velocity) * Math.exp(-ms / FLING_TIME_MS) < FLING_STOP_SPEED;
}
