// @ts-check
// A finger on the screen: a drag moves the text with the finger, row by
// row, and a quick release lets it fling on; a long press selects the
// word under the finger, and a drag that goes on from it grows the
// selection by words; the selection made so has a handle at each end to
// drag, by words too, and a button that copies it: the button goes once
// it copied, when the find opens and when the view moves, and a long
// press or a handle's drag brings it back; a tap on it leaves the focus
// where it was. While a finger is down, the view holds still, as under
// the mouse's press (viewport.js), until it moves the text or is lifted. A selecting finger
// past the view's top or bottom edge scrolls it on (drag_selection.js).
// A tap is left to the browser, whose mouse events after it put the focus
// into the console and end a selection (pointer.js).
//
// The page scrolls nothing itself under a finger (page.css: the screen's
// touch-action): the box's scroll bar gives every line the same height,
// so that a scroll of the box by the finger's way would move lines, not
// rows, and wrapped lines twice as fast as the finger.
//
//   const touch = createTouch({ box, store, selection, viewport, renderer, clipboard, page });
//     page: { startHandle, endHandle, copy, find }   (find: the find bar)
//   touch.drawn()              after each draw: the handles and the button
//                              go to the selection's ends
import { createDragSelection, unitAt } from '../console/drag_selection.js';
import { createTouchGesture, flingOver, flingTravel, LONG_PRESS_MS } from '../console/touch_gesture.js';
import { pageClock } from './page_clock.js';

