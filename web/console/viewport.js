// @ts-check
// The viewport: which rows of the screen are in sight. It stands over a
// line source, every kept line or another (the find's filter:
// filter_lines.js), and knows nothing of the page: the renderer gives it
// the geometry (columns and rows) and asks it which rows to draw.
//
// Where the viewport stands is a byte of the screen: the start of its
// first row. Output that comes while it is scrolled back leaves it there
// (the program is held before it would drop the line shown: runner.js),
// until the store drops that line after all (the echo of typing, which
// is not held); while it follows the end, it moves with the output. What
// came and went is taken in by settle(): before each draw (the renderer),
// and by a move by rows before it moves; sight() only reads.
// Lines wrap at its width as a terminal wraps them (row_layout.js), and it
// moves by rows, PageUp and PageDown by the rows in sight less one.
//
// The scroll bar's way (scroll_space.js, scroll_thumb.js) is counted in
// steps: a step for each line, and for the line being typed a step for
// each of its rows, so that the bar moves through a long typed line row
// by row, as through the output, and reaches each of its rows. Step s is
// line s up to the line being typed, and row s - t of that line t.
//
// A line source (LineSource below): lineCount(), lineAt(index) ([start,
// end) of a line, its line end excluded), indexOf(position) (the line that
// holds a byte, or the last one that starts before it, 0 when none does),
// `every`, true for the source of every kept line, and endsAtEnd(), whether
// its last line is the screen's last (the one being typed is shown in it);
// a source that leaves lines out may say how many (omitted(index)): each
// such gap is a row of its own, before the first line or after a line, a
// row of no bytes with `omitted` set (its place: the byte before the line,
// or the line's end).
//
//   everyLine(store)           the source of every kept line
//   const viewport = createViewport({ store, editing, changed });
//     editing()                the line being typed, as shown (a string, or
//                              its UTF-8 bytes), or null
//     changed()                called when the viewport moved
//   viewport.setGeometry(columns, rows)
//   viewport.columns(), viewport.rows()
//                              the geometry in use (at least 1 each)
//   viewport.setSource(source), viewport.source()
//   viewport.moveRows(n)       n rows on (down) or back (up)
//   viewport.page(n)           n screens less a row
//   viewport.toStart()         to the first kept line
//   viewport.toEnd()           to the end, following the output from there
//   viewport.toStep(step)      to the step of the bar's way (above): the
//                              start of its line, or its row of the line
//                              being typed; the end, followed, from the
//                              end's step on
//   viewport.showPosition(position)
//                              the byte in sight, about the middle
//   viewport.settle()          takes in what came and went since: the top
//                              moves to the oldest kept line once its own
//                              was dropped, to the end while following (or
//                              once past the end), and to the start of the
//                              row that holds it
//   viewport.sight()           the rows to draw from where it stands, as
//                              settled last (it moves nothing):
//                              { rows, topIndex, endIndex, topStep,
//                              endStep }: rows { line, bytes, from, to,
//                              typed, omitted } (one more than fit;
//                              omitted: the lines a mark row stands for,
//                              else 0, when there are), the line index of
//                              the first, and that of the first row once
//                              the view is at the end, and the steps of
//                              the bar's way of the two
//   viewport.cursorPosition(offset)
//                              the place of the byte `offset` into the
//                              line being typed as shown (the cursor's),
//                              for showPosition(); null where the source
//                              does not show that line
//   viewport.topPosition()     where the first row in sight starts
//   viewport.following()       whether it follows the end
//   viewport.topDropped()      whether the lines it stood on were dropped
//                              since it last moved
//   viewport.heldFrom()        the first byte it holds in sight, for the
//                              runner's hold: null while it follows the
//                              end and no press holds it
//   viewport.press()           a press that may select: the view stays
//                              where it was drawn, output streaming on
//                              below it (the program held as by a view
//                              scrolled back), and moves by rows during the
//                              press leave it where they went, at the end
//                              too
//   viewport.release(selected) the press ended: with nothing selected, a
//                              view that followed before a press and has
//                              not moved since follows again; with a
//                              selection it stays, held, until it is moved
//                              to the end (End, typing, the bar's bottom)
import { rowEnd, rowText } from './row_layout.js';

