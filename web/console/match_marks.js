// @ts-check
// The marks of a find in a row as drawn: the matches that reach into the
// row's bytes, and the current match above them, counted yet or not (it is
// held by its place, and may lie where the counting has not come). A match
// wrapped over several rows is marked in each of them.
//
//   marksIn(search, current, from, to)
//       the marks in the byte range [from, to): [start, end, class name] in
//       order, 'match' for a match and 'match current' for `current`
//       ({ start, end } or null); none without a search

/** @typedef {[number, number, string]} Mark */

/**
 * @param {{ matchesBetween: (from: number, to: number, visit: (start: number, end: number) => void) => void } | null} search
 * @param {{ start: number, end: number } | null} current
 * @param {number} from
 * @param {number} to
 * @returns {Mark[]}
 */
export function marksIn(search, current, from, to) {
  /** @type {Mark[]} */
  const found = [];
  if (!search) return found;
  search.matchesBetween(from, to, (start, end) => {
    if (current === null || start !== current.start) found.push([start, end, 'match']);
  });
  if (current !== null && current.start < to && current.end > from) {
    let at = 0;
    while (at < found.length && found[at][0] < current.start) at += 1;
    found.splice(at, 0, [current.start, current.end, 'match current']);
  }
  return found;
}
