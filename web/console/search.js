// @ts-check
// The console's find: every place in the kept screen where a text occurs,
// and the lines that hold one, kept up to date as output comes and early
// lines are dropped. This is its face; its parts are
//   search_pattern.js   what a text with its options matches, in a line
//   match_index.js      the counts, in blocks, counted in slices
//   match_lookup.js     a match or a line by number, by place, in a range
//   find_budgets.js     how long it counts at a time
//
// Positions are the store's byte positions.
//
//   const search = createSearch(store, { clock, budgets });
//     clock()               the time in the budgets' units (default: Date's
//                           milliseconds; the page gives performance.now)
//     budgets               FIND_BUDGETS (find_budgets.js, the default) or
//                           a test's, over them: budgets.updateMs is
//                           update()'s slice
//   search.budgets()        the budgets in use
//   search.setText(text)    looks for `text` ('' for nothing), counted anew
//                           (a first slice at once: budgets.firstCountMs)
//   search.setOptions({ caseMode, wholeWord, regex })   the same
//   search.options()        the options in use
//   search.text()           the text looked for
//   search.error()          '' or why the text is no regular expression
//   search.active()         whether there is something to look for
//   search.generation()     changes when the matches do all at once: a new
//                           text or options, or a cleared store
//   search.keptStart()      the store's first kept byte
//   search.totalBytes()     the store's end
//   search.countedEnd()     where the counting has come to: every match that
//                           starts before it is counted (Infinity once done)
//   search.update()         takes in what the store did since (output, drops,
//                           a clear) and counts on for a moment
//   search.work(budget, finish)
//                           counts on until the clock has moved by `budget`
//                           (a block at least), and ends the count within
//                           up to `finish` more when it is that near its
//                           end (match_index.js); returns done()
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
//   search.matchesBetween(from, to, visit)
//                           visit(start, end) for each match that ends after
//                           `from` and starts before `to`, in order, without
//                           a walk over every block (the marks drawn)
//
// Of all that is kept, counted or not (looked for when not yet counted):
//   search.nextFrom(position, before)
//                                 the first match that starts at or after
//                                 `position` (and before `before`, when
//                                 given): { start, end }, or null
//   search.previousBefore(position)
//                                 the last match that starts before it, or null
//
// The search keeps the text, its options and their pattern; the counts and
// their caches are match_index.js's, the one line looked at last is
// match_lookup.js's.

import { FIND_BUDGETS } from './find_budgets.js';
import { createMatchIndex } from './match_index.js';
import { createMatchLookup } from './match_lookup.js';
import { compilePattern, searchOptions } from './search_pattern.js';

/**
 * @typedef {import('./search_pattern.js').SearchOptions} SearchOptions
 * @typedef {import('./find_budgets.js').FindBudgets} FindBudgets
 * @typedef {ReturnType<typeof createSearch>} Search
 */

/**
 * @param {any} store the screen store (screen_store.js)
 * @param {{ clock?: () => number, budgets?: Partial<FindBudgets> }} [settings]
 */
export function createSearch(store, settings) {
  const given = settings || {};
  /** @type {FindBudgets} */
  const budgets = { ...FIND_BUDGETS, ...given.budgets };
  const index = createMatchIndex(store, { clock: given.clock });
  // The slices of counting asked for: the counts can have changed only
  // after one, or with what the store did (the lookup's table).
  let slices = 0;
  const lookup = createMatchLookup(store, index, () => slices);
  /** @param {number} budget @param {number} [finish] */
  const countFor = (budget, finish) => {
    slices += 1;
    return index.work(budget, finish);
  };
  let text = '';
  /** @type {SearchOptions} */
  let options = searchOptions({});

  function setText(newText) {
    text = String(newText);
    index.setPattern(compilePattern(text, options));
    countFor(budgets.firstCountMs);
  }

  function setOptions(newOptions) {
    options = searchOptions(newOptions);
    index.setPattern(compilePattern(text, options));
    countFor(budgets.firstCountMs);
  }

  // A question of what is counted: asked after taking in what the store did.
  /**
   * @template {any[]} A
   * @template R
   * @param {(...args: A) => R} ask
   * @returns {(...args: A) => R}
   */
  const synced = (ask) => (...args) => { index.sync(); return ask(...args); };

  return Object.freeze({
    setText,
    setOptions,
    options: () => ({ ...options }),
    text: () => text,
    error: () => index.pattern().error,
    active: () => index.pattern().regexp !== null,
    generation: () => index.generation(),
    keptStart: () => store.keptStart(),
    totalBytes: () => store.totalBytes(),
    countedEnd: synced(() => index.countedEnd()),
    /** @returns {FindBudgets} */
    budgets: () => budgets,
    update: () => countFor(budgets.updateMs),
    /** @param {number} budget */
    work: countFor,
    done: () => index.done(),
    prepare: () => index.prepare(),
    count: synced(lookup.count),
    /** @param {number} number */
    matchStart: synced((number) => lookup.matchAt(number, 'starts')),
    /** @param {number} number */
    matchEnd: synced((number) => lookup.matchAt(number, 'ends')),
    firstFrom: synced(lookup.firstFrom),
    lineCount: synced(lookup.lineCount),
    lineStart: synced(lookup.lineStart),
    lineFrom: synced(lookup.lineFrom),
    rank: synced(lookup.rank),
    matchesBetween: synced(lookup.matchesBetween),
    nextFrom: synced(lookup.nextFrom),
    previousBefore: synced(lookup.previousBefore),
  });
}