export function createTouch(parts) {
  const { box, store, selection, viewport, renderer, clipboard, page } = parts;
  let gesture = null;
  let finger = null;          // { id, x, y } of the finger being followed
  let pressTimer = 0;
  let flingFrame = 0;
  let stoppedFling = false;
  let handle = null;          // { grabX, grabY } while one is dragged
  let fingerHolds = false;    // whether the finger down pressed the view
  // Whether the selection is the finger's: only then it has handles.
  let touchSelected = false;
  // Whether the copy button is offered, and the view's top when it was.
  let buttonShown = false;
  let buttonTop = 0;

  function stopFling() {
    if (flingFrame === 0) return false;
    cancelAnimationFrame(flingFrame);
    flingFrame = 0;
    return true;
  }

  function fling(velocity) {
    const started = performance.now();
    const rowHeight = renderer.lineHeight();
    let moved = 0;
    const step = (now) => {
      const ms = now - started;
      // A finger going down throws the text down: the view goes back.
      const wanted = Math.round(-flingTravel(velocity, ms) / rowHeight);
      if (wanted !== moved) {
        const top = viewport.topPosition();
        viewport.moveRows(wanted - moved);
        moved = wanted;
        if (viewport.topPosition() === top) { flingFrame = 0; return; }
      }
      flingFrame = flingOver(velocity, ms) ? 0 : requestAnimationFrame(step);
    };
    flingFrame = requestAnimationFrame(step);
  }

  function fingerPlace() {
    return handle ? { x: finger.x - handle.grabX, y: finger.y - handle.grabY } : finger;
  }

  function beyondEdge() {
    if (!finger) return 0;
    const area = box.getBoundingClientRect();
    const { y } = fingerPlace();
    return y < area.top ? y - area.top : y > area.bottom ? y - area.bottom : 0;
  }

  // What the finger selects from: the long-pressed word, or the end of
  // the selection that a dragged handle leaves where it is; by words.
  const drag = createDragSelection({
    store, selection, clock: pageClock,
    view: {
      beyond: beyondEdge,
      scroll: (rows) => { viewport.moveRows(rows); renderer.takeSight(); },
      positionNow: () => { const { x, y } = fingerPlace(); return renderer.positionAt(x, y); },
      draw: renderer.draw,
      press: viewport.press,
      release: viewport.release,
    },
  });

  function selectTo(x, y) {
    drag.to(renderer.positionAt(x, y));
  }

  function endFinger() {
    clearTimeout(pressTimer);
    const selecting = drag.active();
    drag.stop();   // which releases the view it pressed
    if (fingerHolds && !selecting) viewport.release(false);
    fingerHolds = false;
    finger = null;
    gesture = null;
    handle = null;
  }

  function followed(event) {
    if (!finger) return null;
    for (const point of event.changedTouches) if (point.identifier === finger.id) return point;
    return null;
  }

  function longPress() {
    if (!gesture || !gesture.held()) return;
    const position = renderer.positionAt(finger.x, finger.y);
    touchSelected = true;
    drag.start(unitAt(store, position, 'word'), 'word');
    drag.to(position);
    offerButton();
  }

  box.addEventListener('touchstart', (event) => {
    stoppedFling = stopFling();
    if (event.touches.length > 1) { endFinger(); return; }
    const point = event.changedTouches[0];
    finger = { id: point.identifier, x: point.clientX, y: point.clientY };
    // The finger holds the view, as a mouse's press does: the word it
    // may long-press stays under it while output streams.
    if (!fingerHolds) viewport.press();
    fingerHolds = true;
    gesture = createTouchGesture(renderer.lineHeight());
    gesture.down(point.clientX, point.clientY, event.timeStamp);
    pressTimer = window.setTimeout(longPress, LONG_PRESS_MS);
  }, { passive: true });

  document.addEventListener('touchmove', (event) => {
    const point = followed(event);
    if (!point) return;
    finger.x = point.clientX;
    finger.y = point.clientY;
    if (handle) {
      event.preventDefault();
      const { x, y } = fingerPlace();
      selectTo(x, y);
      return;
    }
    const result = gesture.move(point.clientX, point.clientY, event.timeStamp);
    if (result === null) return;
    event.preventDefault();
    clearTimeout(pressTimer);
    if (result.select) selectTo(point.clientX, point.clientY);
    else if (result.rows !== 0) {
      viewport.moveRows(result.rows);
      // Moved by the finger, the view is scrolled: no longer pressed, and
      // at the end it follows the output again.
      if (fingerHolds) viewport.release(false);
      fingerHolds = false;
    }
  }, { passive: false });

  function lifted(event) {
    if (!followed(event)) return;
    const wasHandle = handle !== null;
    const result = gesture ? gesture.up(event.timeStamp) : 'tap';
    const velocity = gesture ? gesture.velocity() : 0;
    endFinger();
    if (wasHandle || result === 'select') offerButton();
    // What the finger did is done: no mouse events and no click after it,
    // which would end the selection or take the focus.
    if (wasHandle || result !== 'tap' || stoppedFling) {
      if (event.cancelable) event.preventDefault();
    }
    if (result === 'fling' && event.type === 'touchend') fling(velocity);
  }
  document.addEventListener('touchend', lifted, { passive: false });
  document.addEventListener('touchcancel', lifted);

  // A long press is the finger's: no menu of the browser's.
  box.addEventListener('contextmenu', (event) => {
    if (touchSelected || gesture) event.preventDefault();
  });
  // A mouse selects without handles.
  box.addEventListener('mousedown', () => { if (!gesture) touchSelected = false; });

  function grab(which) {
    const element = which === 'start' ? page.startHandle : page.endHandle;
    element.addEventListener('touchstart', (event) => {
      event.preventDefault();
      stopFling();
      const point = event.changedTouches[0];
      const [start, end] = selection.range();
      const place = renderer.placeOf(which === 'start' ? start : end);
      if (!place) return;
      // The finger holds the handle below the row; it moves the row's
      // middle at the handle's tip.
      finger = { id: point.identifier, x: point.clientX, y: point.clientY };
      handle = { grabX: point.clientX - place.x, grabY: point.clientY - (place.top + place.bottom) / 2 };
      gesture = null;
      drag.start(which === 'start' ? [end, end] : [start, start], 'word');
    }, { passive: false });
  }
  grab('start');
  grab('end');

  // The button copies, and goes; the selection and its handles stay. A
  // tap on it is taken whole at the finger's lift (an activation, which
  // lets the copy through), so that no mouse events and no click follow,
  // and the focus stays where it was: no on-screen keyboard comes up.
  function copyByButton(event) {
    if (event.cancelable) event.preventDefault();
    clipboard.copy();
    hideButton();
  }
  page.copy.addEventListener('touchstart', (event) => { event.preventDefault(); stopFling(); }, { passive: false });
  page.copy.addEventListener('touchend', copyByButton, { passive: false });
  page.copy.addEventListener('mousedown', (event) => event.preventDefault());   // the focus stays
  page.copy.addEventListener('click', copyByButton);
  // The find opening takes the button away: it would cover the first row.
  page.find.addEventListener('focusin', hideButton);

  function placeHandle(element, place, side) {
    element.hidden = place === null;
    if (!place) return;
    element.style.left = (side === 'start' ? place.x - element.offsetWidth : place.x) + 'px';
    element.style.top = place.bottom + 'px';
  }

  function hideButton() {
    buttonShown = false;
    page.copy.hidden = true;
  }

  // A selection the finger made or changed has the button, until it
  // copies, the find opens or the view moves.
  function offerButton() {
    buttonShown = true;
    buttonTop = viewport.topPosition();
    renderer.requestDraw();
  }

  function drawn() {
    const [start, end] = selection.range();
    if (start >= end) touchSelected = false;
    const shown = touchSelected;
    if (!shown) {
      page.startHandle.hidden = true;
      page.endHandle.hidden = true;
      hideButton();
      return;
    }
    const from = renderer.placeOf(start);
    const to = renderer.placeOf(end);
    placeHandle(page.startHandle, from, 'start');
    placeHandle(page.endHandle, to, 'end');
    if (buttonShown && viewport.topPosition() !== buttonTop) hideButton();
    if (!buttonShown) return;
    // The button above the selection's first row, else below its last,
    // else at the view's top, within the view's width.
    page.copy.hidden = false;
    const area = box.getBoundingClientRect();
    const height = page.copy.offsetHeight;
    let top = from ? from.top - height - 4 : area.top + 4;
    if (top < area.top) top = to ? to.bottom + 28 : area.top + 4;
    if (top + height > area.bottom) top = area.top + 4;
    const left = Math.min(Math.max(area.left + 4, from ? from.x : area.left + 4),
      area.left + box.clientWidth - page.copy.offsetWidth - 4);
    page.copy.style.left = left + 'px';
    page.copy.style.top = top + 'px';
  }

  return Object.freeze({ drawn });
}
