// @ts-check
// A drag that selects, without the page, for the mouse and for a finger
// alike: from an anchor, the range the press took, to the character, word
// or line under the pointer, so that the selection always holds the
// anchor whole; and past the view's top or bottom edge the view scrolls
// on while the drag is held, every EDGE_MS by a row for each EDGE_PX_ROW
// pixels beyond the edge (at least one), the selection following to what
// is then under the pointer.
//
//   unitAt(store, position, unit)   [start, end) of the unit at `position`:
//                                   'character' (the empty range there),
//                                   'word' (selection.js's wordAround) or
//                                   'line' (its line end included)
//   edgeRows(beyond)                the rows to scroll for a pointer
//                                   `beyond` px past the view's edge
//                                   (negative above its top, 0 inside)
//   const drag = createDragSelection({ store, selection, clock, view })
//     clock: { every(ms, tick) -> timer, cancel(timer) }   (the page's
//            setInterval and clearInterval; a test's own clock)
//     view:  { beyond() -> px past the edge now (as edgeRows takes it),
//              scroll(rows) moves the view and draws it,
//              positionNow() -> the byte under the pointer now }
//   drag.start(anchor, unit)   a drag from `anchor` ([start, end)) by
//                              `unit`; the edge scroll runs until stop()
//   drag.to(position)          selects from the anchor to the unit at
//                              `position`
//   drag.stop()                the drag ends, and its edge scroll
//   drag.active()              whether a drag is on
import { lineWithEndAt, wordAround } from './selection.js';

/** @typedef {'character' | 'word' | 'line'} DragUnit */
/** @typedef {[number, number]} ByteRange */
/**
 * @typedef {object} DragClock
 * @property {(ms: number, tick: () => void) => any} every
 * @property {(timer: any) => void} cancel
 */
/**
 * @typedef {object} DragView
 * @property {() => number} beyond
 * @property {(rows: number) => void} scroll
 * @property {() => number} positionNow
 */
/**
 * @typedef {object} DragSelection
 * @property {(anchor: ByteRange, unit: DragUnit) => void} start
 * @property {(position: number) => void} to
 * @property {() => void} stop
 * @property {() => boolean} active
 */

export const EDGE_MS = 50;
export const EDGE_PX_ROW = 20;

/**
 * @param {import('./screen_store.js').ScreenStore} store
 * @param {number} position
 * @param {DragUnit} unit
 * @returns {ByteRange}
 */
export function unitAt(store, position, unit) {
  if (unit === 'word') return wordAround(store, position);
  if (unit === 'line') return lineWithEndAt(store, position);
  return [position, position];
}

/**
 * @param {number} beyond
 * @returns {number}
 */
export function edgeRows(beyond) {
  if (beyond === 0) return 0;
  return Math.sign(beyond) * Math.max(1, Math.round(Math.abs(beyond) / EDGE_PX_ROW));
}

/**
 * @param {{ store: import('./screen_store.js').ScreenStore,
 *   selection: { set: (start: number, end: number) => void },
 *   clock: DragClock, view: DragView }} parts
 * @returns {DragSelection}
 */
export function createDragSelection({ store, selection, clock, view }) {
  /** @type {ByteRange} */
  let anchor = [0, 0];
  /** @type {DragUnit} */
  let unit = 'character';
  let on = false;
  let timer = null;

  function to(position) {
    const [start, end] = unitAt(store, position, unit);
    if (start < anchor[0]) selection.set(start, anchor[1]);
    else selection.set(anchor[0], Math.max(end, anchor[1]));
  }

  function edgeTick() {
    const rows = edgeRows(view.beyond());
    if (rows === 0) return;
    view.scroll(rows);
    to(view.positionNow());
  }

  function stop() {
    if (timer !== null) clock.cancel(timer);
    timer = null;
    on = false;
  }

  function start(from, by) {
    stop();
    anchor = [from[0], from[1]];
    unit = by;
    on = true;
    timer = clock.every(EDGE_MS, edgeTick);
  }

  return Object.freeze({ start, to, stop, active: () => on });
}
