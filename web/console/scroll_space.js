// @ts-check
// The scroll space: the height behind the view's scroll bar, which stands
// for the steps of the view's way (viewport.js: a step a line, and a step
// a row of the line being typed), each the same part of it, so that its
// thumb reaches the first and the last step and every step between at
// some place; and the two ways between the bar and the view: after a
// draw, the thumb put at the step in sight, and after a scroll, the view
// moved to the step at the thumb's place. It knows no page: the renderer
// hands it the scrolling box (its scrollTop, scrollHeight and
// clientHeight, in pixels) and sets the height it gives on the box's
// spacer.
//
//   const space = createScrollSpace(view)
//     view                      what the bar moves: the viewport's
//                               toEnd(), moveRows(n) and toStep(step)
//   space.setRowHeight(pixels)  a row's height on the page, as measured
//   space.fit(stepCount)        the scroll space's height in pixels for
//                               the steps before the end's: a row's height
//                               a step, or less once that would pass
//                               MAX_SCROLL_PX
//   space.unit()                the scroll space's pixels a step, as fitted
//   space.place(box, step, following)
//                               after a draw (the box's height fitted):
//                               puts the thumb at `step`, or at the
//                               bottom while the view follows the end,
//                               unless it already stands for that step
//   space.take(box)             the box scrolled: moves the view to where
//                               the thumb went; false when it did not
//                               move since the last place or take
//
// A place of the bar that already stands for the step is left as it is:
// the browser may be scrolling there smoothly. In a scaled space (each
// step less than a row) the bar's arrows and its track move the view by
// rows, not to the step at their place, and the thumb is put back only
// once it is a screen away from its step. Nor is the thumb left at an end
// of the bar the view is not at: from there the bar could not be moved
// on. At the bottom of the bar the view follows the end, however far the
// end went on since the bar was drawn.

// Browsers draw an element only so far down: Firefox nothing past about
// 8.9 million pixels, others cap heights near 17.9 million. The scroll
// space stays well below: past this the scroll bar gives each step less
// than a row's height, and its thumb stands for the step at its part of
// the way. (With the rows above it, the page stays under 4 million pixels.)
export const MAX_SCROLL_PX = 3900000;

/**
 * @typedef {object} ScrollBox   the box that scrolls, as the page has it
 * @property {number} scrollTop
 * @property {number} scrollHeight
 * @property {number} clientHeight
 */

/**
 * @typedef {object} ScrolledView   what the scroll bar moves
 * @property {() => void} toEnd
 * @property {(count: number) => void} moveRows
 * @property {(step: number) => void} toStep
 */

/** @param {ScrolledView} view */
export function createScrollSpace(view) {
  let rowHeight = 1;
  let unit = 1;            // the scroll space's pixels a step
  let ownScrollTop = -1;   // where the bar was left last, by a place or a take
  let scrollRest = 0;      // of a small scroll, the pixels not yet a row

  /** @param {number} stepCount */
  function fit(stepCount) {
    unit = stepCount > 0 ? Math.min(rowHeight, MAX_SCROLL_PX / stepCount) : rowHeight;
    return stepCount * unit;
  }

  /**
   * @param {ScrollBox} box
   * @param {number} step
   * @param {boolean} following
   */
  function place(box, step, following) {
    const near = unit < rowHeight && !following ? box.clientHeight : unit / 2;
    const bottom = Math.floor(box.scrollHeight - box.clientHeight);
    const wrongEnd = (!following && box.scrollTop >= bottom - 1) || (step > 0 && box.scrollTop < 1);
    if (wrongEnd || Math.abs(box.scrollTop - step * unit) >= near) {
      box.scrollTop = following ? bottom : Math.max(step > 0 ? 1 : 0, Math.min(step * unit, bottom - 2));
      scrollRest = 0;
    }
    ownScrollTop = box.scrollTop;
  }

  /** @param {ScrollBox} box */
  function take(box) {
    const moved = box.scrollTop - ownScrollTop;
    if (Math.abs(moved) < 1) return false;
    ownScrollTop = box.scrollTop;
    if (box.scrollTop >= box.scrollHeight - box.clientHeight - 1) view.toEnd();
    else if (unit < rowHeight && Math.abs(moved) <= box.clientHeight) {
      scrollRest += moved;
      const count = Math.trunc(scrollRest / rowHeight);
      scrollRest -= count * rowHeight;
      if (count !== 0) view.moveRows(count);
    } else view.toStep(Math.round(box.scrollTop / unit));
    return true;
  }

  return Object.freeze({
    /** @param {number} pixels */
    setRowHeight: (pixels) => { rowHeight = pixels; },
    fit,
    unit: () => unit,
    place,
    take,
  });
}
