// @ts-check
// The page's own scroll thumb, for engines whose scroll bar is an overlay
// that hides: its size and place on its track from the view's top line
// and the line count, and the line at a place the thumb is dragged to.
// The thumb stands for the same way as the scroll space
// (scroll_space.js): each line the same part of it, whatever its scale,
// so that its ends are the first screen and the end of the output.
//
//   thumbOf(sight, trackPx)   the thumb { top, height } in pixels on a
//                             track trackPx high, or null when everything
//                             is in sight (no thumb)
//     sight                   { topIndex, lineCount, rows, following }:
//                             the view's top line, the lines of its
//                             source, the rows in sight, and whether it
//                             follows the end
//   lineAtThumb(top, sight, trackPx)
//                             the thumb dragged to `top`: the line for the
//                             view's top, or -1 for the end (following)
//   MIN_THUMB_PX              the thumb's least height, to be seen and held

export const MIN_THUMB_PX = 24;

/**
 * @typedef {object} ThumbSight   what the thumb stands for
 * @property {number} topIndex    the view's top line
 * @property {number} lineCount   the lines of the view's source
 * @property {number} rows        the rows in sight
 * @property {boolean} following  whether the view follows the end
 */

/**
 * @typedef {object} Thumb
 * @property {number} top      pixels from the track's top
 * @property {number} height   pixels
 */

// The line of the view's top at the end: the last screen's first line.
/** @param {ThumbSight} sight */
function lastTop(sight) {
  return Math.max(0, sight.lineCount - sight.rows);
}

/** @param {ThumbSight} sight @param {number} trackPx */
function thumbHeight(sight, trackPx) {
  const share = sight.rows / sight.lineCount;
  return Math.min(trackPx, Math.max(Math.min(MIN_THUMB_PX, trackPx), Math.round(trackPx * share)));
}

/**
 * @param {ThumbSight} sight
 * @param {number} trackPx
 * @returns {Thumb | null}
 */
export function thumbOf(sight, trackPx) {
  const last = lastTop(sight);
  if (last === 0 || trackPx <= 0) return null;
  const height = thumbHeight(sight, trackPx);
  const part = sight.following ? 1 : Math.max(0, Math.min(1, sight.topIndex / last));
  return { top: Math.round(part * (trackPx - height)), height };
}

/**
 * @param {number} top
 * @param {ThumbSight} sight
 * @param {number} trackPx
 * @returns {number}
 */
export function lineAtThumb(top, sight, trackPx) {
  const last = lastTop(sight);
  const way = trackPx - thumbHeight(sight, trackPx);
  if (last === 0 || way <= 0) return 0;
  if (top >= way) return -1;
  return Math.round(Math.max(0, top / way) * last);
}
