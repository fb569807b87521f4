// @ts-check
// The selection: a range of the screen's bytes, [start, end), that stays
// where it is while the view scrolls and redraws, the word or the line
// around a byte (a double and a triple click), and the selected text as
// the view shows it: the bytes of the range on the lines of a line source
// (viewport.js), every kept line's or only those with a match.
//
//   const selection = createSelection(store, changed)
//   selection.set(start, end)     selects [start, end) (either order), and
//                                 calls changed()
//   selection.range()             [start, end), cut to what is kept:
//                                 [0, 0] when nothing is selected
//   selection.any()               whether something is selected
//   wordAround(store, position)   [start, end) of the word at `position`,
//                                 or of the one other character there
//   lineWithEndAt(store, position)
//                                 [start, end) of the line that holds
//                                 `position`, its line end included when
//                                 there is one
//   selectedText(store, start, end, lines)
//                                 the text of [start, end); `lines` (a line
//                                 source, or null for every kept byte)
//                                 keeps only the lines it holds
//   selectedPieces(store, start, end, lines)
//                                 the same as byte pieces, for a Blob
import { characterLength } from './utf8.js';

export function createSelection(store, changed) {
  let range = [0, 0];

  // What the store dropped is no longer selected.
  function current() {
    const kept = store.keptStart();
    if (range[1] <= kept) range = [0, 0];
    else if (range[0] < kept) range = [kept, range[1]];
    return range;
  }

  return Object.freeze({
    set: (start, end) => {
      range = [Math.min(start, end), Math.max(start, end)];
      if (changed) changed();
    },
    range: current,
    any: () => { const [start, end] = current(); return start < end; },
  });
}

const selectionDecoder = new TextDecoder('utf-8');
// How far a word is looked for on either side.
const WORD_LIMIT = 4096;

// Letters, digits, the underscore, and every byte of a UTF-8 character
// beyond ASCII: a double click on "f_Toggle=,1000," takes 1000.
function isWordByte(byte) {
  return (byte >= 48 && byte <= 57) || (byte >= 65 && byte <= 90) || (byte >= 97 && byte <= 122) ||
    byte === 95 || byte >= 128;
}

/**
 * @param {import('./screen_store.js').ScreenStore} store
 * @param {number} position
 * @returns {[number, number]}
 */
export function wordAround(store, position) {
  const from = Math.max(store.keptStart(), position - WORD_LIMIT);
  const to = Math.min(store.totalBytes(), position + WORD_LIMIT);
  const bytes = store.bytes(from, to);
  const at = position - from;
  if (at >= bytes.length) return [position, position];
  if (!isWordByte(bytes[at])) {
    return [position, from + at + characterLength(bytes, at, bytes.length)];
  }
  let start = at;
  while (start > 0 && isWordByte(bytes[start - 1])) start -= 1;
  let end = at;
  while (end < bytes.length && isWordByte(bytes[end])) end += 1;
  return [from + start, from + end];
}

/**
 * @param {import('./screen_store.js').ScreenStore} store
 * @param {number} position
 * @returns {[number, number]}
 */
export function lineWithEndAt(store, position) {
  const [start, end] = store.lineRangeAt(position);
  return [start, Math.min(store.totalBytes(), end + 1)];
}

export function selectedPieces(store, start, end, lines) {
  if (!lines) return store.pieces(start, end);
  const pieces = [];
  const newline = new Uint8Array([10]);
  for (let index = lines.indexOf(start); index < lines.lineCount(); index += 1) {
    const [lineStart, lineEnd] = lines.lineAt(index);
    if (lineStart >= end) break;
    // A line dropped since the search last looked: its end would be found
    // in the first kept line.
    if (lineStart < store.keptStart()) continue;
    if (lineEnd < start) continue;
    const from = Math.max(start, lineStart);
    const to = Math.min(end, lineEnd);
    if (from < to) for (const piece of store.pieces(from, to)) pieces.push(piece);
    if (lineEnd < end) pieces.push(newline);
  }
  return pieces;
}

export function selectedText(store, start, end, lines) {
  let text = '';
  for (const piece of selectedPieces(store, start, end, lines)) {
    text += selectionDecoder.decode(piece, { stream: true });
  }
  return text + selectionDecoder.decode();
}
