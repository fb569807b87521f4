// @ts-check
// The page's own scroll thumb, for engines whose scroll bar is an overlay
// that hides: its size and place on its track from the view's top step
// and the end's, and the step at a place the thumb is dragged to. The
// thumb stands for the same way as the scroll space (scroll_space.js):
// the view's steps (viewport.js: a step a line, and a step a row of the
// line being typed), each the same part of it, whatever its scale, so that
// its ends are the first screen and the end of the output.
//
//   thumbOf(sight, trackPx)   the thumb { top, height } in pixels on a
//                             track trackPx high, or null when everything
//                             is in sight (no thumb)
//     sight                   { topStep, endStep, rows, following }: the
//                             step of the view's top, that of the top
//                             once the view is at the end, the rows in
//                             sight, and whether it follows the end
//   stepAtThumb(top, sight, trackPx)
//                             the thumb dragged to `top`: the step for the
//                             view's top, or -1 for the end (following)
//   MIN_THUMB_PX              the thumb's least height, to be seen and held

export const MIN_THUMB_PX = 24;

/**
 * @typedef {object} ThumbSight   what the thumb stands for
 * @property {number} topStep     the step of the view's top
 * @property {number} endStep     the step of the top at the end: the
 *                                steps before the last screen
 * @property {number} rows        the rows in sight
 * @property {boolean} following  whether the view follows the end
 */

/**
 * @typedef {object} Thumb
 * @property {number} top      pixels from the track's top
 * @property {number} height   pixels
 */

/** @param {ThumbSight} sight @param {number} trackPx */
function thumbHeight(sight, trackPx) {
  const share = sight.rows / (sight.endStep + sight.rows);
  return Math.min(trackPx, Math.max(Math.min(MIN_THUMB_PX, trackPx), Math.round(trackPx * share)));
}

/**
 * @param {ThumbSight} sight
 * @param {number} trackPx
 * @returns {Thumb | null}
 */
export function thumbOf(sight, trackPx) {
  const last = sight.endStep;
  if (last <= 0 || trackPx <= 0) return null;
  const height = thumbHeight(sight, trackPx);
  const part = sight.following ? 1 : Math.max(0, Math.min(1, sight.topStep / last));
  return { top: Math.round(part * (trackPx - height)), height };
}

/**
 * @param {number} top
 * @param {ThumbSight} sight
 * @param {number} trackPx
 * @returns {number}
 */
export function stepAtThumb(top, sight, trackPx) {
  const last = sight.endStep;
  if (last <= 0) return 0;
  const way = trackPx - thumbHeight(sight, trackPx);
  if (way <= 0) return 0;
  if (top >= way) return -1;
  return Math.round(Math.max(0, top / way) * last);
}
