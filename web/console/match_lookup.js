// @ts-check
// The find's lookups over the counts of match_index.js: a match or a line
// with a match by its number, by a place, the matches between two places
// (for the marks drawn), and the next and previous match of all that is
// kept, counted or not. A match is found from the parts' counts, a look at
// one part (its lines with a match) and the matches of one line. Kept, this
// module's caches: the matches of the line looked at last, and the table of
// the counted parts with their running totals, made afresh once the counts
// may have changed, so that a count is read and a part found by number or
// place without a walk over every part.
//
//   const lookup = createMatchLookup(store, index, counted);
//     counted()                   changes whenever the index may have
//                                 counted on (a slice of work, a new
//                                 pattern); with what the store did, it
//                                 says when the table is made afresh
// Of what is counted so far:
//   lookup.count()                matches
//   lookup.matchAt(i, key)        where match i starts (key 'starts') or
//                                 ends ('ends')
//   lookup.firstFrom(position)    the first match that ends after
//                                 `position` (count() when none)
//   lookup.lineCount()            lines with a match
//   lookup.lineStart(i)           where the i-th of them starts
//   lookup.lineFrom(position)     the first of them that starts after
//                                 `position` (lineCount() when none)
//   lookup.rank(position)         matches that start before `position`, or
//                                 -1 while the counting has not come so far
//   lookup.matchesBetween(from, to, visit)
//                                 visit(start, end) for each match that
//                                 ends after `from` and starts before `to`,
//                                 in order, found from the part that holds
//                                 `from`'s line, not from the first part;
//                                 false from visit stops
// Of all that is kept, counted or not:
//   lookup.nextFrom(position, before)
//                                 the first match that starts at or after
//                                 `position` (and before `before`, when
//                                 given): { start, end }, or null
//   lookup.previousBefore(position)
//                                 the last match that starts before it, or null

import { eachMatch } from './search_pattern.js';

/**
 * @typedef {{ start: number, end: number }} Match
 * @typedef {import('./match_index.js').MatchPart} MatchPart
 */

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

/**
 * The counted parts with a match, in order, and the matches and lines
 * with a match in the parts before each.
 * @typedef {{ parts: MatchPart[], starts: number[], reaches: number[], matchesBefore: number[],
 *   linesBefore: number[], matches: number, lines: number }} PartTable
 */

/**
 * @param {any} store the screen store (screen_store.js)
 * @param {ReturnType<typeof import('./match_index.js').createMatchIndex>} index
 * @param {() => number} counted
 */
