// @ts-check
// The find's counts: how many matches, and lines with a match, the kept
// screen holds, counted in blocks and in slices, kept up to date as output
// comes and early lines are dropped. Nothing holds every match.
//
// There is a block for each chunk of the store: the store's forEachPiece
// hands each chunk's part as a piece of its own and says which pieces are
// whole chunks that no longer grow. A block counts the matches, and the
// lines with a match, of the lines that start in it. Counting goes from the
// first kept line to the end in slices (work), and each new output is
// counted as it comes; a block dropped by the store is let go of with its
// counts, and a block of which the store dropped the first lines is counted
// again. The unfinished last line is counted apart, afresh as it grows.
//
// Caches, each of this module: the text of a block whose lines are all
// there (kept with the block), and the looks at the blocks seen last, as
// many as a bound on the lines they hold allows.
//
//   const index = createMatchIndex(store, { clock });
//     clock()                  the time, in the units of work()'s budget
//   index.setPattern(pattern)  counts `pattern` (search_pattern.js) anew
//   index.pattern()            the pattern counted
//   index.generation()         changes when the matches do all at once: a
//                              new pattern, or a cleared store
//   index.sync()               takes in what the store did since (output,
//                              drops, a clear)
//   index.work(budget, finish) counts on until the clock has moved by
//                              `budget` (a block at least), and on for up
//                              to `finish` more when what is left would
//                              take no longer at the slice's pace (so that
//                              a count about to end ends in this slice);
//                              returns done()
//   index.done()               whether all that is kept is counted
//   index.prepare()            makes the text of every block whose lines
//                              are all there, for quick searches
//   index.countedEnd()         where the counting has come to: every match
//                              that starts before it is counted (Infinity
//                              once done)
//   index.eachPart(visit)      visit(part) for the counted parts with a
//                              match, in order (a MatchPart, the same object
//                              each call); false from visit stops
//   index.partFrom(position)   the first part that may hold a line starting
//                              at or after `position`'s line: a number to
//                              give partAt, for a walk from there
//   index.partAt(number, part) fills `part` with that part and returns true,
//                              or false past the last
//   index.look(part)           the lines with a match of a part, and the
//                              part's matches before each: { lines, before }
//   index.eachUncounted(from, visit, to)
//                              every match not counted yet, from the line
//                              start `from` on, in order (MatchVisit), in
//                              the lines that start before `to` (default:
//                              all)
//   index.lastUncountedBefore(position)
//                              the last match not counted yet that starts
//                              before `position`: { start, end } or null
//   index.textOf(from, to)     the SearchText of the lines [from, to)

/**
 * @typedef {import('./search_pattern.js').Pattern} Pattern
 * @typedef {import('./search_pattern.js').SearchText} SearchText
 * @typedef {import('./search_pattern.js').MatchVisit} MatchVisit
 * @typedef {{ matches: number, lines: number, start: number, reach: number, index: number }} MatchPart
 *   the counted part's matches lie in the lines from `start` to `reach`;
 *   index: its block's, or -1 for the unfinished last line
 * @typedef {{ lines: ArrayLike<number>, before: ArrayLike<number> }} PartLook
 * @typedef {{ start: number, end: number, done: number | null, matches: number, lines: number,
 *   text: SearchText | null, stop: number | undefined, fixed: boolean }} Block
 *   the lines that start in [start, end); those in [start, done) counted
 *   (done is a line start, null when none are); fixed once its chunk no
 *   longer grows
 */

import { NO_PATTERN, eachMatch, textOf as patternText } from './search_pattern.js';
import { systemClock } from './find_budgets.js';

// The looks kept: of the blocks seen last, as many as hold together at
// most this many lines with a match (16 bytes each), and the last one
// whatever it holds. A screenful of the find's filter may show a line of
// a block each, and a draw looks at each of them several times.
const LOOK_LINES_KEPT = 1 << 18;

/**
 * @param {any} store the screen store (screen_store.js)
 * @param {{ clock?: () => number }} [options]
 */
