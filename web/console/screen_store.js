// @ts-check
// The screen store: every byte the console shows, in order — the program's
// standard output and standard error, and the echo of the typed lines — kept
// in chunks, with about the last `keepBytes` of it kept (the cut below
// says how much) and the earlier lines dropped. It knows where each line starts, which of its bytes are standard
// output, and hands them out as pieces without copying them.
//
// Positions are byte offsets in the whole stream since the last clear(), and
// lines are numbered in the whole stream too: line 0 starts at byte 0, line n
// after the n-th line end. Dropped lines keep their numbers, so a line's
// number never changes while the store is kept.
//
//   const store = createScreenStore({ keepBytes, chunkBytes });
//   store.append(bytes, aside, lineEnds)
//                                bytes shown; aside: not standard output
//                                (echo, standard error); lineEnds: how many
//                                line ends the bytes hold, where the writer
//                                counted them (else they are counted here)
//   store.clear()                empty, as at a fresh program
//   store.clears()               how often it was cleared: a position taken
//                                before the count last changed is stale
//   store.totalBytes()           bytes appended since clear()
//   store.totalLines()           line ends appended since clear()
//   store.keptStart()            the first kept byte: the start of a line, or
//                                the start of the first kept chunk when that
//                                held no line end as it became the first
//                                (inside a line begun in a dropped chunk)
//   store.keptStartAfter(bytes)  what keptStart() would be once `bytes` were
//                                appended (the question of a held view)
//   store.droppedLines()         line ends before keptStart(): the number of
//                                the first kept line
//   store.keptLines()            kept lines, the last one (after the last line
//                                end, perhaps empty) included
//   store.lineStart(line)        where a line starts (a dropped one, or the
//                                first kept one: keptStart())
//   store.lineRange(line)        [start, end) of a line without its line end
//   store.lineAt(position)       the number of the line that holds a byte
//   store.lineRangeAt(position)  [start, end) of that line, its line end
//                                excluded; the lines before and after a kept
//                                line are its number less and plus one,
//                                from droppedLines() to totalLines()
//   store.pieces(start, end)     the kept bytes of [start, end) as subarrays
//   store.forEachPiece(start, end, visit)
//                                visit(bytes, position, whole) for each
//                                chunk's part of [start, end), `whole` when
//                                it is all of a chunk that no longer grows;
//                                stops when visit returns false
//   store.bytes(start, end)      the same bytes, copied into one Uint8Array
//   store.outputPieces()         standard output as kept: the kept bytes less
//                                the asides (what the save writes)
//   store.outputString()         the same as a string of character codes 0-255
//
// An append goes into the last chunk while it fits there, filling it to
// the last byte, else into a new chunk of chunkBytes (or of its own length,
// when it is longer). The cut: the first chunks are dropped while the
// chunks after them hold keepBytes or more, so that the store keeps less
// than keepBytes after its first chunk, and of the first chunk what
// follows its first line end (all of it, when it held none as it became
// the first: keptStart()). The memory of a chunk of chunkBytes that is
// dropped, or cleared away, is kept for the next new ones (as many as the
// store holds at its fullest), so an endless listing needs no new memory
// once the store is full, nor does a fresh program's listing after one.
// An append is copied straight into its chunk, and its line ends are
// counted there, four bytes at a time, as it comes, unless its writer
// handed their count over.
// Every question of lines is answered here: each chunk indexes its line
// ends the first time one of them is asked for (in an index grown in
// doubling steps), and indexes what came since when asked again.

