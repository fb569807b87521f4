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
//                           of the matches that were dropped with their lines;
//                           after the store was cleared, searches it afresh
//   search.prepare()        readies what is kept for quick searches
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

// The matches held at most: past them the count says "100.000+", as a
// terminal's find does, and typing a first letter stays quick.
const MAX_MATCHES = 100000;

export function createSearch(store, options) {
  const settings = options || {};
  const maxMatches = settings.maxMatches || MAX_MATCHES;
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
  let asciiPattern = false;
  let foldLetters = false;   // letters to be found in either case
  // The text of whole chunks by where they start: { length, plain, small }.
  const texts = new Map();
  const textDecoder = new TextDecoder('utf-8');
  let clears = store.clears();   // the store's bytes that all of the above is of

  function setText(newText) {
    text = String(newText);
    pattern = encoder.encode(text);
    ignoreCase = text === text.toLowerCase();
    asciiPattern = pattern.length === text.length;
    foldLetters = ignoreCase && /[a-z]/.test(text);
    for (let byte = 0; byte < 256; byte += 1) {
      folded[byte] = ignoreCase && byte >= 65 && byte <= 90 ? byte + 32 : byte;
    }
    startOver();
    update();
  }

  function startOver() {
    matches = [];
    firstMatch = 0;
    lines = [];
    firstLine = 0;
    next = store.keptStart();
    full = false;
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

  function found(position) {
    if (matches.length - firstMatch >= maxMatches) {
      full = true;
      return false;
    }
    matches.push(position);
    const start = store.lineStart(store.lineAt(position));
    if (lines.length === firstLine || lines[lines.length - 1] !== start) lines.push(start);
    return true;
  }

  // A piece as text, a character for each byte, or null when its bytes
  // are not all ASCII (or a lone bad byte each): then the bytes are
  // searched one by one. The text of the chunks is kept for the next
  // search, and in small letters too once case was ignored.
  function pieceText(piece, base, whole) {
    // Only a chunk that no longer grows, so that the pieces of the newest
    // output scanned as it comes are not kept twice.
    let kept = whole ? texts.get(base) : undefined;
    if (kept === undefined || kept.length !== piece.length) {
      let plain = textDecoder.decode(piece);
      if (plain.length !== piece.length) plain = null;
      kept = { length: piece.length, plain, small: null };
      if (whole) texts.set(base, kept);
    }
    if (!foldLetters || kept.plain === null) return kept.plain;
    if (kept.small === null) kept.small = kept.plain.toLowerCase();
    return kept.small;
  }

  // Makes the text of every whole chunk, so that the first search need not.
  function prepare() {
    update();
    store.forEachPiece(store.keptStart(), store.totalBytes(), (piece, base, whole) => {
      pieceText(piece, base, whole);
      return true;
    });
  }

  // The matches of the piece [base, base + piece.length) that start from
  // `position` on, through its text; those that reach into the next piece
  // are tried byte by byte. Returns where the next try starts, or -1 when
  // no more matches are held.
  function scanText(piece, base, shown, position, last) {
    const length = pattern.length;
    let at = position - base;
    if (asciiPattern) {
      for (let index = shown.indexOf(text, at); index !== -1 && index + length <= piece.length;
        index = shown.indexOf(text, index + length)) {
        if (base + index > last) return base + index;
        if (!found(base + index)) return -1;
        at = index + length;
      }
    }
    for (let index = Math.max(at, piece.length - length + 1); index < piece.length; index += 1) {
      if (base + index > last) return base + index;
      if (matchesAt(base + index)) {
        if (!found(base + index)) return -1;
        index += length - 1;
        at = index + 1;
      }
    }
    return base + Math.max(at, piece.length);
  }

  // The matches of the piece from `position` on, byte by byte.
  function scanBytes(piece, base, position, last) {
    const length = pattern.length;
    const first = pattern[0];
    const other = ignoreCase && first >= 97 && first <= 122 ? first - 32 : first;
    const at = position - base;
    let nextFirst = piece.indexOf(first, at);
    let nextOther = other === first ? -1 : piece.indexOf(other, at);
    let reached = position;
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
      if (same && !found(base + candidate)) return -1;
      if (nextFirst !== -1 && nextFirst < after) nextFirst = piece.indexOf(first, after);
      if (nextOther !== -1 && nextOther < after) nextOther = piece.indexOf(other, after);
      reached = base + after;
    }
    return Math.max(reached, base + piece.length);
  }

  // The pattern in the bytes from `next` on.
  function scan() {
    const last = store.totalBytes() - pattern.length;   // the last possible start
    if (pattern.length === 0 || full || next > last) return;
    let position = next;
    store.forEachPiece(next, store.totalBytes(), (piece, base, whole) => {
      const shown = pieceText(piece, base, whole);
      const reached = shown !== null ? scanText(piece, base, shown, Math.max(position, base), last) :
        scanBytes(piece, base, Math.max(position, base), last);
      if (reached === -1) return false;
      position = Math.min(reached, last + 1);
      return true;
    });
    next = Math.max(next, position);
  }

  function update() {
    if (clears !== store.clears()) {
      // A fresh screen: its bytes have the positions of the old ones.
      clears = store.clears();
      texts.clear();
      startOver();
    }
    const kept = store.keptStart();
    for (const base of texts.keys()) if (base < kept) texts.delete(base);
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
    prepare,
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
