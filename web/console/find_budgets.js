// @ts-check
// How long the find counts at a time, in one place. The page counts in
// slices of its clock's milliseconds, so that it stays quick while a long
// screen is counted; a test gives the search a clock of its own (one that
// stands still, or moves by one for each block counted), so that a slice
// counts the same on any machine.
//
//   FIND_BUDGETS.updateMs       a call of search.update(), and the first
//                               slice of setText and setOptions
//   FIND_BUDGETS.firstCountMs   the slice find_steps.js adds after a new
//                               text: with the first, its count comes in
//                               about 30 ms
//   FIND_BUDGETS.frameMs        each frame's slice while the find bar is open
//                               and the count is not done
//   systemClock()               the default clock, in milliseconds

/** @typedef {{ updateMs: number, firstCountMs: number, frameMs: number }} FindBudgets */
/** @typedef {() => number} Clock */

/** @type {Readonly<FindBudgets>} */
export const FIND_BUDGETS = Object.freeze({ updateMs: 8, firstCountMs: 22, frameMs: 8 });

/** @type {Clock} */
export const systemClock = () => Date.now();
