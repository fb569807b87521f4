// The console's find: every place in the kept screen where a text occurs,
// and the lines that hold one, kept up to date as output comes and early
// lines are dropped.
//
// A text is matched within each line, never across a line end: as typed,
// or as a regular expression (JavaScript's, run on each line by itself, so
// that ^ and $ stand for the line's start and end). Matches do not overlap:
// in a line they are found from its start on, each after the end of the one
// before; a match of no characters counts for none. The case of letters
// (any letters, ä and Ä too) is ignored, or not:
//   caseMode 'smart'   (the default) ignored for a text without capitals,
//                      exact for one with them (escapes such as \S or \D
//                      in an expression are no capitals)
//   caseMode 'exact'   exact always;   caseMode 'ignore'   ignored always
// With wholeWord, a match is not next to a letter, digit or '_'.
//
// Nothing holds every match. The kept screen is counted in blocks, one for
// each chunk of the store: a block counts the matches, and the lines with a
// match, of the lines that start in it. Counting goes from the first kept
// line to the end in slices of time (work), and each new output is counted
// as it comes; a block dropped by the store is let go of with its counts,
// and a block of which the store dropped the first lines is counted again.
// The unfinished last line is counted apart, afresh as it grows. A match or
// line by its index, or by a place, is found from the blocks' counts, a look
// at one block (its lines with a match, and its matches before each; those
// of the few blocks seen last are kept) and the matches of one line.
//
// Positions are the store's byte positions.
//
//   const search = createSearch(store);
//   search.setText(text)    looks for `text` ('' for nothing), counted anew
//                           (a first slice at once, as by update())
//   search.setOptions({ caseMode, wholeWord, regex })   the same
//   search.options()        the options in use
//   search.text()           the text looked for
//   search.error()          '' or why the text is no regular expression
//   search.active()         whether there is something to look for
//   search.generation()     changes when the matches do all at once: a new
//                           text or options, or a cleared store
//   search.keptStart()      the store's first kept byte
//   search.update()         takes in what the store did since (output, drops,
//                           a clear) and counts on for a moment
//   search.work(budgetMs)   counts on for about so long; returns done()
//   search.done()           whether all that is kept is counted
//   search.prepare()        readies what is kept for quick searches
//
// Of what is counted so far (all of it once done()):
//   search.count()          matches
//   search.matchStart(i), search.matchEnd(i)
//                           where match i starts and ends (its length varies
//                           with a regular expression)
//   search.firstFrom(position)
//                           the first match that ends after `position`
//                           (count() when there is none)
//   search.lineCount()      lines that hold a match
//   search.lineStart(i)     where the i-th of them starts
//   search.lineFrom(position)
//                           the first of them that starts after `position`
//                           (lineCount() when none)
//   search.rank(position)   matches that start before `position`, or -1 while
//                           the counting has not come so far
//
// Of all that is kept, counted or not (looked for when not yet counted):
//   search.nextFrom(position)     the first match that starts at or after
//                                 `position`: { start, end }, or null
//   search.previousBefore(position)
//                                 the last match that starts before it, or null
// The time a call of update() counts on for.
const UPDATE_BUDGET_MS = 8;
// The blocks whose matches are kept once looked at.
const LOOKS_KEPT = 4;
// Characters of a word, for wholeWord.
const WORD_CHARACTER = '[\\p{L}\\p{N}_]';