export function createMatchIndex(store, options) {
  const clock = (options && options.clock) || systemClock;
  /** @type {Pattern} */
  let pattern = NO_PATTERN;
  let generation = 0;
  let clears = store.clears();
  /** @type {Block[]} */
  let blocks = [];
  let tailStart = 0;       // where the unfinished last line starts
  /** @type {{ start: number, end: number, matches: number } | null} */
  let tail = null;         // its matches
  let synced = -1;         // the store's length when last taken in
  /** @type {Map<Block, { done: number | null, lines: Float64Array, before: Float64Array }>} */
  const looks = new Map();
  let lookLines = 0;       // the lines with a match that the looks kept hold

  function forgetLooks() {
    looks.clear();
    lookLines = 0;
  }

  /** @param {Block} block */
  function forgetLook(block) {
    const kept = looks.get(block);
    if (kept === undefined) return;
    looks.delete(block);
    lookLines -= kept.lines.length;
  }

  function setPattern(newPattern) {
    pattern = newPattern;
    generation += 1;
    for (const block of blocks) {
      block.done = null;
      block.matches = 0;
      block.lines = 0;
    }
    tail = null;
    forgetLooks();
  }

  function textOf(from, to) {
    return patternText(store.bytes(from, to), from);
  }

  // The first line start at or after `position` (totalBytes() when none):
  // after the first line end from the byte before it on, found in the
  // bytes themselves, so that a count over every block does not index
  // the line ends of every chunk.
  function lineStartFrom(position) {
    const kept = store.keptStart();
    if (position <= kept) return kept;
    let found = store.totalBytes();
    store.forEachPiece(position - 1, found, (bytes, at) => {
      const end = bytes.indexOf(10);
      if (end === -1) return true;
      found = at + end + 1;
      return false;
    });
    return found;
  }

  // Where the lines of a block end: the start of the first line after
  // them, or -1 while the last of them is unfinished.
  function stopOf(block) {
    if (block.stop !== undefined) return block.stop;
    if (block.end > tailStart) return -1;
    const stop = lineStartFrom(block.end);
    if (block.fixed) block.stop = stop;
    return stop;
  }

  // Where the lines of block `index` start: where those of the block before
  // end (-1 while that is not known).
  function firstOf(index) {
    return index === 0 ? blocks[0].start : stopOf(blocks[index - 1]);
  }

  // Up to where the lines of block `index` are counted (-1: none are there).
  function doneOf(index) {
    const block = blocks[index];
    return block.done !== null ? block.done : firstOf(index);
  }

  // The end of the lines of a block that are there.
  function limitOf(block) {
    const stop = stopOf(block);
    return stop === -1 ? tailStart : stop;
  }

  // The text of all the lines of a block, kept once they are all there.
  function textOfBlock(index) {
    const block = blocks[index];
    if (block.text) return block.text;
    const first = firstOf(index);
    const stop = stopOf(block);
    const text = textOf(first, stop === -1 ? tailStart : stop);
    if (block.fixed && stop !== -1) block.text = text;
    return text;
  }

  // Counts the lines of block `index` on to `limit`.
  function countBlock(index, limit) {
    const block = blocks[index];
    const begin = doneOf(index);
    if (begin === -1 || begin >= limit) return;
    if (pattern.regexp !== null) {
      const text = textFrom(index, begin, limit);
      let lastLine = -1;
      eachMatch(pattern, text, (start, end, lineStart) => {
        if (lineStart >= limit) return false;
        block.matches += 1;
        if (lineStart !== lastLine) block.lines += 1;
        lastLine = lineStart;
        return true;
      });
    }
    block.done = limit;
  }

  /** @returns {Block} */
  function newBlock(start, end, fixed) {
    return { start, end, done: null, matches: 0, lines: 0, text: null, stop: undefined, fixed };
  }

  function sync() {
    if (clears === store.clears() && synced === store.totalBytes() && blocks.length > 0 &&
      blocks[0].start === store.keptStart()) return;
    synced = store.totalBytes();
    if (clears !== store.clears()) {
      clears = store.clears();
      blocks = [];
      tail = null;
      forgetLooks();
      generation += 1;
    }
    const kept = store.keptStart();
    const total = store.totalBytes();
    tailStart = Math.max(kept, store.lineStart(store.totalLines()));
    let dropped = false;
    while (blocks.length > 0 && blocks[0].end <= kept) {
      blocks.shift();
      dropped = true;
    }
    if (blocks.length > 0 && (dropped || blocks[0].start < kept)) {
      // The first kept line starts in it: what is left of it is counted again.
      const old = blocks[0];
      blocks[0] = newBlock(kept, old.end, old.fixed);
      forgetLook(old);
      if (old.done !== null && old.done > kept) countBlock(0, Math.min(old.done, limitOf(blocks[0])));
    }
    // Each piece is one chunk's part: the newest block's chunk, grown, or a
    // chunk begun since. A chunk that is followed by another (its piece
    // whole, or the first kept chunk's rest) no longer grows.
    const last = blocks[blocks.length - 1];
    store.forEachPiece(last ? last.start : kept, total, (piece, base, whole) => {
      const newest = blocks[blocks.length - 1];
      if (newest && base === newest.start) {
        newest.end = base + piece.length;
        newest.fixed = newest.fixed || whole;
      } else {
        if (newest) newest.fixed = true;
        blocks.push(newBlock(base, base + piece.length, whole));
      }
      return true;
    });
    if (tail !== null && (tail.start !== tailStart || tail.end !== total)) tail = null;
  }

  function done() {
    if (pattern.regexp === null) return true;
    for (let index = 0; index < blocks.length; index += 1) {
      const at = doneOf(index);
      if (at !== -1 && at < limitOf(blocks[index])) return false;
    }
    return tail !== null || tailStart >= store.totalBytes();
  }

  function countTail() {
    const total = store.totalBytes();
    tail = { start: tailStart, end: total, matches: 0 };
    if (pattern.regexp === null || tailStart >= total) return;
    eachMatch(pattern, textOf(tailStart, total), () => {
      tail.matches += 1;
      return true;
    });
  }

  function work(budget, finish = 0) {
    sync();
    if (pattern.regexp === null) return true;
    const started = clock();
    let until = started + (budget || 0);
    let counted = 0;
    let finishing = false;
    for (let index = 0; index < blocks.length; index += 1) {
      const at = doneOf(index);
      const limit = limitOf(blocks[index]);
      if (at === -1 || at >= limit) continue;
      countBlock(index, limit);
      counted += limit - at;
      const time = clock();
      if (time < until) continue;
      // What is left (at most the bytes after this block) would take no
      // more than `finish` at this slice's pace: it is counted now.
      if (!finishing && finish > 0 && time > started &&
          store.totalBytes() - limit <= counted / (time - started) * finish) {
        finishing = true;
        until = time + finish;
        continue;
      }
      return done();
    }
    if (tail === null) countTail();
    return true;
  }

  function prepare() {
    sync();
    blocks.forEach((block, index) => {
      if (block.fixed && stopOf(block) !== -1 && firstOf(index) !== -1) textOfBlock(index);
    });
  }

  /** @returns {PartLook} */
  function look(part) {
    if (part.index < 0) return { lines: [tail.start], before: [0] };
    const block = blocks[part.index];
    const kept = looks.get(block);
    if (kept && kept.done === block.done) {
      looks.delete(block);
      looks.set(block, kept);
      return kept;
    }
    const lines = [];
    const before = [];
    const first = firstOf(part.index);
    const limit = block.done;
    let matches = 0;
    if (pattern.regexp !== null && limit !== null && first !== -1 && limit > first) {
      const text = textFrom(part.index, first, limit);
      eachMatch(pattern, text, (start, end, lineStart) => {
        if (lineStart >= limit) return false;
        if (lines.length === 0 || lines[lines.length - 1] !== lineStart) {
          lines.push(lineStart);
          before.push(matches);
        }
        matches += 1;
        return true;
      });
    }
    const found = { done: block.done, lines: Float64Array.from(lines), before: Float64Array.from(before) };
    forgetLook(block);
    looks.set(block, found);
    lookLines += found.lines.length;
    while (looks.size > 1 && lookLines > LOOK_LINES_KEPT) forgetLook(looks.keys().next().value);
    return found;
  }

  // Part numbers: 0 to blocks.length - 1 for the blocks, blocks.length for
  // the unfinished last line.
  function partAt(number, part) {
    for (let index = number; index < blocks.length; index += 1) {
      const block = blocks[index];
      if (block.done === null || block.matches === 0) continue;
      part.matches = block.matches;
      part.lines = block.lines;
      part.start = firstOf(index);
      part.reach = block.done;
      part.index = index;
      return true;
    }
    if (number <= blocks.length && tail !== null && tail.matches > 0) {
      part.matches = tail.matches;
      part.lines = 1;
      part.start = tail.start;
      part.reach = tail.end;
      part.index = -1;
      return true;
    }
    return false;
  }

  function eachPart(visit) {
    if (pattern.regexp === null) return;
    /** @type {MatchPart} */
    const part = { matches: 0, lines: 0, start: 0, reach: 0, index: 0 };
    for (let number = 0; partAt(number, part); number = part.index < 0 ? Infinity : part.index + 1) {
      if (visit(part) === false) return;
    }
  }

  // The block that holds the line of `position`: the last that starts at or
  // before the line's start.
  function partFrom(position) {
    if (pattern.regexp === null || blocks.length === 0) return Infinity;
    if (position <= store.keptStart()) return 0;
    const lineStart = store.lineStart(store.lineAt(Math.min(position, store.totalBytes())));
    let low = 0;
    let high = blocks.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (blocks[middle].start <= lineStart) low = middle + 1;
      else high = middle;
    }
    return Math.max(0, low - 1);
  }

  function countedEnd() {
    if (pattern.regexp === null || tail !== null || done()) return Infinity;
    let end = store.keptStart();
    for (let index = 0; index < blocks.length; index += 1) {
      const at = doneOf(index);
      if (at === -1) break;
      if (at < limitOf(blocks[index])) return at;
      end = at;
    }
    return end;
  }

  // The text of block `index` from the line start `begin` to its end:
  // the block's own kept text when that is all of it, so that a look at
  // what is not counted yet makes no copy the counting makes again.
  function textFrom(index, begin, limit) {
    return begin === firstOf(index) && limit === stopOf(blocks[index]) ? textOfBlock(index) : textOf(begin, limit);
  }

  function eachUncounted(from, visit, to = Infinity) {
    for (let index = 0; index < blocks.length; index += 1) {
      const at = doneOf(index);
      const limit = limitOf(blocks[index]);
      if (at === -1) break;
      const begin = Math.max(from, at);
      if (begin >= to) return;
      if (begin >= limit) continue;
      if (!eachMatch(pattern, textFrom(index, begin, limit), visit)) return;
    }
    if (tail === null && tailStart < store.totalBytes() && tailStart < to) {
      eachMatch(pattern, textOf(tailStart, store.totalBytes()), visit);
    }
  }

  // The unfinished last line first, then the blocks from the last one back.
  function lastUncountedBefore(position) {
    let result = null;
    const keep = (start, end) => {
      if (start >= position) return false;
      result = { start, end };
      return true;
    };
    if (tail === null && tailStart < store.totalBytes() && tailStart < position) {
      eachMatch(pattern, textOf(tailStart, store.totalBytes()), keep);
    }
    for (let index = blocks.length - 1; index >= 0 && result === null; index -= 1) {
      const at = doneOf(index);
      const limit = limitOf(blocks[index]);
      if (at !== -1 && at < limit && at < position) eachMatch(pattern, textFrom(index, at, limit), keep);
    }
    return result;
  }

  return Object.freeze({
    setPattern,
    pattern: () => pattern,
    generation: () => generation,
    sync,
    work,
    done: () => { sync(); return done(); },
    prepare,
    countedEnd,
    eachPart,
    partFrom,
    partAt,
    look,
    eachUncounted,
    lastUncountedBefore,
    textOf,
  });
}
