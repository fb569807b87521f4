// @ts-check
// The find's lookups over the counts of match_index.js: a match or a line
// with a match by its number, by a place, the matches between two places
// (for the marks drawn), and the next and previous match of all that is
// kept, counted or not. A match is found from the parts' counts, a look at
// one part (its lines with a match) and the matches of one line; the
// matches of the line looked at last are kept (this module's one cache).
//
//   const lookup = createMatchLookup(store, index);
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
 * @param {any} store the screen store (screen_store.js)
 * @param {ReturnType<typeof import('./match_index.js').createMatchIndex>} index
 */
export function createMatchLookup(store, index) {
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

  function count() {
    let sum = 0;
    index.eachPart((part) => { sum += part.matches; });
    return sum;
  }

  function lineCount() {
    let sum = 0;
    index.eachPart((part) => { sum += part.lines; });
    return sum;
  }

  /**
   * @param {number} number
   * @param {'starts' | 'ends'} key
   * @returns {number | undefined}
   */
  function matchAt(number, key) {
    let rest = number;
    let found;
    index.eachPart((part) => {
      if (rest >= part.matches) {
        rest -= part.matches;
        return true;
      }
      const { lines, before } = index.look(part);
      const line = passing(before, (matches) => matches <= rest) - 1;
      found = matchesOfLine(lines[line])[key][rest - before[line]];
      return false;
    });
    return found;
  }

  function lineStart(number) {
    let rest = number;
    let found;
    index.eachPart((part) => {
      if (rest >= part.lines) {
        rest -= part.lines;
        return true;
      }
      found = index.look(part).lines[rest];
      return false;
    });
    return found;
  }

  // The matches before `position` by `key` ('starts': those that start
  // before it, 'ends': those that end at or before it).
  function matchesBefore(position, key) {
    const test = key === 'starts' ? (value) => value < position : (value) => value <= position;
    let sum = 0;
    index.eachPart((part) => {
      if (part.reach <= position) sum += part.matches;
      else if (part.start <= position) {
        const { lines, before } = index.look(part);
        const line = passing(lines, (start) => start <= position) - 1;
        if (line >= 0) sum += before[line] + passing(matchesOfLine(lines[line])[key], test);
      } else return false;
      return true;
    });
    return sum;
  }

  function lineFrom(position) {
    let sum = 0;
    index.eachPart((part) => {
      if (part.reach <= position) sum += part.lines;
      else if (part.start <= position) sum += passing(index.look(part).lines, (start) => start <= position);
      else return false;
      return true;
    });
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
    let result = null;
    index.eachPart((part) => {
      if (part.reach <= from) return true;
      const { lines } = index.look(part);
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
    index.eachPart((part) => {
      if (part.start >= position) return false;
      earlier.push({ ...part });
      return true;
    });
    for (let k = earlier.length - 1; k >= 0; k -= 1) {
      const { lines } = index.look(earlier[k]);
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
