// The console's find: every place in the kept screen where a text occurs,
// and the lines that hold one, kept up to date as output comes and early
// lines are dropped.
//
// The text is looked for as UTF-8 bytes. A text without capital letters
// finds its letters in either case; one with capitals only as typed.
// Matches do not overlap; they are found from the start of the kept screen
// on, each after the end of the one before.
//
//   const search = createSearch(store, { maxMatches });
//   search.setText(text)    looks for `text` ('' for nothing) in what is kept
//   search.update()         takes in the output that came since, and lets go
//                           of the matches that were dropped with their lines
//   search.text()           the text looked for
//   search.count()          matches held (at most maxMatches)
//   search.complete()       false once more than maxMatches were found
//   search.matchStart(i)    where match i starts (its end: + search.length())
//   search.length()         the length of the text in bytes
//   search.firstFrom(position)
//                           the first match that ends after `position`
//                           (count() when there is none)
//   search.lineCount()      lines that hold a match
//   search.lineStart(i)     where the i-th of them starts
//   search.lineFrom(position)
//                           the first of them that starts after `position`
//                           (lineCount() when none)
'use strict';

function createSearch(store, options) {
  const settings = options || {};
  const maxMatches = settings.maxMatches || 1 << 20;
  const encoder = new TextEncoder();
  // Bytes as compared: capitals as small letters when case is ignored.
  const folded = new Uint8Array(256);

  let text = '';
  let pattern = new Uint8Array(0);
  let ignoreCase = false;
  let matches = [];
  let firstMatch = 0;     // the matches before it were dropped
  let lines = [];
  let firstLine = 0;
  let next = 0;           // the first position not yet tried as a match's start
  let full = false;

  function setText(newText) {
    text = String(newText);
    pattern = encoder.encode(text);
    ignoreCase = text === text.toLowerCase();
    for (let byte = 0; byte < 256; byte += 1) {
      folded[byte] = ignoreCase && byte >= 65 && byte <= 90 ? byte + 32 : byte;
    }
    matches = [];
    firstMatch = 0;
    lines = [];
    firstLine = 0;
    next = store.keptStart();
    full = false;
    update();
  }

  // Whether the pattern is at `position`, read across chunks.
  function matchesAt(position) {
    const found = store.bytes(position, position + pattern.length);
    if (found.length < pattern.length) return false;
    for (let at = 0; at < pattern.length; at += 1) {
      if (folded[found[at]] !== pattern[at]) return false;
    }
    return true;
  }

  // Where the line that holds `position` starts.
  function lineStartOf(position, piece, base) {
    // (lastIndexOf counts a negative start from the end)
    const before = position > base ? piece.lastIndexOf(10, position - base - 1) : -1;
    if (before !== -1) return base + before + 1;
    return store.lineStart(store.lineAt(position));
  }

  function found(position, piece, base) {
    if (matches.length - firstMatch >= maxMatches) {
      full = true;
      return false;
    }
    matches.push(position);
    const start = lineStartOf(position, piece, base);
    if (lines.length === firstLine || lines[lines.length - 1] !== start) lines.push(start);
    return true;
  }

  // The pattern in the bytes from `next` on.
  function scan() {
    const length = pattern.length;
    const last = store.totalBytes() - length;   // the last possible start
    if (length === 0 || full || next > last) return;
    const first = pattern[0];
    const other = ignoreCase && first >= 97 && first <= 122 ? first - 32 : first;
    let position = next;
    store.forEachPiece(next, store.totalBytes(), (piece, base) => {
      let at = Math.max(0, position - base);
      let nextFirst = piece.indexOf(first, at);
      let nextOther = other === first ? -1 : piece.indexOf(other, at);
      for (;;) {
        let candidate;
        if (nextOther === -1 || (nextFirst !== -1 && nextFirst < nextOther)) candidate = nextFirst;
        else candidate = nextOther;
        if (candidate === -1 || base + candidate > last) break;
        let same = true;
        if (candidate + length <= piece.length) {
          for (let k = 1; k < length; k += 1) {
            if (folded[piece[candidate + k]] !== pattern[k]) { same = false; break; }
          }
        } else {
          same = matchesAt(base + candidate);
        }
        const after = same ? candidate + length : candidate + 1;
        if (same && !found(base + candidate, piece, base)) return false;
        if (nextFirst !== -1 && nextFirst < after) nextFirst = piece.indexOf(first, after);
        if (nextOther !== -1 && nextOther < after) nextOther = piece.indexOf(other, after);
        position = base + after;
      }
      position = Math.max(position, Math.min(base + piece.length, last + 1));
      return true;
    });
    next = Math.max(next, position);
  }

  function update() {
    const kept = store.keptStart();
    if (next < kept) next = kept;
    while (firstMatch < matches.length && matches[firstMatch] < kept) firstMatch += 1;
    while (firstLine < lines.length && lines[firstLine] < kept) firstLine += 1;
    // Dropped entries are let go of in bulk, not one by one.
    if (firstMatch > 4096 && firstMatch * 2 > matches.length) {
      matches = matches.slice(firstMatch);
      firstMatch = 0;
    }
    if (firstLine > 4096 && firstLine * 2 > lines.length) {
      lines = lines.slice(firstLine);
      firstLine = 0;
    }
    scan();
  }

  // The first index in [from, to) whose value passes `test` (to when none).
  function firstPassing(list, from, to, test) {
    let low = from;
    let high = to;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (test(list[middle])) high = middle;
      else low = middle + 1;
    }
    return low;
  }

  return Object.freeze({
    setText,
    update,
    text: () => text,
    length: () => pattern.length,
    count: () => matches.length - firstMatch,
    complete: () => !full,
    matchStart: (index) => matches[firstMatch + index],
    firstFrom: (position) => firstPassing(matches, firstMatch, matches.length,
      (start) => start + pattern.length > position) - firstMatch,
    lineCount: () => lines.length - firstLine,
    lineStart: (index) => lines[firstLine + index],
    lineFrom: (position) => firstPassing(lines, firstLine, lines.length,
      (start) => start > position) - firstLine,
  });
}

if (typeof module === 'object' && module.exports) module.exports = { createSearch };