/** @typedef {ReturnType<typeof import('./screen_store.js').createScreenStore>} ScreenStore */
/**
 * What the viewport stands over: lines of the screen, by index.
 * @typedef {object} LineSource
 * @property {boolean} every                  whether it is every kept line
 * @property {() => boolean} endsAtEnd        whether its last line is the screen's last
 * @property {() => number} lineCount
 * @property {(index: number) => number[]} lineAt
 *   [start, end) of line `index`, its line end excluded
 * @property {(position: number) => number} indexOf
 *   the line that holds `position`, or the last that starts before it (0 when none does)
 * @property {(index: number) => { before: number, after: number }} [omitted]
 *   the lines left out before line `index` and after it
 */
/**
 * @typedef {object} ViewportParts
 * @property {ScreenStore} store
 * @property {() => (string | Uint8Array | null)} editing
 * @property {() => void} [changed]
 */

/**
 * @param {ScreenStore} store
 * @returns {LineSource}
 */
export function everyLine(store) {
  return Object.freeze({
    every: true,
    endsAtEnd: () => true,
    lineCount: () => store.keptLines(),
    lineAt: (index) => store.lineRange(store.droppedLines() + index),
    indexOf: (position) => store.lineAt(position) - store.droppedLines(),
  });
}

/** @param {ViewportParts} parts */
export function createViewport(parts) {
  const { store, editing } = parts;
  const changed = parts.changed || (() => {});
  const encoder = new TextEncoder();

  /** @type {LineSource} */
  let source = everyLine(store);
  let following = true;
  let top = 0;
  let dropped = false;
  // A press is on; a selection made at the end keeps the view where it
  // is once output comes; the view followed before a press and has not
  // moved since.
  let pressed = false;
  let stays = false;
  let resumes = false;
  let columns = 80;
  let rows = 24;

  // The line being typed belongs to the last line of every kept line.
  function typedPart(range) {
    if (!source.endsAtEnd() || range[1] !== store.totalBytes()) return null;
    return editing ? editing() : null;
  }

  // The bytes a line shows.
  function lineBytes(range) {
    const bytes = store.bytes(range[0], range[1]);
    const typed = typedPart(range);
    if (typed === null || typed.length === 0) return bytes;
    const extra = typeof typed === 'string' ? encoder.encode(typed) : typed;
    const whole = new Uint8Array(bytes.length + extra.length);
    whole.set(bytes);
    whole.set(extra, bytes.length);
    return whole;
  }

  // Where each of a line's rows starts (offsets).
  function rowStarts(range, bytes) {
    const starts = [0];
    for (let at = rowEnd(bytes, 0, columns); at < bytes.length; at = rowEnd(bytes, at, columns)) starts.push(at);
    // The line being typed that fills its last row: the cursor stands at
    // the start of the next, as a terminal's does.
    const last = starts[starts.length - 1];
    if (bytes.length > last && typedPart(range) !== null &&
        rowText(bytes, last, bytes.length, 0, columns).column >= columns) {
      starts.push(bytes.length);
    }
    return starts;
  }

  // Long lines as laid out, the latest first, while their bytes, the line
  // being typed and the width stay: a draw asks for a line several times.
  const LONG_LINE_BYTES = 4096;
  let laidOut = [];

  // Line `index` of the source as laid out: { index, range, bytes, starts },
  // or null past either end.
  function lineOf(index) {
    if (index < 0 || index >= source.lineCount()) return null;
    const range = source.lineAt(index);
    const typed = typedPart(range);
    const clears = store.clears();
    let known = laidOut.find((line) => line.start === range[0] && line.end === range[1] &&
      line.typed === typed && line.columns === columns && line.clears === clears);
    if (!known) {
      const bytes = lineBytes(range);
      known = { start: range[0], end: range[1], typed, columns, clears, bytes, starts: rowStarts(range, bytes) };
      if (bytes.length >= LONG_LINE_BYTES) laidOut = [known].concat(laidOut.slice(0, 3));
    }
    const gaps = source.omitted ? source.omitted(index) : null;
    if (gaps && (gaps.before > 0 || gaps.after > 0)) {
      const starts = known.starts.slice();
      if (gaps.before > 0) starts.unshift(-1);
      if (gaps.after > 0) starts.push(known.bytes.length);
      return { index, range, bytes: known.bytes, starts, before: gaps.before, after: gaps.after };
    }
    return { index, range, bytes: known.bytes, starts: known.starts, before: 0, after: 0 };
  }

  function lineHolding(position) {
    const count = source.lineCount();
    if (count === 0) return null;
    const at = Math.min(Math.max(position, store.keptStart()), store.totalBytes());
    return lineOf(Math.min(count - 1, source.indexOf(at)));
  }

  // The row of a line that holds `position`: the last that starts at or
  // before it (a long typed line has many).
  function rowIndex(line, position) {
    const starts = line.starts;
    const offset = position - line.range[0];
    let low = 0;
    let high = starts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (starts[middle] <= offset) low = middle;
      else high = middle - 1;
    }
    return low;
  }

  // The index of the line being typed in the source, or -1 where it shows
  // none.
  function typedIndex() {
    const last = source.lineCount() - 1;
    return last >= 0 && typedPart(source.lineAt(last)) !== null ? last : -1;
  }

  // The step of the bar's way of row `row` of a line.
  function stepOf(line, row, typed) {
    return line.index === typed ? line.index + row : line.index;
  }

  // Where the viewport stands when its last row is the last row of the screen.
  function endTop() {
    let line = lineOf(source.lineCount() - 1);
    let need = rows;
    while (line) {
      if (line.starts.length >= need) return line.range[0] + line.starts[line.starts.length - need];
      need -= line.starts.length;
      const before = lineOf(line.index - 1);
      if (!before) return line.range[0] + Math.min(0, line.starts[0]);
      line = before;
    }
    return store.keptStart();
  }

  function moveRows(count) {
    // From where it stands now: at the end of what came since the last
    // draw, when it follows.
    settle();
    walkRows(count);
  }

  // The top moved by `count` rows from where it is, without settling
  // first: from a place that need not be a top yet (showPosition).
  function walkRows(count) {
    let line = lineHolding(top);
    if (!line) return;
    let row = rowIndex(line, top);
    let left = count;
    while (left > 0) {
      if (row + 1 < line.starts.length) row += 1;
      else {
        const after = lineOf(line.index + 1);
        if (!after) break;
        line = after;
        row = 0;
      }
      left -= 1;
    }
    while (left < 0) {
      if (row > 0) row -= 1;
      else {
        const before = lineOf(line.index - 1);
        if (!before) break;
        line = before;
        row = line.starts.length - 1;
      }
      left += 1;
    }
    top = line.range[0] + line.starts[row];
    dropped = false;
    resumes = false;
    stays = false;
    following = top >= endTop();
    changed();
  }

  function toStart() {
    top = store.keptStart();
    following = false;
    dropped = false;
    resumes = false;
    stays = false;
    const first = lineHolding(top);
    if (first) top = first.range[0] + Math.min(0, first.starts[0]);
    changed();
  }

  function toEnd() {
    following = true;
    dropped = false;
    resumes = false;
    stays = false;
    changed();
  }

  // Not settled first: the top stays where the rows under the press were
  // drawn, whatever came since. A view at the end that is pressed, or
  // holds a selection made so, follows no more once output comes below
  // it (settle); until then it is left at the end, its bar too.
  function press() {
    pressed = true;
    resumes = resumes || following;
    changed();
  }

  function release(selected) {
    pressed = false;
    stays = selected && following;
    if (!selected && resumes) following = true;
    changed();
  }

  function toStep(step) {
    const count = source.lineCount();
    if (count === 0) return;
    dropped = false;
    resumes = false;
    stays = false;
    const typed = typedIndex();
    const endAt = endTop();
    const end = lineHolding(endAt);
    if (step >= stepOf(end, rowIndex(end, endAt), typed)) following = true;
    else {
      following = false;
      const index = Math.max(0, Math.min(count - 1, typed >= 0 ? Math.min(step, typed) : step));
      const line = lineOf(index);
      top = line.range[0] + (index === typed ? line.starts[Math.max(0, Math.min(step - typed, line.starts.length - 1))] :
        Math.min(0, line.starts[0]));
    }
    changed();
  }

  function showPosition(position) {
    const line = lineHolding(position);
    if (!line) return;
    top = line.range[0] + line.starts[rowIndex(line, position)];
    following = false;
    dropped = false;
    resumes = false;
    stays = false;
    // Settled only after the move: near the end, the view then shows the
    // end with the position in it, not half a screen above the end.
    walkRows(-Math.floor(rows / 2));
  }

  // Where the viewport stands now that output came or went: on the oldest
  // kept line once its own was dropped, at the end while following, and
  // at the start of the row that holds its top.
  function settle() {
    const kept = store.keptStart();
    const end = endTop();
    if (following && (pressed || stays) && top < end) following = false;
    if (!following && top < kept) {
      top = kept;
      dropped = true;
    }
    if (following || top > end) {
      top = end;
      following = true;
    }
    const line = lineHolding(top);
    if (line) top = line.range[0] + line.starts[rowIndex(line, top)];
  }

  function sight() {
    const shown = [];
    const typed = typedIndex();
    let topIndex = 0;
    let topStep = 0;
    let line = lineHolding(top);
    if (line) {
      let row = rowIndex(line, top);
      topIndex = line.index;
      topStep = stepOf(line, row, typed);
      while (shown.length < rows + 1) {
        const from = line.starts[row];
        const to = row + 1 < line.starts.length ? line.starts[row + 1] : line.bytes.length;
        const omitted = row === 0 && line.before > 0 ? line.before :
          row === line.starts.length - 1 && line.after > 0 ? line.after : 0;
        if (omitted > 0) {
          const at = from < 0 ? 0 : line.bytes.length;
          shown.push({ line: line.range, bytes: line.bytes, from: at, to: at, typed: false, omitted });
        } else shown.push({ line: line.range, bytes: line.bytes, from, to, typed: typedPart(line.range) !== null, omitted: 0 });
        row += 1;
        if (row >= line.starts.length) {
          line = lineOf(line.index + 1);
          if (!line) break;
          row = 0;
        }
      }
    }
    const endAt = endTop();
    const endLine = lineHolding(endAt);
    return {
      rows: shown, topIndex, endIndex: endLine ? endLine.index : 0,
      topStep, endStep: endLine ? stepOf(endLine, rowIndex(endLine, endAt), typed) : 0,
    };
  }

  return Object.freeze({
    setGeometry: (newColumns, newRows) => {
      columns = Math.max(1, newColumns);
      rows = Math.max(1, newRows);
    },
    columns: () => columns,
    rows: () => rows,
    /** @param {LineSource} next */
    setSource: (next) => { source = next; changed(); },
    source: () => source,
    moveRows,
    page: (count) => moveRows(count * Math.max(1, rows - 1)),
    toStart,
    toEnd,
    toStep,
    showPosition,
    settle,
    sight,
    cursorPosition: (offset) => (source.endsAtEnd() ? store.totalBytes() + offset : null),
    topPosition: () => top,
    following: () => following,
    topDropped: () => dropped,
    heldFrom: () => (following && !pressed && !stays ? null : top),
    press,
    release,
  });
}
