// @ts-check
// The find bar: a text looked for in the whole kept screen, its matches
// marked and gone through one by one (find_steps.js), with its options
// (case, whole word, regular expression), and the view of only the lines
// that hold one ("nur Trefferzeilen"), below them, while the program
// waits, what was said since it last read. Output that comes is taken in
// once a turn of the program, after the turn; while the bar is open and
// the count is not done, it goes on a slice of time at a time in turns of
// its own between the frames (turns.js, as the program's turns), the first after the frame that follows a key, so that the key
// is drawn at once, and each frame shows how far it came.
//
//   const findBar = createFindBar({ store, viewport, renderer, page, focusKeys, program });
//     page: the bar's elements by name
//     program.state()           'running' while its output comes, 'waiting'
//                               while it waits for input
//     program.lastRead()        where the screen ended when it last asked
//   findBar.open()              opens it, its text selected and found again
//   findBar.next(step)          the next (1) or the previous (-1) match
//   findBar.outputCame()        the screen grew or dropped lines
//   findBar.forget()            a fresh screen: the search starts afresh
import { createFindSteps } from '../console/find_steps.js';
import { createSearch } from '../console/search.js';
import { FIND_BUDGETS } from '../console/find_budgets.js';
import { matchingLines } from '../console/filter_lines.js';
import { everyLine } from '../console/viewport.js';
import { putAtRow, rowOf, showMatch } from '../console/match_sight.js';
import { createTurns } from './turns.js';

/**
 * @typedef {object} FindBarParts
 * @property {ReturnType<typeof import('../console/screen_store.js').createScreenStore>} store
 * @property {ReturnType<typeof import('../console/viewport.js').createViewport>} viewport
 * @property {ReturnType<typeof import('./renderer.js').createRenderer>} renderer
 * @property {Record<string, any>} page          the bar's elements by name
 * @property {() => void} focusKeys
 * @property {import('../console/filter_lines.js').ReadingProgram} program
 */

// The time counted at each turn while the count is not done.
const TURN_COUNT_MS = FIND_BUDGETS.frameMs;
// And how much longer a turn counts when that ends the count.
const TURN_FINISH_MS = FIND_BUDGETS.finishMs;

