// @ts-check
// What the find bar shows and does, without the page: the current match,
// the steps from one match to the next, and the count beside the field.
//
// The current match is held by where it is, not by its number, so that it
// stays the same match while output comes and early lines are dropped; its
// number is counted from the search each time it is shown. A new text goes
// to its first match at or after the place the view shows (its top), or, when
// there is none after it, to the first of all; the find bar moves the view
// only when that match is out of sight. In the key's own time that match is
// looked for only within budgets.lookBytes after the place; further on,
// where that is not counted yet, it is taken once the counting comes to it
// (current() gives it then), so that a key never waits for a look through
// all of a long screen. Steps go from the current match to
// the next or the one before, and wrap at the ends; they reach every kept
// match, however many there are.
//
// The count never contradicts itself: '' without a text (or with a bad
// expression: then error() says why), "keine Treffer", "3 von 15", "3 von
// 15+" while the counting goes on (the total at least the current match's
// number), "3 von 100.000+" past the cap while the current match is within
// it (past it, the total as counted), COUNTING ("zählt …") while the
// counting has not come to the current match yet, or has found nothing
// yet, and "918 Treffer" (or "918+ Treffer" while counting) with no
// current match (dropped, or a fresh screen).
//
//   const steps = createFindSteps(search, { cap });
//     search: search.js's
//   steps.setText(text, from)     a new text (search.setText counts a first
//                                 slice), and the first match from `from`
//   steps.setOptions(options, from)   the same for new options
//   steps.goFrom(position)        the first match at or after `position`,
//                                 or the first of all; { start, end } or null
//                                 (null too while the first of all is not
//                                 counted yet: current() gives it once it is)
//   steps.step(direction)         the next match (1) or the one before (-1),
//                                 wrapping; the first or last without one
//   steps.current()               the current match, or null
//   steps.index()                 its number from 0, or -1 (none, or not
//                                 counted yet)
//   steps.countText()             the count as shown
//   steps.error()                 '' or why the text is no regular expression
import { germanNumber } from './german_number.js';

// The count shows at most this many matches, then "100.000+".
export const COUNT_CAP = 100000;
// The count while the counting has not come to the current match.
export const COUNTING = 'zählt …';

/**
 * @param {import('./search.js').Search} search
 * @param {{ cap?: number }} [options]
 */
export function createFindSteps(search, options) {
  const settings = options || {};
  const cap = settings.cap || COUNT_CAP;
  let current = null;
  let generation = -1;
  // No match after the place a text went from, and none counted yet: the
  // first of all is taken once the counting finds it, rather than looked
  // for through all that is not counted in the key's own time.
  let wrapping = false;
  // No match within lookBytes after that place: the first from here on
  // (-1: none is waited for) is taken once the counting has come to it.
  let pendingFrom = -1;
  const lookBytes = search.budgets().lookBytes;

  const number = germanNumber;

  // The current match, unless it was dropped or the matches changed.
  function held() {
    if (current !== null && (generation !== search.generation() || current.start < search.keptStart())) {
      current = null;
    }
    if (current === null && pendingFrom >= 0) {
      if (generation !== search.generation()) pendingFrom = -1;
      else {
        const reached = search.countedEnd();
        const found = reached > pendingFrom ? search.nextFrom(pendingFrom, reached) : null;
        if (found !== null || search.done()) {
          pendingFrom = -1;
          current = found || first();
        }
      }
    }
    if (current === null && wrapping) {
      if (generation !== search.generation()) wrapping = false;
      else if (search.count() > 0) {
        wrapping = false;
        current = first();
      } else if (search.done()) wrapping = false;
    }
    return current;
  }

  // The first match of all that is counted, or null.
  function first() {
    return search.count() > 0 ? { start: search.matchStart(0), end: search.matchEnd(0) } : null;
  }

  function hold(match) {
    current = match;
    generation = search.generation();
    pendingFrom = -1;
    return current;
  }

  // Past the last, the first: the first counted, or, while none is, the
  // first the counting finds (current() then gives it). Past lookBytes
  // after the place, where that is not all counted: the first the
  // counting comes to (current() then gives it).
  function goFrom(position) {
    wrapping = false;
    const near = Math.max(position, search.keptStart()) + lookBytes;
    let after = search.nextFrom(position, near);
    if (after === null && near < search.totalBytes()) {
      if (search.countedEnd() < search.totalBytes()) {
        hold(null);
        pendingFrom = near;
        return null;
      }
      after = search.nextFrom(near);
    }
    if (after !== null || search.count() > 0 || search.done()) return hold(after || first());
    hold(null);
    wrapping = true;
    return null;
  }

  function setText(text, from) {
    search.setText(text);
    return goFrom(from);
  }

  function setOptions(newOptions, from) {
    search.setOptions(newOptions);
    return goFrom(from);
  }

  function step(direction) {
    const from = held();
    if (direction < 0) {
      const before = from !== null ? search.previousBefore(from.start) : null;
      return hold(before || search.previousBefore(Infinity));
    }
    const after = from !== null ? search.nextFrom(from.start + 1) : null;
    return hold(after || search.nextFrom(0));
  }

  function index() {
    const match = held();
    return match === null ? -1 : search.rank(match.start);
  }

  // The total as shown: capped while the current match (number `at`
  // from 0, -1 for none) is within the cap, with "+" while counting.
  function totalText(total, done, at) {
    if (total > cap && at < cap) return number(cap) + '+';
    return number(total) + (done ? '' : '+');
  }

  function countText() {
    if (!search.active()) return '';
    const done = search.done();
    const count = search.count();
    const match = held();
    if (match === null) {
      if (pendingFrom >= 0) return COUNTING;
      if (count === 0) return done ? 'keine Treffer' : COUNTING;
      return totalText(count, done, -1) + ' Treffer';
    }
    const at = search.rank(match.start);
    if (at === -1) return COUNTING;
    // The matches before the current one are counted, the current one may
    // not be yet: the total is at least its number.
    const total = Math.max(count, at + 1);
    return number(at + 1) + ' von ' + totalText(total, done && count === total, at);
  }

  return Object.freeze({
    setText,
    setOptions,
    goFrom,
    step,
    current: held,
    index,
    countText,
    error: () => search.error(),
  });
}