/**
 * @typedef {object} ScreenStore
 * @property {number} keepBytes
 * @property {number} chunkBytes
 * @property {(bytes: Uint8Array, aside?: boolean, lineEnds?: number) => void} append
 * @property {() => void} clear
 * @property {() => number} clears
 * @property {() => number} totalBytes
 * @property {() => number} totalLines
 * @property {() => number} keptStart
 * @property {(bytes: Uint8Array) => number} keptStartAfter
 * @property {() => number} droppedLines
 * @property {() => number} keptLines
 * @property {(line: number) => number} lineStart
 * @property {(line: number) => [number, number]} lineRange
 * @property {(position: number) => number} lineAt
 * @property {(position: number) => [number, number]} lineRangeAt
 * @property {(start: number, end: number) => Uint8Array[]} pieces
 * @property {(start: number, end: number,
 *   visit: (bytes: Uint8Array, position: number, whole: boolean) => boolean | void) => void} forEachPiece
 * @property {(start: number, end: number) => Uint8Array} bytes
 * @property {() => Uint8Array[]} outputPieces
 * @property {() => string} outputString
 */

const NOTHING = new Uint8Array(0);
const LINE_END = 10;
// Four line ends, one in each byte of a word.
const LINE_ENDS = 0x0A0A0A0A;
// Words counted before the counts in their four bytes are added up: each
// byte of the sum counts at most 4 a step, so at most 252 here.
const WORDS_A_SUM = 4 * 63;

/**
 * The line ends of a chunk's bytes [from, to): the bytes before the first
 * word boundary and after the last one one by one, the words between four
 * bytes at a time (the chunk's memory starts at a word boundary).
 * @param {{ bytes: Uint8Array, words: Int32Array }} chunk
 * @param {number} from
 * @param {number} to
 * @returns {number}
 */
function countLineEnds(chunk, from, to) {
  const { bytes, words } = chunk;
  const firstWord = (from + 3) >> 2;
  const endWord = to >> 2;
  if (firstWord >= endWord) return countBytes(bytes, from, to);
  return countBytes(bytes, from, firstWord << 2) + countWords(words, firstWord, endWord) +
    countBytes(bytes, endWord << 2, to);
}

/**
 * Writes the offsets of the line ends of a chunk's bytes [from, to) into
 * `ends` from `indexed` on, and returns the new count: four bytes at a
 * time, as countLineEnds counts them, looking at the bytes of a word only
 * when one of them is 0 after `^ LINE_ENDS`.
 * @param {{ bytes: Uint8Array, words: Int32Array }} chunk
 * @param {number} from
 * @param {number} to
 * @param {Int32Array} ends
 * @param {number} indexed
 * @returns {number}
 */
function indexLineEnds(chunk, from, to, ends, indexed) {
  const { bytes, words } = chunk;
  let count = indexed;
  let at = from;
  for (; at < to && (at & 3) !== 0; at += 1) if (bytes[at] === LINE_END) ends[count++] = at;
  for (; at + 4 <= to; at += 4) {
    const x = words[at >> 2] ^ LINE_ENDS;
    if (((x - 0x01010101) & ~x & 0x80808080) !== 0) {
      for (let byte = at; byte < at + 4; byte += 1) if (bytes[byte] === LINE_END) ends[count++] = byte;
    }
  }
  for (; at < to; at += 1) if (bytes[at] === LINE_END) ends[count++] = at;
  return count;
}

/** @param {Uint8Array} bytes @param {number} from @param {number} to */
function countBytes(bytes, from, to) {
  let count = 0;
  for (let at = from; at < to; at += 1) if (bytes[at] === LINE_END) count += 1;
  return count;
}

