// The view: the rows of the screen that are in sight, drawn from the screen
// store at each frame, with the selection and the matches of a search
// marked in them.
//
// Where the view stands is a byte of the screen: the start of its first
// row. Output that comes while the view is scrolled back leaves it there,
// until the store drops the line it shows; while the view follows the end,
// it moves with the output. Lines wrap at the view's width as a terminal
// wraps them (row_layout.js), and the view moves by rows: the wheel and
// the keys, at every length of output, and PageUp and PageDown by the
// rows in sight less one. The scroll bar stands for the lines, each the
// same part of it, so its thumb reaches the first and the last line and
// every line between at some place.
//
// The view shows every kept line, or only the lines that hold a match of
// the search ("nur Trefferzeilen"); everything below works on the lines
// shown.
//
//   const view = createView({ store, box, spacer, rows, editing });
//     editing()                the line being typed, as shown, or null
//     drawn()                  called after each draw
//   view.requestDraw()         draws at the next frame
//   view.draw()                draws now
//   view.moveRows(n)           n rows on (down) or back (up)
//   view.page(n)               n screens less a row
//   view.toStart(), view.toEnd()
//   view.follow()              back to the end, following the output
//   view.positionAt(x, y)      the byte nearest the place (client pixels)
//   view.topPosition()         where the first row in sight starts
//   view.following()           whether the view follows the end
//   view.setFilter(search)     shows only the lines of `search` (null: all)
//   view.filter()
//   view.setMarks(search, current)
//                              marks the matches of `search`, and the one
//                              that starts at `current` above them
//   view.inSight(position)     whether the byte is in a row drawn in sight
//   view.setSelection(start, end), view.selection()  [start, end)
//   view.showPosition(position) scrolls the byte into sight, about the
//                              middle of the view
//   view.topDropped()          whether the lines the view stood on were
//                              dropped since it last moved
'use strict';

