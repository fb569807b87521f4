// The mouse, the wheel and touch on the screen: a press and a drag select
// by characters, or by words or lines after a double or triple click
// (Shift-click extends the selection), and scroll on past the view's edge;
// the wheel moves by rows; a right click on a selection lets the browser's
// menu copy it. A finger's drags and long presses are touch.js's.
//
//   const pointer = createPointer({ box, keys, store, selection, viewport, renderer,
//                                   clipboard, focusKeys });
//   pointer.forget()            a fresh screen: no press to go from
//   pointer.takeStandIn()       true (and the field back) when the input
//                               field stood in for the selection
import { lineWithEndAt, wordAround } from '../console/selection.js';

export function createPointer(parts) {
  const { box, keys, store, selection, viewport, renderer, clipboard, focusKeys } = parts;
  // `anchor` is what the press took, [start, end).
  let drag = null;
  let anchor = [0, 0];
  let pointer = null;
  let edgeTimer = 0;

  function forget() {
    if (drag) clearInterval(edgeTimer);
    drag = null;
    anchor = [0, 0];
    selection.set(0, 0);
  }

  function unitAround(position, clicks) {
    if (clicks === 2) return wordAround(store, position);
    if (clicks >= 3) return lineWithEndAt(store, position);
    return [position, position];
  }

  function selectTo(position) {
    const [start, end] = unitAround(position, drag ? drag.clicks : 1);
    if (start < anchor[0]) selection.set(start, anchor[1]);
    else selection.set(anchor[0], Math.max(end, anchor[1]));
  }

  // Past the view's top or bottom edge, the view scrolls on while the
  // button is held, faster the farther the pointer is; a drag held on the
  // last row in sight scrolls on by a row at a time (the window's edge may
  // leave no room below it).
  function scrollAtEdge() {
    if (!drag || !pointer) return;
    const area = box.getBoundingClientRect();
    const lastRow = area.top + (viewport.rows() - 1) * renderer.lineHeight();
    const beyond = pointer.y < area.top ? pointer.y - area.top :
      pointer.y > area.bottom ? pointer.y - area.bottom :
      drag.moved && pointer.y >= lastRow ? 1 : 0;
    if (beyond === 0) return;
    viewport.moveRows(Math.sign(beyond) * Math.max(1, Math.round(Math.abs(beyond) / 20)));
    renderer.draw();
    selectTo(renderer.positionAt(pointer.x, pointer.y));
  }

  box.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    // The scroll bar is the browser's.
    if (event.clientX - box.getBoundingClientRect().left >= box.clientWidth) return;
    event.preventDefault();
    focusKeys();
    const position = renderer.positionAt(event.clientX, event.clientY);
    const clicks = Math.min(3, event.detail || 1);
    if (event.shiftKey && clicks === 1) {
      drag = { clicks: 1 };
      selectTo(position);
    } else {
      drag = { clicks };
      anchor = unitAround(position, clicks);
      selection.set(anchor[0], anchor[1]);
    }
    pointer = { x: event.clientX, y: event.clientY };
    edgeTimer = setInterval(scrollAtEdge, 50);
  });

  document.addEventListener('mousemove', (event) => {
    if (!drag) return;
    if (event.clientX !== pointer.x || event.clientY !== pointer.y) drag.moved = true;
    pointer = { x: event.clientX, y: event.clientY };
    selectTo(renderer.positionAt(event.clientX, event.clientY));
  });

  // The release selects to where it is, wherever the last move was.
  document.addEventListener('mouseup', (event) => {
    if (!drag) return;
    if (drag.moved) selectTo(renderer.positionAt(event.clientX, event.clientY));
    drag = null;
    clearInterval(edgeTimer);
  });

  // The wheel moves by rows, as far as it would move a page of text.
  let wheelRest = 0;
  box.addEventListener('wheel', (event) => {
    if (event.ctrlKey) return;   // the browser's zoom
    event.preventDefault();
    const lineHeight = renderer.lineHeight();
    let count;
    if (event.deltaMode === 1) count = Math.trunc(event.deltaY);
    else if (event.deltaMode === 2) count = Math.trunc(event.deltaY) * Math.max(1, viewport.rows() - 1);
    else {
      wheelRest += event.deltaY;
      count = Math.trunc(wheelRest / lineHeight);
      wheelRest -= count * lineHeight;
    }
    if (count !== 0) viewport.moveRows(count);
  }, { passive: false });

  // The browser's menu offers to copy only where it sees text selected: at
  // a right click on a selection the input field moves under the pointer
  // and holds the head of it, selected; the copy event then copies all of
  // it. The field goes back at the next key or press.
  let standIn = false;

  function dropStandIn() {
    if (!standIn) return false;
    standIn = false;
    keys.value = '';
    keys.style.left = '';
    keys.style.top = '';
    return true;
  }

  box.addEventListener('mousedown', (event) => {
    if (event.button !== 2 || !selection.any()) return;
    event.preventDefault();   // the focus stays in the field
    const [start, end] = selection.range();
    standIn = true;
    keys.style.left = event.clientX + 'px';
    keys.style.top = event.clientY + 'px';
    keys.value = clipboard.text(start, Math.min(end, start + 256));
    focusKeys();
    keys.select();
  });
  document.addEventListener('mousedown', (event) => { if (event.button !== 2) dropStandIn(); }, true);
  document.addEventListener('keydown', dropStandIn, true);

  return Object.freeze({ forget, takeStandIn: dropStandIn });
}
