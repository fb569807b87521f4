// @ts-check
// The find's filter: a line source for the viewport (viewport.js) of only
// the lines that hold a match of a search, and below them, while the
// program waits for input, what was said since it last read: the question
// it asks stays in sight under the matches. Of a long reply (a listing)
// only its last DIALOGUE_LINES lines are shown there. While the program
// runs, is held or has ended, the matches are all there is.
//
// Where lines are left out, the filter says how many: omitted(index) gives
// the lines left out before the first line shown and after each, which the
// viewport lays out as a row of its own (a mark, no text of the screen:
// it is in no copy and no save), its words omittedNote(count).
//
//   matchingLines(store, search, program)
//     program (left out: no dialogue) as the filter asks it:
//       program.state()       'waiting' while it waits for input
//       program.lastRead()    where the screen ended when it last asked
//   returns a line source (viewport.js: LineSource), `every` false; its
//   endsAtEnd() is true while the dialogue is shown, as the dialogue's last
//   line is the screen's (the line being typed is shown in it); its
//   omitted(index) is { before, after }: the lines left out before line
//   `index` (only for the first) and after it (up to the next line shown,
//   or to the screen's last line with something in it)
//   omittedNote(count)  the mark's words: "… 5 Zeilen ausgelassen …"
//
// A line of the search dropped by the store since the search last looked
// stays where it was, empty, so that nothing of the first kept line is
// taken for it.
import { germanNumber } from './german_number.js';

/** @typedef {import('./viewport.js').LineSource} LineSource */
/** @typedef {ReturnType<typeof import('./screen_store.js').createScreenStore>} ScreenStore */
/**
 * The search (search.js) as the filter asks it: the lines that hold a
 * match, of those counted so far.
 * @typedef {object} MatchingLineIndex
 * @property {() => number} lineCount             lines that hold a match
 * @property {() => number} generation
 *   changes when the matches do all at once (a new text, a cleared store)
 * @property {(index: number) => number} lineStart  where the index-th of them starts
 * @property {(position: number) => number} lineFrom
 *   the first of them that starts after `position` (lineCount() when none)
 */
/**
 * The program as the filter asks it.
 * @typedef {object} ReadingProgram
 * @property {() => string} state     'waiting' while it waits for input
 * @property {() => number} lastRead  where the screen ended when it last asked
 */

// The most lines of the dialogue shown below the matches: an answer, the
// reply to it and the next question fit; of a listing, its end does.
export const DIALOGUE_LINES = 12;

/**
 * @param {number} count
 * @returns {string}
 */
export function omittedNote(count) {
  return '… ' + germanNumber(count) + (count === 1 ? ' Zeile' : ' Zeilen') + ' ausgelassen …';
}

const NOTHING_OMITTED = Object.freeze({ before: 0, after: 0 });

/**
 * @param {ScreenStore} store
 * @param {MatchingLineIndex} search
 * @param {ReadingProgram} [program]
 * @returns {LineSource}
 */
export function matchingLines(store, search, program) {
  // The dialogue as worked out last, and what it was worked out for: a
  // draw asks for it with each line it lays out.
  const said = { line: 0, start: 0, matches: 0 };
  const saidFor = { from: -1, total: -1, kept: -1, clears: -1, generation: -1, counted: -1 };

  // The dialogue's first line as { line, start, matches }: the matching
  // lines before it come first; null while the program does not wait.
  function dialogue() {
    if (!program || program.state() !== 'waiting') return null;
    const from = program.lastRead();
    const counted = search.lineCount();
    if (saidFor.from === from && saidFor.total === store.totalBytes() && saidFor.kept === store.keptStart() &&
      saidFor.clears === store.clears() && saidFor.generation === search.generation() &&
      saidFor.counted === counted) return said;
    saidFor.from = from;
    saidFor.total = store.totalBytes();
    saidFor.kept = store.keptStart();
    saidFor.clears = store.clears();
    saidFor.generation = search.generation();
    saidFor.counted = counted;
    said.line = Math.max(store.lineAt(Math.max(from, store.keptStart())), store.totalLines() - DIALOGUE_LINES + 1);
    said.start = store.lineStart(said.line);
    said.matches = said.start > 0 ? search.lineFrom(said.start - 1) : 0;
    return said;
  }

  /** @param {number} index */
  function matchingLine(index) {
    const start = search.lineStart(index);
    return start < store.keptStart() ? [start, start] : store.lineRangeAt(start);
  }

  const countOf = (said) => (said === null ? search.lineCount() : said.matches + store.totalLines() - said.line + 1);

  // The number in the store of line `index` of the source, or -1 for a
  // line dropped since the search looked.
  function numberOf(index, said) {
    if (said !== null && index >= said.matches) return said.line + index - said.matches;
    const start = search.lineStart(index);
    return start < store.keptStart() ? -1 : store.lineAt(start);
  }

  // The last line of the screen with something in it.
  function lastFilled() {
    const last = store.totalLines();
    return last > store.droppedLines() && store.lineStart(last) === store.totalBytes() ? last - 1 : last;
  }

  /** @param {number} index */
  function omitted(index) {
    const said = dialogue();
    const count = countOf(said);
    if (index < 0 || index >= count) return NOTHING_OMITTED;
    const here = numberOf(index, said);
    if (here === -1) return NOTHING_OMITTED;
    const before = index === 0 ? Math.max(0, here - store.droppedLines()) : 0;
    const next = index + 1 < count ? numberOf(index + 1, said) : lastFilled() + 1;
    const after = next === -1 ? 0 : Math.max(0, next - here - 1);
    return before === 0 && after === 0 ? NOTHING_OMITTED : { before, after };
  }

  return Object.freeze({
    every: false,
    endsAtEnd: () => dialogue() !== null,
    lineCount: () => countOf(dialogue()),
    omitted,
    lineAt: (index) => {
      const said = dialogue();
      if (said === null || index < said.matches) return matchingLine(index);
      return store.lineRange(said.line + index - said.matches);
    },
    indexOf: (position) => {
      const said = dialogue();
      if (said === null) return Math.max(0, search.lineFrom(position) - 1);
      if (position >= said.start) return said.matches + store.lineAt(position) - said.line;
      return Math.max(0, Math.min(said.matches, search.lineFrom(position)) - 1);
    },
  });
}
