// @ts-check
// A drag that selects, without the page, for the mouse and for a finger
// alike: from an anchor, the range the press took, to the character, word
// or line under the pointer, so that the selection always holds the
// anchor whole; and past the view's top or bottom edge the view scrolls
// on while the drag is held, every EDGE_MS by a row for each EDGE_PX_ROW
// pixels beyond the edge (at least one), the selection following to what
// is then under the pointer. While a drag is on, the view holds still
// (viewport.js's press): output that streams meanwhile neither moves it
// nor the selection, whose positions are the store's bytes; a drag that
// ends with nothing selected lets a view that followed the end follow it
// again.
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
//     selection: { set(start, end), any() -> whether anything is selected }
//     view:  { beyond() -> px past the edge now (as edgeRows takes it),
//              scroll(rows) moves the view and takes its rows in sight
//              for positionNow, drawing nothing,
//              positionNow() -> the byte under the pointer now,
//              draw() draws the view now, its rows with their marks,
//              press(), release(selected): viewport.js's }
//   Each tick of the edge scroll moves the view, selects to what is then
//   under the pointer and draws once.
//   drag.start(anchor, unit)   a drag from `anchor` ([start, end)) by
//                              `unit`; the view is pressed, and the edge
//                              scroll runs until stop()
//   drag.to(position)          selects from the anchor to the unit at
//                              `position`
//   drag.stop()                the drag ends, and its edge scroll; the view
//                              is released, told whether anything is
//                              selected (nothing when no drag was on)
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
 * @property {() => void} draw
 * @property {() => void} press
 * @property {(selected: boolean) => void} release
 */
/**
 * @typedef {object} DragSelection
 * @property {(anchor: ByteRange, unit: DragUnit) => void} start
 * @property {(position: number) => void} to
 * @property {() => void} stop
 * @property {() => boolean} active
 */

export const EDGE_MS = 50;
const EDGE_PX_ROW = 20;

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
 *   selection: { set: (start: number, end: number) => void, any: () => boolean },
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
    // Drawn once, the rows moved and the selection that followed together.
    view.draw();
  }

  function endEdgeScroll() {
    if (timer !== null) clock.cancel(timer);
    timer = null;
  }

  function stop() {
    endEdgeScroll();
    if (!on) return;
    on = false;
    view.release(selection.any());
  }

  function start(from, by) {
    endEdgeScroll();
    anchor = [from[0], from[1]];
    unit = by;
    if (!on) view.press();
    on = true;
    timer = clock.every(EDGE_MS, edgeTick);
  }

  return Object.freeze({ start, to, stop, active: () => on });
}
