// @ts-check
// The map between the bytes in sight and the pixels they are drawn at:
// which byte a place of the rows stands for (the mouse, a finger), and
// where a byte is drawn (the selection's handles). It knows no page: the
// renderer gives it the rows drawn (the viewport's sight), their geometry
// and where the rows' area is on the page.
//
//   positionAt(shown, geometry, x, y)
//                          the byte nearest the place (x, y), in pixels
//                          from the rows' area's top left corner; `shown`
//                          not empty. Above the rows, the first row's
//                          start; below them, the last row's end; past a
//                          row's end, its end (never its line end)
//   placeOf(shown, geometry, position, left, top, bottom)
//                          where the byte is drawn, { x, top, bottom }, with
//                          the rows' area's corner at (left, top) and the
//                          view's lower edge at `bottom`; null when the byte
//                          is not in a row in sight. A byte where a wrapped
//                          line's row ends is drawn at the start of the
//                          next row; a line's end, after its last character
//   rowHolds(row, position)
//                          whether the byte is in the row: a byte of it, or
//                          the line end after a line's last row (so an
//                          empty line's row holds its place too); a mark
//                          row of lines left out holds none
import { offsetAtColumn, rowText } from './row_layout.js';

/**
 * @typedef {object} ShownRow   a row drawn, as the viewport's sight gives it
 * @property {number[]} line    [start, end) of its line on the screen, the line end excluded
 * @property {Uint8Array} bytes the line's bytes as shown
 * @property {number} from      the row's first byte in `bytes`
 * @property {number} to        the byte after its last
 * @property {number} [omitted]  the lines a mark row stands for (no text), else 0
 */

/**
 * @typedef {object} RowGeometry   how the rows are drawn, in pixels
 * @property {number} charWidth
 * @property {number} lineHeight
 * @property {number} paddingLeft  the rows' area's own space at its left
 * @property {number} columns      the columns of a row
 */

/**
 * @param {ShownRow[]} shown
 * @param {RowGeometry} geometry
 * @param {number} x
 * @param {number} y
 * @returns {number}
 */
export function positionAt(shown, geometry, x, y) {
  const rowNumber = Math.floor(y / geometry.lineHeight);
  if (rowNumber < 0) return shown[0].line[0] + shown[0].from;
  if (rowNumber >= shown.length) {
    const last = shown[shown.length - 1];
    return Math.min(last.line[1], last.line[0] + last.to);
  }
  const row = shown[rowNumber];
  const column = (x - geometry.paddingLeft) / geometry.charWidth;
  const offset = offsetAtColumn(row.bytes, row.from, row.to, geometry.columns, column);
  return Math.min(row.line[1], row.line[0] + offset);
}

/**
 * @param {ShownRow[]} shown
 * @param {RowGeometry} geometry
 * @param {number} position
 * @param {number} left
 * @param {number} top
 * @param {number} bottom
 * @returns {{ x: number, top: number, bottom: number } | null}
 */
export function placeOf(shown, geometry, position, left, top, bottom) {
  for (let index = 0; index < shown.length; index += 1) {
    const row = shown[index];
    const base = row.line[0];
    if (!rowHolds(row, position)) continue;
    const rowTop = top + index * geometry.lineHeight;
    if (rowTop >= bottom) return null;
    const column = rowText(row.bytes, row.from, position - base, 0, geometry.columns).column;
    return { x: left + geometry.paddingLeft + column * geometry.charWidth, top: rowTop, bottom: rowTop + geometry.lineHeight };
  }
  return null;
}

/**
 * @param {ShownRow} row
 * @param {number} position
 * @returns {boolean}
 */
export function rowHolds(row, position) {
  if (row.omitted) return false;
  const start = row.line[0] + row.from;
  const end = row.line[0] + row.to;
  return position >= start && (position < end || (position === end && row.to === row.bytes.length));
}