// A word's byte that is a line end becomes 0 under `^ LINE_ENDS`; of a
// word x, ~(((x & 0x7F7F7F7F) + 0x7F7F7F7F) | x) & 0x80808080 has the top
// bit of exactly its bytes that are 0 (the sum carries into no next byte),
// and `>>> 7` makes that 1 in each such byte. The bytes of the sum count
// on their own until WORDS_A_SUM words are summed, four words a step.
/** @param {Int32Array} words @param {number} from @param {number} to */
function countWords(words, from, to) {
  let count = 0;
  let at = from;
  while (at < to) {
    const stop = Math.min(to, at + WORDS_A_SUM);
    let sum = 0;
    for (; at + 4 <= stop; at += 4) {
      const a = words[at] ^ LINE_ENDS;
      const b = words[at + 1] ^ LINE_ENDS;
      const c = words[at + 2] ^ LINE_ENDS;
      const d = words[at + 3] ^ LINE_ENDS;
      // Whether one of the four holds a 0 byte, the usual case being none.
      if ((((a - 0x01010101) & ~a) | ((b - 0x01010101) & ~b) | ((c - 0x01010101) & ~c) |
           ((d - 0x01010101) & ~d)) & 0x80808080) {
        sum += ((~(((a & 0x7F7F7F7F) + 0x7F7F7F7F) | a) & 0x80808080) >>> 7) +
          ((~(((b & 0x7F7F7F7F) + 0x7F7F7F7F) | b) & 0x80808080) >>> 7) +
          ((~(((c & 0x7F7F7F7F) + 0x7F7F7F7F) | c) & 0x80808080) >>> 7) +
          ((~(((d & 0x7F7F7F7F) + 0x7F7F7F7F) | d) & 0x80808080) >>> 7);
      }
    }
    for (; at < stop; at += 1) {
      const a = words[at] ^ LINE_ENDS;
      sum += (~(((a & 0x7F7F7F7F) + 0x7F7F7F7F) | a) & 0x80808080) >>> 7;
    }
    count += (sum & 0xFF) + ((sum >>> 8) & 0xFF) + ((sum >>> 16) & 0xFF) + (sum >>> 24);
  }
  return count;
}

/**
 * @param {{ keepBytes?: number, chunkBytes?: number }} [options]
 * @returns {ScreenStore}
 */
