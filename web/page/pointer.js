// @ts-check
// The mouse and the wheel on the screen: a press and a drag select by
// characters, or by words or lines after a double or triple click
// (Shift-click extends the selection), and scroll on past the view's edge
// (drag_selection.js); while the button is down the view holds still, so
// that text streaming out stays where it was pressed, and after a click
// that selected nothing it holds still a double click's time more (or
// until a key), so that a second click lands on the text the first
// pressed; the wheel moves by rows. A right click on a
// selection is the input field's (input_field.js), a finger's drags and
// long presses are touch.js's.
//
//   const pointer = createPointer({ box, store, selection, viewport, renderer, focusKeys });
//   pointer.forget()            a fresh screen: no press to go from
import { createDragSelection, unitAt } from '../console/drag_selection.js';
import { pageClock } from './page_clock.js';

/** @type {import('../console/drag_selection.js').DragUnit[]} */
const UNIT_OF_CLICKS = ['character', 'character', 'word', 'line'];
// How long after a click a second one makes it a double click, as most
// systems have it.
const DOUBLE_CLICK_MS = 500;

export function createPointer(parts) {
  const { box, store, selection, viewport, renderer, focusKeys } = parts;
  // What the last press took, [start, end): a Shift-click extends the
  // selection from it.
  /** @type {[number, number]} */
  let anchor = [0, 0];
  let pointer = null;         // { x, y } of the pointer while it drags
  let moved = false;

  // Past the view's top or bottom edge, the view scrolls on while the
  // button is held, faster the farther the pointer is; a drag held on the
  // last row in sight scrolls on by a row at a time (the window's edge may
  // leave no room below it).
  function beyondEdge() {
    if (!pointer) return 0;
    const area = box.getBoundingClientRect();
    const lastRow = area.top + (viewport.rows() - 1) * renderer.lineHeight();
    return pointer.y < area.top ? pointer.y - area.top :
      pointer.y > area.bottom ? pointer.y - area.bottom :
      moved && pointer.y >= lastRow ? 1 : 0;
  }

  // The release of a click that selected nothing, put off until a second
  // click could no longer follow (a timer), or null.
  let releaseLater = null;

  function releaseNow() {
    if (releaseLater === null) return;
    clearTimeout(releaseLater);
    releaseLater = null;
    viewport.release(false);
  }

  function release(selected) {
    releaseNow();
    if (selected || moved) viewport.release(selected);
    else releaseLater = setTimeout(releaseNow, DOUBLE_CLICK_MS);
  }

  // A key ends the wait at once: what it does to the view (typing brings
  // it to the end) is not held back.
  document.addEventListener('keydown', releaseNow, true);

  // A press within a double click's time of a click: the view is still
  // pressed from that one.
  function press() {
    if (releaseLater === null) viewport.press();
    else {
      clearTimeout(releaseLater);
      releaseLater = null;
    }
  }

  const drag = createDragSelection({
    store, selection, clock: pageClock,
    view: {
      beyond: beyondEdge,
      scroll: (rows) => { viewport.moveRows(rows); renderer.takeSight(); },
      positionNow: () => renderer.positionAt(pointer.x, pointer.y),
      draw: renderer.draw,
      press,
      release,
    },
  });

  function forget() {
    drag.stop();
    releaseNow();
    anchor = [0, 0];
    selection.set(0, 0);
  }

  box.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    // The scroll bar is the browser's.
    if (event.clientX - box.getBoundingClientRect().left >= box.clientWidth) return;
    event.preventDefault();
    focusKeys();
    const position = renderer.positionAt(event.clientX, event.clientY);
    const clicks = Math.min(3, event.detail || 1);
    if (event.shiftKey && clicks === 1) drag.start(anchor, 'character');
    else {
      anchor = unitAt(store, position, UNIT_OF_CLICKS[clicks]);
      drag.start(anchor, UNIT_OF_CLICKS[clicks]);
    }
    drag.to(position);
    pointer = { x: event.clientX, y: event.clientY };
    moved = false;
  });

  document.addEventListener('mousemove', (event) => {
    if (!drag.active()) return;
    if (event.clientX !== pointer.x || event.clientY !== pointer.y) moved = true;
    pointer = { x: event.clientX, y: event.clientY };
    drag.to(renderer.positionAt(event.clientX, event.clientY));
  });

  // The release selects to where it is, wherever the last move was.
  document.addEventListener('mouseup', (event) => {
    if (!drag.active()) return;
    if (moved) drag.to(renderer.positionAt(event.clientX, event.clientY));
    drag.stop();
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

  return Object.freeze({ forget });
}