function createView(parts) {
  const { store, box, spacer, rows, editing, drawn: afterDraw } = parts;
  // Browsers cap the height of an element at some millions of pixels (the
  // least of them near 17.9 million): past this the scroll bar gives each
  // line less than a row's height. Below it, with a row's height a line,
  // the bar's arrows and its track move the view by rows too.
  const MAX_SCROLL_PX = 16000000;
  const encoder = new TextEncoder();

  let following = true;
  let top = 0;
  let dropped = false;
  let filter = null;
  let marks = null;
  let current = -1;
  let selection = [0, 0];
  let ownScrollTop = -1;
  let unit = 1;
  let drawPending = false;
  let shown = [];          // the rows drawn: { line, bytes, from, to }
  let shownKey = null;
  let geometry = null;

  function measure() {
    const style = getComputedStyle(rows);
    const probe = document.createElement('span');
    probe.textContent = 'M'.repeat(64);
    probe.style.visibility = 'hidden';
    probe.style.position = 'absolute';
    rows.appendChild(probe);
    const charWidth = probe.getBoundingClientRect().width / 64 || 8;
    probe.remove();
    const lineHeight = parseFloat(style.lineHeight) || 18;
    const padding = (parseFloat(style.paddingLeft) || 0) + (parseFloat(style.paddingRight) || 0);
    const width = box.clientWidth - padding;
    geometry = {
      charWidth,
      lineHeight,
      paddingLeft: parseFloat(style.paddingLeft) || 0,
      columns: Math.max(8, Math.floor(width / charWidth)),
      rows: Math.max(1, Math.floor(box.clientHeight / lineHeight)),
    };
    shownKey = null;
  }

  // ---------------------------------------------------------- the lines shown

  // A line: [start, end) of its bytes, its line end excluded.
  function lineRangeAt(position) {
    const at = Math.min(Math.max(position, store.keptStart()), store.totalBytes());
    if (filter) {
      if (filter.lineCount() === 0) return null;
      const index = Math.max(0, filter.lineFrom(at) - 1);
      const start = filter.lineStart(index);
      return [start, lineEndFrom(store, start)];
    }
    const start = lineStartFrom(store, at);
    return [start, lineEndFrom(store, start)];
  }

  function nextLine(line) {
    if (filter) {
      const index = filter.lineFrom(line[0]);
      if (index >= filter.lineCount()) return null;
      const start = filter.lineStart(index);
      return [start, lineEndFrom(store, start)];
    }
    if (line[1] >= store.totalBytes()) return null;
    return [line[1] + 1, lineEndFrom(store, line[1] + 1)];
  }

  function previousLine(line) {
    if (filter) {
      const index = filter.lineFrom(line[0] - 1) - 1;
      if (index < 0) return null;
      const start = filter.lineStart(index);
      return [start, lineEndFrom(store, start)];
    }
    if (line[0] <= store.keptStart()) return null;
    return [lineStartFrom(store, line[0] - 1), line[0] - 1];
  }

  function lastLine() {
    if (filter) {
      const count = filter.lineCount();
      if (count === 0) return null;
      const start = filter.lineStart(count - 1);
      return [start, lineEndFrom(store, start)];
    }
    const start = lineStartFrom(store, store.totalBytes());
    return [start, store.totalBytes()];
  }

  function lineIndex(line) {
    if (filter) return Math.max(0, filter.lineFrom(line[0]) - 1);
    return store.lineAt(line[0]) - store.droppedLines();
  }

  function lineCount() {
    return filter ? filter.lineCount() : store.keptLines();
  }

  function lineAtIndex(index) {
    if (filter) {
      const start = filter.lineStart(index);
      return [start, lineEndFrom(store, start)];
    }
    return store.lineRange(store.droppedLines() + index);
  }

  // The line being typed belongs to the last line of the full view.
  function typedPart(line) {
    if (filter || line[1] !== store.totalBytes()) return null;
    return editing();
  }

  // The bytes a line shows, and where each of its rows starts (offsets).
  function lineBytes(line) {
    const bytes = store.bytes(line[0], line[1]);
    const typed = typedPart(line);
    if (typed === null || typed === '') return bytes;
    const extra = encoder.encode(typed);
    const whole = new Uint8Array(bytes.length + extra.length);
    whole.set(bytes);
    whole.set(extra, bytes.length);
    return whole;
  }

  function rowStarts(line, bytes) {
    const starts = [0];
    for (let at = rowEnd(bytes, 0, geometry.columns); at < bytes.length;
      at = rowEnd(bytes, at, geometry.columns)) starts.push(at);
    // The line being typed that fills its last row: the cursor stands at
    // the start of the next, as a terminal's does.
    const last = starts[starts.length - 1];
    if (bytes.length > last && typedPart(line) !== null &&
        rowText(bytes, last, bytes.length, 0, geometry.columns).column >= geometry.columns) {
      starts.push(bytes.length);
    }
    return starts;
  }

  // The row of `line` that holds `position`.
  function rowIndex(starts, line, position) {
    let index = 0;
    while (index + 1 < starts.length && line[0] + starts[index + 1] <= position) index += 1;
    return index;
  }

  // Where the view stands when its last row is the last row of the screen.
  function endTop() {
    let line = lastLine();
    let need = geometry.rows;
    while (line) {
      const starts = rowStarts(line, lineBytes(line));
      if (starts.length >= need) return line[0] + starts[starts.length - need];
      need -= starts.length;
      const before = previousLine(line);
      if (!before) return line[0];
      line = before;
    }
    return store.keptStart();
  }

  // ---------------------------------------------------------- moving

  function moveRows(count) {
    if (!geometry) measure();
    let line = lineRangeAt(top);
    if (!line) return;
    let starts = rowStarts(line, lineBytes(line));
    let row = rowIndex(starts, line, top);
    let left = count;
    while (left > 0) {
      if (row + 1 < starts.length) row += 1;
      else {
        const after = nextLine(line);
        if (!after) break;
        line = after;
        starts = rowStarts(line, lineBytes(line));
        row = 0;
      }
      left -= 1;
    }
    while (left < 0) {
      if (row > 0) row -= 1;
      else {
        const before = previousLine(line);
        if (!before) break;
        line = before;
        starts = rowStarts(line, lineBytes(line));
        row = starts.length - 1;
      }
      left += 1;
    }
    top = line[0] + starts[row];
    dropped = false;
    following = top >= endTop();
    requestDraw();
  }

  function page(count) {
    if (!geometry) measure();
    moveRows(count * Math.max(1, geometry.rows - 1));
  }

  function toStart() {
    top = store.keptStart();
    following = false;
    dropped = false;
    const first = lineRangeAt(top);
    if (first) top = first[0];
    requestDraw();
  }

  function toEnd() {
    following = true;
    dropped = false;
    requestDraw();
  }

  function showPosition(position) {
    if (!geometry) measure();
    const line = lineRangeAt(position);
    if (!line) return;
    const starts = rowStarts(line, lineBytes(line));
    top = line[0] + starts[rowIndex(starts, line, position)];
    following = false;
    dropped = false;
    moveRows(-Math.floor(geometry.rows / 2));
  }

  function inSight(position) {
    const rowsInSight = geometry ? shown.slice(0, geometry.rows) : [];
    return rowsInSight.some((row) => position >= row.line[0] + row.from && position < row.line[0] + row.to);
  }

  // ---------------------------------------------------------- drawing

  function requestDraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(() => { if (drawPending) draw(); });
  }

  // The marks in [from, to): [start, end, class name], in order.
  function marksIn(from, to) {
    const found = [];
    const count = marks ? marks.count() : 0;
    for (let index = count > 0 ? marks.firstFrom(from) : 0; index < count; index += 1) {
      const start = marks.matchStart(index);
      if (start >= to) break;
      found.push([start, marks.matchEnd(index), start === current ? 'match current' : 'match']);
    }
    return found;
  }

  // A row's pieces: [text, class name] with the selection over the matches.
  function rowPieces(row) {
    const { line, bytes, from, to } = row;
    const base = line[0];
    const cuts = new Set([from, to]);
    const found = marksIn(base + from, base + to);
    for (const [start, end] of found) {
      cuts.add(Math.max(from, start - base));
      cuts.add(Math.min(to, end - base));
    }
    const [selectedStart, selectedEnd] = selection;
    if (selectedStart < selectedEnd) {
      cuts.add(Math.min(to, Math.max(from, selectedStart - base)));
      cuts.add(Math.min(to, Math.max(from, selectedEnd - base)));
    }
    const order = [...cuts].sort((a, b) => a - b);
    const pieces = [];
    let column = 0;
    let mark = 0;
    for (let k = 0; k + 1 < order.length; k += 1) {
      const start = order[k];
      const end = order[k + 1];
      if (start >= end) continue;
      const piece = rowText(bytes, start, end, column, geometry.columns);
      column = piece.column;
      while (mark < found.length && found[mark][1] <= base + start) mark += 1;
      let name = mark < found.length && found[mark][0] <= base + start ? found[mark][2] : '';
      if (base + start >= selectedStart && base + start < selectedEnd) {
        name = name ? name + ' selected' : 'selected';
      }
      pieces.push([piece.text, name]);
    }
    // A selected line end shows as a selected blank at the end of its row
    // (drawn by the style, so that it is no text of the row).
    const last = to === bytes.length;
    if (last && line[1] >= selectedStart && line[1] < selectedEnd && column < geometry.columns) {
      pieces.push(['', 'selected line-end']);
    }
    return pieces;
  }

  function draw() {
    drawPending = false;
    if (!geometry) measure();
    takeScroll();
    if (marks) marks.update();
    if (filter && filter !== marks) filter.update();
    const kept = store.keptStart();
    if (selection[1] <= kept) selection = [0, 0];
    else if (selection[0] < kept) selection = [kept, selection[1]];
    const end = endTop();
    if (!following && top < kept) {
      top = kept;
      dropped = true;
    }
    if (following || top > end) {
      top = end;
      following = true;
    }
    let line = lineRangeAt(top);
    const drawn = [];
    if (line) {
      let bytes = lineBytes(line);
      let starts = rowStarts(line, bytes);
      let row = rowIndex(starts, line, top);
      top = line[0] + starts[row];
      while (drawn.length < geometry.rows + 1) {
        const from = starts[row];
        const to = row + 1 < starts.length ? starts[row + 1] : bytes.length;
        drawn.push({ line, bytes, from, to, typed: typedPart(line) !== null });
        row += 1;
        if (row >= starts.length) {
          line = nextLine(line);
          if (!line) break;
          bytes = lineBytes(line);
          starts = rowStarts(line, bytes);
          row = 0;
        }
      }
    }
    shown = drawn;

    const pieces = [];
    for (let index = 0; index < drawn.length; index += 1) {
      if (index > 0) pieces.push(['\n', '']);
      for (const piece of rowPieces(drawn[index])) pieces.push(piece);
    }
    const lastRow = drawn[drawn.length - 1];
    const cursor = lastRow !== undefined && lastRow.typed && lastRow.to === lastRow.bytes.length;
    const key = pieces.map((piece) => piece[1] + '\u0001' + piece[0]).join('\u0002') +
      (cursor ? '\u0003' : '');
    if (key !== shownKey) {
      shownKey = key;
      const fragment = document.createDocumentFragment();
      let plain = '';
      for (const [text, name] of pieces) {
        if (name === '') { plain += text; continue; }
        if (plain !== '') fragment.appendChild(document.createTextNode(plain));
        plain = '';
        const span = document.createElement('span');
        span.className = name;
        span.textContent = text;
        fragment.appendChild(span);
      }
      if (plain !== '') fragment.appendChild(document.createTextNode(plain));
      if (cursor) {
        const mark = document.createElement('span');
        mark.className = 'cursor';
        mark.textContent = ' ';
        fragment.appendChild(mark);
      }
      rows.replaceChildren(fragment);
    }

    // The scroll bar: each line the same part of it.
    const topLine = lineRangeAt(top);
    const endLine = lineRangeAt(end);
    const topIndex = topLine ? lineIndex(topLine) : 0;
    const endIndex = endLine ? lineIndex(endLine) : 0;
    unit = endIndex > 0 ? Math.min(geometry.lineHeight, MAX_SCROLL_PX / endIndex) : geometry.lineHeight;
    spacer.style.height = endIndex * unit + 'px';
    // A place of the bar that already stands for the line is left as it
    // is: the browser may be scrolling there smoothly.
    const index = following ? endIndex : topIndex;
    if (Math.round(box.scrollTop / unit) !== index) box.scrollTop = index * unit;
    ownScrollTop = box.scrollTop;
    if (afterDraw) afterDraw();
  }

  // The thumb dragged, the track clicked, the bar's arrows: to the line
  // that stands at that part of the bar. A draw looks first, so that it
  // does not undo a scroll whose event has not come yet.
  function takeScroll() {
    if (Math.abs(box.scrollTop - ownScrollTop) < 1) return false;
    ownScrollTop = box.scrollTop;
    const count = lineCount();
    if (count === 0) return true;
    const endLine = lineRangeAt(endTop());
    const endIndex = endLine ? lineIndex(endLine) : 0;
    const index = Math.round(box.scrollTop / unit);
    dropped = false;
    if (index >= endIndex) following = true;
    else {
      following = false;
      top = lineAtIndex(Math.max(0, Math.min(count - 1, index)))[0];
    }
    return true;
  }

  box.addEventListener('scroll', () => { if (takeScroll()) requestDraw(); });

  // The wheel moves by rows, as far as it would move a page of text.
  let wheelRest = 0;
  box.addEventListener('wheel', (event) => {
    if (event.ctrlKey) return;   // the browser's zoom
    event.preventDefault();
    if (!geometry) measure();
    let count;
    if (event.deltaMode === 1) count = Math.trunc(event.deltaY);
    else if (event.deltaMode === 2) count = Math.trunc(event.deltaY) * Math.max(1, geometry.rows - 1);
    else {
      wheelRest += event.deltaY;
      count = Math.trunc(wheelRest / geometry.lineHeight);
      wheelRest -= count * geometry.lineHeight;
    }
    if (count !== 0) moveRows(count);
  }, { passive: false });

  new ResizeObserver(() => { measure(); requestDraw(); }).observe(box);

  // ---------------------------------------------------------- places

  function positionAt(x, y) {
    if (!geometry) measure();
    const area = rows.getBoundingClientRect();
    if (shown.length === 0) return store.totalBytes();
    const rowNumber = Math.floor((y - area.top) / geometry.lineHeight);
    if (rowNumber < 0) return shown[0].line[0] + shown[0].from;
    if (rowNumber >= shown.length) {
      const last = shown[shown.length - 1];
      return Math.min(last.line[1], last.line[0] + last.to);
    }
    const row = shown[rowNumber];
    const column = (x - area.left - geometry.paddingLeft) / geometry.charWidth;
    const offset = offsetAtColumn(row.bytes, row.from, row.to, geometry.columns, column);
    return Math.min(row.line[1], row.line[0] + offset);
  }

  return Object.freeze({
    requestDraw,
    draw,
    moveRows,
    page,
    toStart,
    toEnd,
    follow: toEnd,
    positionAt,
    topPosition: () => top,
    showPosition,
    inSight,
    following: () => following,
    topDropped: () => dropped,
    setFilter: (search) => { filter = search; shownKey = null; requestDraw(); },
    filter: () => filter,
    setMarks: (search, index) => { marks = search; current = index; requestDraw(); },
    setSelection: (start, end) => { selection = [Math.min(start, end), Math.max(start, end)]; requestDraw(); },
    selection: () => selection,
  });
}