/** @param {FindBarParts} parts */
export function createFindBar({ store, viewport, renderer, page, focusKeys, program }) {
  const {
    bar, text, count, error, caseSwitch, word, regex, filter, previous, next: nextButton,
    close: closeButton, opener,
  } = page;
  const search = createSearch(store, { clock: () => performance.now(), budgets: FIND_BUDGETS });
  const steps = createFindSteps(search);
  const filteredLines = matchingLines(store, search, program);
  const streaming = () => program.state() === 'running';
  let filtered = false;
  let updatePending = false;
  let framePending = false;
  let marked = null;       // the current match as marked
  let turnPending = false;
  const turn = createTurns();
  /** @type {number | null} */
  let closedAt = null;     // where the match current at the close starts

  function showCount() {
    // A first match that the counting found after the text was typed.
    const found = bar.hidden ? null : steps.current();
    if (found !== null && found !== marked) {
      show(found, true);
      return;
    }
    const said = bar.hidden ? '' : steps.countText();
    if (count.textContent !== said) count.textContent = said;
    const problem = bar.hidden ? '' : steps.error();
    if (error.textContent !== problem) error.textContent = problem;
    if (problem !== '' && text.value !== '') text.setAttribute('aria-invalid', 'true');
    else text.removeAttribute('aria-invalid');
    if (!bar.hidden && !search.done()) {
      countOn();
      nextTurn();
    }
  }

  // The count shown at the next frame, the matches drawn as it comes; the
  // counting goes on in turns from now on (a turn's slice is short, so
  // the frame comes between).
  function countOn() {
    if (framePending) return;
    framePending = true;
    requestAnimationFrame(() => {
      framePending = false;
      if (bar.hidden) return;
      renderer.requestDraw();
      showCount();
    });
  }

  function nextTurn() {
    if (turnPending || bar.hidden || search.done()) return;
    turnPending = true;
    turn(countTurn);
  }

  function countTurn() {
    turnPending = false;
    if (bar.hidden) return;
    search.work(TURN_COUNT_MS, TURN_FINISH_MS);
    countOn();
    nextTurn();
  }

  // Only the lines with a match, while the switch is on and there is
  // something to match. The current match's line stays on its row when
  // the lines shown change: where it is (`kept`, else worked out here) is
  // asked only then, as that lays the view out.
  /** @param {{ position: number, row: number } | null} [kept] */
  function applyFilter(kept) {
    const wanted = filter.checked && search.active();
    if (wanted === filtered) return;
    if (kept === undefined) kept = currentPlace();
    filtered = wanted;
    viewport.setSource(wanted ? filteredLines : everyLine(store));
    if (kept !== null) putAtRow(viewport, kept.position, kept.row);
  }

  // The current match's place on screen: { position, row }, or null when
  // there is none or it is out of sight.
  function currentPlace() {
    const match = steps.current();
    const row = match !== null ? rowOf(viewport, match.start) : -1;
    return row === -1 ? null : { position: match.start, row };
  }

  // The match made current: marked, and the view moved only when it is
  // out of sight (then it is shown about the middle); for a text typed
  // (`typing`), not at all while the view follows the output of a program
  // that runs: a text typed while a listing streams leaves the program
  // going. A step to a match out of sight moves the view back, and the
  // program is then held as by Scroll Lock.
  function show(match, typing) {
    marked = match;
    renderer.setMarks(search, match);
    showMatch(viewport, match, { typing, streaming: streaming() });
    showCount();
  }

  // Where the view's top is now: while it follows, at the end of what came
  // since the last draw.
  function viewTop() {
    viewport.settle();
    return viewport.topPosition();
  }

  function options() {
    return { caseMode: caseSwitch.checked ? 'exact' : 'smart', wholeWord: word.checked, regex: regex.checked };
  }

  // A new text or new options: the first match at or after the top of
  // the view (or at `from`, the match current when the bar closed, while
  // it is in sight), or the first of all.
  function searchChanged(from) {
    const wanted = options();
    const now = search.options();
    if (Object.keys(wanted).some((key) => wanted[key] !== now[key])) search.setOptions(wanted);
    const kept = typeof from === 'number' && from >= store.keptStart() && rowOf(viewport, from) !== -1;
    const match = steps.setText(text.value, kept ? from : viewTop());
    applyFilter();
    show(match, true);
  }

  function optionsChanged() {
    const match = steps.setOptions(options(), viewTop());
    applyFilter();
    show(match, true);
  }

  function open() {
    const opening = bar.hidden;
    if (opening) search.prepare();
    bar.hidden = false;
    text.focus();
    text.select();
    // Opened again with its old text: that is looked for again, from the
    // match that was current.
    if (opening && text.value !== '') searchChanged(closedAt);
  }

  // Closed, the bar keeps its text and switches for the next opening; the
  // current match's line stays where it is on screen.
  function close() {
    // Closed, the bar shows every line: the lines shown change only when
    // it filtered.
    const kept = filtered ? currentPlace() : null;
    const match = steps.current();
    closedAt = match !== null ? match.start : null;
    bar.hidden = true;
    search.setText('');
    applyFilter(kept);
    renderer.setMarks(null, null);
    marked = null;
    showCount();
    focusKeys();
  }

  function outputCame() {
    if (!search.active() || updatePending) return;
    updatePending = true;
    queueMicrotask(() => {
      updatePending = false;
      search.update();
      showCount();
    });
  }

  // A fresh screen: the search goes on over it from its start, with no
  // match of the old one current.
  function forget() {
    search.update();
    if (!bar.hidden) renderer.setMarks(search, null);
    marked = null;
    showCount();
  }

  // The next match or the one before, wrapping at the ends.
  function next(step) {
    if (!search.active()) {
      if (bar.hidden) open();
      return;
    }
    const match = steps.step(step);
    if (match !== null) show(match, false);
  }

  text.addEventListener('input', () => searchChanged(null));
  text.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') next(event.shiftKey ? -1 : 1);
    else if (event.ctrlKey && (event.key === 'f' || event.key === 'F')) text.select();
    else if (event.ctrlKey && (event.key === 'g' || event.key === 'G')) next(event.shiftKey ? -1 : 1);
    else return;
    event.preventDefault();
  });
  // Escape closes the bar from any of its controls.
  bar.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    close();
  });
  for (const option of [caseSwitch, word, regex]) option.addEventListener('change', optionsChanged);
  filter.addEventListener('change', () => {
    applyFilter();
    showMatch(viewport, steps.current(), {});
  });
  previous.addEventListener('click', () => next(-1));
  nextButton.addEventListener('click', () => next(1));
  closeButton.addEventListener('click', close);
  opener.addEventListener('click', open);

  return Object.freeze({ open, next, outputCame, forget, field: text });
}
