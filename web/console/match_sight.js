// @ts-check
// Where the find puts the view (viewport.js), as a browser's find does:
// a match in sight leaves the view where it is, one out of sight is shown
// about the middle; and when the lines shown change (the filter switched
// on or off, the find closed), the current match's line stays on the row
// it was on.
//
//   rowOf(viewport, position)      the row in sight (from 0) that holds the
//                                  byte, once the view took in what came;
//                                  -1 when it is out of sight
//   showMatch(viewport, match, { typing, streaming })
//                                  moves the view to `match` ({ start, end }
//                                  or null) only when it is out of sight,
//                                  and, for a text being typed (`typing`),
//                                  not while the view follows the output of
//                                  a program that runs (`streaming`), so
//                                  that typing leaves the program going;
//                                  returns whether the view moved
//   putAtRow(viewport, position, row)
//                                  moves the view so that the byte is on
//                                  the row-th row in sight, as far as the
//                                  ends allow

import { rowHolds } from './hit_map.js';

/** @typedef {ReturnType<typeof import('./viewport.js').createViewport>} Viewport */

/**
 * @param {Viewport} viewport
 * @param {number} position
 * @returns {number}
 */
export function rowOf(viewport, position) {
  viewport.settle();
  const rows = viewport.sight().rows;
  const fit = Math.min(rows.length, viewport.rows());
  for (let index = 0; index < fit; index += 1) {
    if (rowHolds(rows[index], position)) return index;
  }
  return -1;
}

/**
 * @param {Viewport} viewport
 * @param {{ start: number, end: number } | null} match
 * @param {{ typing?: boolean, streaming?: boolean }} how
 * @returns {boolean}
 */
export function showMatch(viewport, match, how) {
  if (match === null) return false;
  if (how.typing && how.streaming && viewport.following()) return false;
  if (rowOf(viewport, match.start) !== -1) return false;
  viewport.showPosition(match.start);
  return true;
}

/**
 * @param {Viewport} viewport
 * @param {number} position
 * @param {number} row
 */
export function putAtRow(viewport, position, row) {
  viewport.showPosition(position);
  const now = rowOf(viewport, position);
  if (now !== -1 && now !== row) viewport.moveRows(now - row);
}