export function createMatchLookup(store, index, counted) {
  /** @type {PartTable} */
  let table = { parts: [], starts: [], reaches: [], matchesBefore: [], linesBefore: [], matches: 0, lines: 0 };
  // What the table was made for: the counting, the pattern and the store.
  const made = { counted: -1, generation: -1, total: -1, kept: -1, clears: -1 };

  // The table of the parts as counted now.
  function partTable() {
    if (made.counted === counted() && made.generation === index.generation() && made.total === store.totalBytes() &&
      made.kept === store.keptStart() && made.clears === store.clears()) return table;
    made.counted = counted();
    made.generation = index.generation();
    made.total = store.totalBytes();
    made.kept = store.keptStart();
    made.clears = store.clears();
    const fresh = { parts: [], starts: [], reaches: [], matchesBefore: [], linesBefore: [], matches: 0, lines: 0 };
    index.eachPart((part) => {
      fresh.parts.push({ ...part });
      fresh.starts.push(part.start);
      fresh.reaches.push(part.reach);
      fresh.matchesBefore.push(fresh.matches);
      fresh.linesBefore.push(fresh.lines);
      fresh.matches += part.matches;
      fresh.lines += part.lines;
    });
    table = fresh;
    return table;
  }

  // The part of the table that holds the number-th of what `before`
  // counts (-1 when there is none).
  function partHolding(before, number) {
    return passing(before, (sum) => sum <= number) - 1;
  }

  /** @type {{ generation: number, start: number, end: number, total: number, starts: number[], ends: number[] } | null} */
  let lineLook = null;

  // The matches of the line that starts at `lineStart`: { starts, ends }.
  function matchesOfLine(lineStart) {
    const total = store.totalBytes();
    const generation = index.generation();
    if (lineLook !== null && lineLook.generation === generation && lineLook.start === lineStart &&
      (lineLook.end < lineLook.total || lineLook.total === total)) return lineLook;
    const end = store.lineRange(store.lineAt(lineStart))[1];
    const look = { generation, start: lineStart, end, total, starts: [], ends: [] };
    lineLook = look;
    eachMatch(index.pattern(), index.textOf(lineStart, end), (from, to) => {
      look.starts.push(from);
      look.ends.push(to);
      return true;
    });
    return look;
  }

  const count = () => partTable().matches;
  const lineCount = () => partTable().lines;

  /**
   * @param {number} number
   * @param {'starts' | 'ends'} key
   * @returns {number | undefined}
   */
  function matchAt(number, key) {
    const { parts, matchesBefore, matches } = partTable();
    if (!(number >= 0 && number < matches)) return undefined;
    const at = partHolding(matchesBefore, number);
    const rest = number - matchesBefore[at];
    const { lines, before } = index.look(parts[at]);
    const line = passing(before, (sum) => sum <= rest) - 1;
    return matchesOfLine(lines[line])[key][rest - before[line]];
  }

  function lineStart(number) {
    const { parts, linesBefore, lines } = partTable();
    if (!(number >= 0 && number < lines)) return undefined;
    const at = partHolding(linesBefore, number);
    return index.look(parts[at]).lines[number - linesBefore[at]];
  }

  // The first part of the table that reaches past `position` (parts.length
  // when none does): the parts before it are all before `position`.
  const firstReaching = (reaches, position) => passing(reaches, (reach) => reach <= position);

  // The matches before `position` by `key` ('starts': those that start
  // before it, 'ends': those that end at or before it).
  function matchesBefore(position, key) {
    const test = key === 'starts' ? (value) => value < position : (value) => value <= position;
    const table = partTable();
    const at = firstReaching(table.reaches, position);
    if (at === table.parts.length) return table.matches;
    let sum = table.matchesBefore[at];
    if (table.starts[at] <= position) {
      const { lines, before } = index.look(table.parts[at]);
      const line = passing(lines, (start) => start <= position) - 1;
      if (line >= 0) sum += before[line] + passing(matchesOfLine(lines[line])[key], test);
    }
    return sum;
  }

  function lineFrom(position) {
    const table = partTable();
    const at = firstReaching(table.reaches, position);
    if (at === table.parts.length) return table.lines;
    let sum = table.linesBefore[at];
    if (table.starts[at] <= position) sum += passing(index.look(table.parts[at]).lines, (start) => start <= position);
    return sum;
  }

  function rank(position) {
    if (position > index.countedEnd()) return -1;
    return matchesBefore(position, 'starts');
  }

  /**
   * @param {number} from
   * @param {number} to
   * @param {(start: number, end: number) => boolean | void} visit
   */
  function matchesBetween(from, to, visit) {
    /** @type {MatchPart} */
    const part = { matches: 0, lines: 0, start: 0, reach: 0, index: 0 };
    for (let number = index.partFrom(from); index.partAt(number, part);
      number = part.index < 0 ? Infinity : part.index + 1) {
      if (part.start >= to) return;
      if (part.reach <= from) continue;
      const { lines } = index.look(part);
      for (let line = Math.max(0, passing(lines, (start) => start <= from) - 1); line < lines.length; line += 1) {
        if (lines[line] >= to) return;
        const { starts, ends } = matchesOfLine(lines[line]);
        for (let at = passing(ends, (end) => end <= from); at < starts.length; at += 1) {
          if (starts[at] >= to) return;
          if (visit(starts[at], ends[at]) === false) return;
        }
      }
    }
  }

  // The first counted match that starts at or after `from`, or null.
  function countedFrom(from) {
    const { parts, reaches } = partTable();
    for (let k = firstReaching(reaches, from); k < parts.length; k += 1) {
      const { lines } = index.look(parts[k]);
      for (let line = Math.max(0, passing(lines, (start) => start <= from) - 1); line < lines.length; line += 1) {
        const { starts, ends } = matchesOfLine(lines[line]);
        const at = passing(starts, (start) => start < from);
        if (at < starts.length) return { start: starts[at], end: ends[at] };
      }
    }
    return null;
  }

  // The last counted match that starts before `position`, or null.
  function countedBefore(position) {
    const { parts, starts: partStarts } = partTable();
    for (let k = passing(partStarts, (start) => start < position) - 1; k >= 0; k -= 1) {
      const { lines } = index.look(parts[k]);
      for (let line = passing(lines, (start) => start < position) - 1; line >= 0; line -= 1) {
        const { starts, ends } = matchesOfLine(lines[line]);
        const at = passing(starts, (start) => start < position);
        if (at > 0) return { start: starts[at - 1], end: ends[at - 1] };
      }
    }
    return null;
  }

  function lineStartOf(position) {
    if (position <= store.keptStart()) return store.keptStart();
    return store.lineStart(store.lineAt(position));
  }

  /** @returns {Match | null} */
  /**
   * @param {number} position
   * @param {number} [before] no match that starts at or after it is looked for
   * @returns {Match | null}
   */
  function nextFrom(position, before = Infinity) {
    if (index.pattern().regexp === null) return null;
    const from = Math.max(position, store.keptStart());
    if (from >= before) return null;
    let result = countedFrom(from);
    if (result !== null) return result.start < before ? result : null;
    index.eachUncounted(Math.max(index.countedEnd(), lineStartOf(from)), (start, end) => {
      if (start < from) return true;
      if (start < before) result = { start, end };
      return false;
    }, before);
    return result;
  }

  /** @returns {Match | null} */
  function previousBefore(position) {
    if (index.pattern().regexp === null) return null;
    return index.lastUncountedBefore(position) || countedBefore(position);
  }

  return Object.freeze({
    count,
    lineCount,
    matchAt,
    firstFrom: (position) => matchesBefore(position, 'ends'),
    lineStart,
    lineFrom,
    rank,
    matchesBetween,
    nextFrom,
    previousBefore,
  });
}
