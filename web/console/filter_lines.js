// @ts-check
// The find's filter: a line source for the viewport (viewport.js) of only
// the lines that hold a match of a search, and below them, while the
// program waits for input, what was said since it last read: the question
// it asks stays in sight under the matches. Of a long reply (a listing)
// only its last DIALOGUE_LINES lines are shown there. While the program
// runs, is held or has ended, the matches are all there is.
//
//   matchingLines(store, search, program)
//     program (left out: no dialogue) as the filter asks it:
//       program.state()       'waiting' while it waits for input
//       program.lastRead()    where the screen ended when it last asked
//   returns a line source (viewport.js: LineSource), `every` false; its
//   endsAtEnd() is true while the dialogue is shown, as the dialogue's last
//   line is the screen's (the line being typed is shown in it)
//
// A line of the search dropped by the store since the search last looked
// stays where it was, empty, so that nothing of the first kept line is
// taken for it.

/** @typedef {import('./viewport.js').LineSource} LineSource */
/** @typedef {ReturnType<typeof import('./screen_store.js').createScreenStore>} ScreenStore */
/**
 * The search (search.js) as the filter asks it: the lines that hold a
 * match, of those counted so far.
 * @typedef {object} MatchingLineIndex
 * @property {() => number} lineCount             lines that hold a match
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
 * @param {ScreenStore} store
 * @param {MatchingLineIndex} search
 * @param {ReadingProgram} [program]
 * @returns {LineSource}
 */
export function matchingLines(store, search, program) {
  // The dialogue's first line as { line, start, matches }: the matching
  // lines before it come first; null while the program does not wait.
  function dialogue() {
    if (!program || program.state() !== 'waiting') return null;
    const from = program.lastRead();
    const line = Math.max(store.lineAt(Math.max(from, store.keptStart())), store.totalLines() - DIALOGUE_LINES + 1);
    const start = store.lineStart(line);
    return { line, start, matches: start > 0 ? search.lineFrom(start - 1) : 0 };
  }

  /** @param {number} index */
  function matchingLine(index) {
    const start = search.lineStart(index);
    return start < store.keptStart() ? [start, start] : store.lineRangeAt(start);
  }

  return Object.freeze({
    every: false,
    endsAtEnd: () => dialogue() !== null,
    lineCount: () => {
      const said = dialogue();
      return said === null ? search.lineCount() : said.matches + store.totalLines() - said.line + 1;
    },
    lineAt: (index) => {
      const said = dialogue();
      if (said === null || index < said.matches) return matchingLine(index);
      return store.lineRange(said.line + index - said.matches);
    },
    indexOf: (position) => {
      const said = dialogue();
      if (said !== null && position >= said.start) return said.matches + store.lineAt(position) - said.line;
      return Math.max(0, search.lineFrom(position) - 1);
    },
  });
}