export function createScreenStore(options) {
  const settings = options || {};
  const keepBytes = settings.keepBytes || 64 * 1024 * 1024;
  const chunkBytes = settings.chunkBytes || 256 * 1024;
  // String.fromCharCode takes its arguments from the stack: this many at a time.
  const STRING_PIECE = 32768;

  // Each chunk knows where it starts in the stream and how many line ends
  // came before it.
  let chunks = [];
  let totalBytes = 0;
  let totalLines = 0;
  let keptStart = 0;
  let droppedLines = 0;
  // Ranges [start, end) that are not standard output, in order, merged when
  // they touch.
  let asides = [];
  // The memory of chunks dropped or cleared, for new ones: at most as
  // many as the store holds at its fullest (the kept screen after the first
  // chunk, the first one, and a new one before the first is dropped).
  const spares = [];
  const maxSpares = Math.ceil(keepBytes / chunkBytes) + 2;
  let clears = 0;

  /** @param {Uint8Array} memory */
  function keepSpare(memory) {
    if (memory.length === chunkBytes && spares.length < maxSpares) spares.push(memory);
  }

  function clear() {
    clears += 1;
    for (const chunk of chunks) keepSpare(chunk.bytes);
    chunks = [];
    totalBytes = 0;
    totalLines = 0;
    keptStart = 0;
    droppedLines = 0;
    asides = [];
  }

  function append(bytes, aside, lineEnds) {
    if (bytes.length === 0) return;
    if (aside) {
      const last = asides[asides.length - 1];
      if (last && last[1] === totalBytes) last[1] += bytes.length;
      else asides.push([totalBytes, totalBytes + bytes.length]);
    }
    let chunk = chunks[chunks.length - 1];
    if (!fitsIn(chunk, bytes.length)) {
      const reused = spares.length > 0 && bytes.length <= chunkBytes;
      const memory = reused ? /** @type {Uint8Array} */ (spares.pop()) :
        new Uint8Array(Math.max(chunkBytes, bytes.length));
      chunk = {
        bytes: memory, words: new Int32Array(memory.buffer, 0, memory.length >> 2),
        used: 0, start: totalBytes, linesBefore: totalLines, lines: 0,
        ends: null, indexed: 0, scanned: 0,
      };
      chunks.push(chunk);
    }
    const from = chunk.used;
    chunk.bytes.set(bytes, from);
    chunk.used += bytes.length;
    const lines = lineEnds === undefined ? countLineEnds(chunk, from, chunk.used) : lineEnds;
    chunk.lines += lines;
    totalLines += lines;
    totalBytes += bytes.length;
    dropEarlyLines();
  }

  // Whether an append of `length` bytes goes into `chunk` (the last one,
  // or none yet): while it fits, to the chunk's last byte.
  function fitsIn(chunk, length) {
    return chunk !== undefined && chunk.bytes.length - chunk.used >= length;
  }

  // The cut, for the chunks as they are once `coming` were appended (none:
  // as they are), worked out without changing them. The first chunk kept:
  // the chunks before it are dropped while the chunks after them hold
  // keepBytes or more. An append that does not fit the last chunk starts a
  // new one at the end.
  function firstKeptChunk(coming) {
    const total = totalBytes + coming.length;
    const count = coming.length === 0 || fitsIn(chunks[chunks.length - 1], coming.length) ?
      chunks.length : chunks.length + 1;
    let first = 0;
    while (first + 1 < count && total - chunkStart(first + 1) >= keepBytes) first += 1;
    return first;
  }

  // Where chunk `index` starts; one past the last: where a new one would.
  function chunkStart(index) {
    return index < chunks.length ? chunks[index].start : totalBytes;
  }

  // Where the kept text starts once `coming` were appended, chunk `first`
  // (firstKeptChunk) being the first kept one: at the same place when that
  // chunk is the first already; else after the first line end the chunk
  // holds as it becomes the first (`coming` included, where it goes into
  // that chunk), or at its start when it holds none.
  function keptStartWith(first, coming) {
    if (first === 0) return keptStart;
    if (first === chunks.length) return lineStartIn(totalBytes, coming, NOTHING);
    const chunk = chunks[first];
    const held = chunk.bytes.subarray(0, chunk.used);
    const goesIn = first === chunks.length - 1 && fitsIn(chunk, coming.length);
    return lineStartIn(chunk.start, held, goesIn ? coming : NOTHING);
  }

  // After the first line end of `held` and then `more`, which start at
  // `start`; `start` when there is none.
  function lineStartIn(start, held, more) {
    const end = held.indexOf(10);
    if (end !== -1) return start + end + 1;
    const later = more.indexOf(10);
    return later === -1 ? start : start + held.length + later + 1;
  }

  function keptStartAfter(bytes) {
    return keptStartWith(firstKeptChunk(bytes), bytes);
  }

  // Drops what the cut leaves out, after an append.
  function dropEarlyLines() {
    const first = firstKeptChunk(NOTHING);
    if (first === 0) return;
    keptStart = keptStartWith(first, NOTHING);
    for (let index = 0; index < first; index += 1) keepSpare(chunks[index].bytes);
    chunks.splice(0, first);
    const chunk = chunks[0];
    droppedLines = chunk.linesBefore + (keptStart > chunk.start ? 1 : 0);
    while (asides.length > 0 && asides[0][1] <= keptStart) asides.shift();
    if (asides.length > 0 && asides[0][0] < keptStart) asides[0][0] = keptStart;
  }

  // The chunk that holds `position` (the last one for the end of the stream).
  function chunkAt(position) {
    let low = 0;
    let high = chunks.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (chunks[middle].start <= position) low = middle;
      else high = middle - 1;
    }
    return low;
  }

  // The chunk's line ends as offsets in it, indexed up to what it holds.
  function lineEnds(chunk) {
    if (chunk.scanned === chunk.used) return chunk.ends;
    if (chunk.ends === null || chunk.ends.length < chunk.lines) {
      const grown = new Int32Array(Math.max(chunk.lines, 2 * (chunk.ends ? chunk.ends.length : 0), 16));
      if (chunk.ends !== null) grown.set(chunk.ends.subarray(0, chunk.indexed));
      chunk.ends = grown;
    }
    chunk.indexed = indexLineEnds(chunk, chunk.scanned, chunk.used, chunk.ends, chunk.indexed);
    chunk.scanned = chunk.used;
    return chunk.ends;
  }

  function lineStart(line) {
    if (line <= droppedLines) return keptStart;
    if (line > totalLines) return totalBytes;
    let low = 0;
    let high = chunks.length - 1;
    while (low < high) {   // the chunk that holds the line end before `line`
      const middle = (low + high) >> 1;
      if (chunks[middle].linesBefore + chunks[middle].lines < line) low = middle + 1;
      else high = middle;
    }
    const chunk = chunks[low];
    return chunk.start + lineEnds(chunk)[line - chunk.linesBefore - 1] + 1;
  }

  /** @returns {[number, number]} */
  function lineRange(line) {
    const start = lineStart(line);
    const end = line >= totalLines ? totalBytes : lineStart(line + 1) - 1;
    return [start, Math.max(start, end)];
  }

  function lineAt(position) {
    if (chunks.length === 0 || position <= keptStart) return droppedLines;
    const at = Math.min(position, totalBytes);
    const chunk = chunks[chunkAt(at)];
    const ends = lineEnds(chunk);
    // The line ends of the chunk before `at`.
    const offset = at - chunk.start;
    let low = 0;
    let high = chunk.indexed;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (ends[middle] < offset) low = middle + 1;
      else high = middle;
    }
    return chunk.linesBefore + low;
  }

  function forEachPiece(start, end, visit) {
    const from = Math.max(start, keptStart);
    const to = Math.min(end, totalBytes);
    if (from >= to) return;
    for (let index = chunkAt(from); index < chunks.length; index += 1) {
      const chunk = chunks[index];
      if (chunk.start >= to) break;
      const begin = Math.max(from, chunk.start);
      const stop = Math.min(to, chunk.start + chunk.used);
      if (begin >= stop) continue;
      const whole = begin === chunk.start && stop === chunk.start + chunk.used && index + 1 < chunks.length;
      if (visit(chunk.bytes.subarray(begin - chunk.start, stop - chunk.start), begin, whole) === false) break;
    }
  }

  function pieces(start, end) {
    const found = [];
    forEachPiece(start, end, (bytes) => { found.push(bytes); });
    return found;
  }

  function bytes(start, end) {
    const found = pieces(start, end);
    const whole = new Uint8Array(found.reduce((sum, piece) => sum + piece.length, 0));
    let at = 0;
    for (const piece of found) {
      whole.set(piece, at);
      at += piece.length;
    }
    return whole;
  }

  function outputPieces() {
    const found = [];
    let aside = 0;
    forEachPiece(keptStart, totalBytes, (piece, begin) => {
      let at = begin;
      const end = begin + piece.length;
      while (at < end) {
        while (aside < asides.length && asides[aside][1] <= at) aside += 1;
        const next = aside < asides.length ? asides[aside] : null;
        if (next && next[0] <= at) { at = Math.min(end, next[1]); continue; }
        const stop = next ? Math.min(end, next[0]) : end;
        found.push(piece.subarray(at - begin, stop - begin));
        at = stop;
      }
    });
    return found;
  }

  function outputString() {
    const parts = [];
    for (const piece of outputPieces()) {
      for (let at = 0; at < piece.length; at += STRING_PIECE) {
        parts.push(String.fromCharCode.apply(null, piece.subarray(at, at + STRING_PIECE)));
      }
    }
    return parts.join('');
  }

  return Object.freeze({
    keepBytes,
    chunkBytes,
    append,
    clear,
    clears: () => clears,
    totalBytes: () => totalBytes,
    totalLines: () => totalLines,
    keptStart: () => keptStart,
    keptStartAfter,
    droppedLines: () => droppedLines,
    keptLines: () => totalLines - droppedLines + 1,
    lineStart,
    lineRange,
    lineAt,
    lineRangeAt: (position) => lineRange(lineAt(position)),
    forEachPiece,
    pieces,
    bytes,
    outputPieces,
    outputString,
  });
}
