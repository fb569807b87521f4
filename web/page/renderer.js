// @ts-check
// The renderer: draws the rows the viewport has in sight into the page,
// at the next frame, with the selection and the matches of a search
// marked in them and the cursor after the line being typed; measures the
// rows and columns that fit and gives them to the viewport; keeps the
// scroll bar, which stands for the lines, each the same part of it, so
// that its thumb reaches the first and the last line and every line
// between at some place.
//
//   const renderer = createRenderer({ box, spacer, rows, store, viewport, selection, drawn });
//     drawn()                   called after each draw
//   renderer.requestDraw()      draws at the next frame
//   renderer.draw()             draws now
//   renderer.setMarks(search, current)
//                               marks the matches of `search`, and the
//                               match `current` ({ start, end } or null)
//                               above them
//   renderer.positionAt(x, y)   the byte nearest the place (client pixels)
//   renderer.placeOf(position)  where the byte is drawn, { x, top, bottom }
//                               (client pixels), or null when out of sight
//   renderer.lineHeight()       a row's height in pixels
import { offsetAtColumn, rowText } from '../console/row_layout.js';
import { marksIn as marksOfRow } from '../console/match_marks.js';
import { omittedNote } from '../console/filter_lines.js';

// Browsers draw an element only so far down: Firefox nothing past about
// 8.9 million pixels, others cap heights near 17.9 million. The scroll
// space stays well below: past this the scroll bar gives each line less
// than a row's height, and its thumb stands for the line at its part of
// the way; the bar's arrows and its track still move the view by rows.
// (With the rows above it, the page stays under 4 million pixels.)
const MAX_SCROLL_PX = 3900000;

export function createRenderer(parts) {
  const { box, spacer, rows, store, viewport, selection, drawn: afterDraw } = parts;

  let marks = null;
  let current = null;
  let ownScrollTop = -1;
  let unit = 1;            // the scroll space's pixels a line
  let scrollRest = 0;      // of a small scroll, the pixels not yet a row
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
    viewport.setGeometry(geometry.columns, geometry.rows);
    shownKey = null;
  }

  function requestDraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(() => { if (drawPending) draw(); });
  }

  // The marks in [from, to): [start, end, class name], in order.
  const marksIn = (from, to) => marksOfRow(marks, current, from, to);

  // A row's pieces: [text, class name] with the selection over the matches.
  function rowPieces(row, selectedStart, selectedEnd) {
    // A mark of the lines the filter leaves out: no text of the screen.
    if (row.omitted > 0) return [[omittedNote(row.omitted).slice(0, geometry.columns), 'omitted']];
    const { line, bytes, from, to } = row;
    const base = line[0];
    const cuts = new Set([from, to]);
    const found = marksIn(base + from, base + to);
    for (const [start, end] of found) {
      cuts.add(Math.max(from, start - base));
      cuts.add(Math.min(to, end - base));
    }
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

  function showPieces(pieces, cursor) {
    const key = pieces.map((piece) => piece[1] + '\u0001' + piece[0]).join('\u0002') +
      (cursor ? '\u0003' : '');
    if (key === shownKey) return;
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

  function draw() {
    if (!geometry) measure();
    takeScroll();
    drawPending = false;
    viewport.settle();
    const sight = viewport.sight();
    shown = sight.rows;
    const [selectedStart, selectedEnd] = selection.range();
    const pieces = [];
    for (let index = 0; index < shown.length; index += 1) {
      if (index > 0) pieces.push(['\n', '']);
      for (const piece of rowPieces(shown[index], selectedStart, selectedEnd)) pieces.push(piece);
    }
    const lastRow = shown[shown.length - 1];
    showPieces(pieces, lastRow !== undefined && lastRow.typed && lastRow.to === lastRow.bytes.length);

    // The scroll bar: each line the same part of it.
    const endIndex = sight.endIndex;
    unit = endIndex > 0 ? Math.min(geometry.lineHeight, MAX_SCROLL_PX / endIndex) : geometry.lineHeight;
    spacer.style.height = endIndex * unit + 'px';
    // A place of the bar that already stands for the line is left as it
    // is: the browser may be scrolling there smoothly. In a scaled space
    // the arrows move by rows, not by the line at their place: the thumb
    // is put back only once it is a screen away from its line.
    // Nor is it left at an end of the bar the view is not at: from there
    // the bar could not be moved on.
    const following = viewport.following();
    const index = following ? endIndex : sight.topIndex;
    const near = unit < geometry.lineHeight && !following ? box.clientHeight : unit / 2;
    const bottom = Math.floor(box.scrollHeight - box.clientHeight);
    const wrongEnd = (!following && box.scrollTop >= bottom - 1) || (index > 0 && box.scrollTop < 1);
    if (wrongEnd || Math.abs(box.scrollTop - index * unit) >= near) {
      box.scrollTop = following ? bottom : Math.max(index > 0 ? 1 : 0, Math.min(index * unit, bottom - 2));
      scrollRest = 0;
    }
    ownScrollTop = box.scrollTop;
    if (afterDraw) afterDraw();
  }

  // The thumb dragged, the track clicked, the bar's arrows: to the line
  // that stands at that part of the bar. A draw looks first, so that it
  // does not undo a scroll whose event has not come yet.
  // At the bottom of the bar the view follows the end, however far the
  // end went on since the bar was drawn. In a scaled space a move of at
  // most a screen (an arrow, the track) moves by rows.
  function takeScroll() {
    const moved = box.scrollTop - ownScrollTop;
    if (Math.abs(moved) < 1) return false;
    ownScrollTop = box.scrollTop;
    if (box.scrollTop >= box.scrollHeight - box.clientHeight - 1) viewport.toEnd();
    else if (unit < geometry.lineHeight && Math.abs(moved) <= box.clientHeight) {
      scrollRest += moved;
      const count = Math.trunc(scrollRest / geometry.lineHeight);
      scrollRest -= count * geometry.lineHeight;
      if (count !== 0) viewport.moveRows(count);
    } else viewport.toLine(Math.round(box.scrollTop / unit));
    return true;
  }

  box.addEventListener('scroll', () => { if (takeScroll()) requestDraw(); });
  new ResizeObserver(() => { measure(); requestDraw(); }).observe(box);
  measure();

  function positionAt(x, y) {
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

  // The reverse of positionAt, for the selection's handles (touch.js).
  function placeOf(position) {
    if (!geometry) return null;
    const area = rows.getBoundingClientRect();
    const bottom = box.getBoundingClientRect().top + box.clientHeight;
    for (let index = 0; index < shown.length; index += 1) {
      const row = shown[index];
      const base = row.line[0];
      const last = row.to === row.bytes.length;
      if (position < base + row.from || position > base + row.to ||
          (position === base + row.to && !last)) continue;
      const top = area.top + index * geometry.lineHeight;
      if (top >= bottom) return null;
      const column = rowText(row.bytes, row.from, position - base, 0, geometry.columns).column;
      return { x: area.left + geometry.paddingLeft + column * geometry.charWidth, top, bottom: top + geometry.lineHeight };
    }
    return null;
  }

  return Object.freeze({
    requestDraw,
    draw,
    setMarks: (search, match) => { marks = search; current = match; requestDraw(); },
    positionAt,
    placeOf,
    lineHeight: () => geometry.lineHeight,
  });
}
