// The selection: a range of the screen's bytes, [start, end), that stays
// where it is while the view scrolls and redraws, the word or the line
// around a byte (a double and a triple click), and the selected text as
// the view shows it: either every kept byte of the range, or, while only
// the lines with a match are shown, just those lines' parts of it.
//
//   wordAround(store, position)   [start, end) of the word at `position`,
//                                 or of the one other character there
//   lineAround(store, position)   [start, end) of its line, the line end
//                                 included when there is one
//   selectedText(store, start, end, lines)
//                                 the text of [start, end); `lines` (a
//                                 search) keeps only the lines it holds
//   selectedPieces(store, start, end, lines)
//                                 the same as byte pieces, for a Blob
//   lineStartFrom(store, position)
//                                 the start of the line that holds
//                                 `position`
//   lineEndFrom(store, position)  the first line end at or after
//                                 `position`, or the end of the screen
'use strict';

// How far back a line's start is looked for at a time.
const LINE_START_STEP = 4096;

function lineStartFrom(store, position) {
  const kept = store.keptStart();
  let end = Math.min(position, store.totalBytes());
  while (end > kept) {
    const from = Math.max(kept, end - LINE_START_STEP);
    const at = store.bytes(from, end).lastIndexOf(10);
    if (at !== -1) return from + at + 1;
    end = from;
  }
  return kept;
}

function lineEndFrom(store, position) {
  let found = store.totalBytes();
  store.forEachPiece(position, found, (piece, base) => {
    const at = piece.indexOf(10);
    if (at === -1) return true;
    found = base + at;
    return false;
  });
  return found;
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

function wordAround(store, position) {
  const from = Math.max(store.keptStart(), position - WORD_LIMIT);
  const to = Math.min(store.totalBytes(), position + WORD_LIMIT);
  const bytes = store.bytes(from, to);
  const at = position - from;
  if (at >= bytes.length) return [position, position];
  if (!isWordByte(bytes[at])) {
    let end = at + 1;
    while (end < bytes.length && (bytes[end] & 0xc0) === 0x80) end += 1;
    return [position, from + end];
  }
  let start = at;
  while (start > 0 && isWordByte(bytes[start - 1])) start -= 1;
  let end = at;
  while (end < bytes.length && isWordByte(bytes[end])) end += 1;
  return [from + start, from + end];
}

function lineAround(store, position) {
  const [start, end] = store.lineRange(store.lineAt(position));
  return [start, Math.min(store.totalBytes(), end + 1)];
}

function selectedPieces(store, start, end, lines) {
  if (!lines) return store.pieces(start, end);
  const pieces = [];
  const newline = new Uint8Array([10]);
  let index = lines.lineFrom(start);
  if (index > 0) index -= 1;
  for (; index < lines.lineCount(); index += 1) {
    const lineStart = lines.lineStart(index);
    if (lineStart >= end) break;
    // A line dropped since the search last looked: its end would be found
    // in the first kept line.
    if (lineStart < store.keptStart()) continue;
    const lineEnd = lineEndFrom(store, lineStart);
    if (lineEnd < start) continue;
    const from = Math.max(start, lineStart);
    const to = Math.min(end, lineEnd);
    if (from < to) for (const piece of store.pieces(from, to)) pieces.push(piece);
    if (lineEnd < end) pieces.push(newline);
  }
  return pieces;
}

function selectedText(store, start, end, lines) {
  let text = '';
  for (const piece of selectedPieces(store, start, end, lines)) {
    text += selectionDecoder.decode(piece, { stream: true });
  }
  return text + selectionDecoder.decode();
}

if (typeof module === 'object' && module.exports) {
  module.exports = { wordAround, lineAround, selectedText, selectedPieces, lineStartFrom, lineEndFrom };
}
