// @ts-check
// The renderer: draws the rows the viewport has in sight into the page,
// at the next frame, with the selection and the matches of a search
// marked in them and the cursor at its place in the line being typed;
// measures the rows and columns that fit and gives them to the viewport;
// gives the scroll bar (console/scroll_space.js) its height and its scrolls, and
// the map of bytes and pixels (console/hit_map.js) the rows it drew.
//
//   const renderer = createRenderer({ box, spacer, rows, store, viewport, selection, drawn, cursor, placed });
//     drawn()                   called after each draw
//     placed(sight)             called after each draw with what the scroll
//                               bar stands for: { topStep, endStep, rows,
//                               following } (page/scroll_indicator.js)
//     cursor()                  the cursor's place in the line being typed
//                               as shown (bytes before it; optional: its end)
//   renderer.requestDraw()      draws at the next frame
//   renderer.draw()             draws now
//   renderer.takeSight()        takes the rows in sight where the view
//                               stands now, for positionAt, drawing
//                               nothing (the drag's edge scroll: it draws
//                               once it has selected)
//   renderer.setMarks(search, current)
//                               marks the matches of `search`, and the
//                               match `current` ({ start, end } or null)
//                               above them
//   renderer.positionAt(x, y)   the byte nearest the place (client pixels)
//   renderer.placeOf(position)  where the byte is drawn, { x, top, bottom }
//                               (client pixels), or null when out of sight
//   renderer.lineHeight()       a row's height in pixels
import { rowCells } from '../console/row_layout.js';
import { placeOf as placeInRows, positionAt as positionInRows } from '../console/hit_map.js';
import { createScrollSpace } from '../console/scroll_space.js';
import { characterLength } from '../console/utf8.js';
import { marksIn as marksOfRow } from '../console/match_marks.js';
import { omittedNote } from '../console/filter_lines.js';

/**
 * @param {object} parts
 * @param {HTMLElement} parts.box        the box that scrolls
 * @param {HTMLElement} parts.spacer     its height is the scroll space's
 * @param {HTMLElement} parts.rows       the rows drawn, sticky at the box's top
 * @param {any} parts.store              the screen store (console/screen_store.js)
 * @param {any} parts.viewport           console/viewport.js
 * @param {any} parts.selection          console/selection.js
 * @param {() => void} [parts.drawn]
 * @param {() => number} [parts.cursor]  the cursor's place in the line being typed, as shown
 * @param {(sight: import('../console/scroll_thumb.js').ThumbSight) => void} [parts.placed]
 */
export function createRenderer(parts) {
  const { box, spacer, rows, store, viewport, selection, drawn: afterDraw } = parts;

  const space = createScrollSpace(viewport);
  let marks = null;
  let current = null;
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
    space.setRowHeight(lineHeight);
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
  function rowPieces(row, selectedStart, selectedEnd, cursorAt = -1) {
    // A mark of the lines the filter leaves out: no text of the screen.
    if (row.omitted > 0) return [[omittedNote(row.omitted).slice(0, geometry.columns), 'omitted']];
    const { line, bytes, from, to } = row;
    const base = line[0];
    const cuts = new Set([from, to]);
    const cursorEnd = cursorAt >= from && cursorAt < to ? cursorAt + characterLength(bytes, cursorAt, to) : -1;
    if (cursorEnd !== -1) cuts.add(cursorAt).add(cursorEnd);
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
      const piece = rowCells(bytes, start, end, column, geometry.columns);
      column = piece.column;
      while (mark < found.length && found[mark][1] <= base + start) mark += 1;
      let name = mark < found.length && found[mark][0] <= base + start ? found[mark][2] : '';
      if (base + start >= selectedStart && base + start < selectedEnd) {
        name = name ? name + ' selected' : 'selected';
      }
      if (start === cursorAt && cursorEnd !== -1) name = name ? name + ' cursor' : 'cursor';
      // Each cell beyond ASCII in a box of its columns, a character shown
      // by its code in a style of its own (row_layout.js).
      for (const [text, kind] of piece.runs) pieces.push([text, kind === '' ? name : name ? name + ' ' + kind : kind]);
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

  function takeSight() {
    if (!geometry) measure();
    viewport.settle();
    const sight = viewport.sight();
    shown = sight.rows;
    return sight;
  }

  function draw() {
    if (!geometry) measure();
    // A scroll whose event has not come yet is taken first, so that the
    // draw does not undo it.
    space.take(box);
    drawPending = false;
    const sight = takeSight();
    const [selectedStart, selectedEnd] = selection.range();
    const pieces = [];
    let cursorAtEnd = false;
    for (let index = 0; index < shown.length; index += 1) {
      if (index > 0) pieces.push(['\n', '']);
      const row = shown[index];
      // The cursor's offset in the row's line: the line being typed follows what is kept.
      const cursorAt = !row.typed ? -1 : parts.cursor ? store.totalBytes() - row.line[0] + parts.cursor() : row.bytes.length;
      if (cursorAt === row.bytes.length && row.to === cursorAt && index === shown.length - 1) cursorAtEnd = true;
      for (const piece of rowPieces(row, selectedStart, selectedEnd, cursorAt)) pieces.push(piece);
    }
    showPieces(pieces, cursorAtEnd);

    // The scroll bar: each step of the view's way (a line, or a row of
    // the line being typed) the same part of it.
    spacer.style.height = space.fit(sight.endStep) + 'px';
    const following = viewport.following();
    space.place(box, following ? sight.endStep : sight.topStep, following);
    if (parts.placed) parts.placed({ topStep: sight.topStep, endStep: sight.endStep, rows: viewport.rows(), following });
    if (afterDraw) afterDraw();
  }

  // The thumb dragged, the track clicked, the bar's arrows: the view goes
  // where the bar says.
  box.addEventListener('scroll', () => { if (space.take(box)) requestDraw(); });
  new ResizeObserver(() => { measure(); requestDraw(); }).observe(box);
  measure();

  function positionAt(x, y) {
    const area = rows.getBoundingClientRect();
    if (shown.length === 0) return store.totalBytes();
    return positionInRows(shown, geometry, x - area.left, y - area.top);
  }

  // The reverse of positionAt, for the selection's handles (touch.js).
  function placeOf(position) {
    if (!geometry) return null;
    const area = rows.getBoundingClientRect();
    const bottom = box.getBoundingClientRect().top + box.clientHeight;
    return placeInRows(shown, geometry, position, area.left, area.top, bottom);
  }

  return Object.freeze({
    requestDraw,
    draw,
    takeSight: () => { takeSight(); },
    setMarks: (search, match) => { marks = search; current = match; requestDraw(); },
    positionAt,
    placeOf,
    lineHeight: () => geometry.lineHeight,
  });
}
