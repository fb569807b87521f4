// @ts-check
// How long the find counts at a time, in one place. The page counts in
// slices of its clock's milliseconds, so that it stays quick while a long
// screen is counted; a test gives the search a clock of its own (one that
// stands still, or moves by one for each block counted), so that a slice
// counts the same on any machine.
//
//   FIND_BUDGETS.updateMs       a call of search.update()
//   FIND_BUDGETS.firstCountMs   the slice of setText and setOptions, in the
//                               key's own handler: none (a block at least),
//                               so that a key is drawn in the frame after
//                               it; the count goes on at the next frames
//   FIND_BUDGETS.frameMs        each slice while the find bar is open and the
//                               count is not done (find_bar.js counts one at
//                               each turn of its own between the frames)
//   FIND_BUDGETS.finishMs       how much longer such a slice goes on when
//                               the rest of the count would take no longer:
//                               the count then ends before the next frame,
//                               which shows it, rather than a frame later
//   FIND_BUDGETS.lookBytes      how far after the place a new text's first
//                               match is looked for in the key's own time;
//                               further on, it is taken once the counting
//                               comes to it
//   systemClock()               the default clock, in milliseconds

/**
 * @typedef {{ updateMs: number, firstCountMs: number, frameMs: number, finishMs: number,
 *   lookBytes: number }} FindBudgets
 */
/** @typedef {() => number} Clock */

/** @type {Readonly<FindBudgets>} */
export const FIND_BUDGETS = Object.freeze({
  updateMs: 8, firstCountMs: 0, frameMs: 8, finishMs: 8, lookBytes: 1024 * 1024,
});

/** @type {Clock} */
export const systemClock = () => Date.now();