export function createSearch(store) {
  const decoder = new TextDecoder('utf-8');

  let text = '';
  let options = { caseMode: 'smart', wholeWord: false, regex: false };
  let pattern = null;      // a global RegExp, or null for nothing to find
  let smallPattern = null; // the same for small letters, or null
  let literal = false;     // the pattern is the text as typed: it never holds a line end
  let error = '';
  let generation = 0;
  let clears = store.clears();

  // Blocks: { start, end, done, matches, lines, unit }. A block holds the
  // lines that start in [start, end); those in [start, done) are counted
  // (done is a line start). `unit` is the text of all its lines, kept once
  // they are all there.
  let blocks = [];
  let tailStart = 0;       // where the unfinished last line starts
  let tail = null;         // its matches: { start, end, matches }
  let synced = -1;         // the store's length when last taken in
  const looks = new Map(); // block -> { done, lines, before }
  let lineLook = null;     // the matches of the line looked at last

  // ---------------------------------------------------------- the pattern

  function escaped(value) {
    return value.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');
  }

  // Whether a text has capital letters; in an expression, escapes are none.
  function hasCapitals(value, expression) {
    const plain = expression ? value.replace(/\\[pP]\{[^}]*\}|\\[\s\S]/g, '') : value;
    return /\p{Lu}/u.test(plain);
  }

  function compile() {
    pattern = null;
    smallPattern = null;
    error = '';
    literal = !options.regex;
    if (text === '') return;
    if (literal && text.includes('\n')) return;
    const ignoreCase = options.caseMode === 'ignore' ||
      (options.caseMode !== 'exact' && !hasCapitals(text, options.regex));
    const flags = 'gu' + (ignoreCase ? 'i' : '');
    let source = literal ? escaped(text) : text;
    try {
      new RegExp(source, flags);
    } catch (problem) {
      error = 'Ungültiger regulärer Ausdruck: ' + problem.message;
      return;
    }
    if (options.wholeWord) {
      source = '(?<!' + WORD_CHARACTER + ')(?:' + source + ')(?!' + WORD_CHARACTER + ')';
    }
    pattern = new RegExp(source, flags);
    // A text of ASCII in either case is looked for as small letters in the
    // small-letter copy of a text of ASCII: quicker than ignoring case.
    if (literal && ignoreCase && !/[^\p{ASCII}]/u.test(text)) {
      const small = escaped(text.toLowerCase());
      smallPattern = new RegExp(options.wholeWord ?
        '(?<!' + WORD_CHARACTER + ')(?:' + small + ')(?!' + WORD_CHARACTER + ')' : small, 'gu');
    }
  }

  function setText(newText) {
    text = String(newText);
    compile();
    startOver();
    work(UPDATE_BUDGET_MS);
  }

  function setOptions(newOptions) {
    const given = newOptions || {};
    options = {
      caseMode: ['exact', 'ignore'].includes(given.caseMode) ? given.caseMode : 'smart',
      wholeWord: Boolean(given.wholeWord),
      regex: Boolean(given.regex),
    };
    compile();
    startOver();
    work(UPDATE_BUDGET_MS);
  }

  function startOver() {
    generation += 1;
    for (const block of blocks) {
      block.done = null;
      block.matches = 0;
      block.lines = 0;
    }
    tail = null;
    looks.clear();
  }

  // ---------------------------------------------------------- text and matches

  // The text of the bytes [from, to), from a line start: { base, text } when
  // each byte is a character (ASCII, or a lone bad byte), else { base, bytes }.
  function unitOf(from, to) {
    const bytes = store.bytes(from, to);
    const shown = decoder.decode(bytes);
    return shown.length === bytes.length ? { base: from, text: shown, bytes: null } :
      { base: from, text: null, bytes };
  }

  // A line of UTF-8 as the browser decodes it, and the byte offset of each
  // of its characters (a bad byte is one U+FFFD, as for TextDecoder).
  function decodeLine(bytes, from, to) {
    const codes = [];
    const offsets = [];
    let at = from;
    while (at < to) {
      const lead = bytes[at];
      let code = 0xfffd;
      let length = 1;
      let need = 0;
      let lower = 0x80;
      let upper = 0xbf;
      if (lead < 0x80) code = lead;
      else if (lead >= 0xc2 && lead <= 0xdf) { need = 1; code = lead & 0x1f; }
      else if (lead >= 0xe0 && lead <= 0xef) {
        need = 2; code = lead & 0x0f;
        if (lead === 0xe0) lower = 0xa0;
        if (lead === 0xed) upper = 0x9f;
      } else if (lead >= 0xf0 && lead <= 0xf4) {
        need = 3; code = lead & 0x07;
        if (lead === 0xf0) lower = 0x90;
        if (lead === 0xf4) upper = 0x8f;
      }
      for (let k = 1; k <= need; k += 1) {
        const next = at + k < to ? bytes[at + k] : -1;
        if (next < lower || next > upper) { code = 0xfffd; length = k; break; }
        lower = 0x80;
        upper = 0xbf;
        code = (code << 6) | (next & 0x3f);
        length = k + 1;
      }
      if (code > 0xffff) {
        code -= 0x10000;
        codes.push(0xd800 + (code >> 10), 0xdc00 + (code & 0x3ff));
        offsets.push(at - from, at - from);
      } else {
        codes.push(code);
        offsets.push(at - from);
      }
      at += length;
    }
    offsets.push(to - from);
    let shown = '';
    for (let k = 0; k < codes.length; k += 8192) shown += String.fromCharCode.apply(null, codes.slice(k, k + 8192));
    return { shown, offsets };
  }

  // The matches of one line's text: visit(start, end) with string indices;
  // false from visit stops. Returns false when stopped.
  function eachInLine(line, visit) {
    pattern.lastIndex = 0;
    for (;;) {
      const found = pattern.exec(line);
      if (found === null) return true;
      const length = found[0].length;
      if (length === 0) {
        pattern.lastIndex = found.index + 1;
        if (pattern.lastIndex > line.length) return true;
        continue;
      }
      if (visit(found.index, found.index + length) === false) return false;
    }
  }

  // Every match in the lines of a unit, in order: visit(start, end,
  // lineStart) in bytes; false from visit stops. Returns false when stopped.
  function eachInUnit(unit, visit) {
    const base = unit.base;
    if (unit.text !== null && literal) {
      // The text as typed has no line end: it is looked for in all at once.
      if (smallPattern !== null && unit.small === undefined) unit.small = unit.text.toLowerCase();
      const shown = smallPattern !== null ? unit.small : unit.text;
      const looked = smallPattern !== null ? smallPattern : pattern;
      let lineStart = 0;
      let lineEnd = -1;
      looked.lastIndex = 0;
      for (;;) {
        const found = looked.exec(shown);
        if (found === null) return true;
        if (found.index > lineEnd) {
          lineStart = shown.lastIndexOf('\n', found.index) + 1;
          lineEnd = shown.indexOf('\n', found.index);
          if (lineEnd === -1) lineEnd = shown.length;
        }
        if (visit(base + found.index, base + found.index + found[0].length, base + lineStart) === false) {
          return false;
        }
      }
    }
    if (unit.text !== null) {
      const shown = unit.text;
      for (let start = 0; start < shown.length || start === 0;) {
        let end = shown.indexOf('\n', start);
        if (end === -1) end = shown.length;
        const lineStart = base + start;
        const line = shown.slice(start, end);
        if (!eachInLine(line, (from, to) => visit(lineStart + from, lineStart + to, lineStart))) return false;
        start = end + 1;
        if (start >= shown.length) break;
      }
      return true;
    }
    const bytes = unit.bytes;
    for (let start = 0; start < bytes.length;) {
      let end = bytes.indexOf(10, start);
      if (end === -1) end = bytes.length;
      const lineStart = base + start;
      const { shown, offsets } = decodeLine(bytes, start, end);
      if (!eachInLine(shown, (from, to) => visit(lineStart + offsets[from], lineStart + offsets[to], lineStart))) {
        return false;
      }
      start = end + 1;
    }
    return true;
  }

  // ---------------------------------------------------------- blocks

  // The first line start at or after `position` (totalBytes() when none).
  function lineStartFrom(position) {
    if (position <= store.keptStart()) return store.keptStart();
    const line = store.lineAt(position);
    const start = store.lineStart(line);
    return start === position ? start : store.lineStart(line + 1);
  }

  function lineStartOf(position) {
    if (position <= store.keptStart()) return store.keptStart();
    return store.lineStart(store.lineAt(position));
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
  function unitOfBlock(index) {
    const block = blocks[index];
    if (block.unit) return block.unit;
    const first = firstOf(index);
    const stop = stopOf(block);
    const unit = unitOf(first, stop === -1 ? tailStart : stop);
    if (block.fixed && stop !== -1) block.unit = unit;
    return unit;
  }

  // Counts the lines of block `index` on to `limit`.
  function countBlock(index, limit) {
    const block = blocks[index];
    const begin = doneOf(index);
    if (begin === -1 || begin >= limit) return;
    if (pattern !== null) {
      const unit = begin === firstOf(index) && limit === stopOf(block) ? unitOfBlock(index) : unitOf(begin, limit);
      let lastLine = -1;
      eachInUnit(unit, (start, end, lineStart) => {
        if (lineStart >= limit) return false;
        block.matches += 1;
        if (lineStart !== lastLine) block.lines += 1;
        lastLine = lineStart;
        return true;
      });
    }
    block.done = limit;
  }

  function newBlock(start, end) {
    return { start, end, done: null, matches: 0, lines: 0, unit: null, stop: undefined, fixed: false };
  }

  // Takes in what the store did: a clear, dropped lines, new output.
  function sync() {
    if (clears === store.clears() && synced === store.totalBytes() && blocks.length > 0 &&
      blocks[0].start === store.keptStart()) return;
    synced = store.totalBytes();
    if (clears !== store.clears()) {
      clears = store.clears();
      blocks = [];
      tail = null;
      looks.clear();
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
      blocks[0] = newBlock(kept, old.end);
      blocks[0].fixed = old.fixed;
      looks.delete(old);
      if (old.done !== null && old.done > kept) countBlock(0, Math.min(old.done, limitOf(blocks[0])));
    }
    const last = blocks[blocks.length - 1];
    store.forEachPiece(last ? last.start : kept, total, (piece, base) => {
      const newest = blocks[blocks.length - 1];
      if (newest && base === newest.start) newest.end = base + piece.length;
      else {
        if (newest) newest.fixed = true;
        blocks.push(newBlock(base, base + piece.length));
      }
      return true;
    });
    if (tail !== null && (tail.start !== tailStart || tail.end !== total)) tail = null;
  }

  function done() {
    if (pattern === null) return true;
    for (let index = 0; index < blocks.length; index += 1) {
      const at = doneOf(index);
      if (at !== -1 && at < limitOf(blocks[index])) return false;
    }
    return tail !== null || tailStart >= store.totalBytes();
  }

  function countTail() {
    const total = store.totalBytes();
    tail = { start: tailStart, end: total, matches: 0 };
    if (pattern === null || tailStart >= total) return;
    eachInUnit(unitOf(tailStart, total), () => {
      tail.matches += 1;
      return true;
    });
  }

  function work(budgetMs) {
    sync();
    if (pattern === null) return true;
    const until = Date.now() + (budgetMs || 0);
    for (let index = 0; index < blocks.length; index += 1) {
      const at = doneOf(index);
      const limit = limitOf(blocks[index]);
      if (at === -1 || at >= limit) continue;
      countBlock(index, limit);
      if (Date.now() >= until) return done();
    }
    if (tail === null) countTail();
    return true;
  }

  function update() {
    return work(UPDATE_BUDGET_MS);
  }

  function prepare() {
    sync();
    blocks.forEach((block, index) => {
      if (block.fixed && stopOf(block) !== -1 && firstOf(index) !== -1) unitOfBlock(index);
    });
  }

  // ---------------------------------------------------------- what is counted

  // The lines with a match of the counted lines of block `index`, and the
  // block's matches before each of them, looked at and kept for a while:
  // { done, lines, before } (so many numbers as lines, not as matches).
  function look(index) {
    const block = blocks[index];
    const kept = looks.get(block);
    if (kept && kept.done === block.done) {
      looks.delete(block);
      looks.set(block, kept);
      return kept;
    }
    const lines = [];
    const before = [];
    const first = firstOf(index);
    const limit = block.done;
    let matches = 0;
    if (pattern !== null && limit !== null && first !== -1 && limit > first) {
      const unit = limit === stopOf(block) ? unitOfBlock(index) : unitOf(first, limit);
      eachInUnit(unit, (start, end, lineStart) => {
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
    looks.set(block, found);
    while (looks.size > LOOKS_KEPT) looks.delete(looks.keys().next().value);
    return found;
  }

  // The matches of the line that starts at `lineStart`: { starts, ends }.
  function matchesOfLine(lineStart) {
    const total = store.totalBytes();
    if (lineLook !== null && lineLook.generation === generation && lineLook.start === lineStart &&
      (lineLook.end < lineLook.total || lineLook.total === total)) return lineLook;
    const end = store.lineRange(store.lineAt(lineStart))[1];
    lineLook = { generation, start: lineStart, end, total, starts: [], ends: [] };
    eachInUnit(unitOf(lineStart, end), (from, to) => {
      lineLook.starts.push(from);
      lineLook.ends.push(to);
      return true;
    });
    return lineLook;
  }

  // Calls visit(part) for the counted parts in order, each { matches,
  // lines, start, reach, index } with its matches in [start, reach) (index
  // -1: the unfinished last line); stops when visit returns false.
  function eachPart(visit) {
    if (pattern === null) return;
    const part = { matches: 0, lines: 0, start: 0, reach: 0, index: 0 };
    for (let index = 0; index < blocks.length; index += 1) {
      const block = blocks[index];
      if (block.done === null || block.matches === 0) continue;
      part.matches = block.matches;
      part.lines = block.lines;
      part.start = firstOf(index);
      part.reach = block.done;
      part.index = index;
      if (visit(part) === false) return;
    }
    if (tail !== null && tail.matches > 0) {
      part.matches = tail.matches;
      part.lines = 1;
      part.start = tail.start;
      part.reach = tail.end;
      part.index = -1;
      visit(part);
    }
  }

  function lookAt(part) {
    if (part.index >= 0) return look(part.index);
    return { lines: [tail.start], before: [0] };
  }

  // The number of values at the start of a sorted list that pass `test`.
  function passing(list, test) {
    let low = 0;
    let high = list.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (test(list[middle])) low = middle + 1;
      else high = middle;
    }
    return low;
  }

  function count() {
    let sum = 0;
    eachPart((part) => { sum += part.matches; });
    return sum;
  }

  function lineCount() {
    let sum = 0;
    eachPart((part) => { sum += part.lines; });
    return sum;
  }

  // The index-th match (key 'starts' or 'ends').
  function matchByIndex(index, key) {
    let rest = index;
    let found;
    eachPart((part) => {
      if (rest >= part.matches) {
        rest -= part.matches;
        return true;
      }
      const { lines, before } = lookAt(part);
      const line = passing(before, (matches) => matches <= rest) - 1;
      found = matchesOfLine(lines[line])[key][rest - before[line]];
      return false;
    });
    return found;
  }

  function lineByIndex(index) {
    let rest = index;
    let found;
    eachPart((part) => {
      if (rest >= part.lines) {
        rest -= part.lines;
        return true;
      }
      found = lookAt(part).lines[rest];
      return false;
    });
    return found;
  }

  // The matches before `position` by `key` ('starts': those that start
  // before it, 'ends': those that end at or before it).
  function matchesBefore(position, key) {
    const test = key === 'starts' ? (value) => value < position : (value) => value <= position;
    let sum = 0;
    eachPart((part) => {
      if (part.reach <= position) sum += part.matches;
      else if (part.start <= position) {
        const { lines, before } = lookAt(part);
        const line = passing(lines, (start) => start <= position) - 1;
        if (line >= 0) sum += before[line] + passing(matchesOfLine(lines[line])[key], test);
      } else return false;
      return true;
    });
    return sum;
  }

  function firstFrom(position) {
    return matchesBefore(position, 'ends');
  }

  function lineFrom(position) {
    let sum = 0;
    eachPart((part) => {
      if (part.reach <= position) sum += part.lines;
      else if (part.start <= position) sum += passing(lookAt(part).lines, (start) => start <= position);
      else return false;
      return true;
    });
    return sum;
  }

  function rank(position) {
    if (position > countedEnd()) return -1;
    return matchesBefore(position, 'starts');
  }

  // The first counted match that starts at or after `from`, or null.
  function countedFrom(from) {
    let result = null;
    eachPart((part) => {
      if (part.reach <= from) return true;
      const { lines } = lookAt(part);
      for (let line = Math.max(0, passing(lines, (start) => start <= from) - 1); line < lines.length; line += 1) {
        const { starts, ends } = matchesOfLine(lines[line]);
        const at = passing(starts, (start) => start < from);
        if (at < starts.length) {
          result = { start: starts[at], end: ends[at] };
          return false;
        }
      }
      return true;
    });
    return result;
  }

  // The last counted match that starts before `position`, or null.
  function countedBefore(position) {
    const earlier = [];
    eachPart((part) => {
      if (part.start >= position) return false;
      earlier.push({ ...part });
      return true;
    });
    for (let k = earlier.length - 1; k >= 0; k -= 1) {
      const { lines } = lookAt(earlier[k]);
      for (let line = passing(lines, (start) => start < position) - 1; line >= 0; line -= 1) {
        const { starts, ends } = matchesOfLine(lines[line]);
        const at = passing(starts, (start) => start < position);
        if (at > 0) return { start: starts[at - 1], end: ends[at - 1] };
      }
    }
    return null;
  }

  // Where the counting has come to: all matches before it are counted.
  function countedEnd() {
    if (pattern === null || tail !== null || done()) return Infinity;
    let end = store.keptStart();
    for (let index = 0; index < blocks.length; index += 1) {
      const at = doneOf(index);
      if (at === -1) break;
      if (at < limitOf(blocks[index])) return at;
      end = at;
    }
    return end;
  }

  // ---------------------------------------------------------- all that is kept

  // Every match of the lines not counted yet, from the line start `from`
  // on, in order, the unfinished last line's too; stops when visit returns
  // false.
  function eachUncounted(from, visit) {
    for (let index = 0; index < blocks.length; index += 1) {
      const at = doneOf(index);
      const limit = limitOf(blocks[index]);
      if (at === -1) break;
      const begin = Math.max(from, at);
      if (begin >= limit) continue;
      if (!eachInUnit(unitOf(begin, limit), visit)) return;
    }
    if (tail === null && tailStart < store.totalBytes()) eachInUnit(unitOf(tailStart, store.totalBytes()), visit);
  }

  // The last match before `position` of the lines not counted yet: the
  // unfinished last line first, then the blocks from the last one back.
  function lastUncountedBefore(position) {
    let result = null;
    const keep = (start, end) => {
      if (start >= position) return false;
      result = { start, end };
      return true;
    };
    if (tail === null && tailStart < store.totalBytes() && tailStart < position) {
      eachInUnit(unitOf(tailStart, store.totalBytes()), keep);
    }
    for (let index = blocks.length - 1; index >= 0 && result === null; index -= 1) {
      const at = doneOf(index);
      const limit = limitOf(blocks[index]);
      if (at !== -1 && at < limit && at < position) eachInUnit(unitOf(at, limit), keep);
    }
    return result;
  }

  function nextFrom(position) {
    sync();
    if (pattern === null) return null;
    const from = Math.max(position, store.keptStart());
    let result = countedFrom(from);
    if (result !== null) return result;
    eachUncounted(Math.max(countedEnd(), lineStartOf(from)), (start, end) => {
      if (start < from) return true;
      result = { start, end };
      return false;
    });
    return result;
  }

  function previousBefore(position) {
    sync();
    if (pattern === null) return null;
    return lastUncountedBefore(position) || countedBefore(position);
  }

  return Object.freeze({
    setText,
    setOptions,
    options: () => ({ ...options }),
    text: () => text,
    error: () => error,
    active: () => pattern !== null,
    generation: () => generation,
    keptStart: () => store.keptStart(),
    update,
    work,
    done: () => { sync(); return done(); },
    prepare,
    count: () => { sync(); return count(); },
    matchStart: (index) => { sync(); return matchByIndex(index, 'starts'); },
    matchEnd: (index) => { sync(); return matchByIndex(index, 'ends'); },
    firstFrom: (position) => { sync(); return firstFrom(position); },
    lineCount: () => { sync(); return lineCount(); },
    lineStart: (index) => { sync(); return lineByIndex(index); },
    lineFrom: (position) => { sync(); return lineFrom(position); },
    rank: (position) => { sync(); return rank(position); },
    nextFrom,
    previousBefore,
  });
}
