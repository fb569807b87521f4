// @ts-check
// The page's own scroll thumb, where the engine's scroll bar is an overlay
// that hides (it takes no width of the box: Firefox and WebKit on Linux,
// phones): a slim thumb over the console's right edge, in the rows' right
// padding, so that it covers no column; in sight while there is more than
// a screen, placed after each draw, and dragged with the mouse or a finger
// to move the view as the engine's thumb does. Where the engine's bar
// takes room of its own (Chromium's classic bar), it shows nothing.
//
//   const indicator = createScrollIndicator({ box, track, thumb, viewport, requestDraw });
//     box            the console's scrolling box
//     track, thumb   the thumb's track, laid over the box's right edge, and
//                    the thumb in it
//     viewport       console/viewport.js: toLine(index), toEnd()
//     requestDraw    a draw at the next frame (renderer.js)
//   indicator.placed(sight)   after a draw: the sight drawn
//                             ({ topIndex, lineCount, rows, following })
import { lineAtThumb, thumbOf } from '../console/scroll_thumb.js';

/**
 * @param {object} parts
 * @param {HTMLElement} parts.box
 * @param {HTMLElement} parts.track
 * @param {HTMLElement} parts.thumb
 * @param {{ toLine: (index: number) => void, toEnd: () => void }} parts.viewport
 * @param {() => void} parts.requestDraw
 */
export function createScrollIndicator(parts) {
  const { box, track, thumb, viewport, requestDraw } = parts;
  /** @type {import('../console/scroll_thumb.js').ThumbSight | null} */
  let sight = null;
  let trackPx = 0;
  let grab = -1;          // while dragged: the pointer's place below the thumb's top
  let grabbedBy = -1;     // the pointer that drags it

  // The engine's own bar takes the box's width where it is no overlay.
  const overlayBar = () => box.offsetWidth - box.clientWidth < 4;

  /** @param {import('../console/scroll_thumb.js').ThumbSight} drawn */
  function placed(drawn) {
    sight = drawn;
    const shown = overlayBar() ? thumbOf(drawn, box.clientHeight) : null;
    if (!shown) {
      if (!track.hidden) track.hidden = true;
      return;
    }
    // All read first, then written: one layout a draw.
    const area = box.getBoundingClientRect();
    trackPx = box.clientHeight;
    track.style.top = `${area.top + box.clientTop}px`;
    track.style.left = `${area.left + box.clientLeft + box.clientWidth}px`;   // its right edge (page.css)
    track.style.height = `${trackPx}px`;
    thumb.style.height = `${shown.height}px`;
    thumb.style.transform = `translateY(${shown.top}px)`;
    if (track.hidden) track.hidden = false;
  }

  /** @param {PointerEvent} event */
  function moveTo(event) {
    if (!sight) return;
    const top = event.clientY - track.getBoundingClientRect().top - grab;
    const line = lineAtThumb(top, sight, trackPx);
    if (line < 0) viewport.toEnd();
    else viewport.toLine(line);
    requestDraw();
  }

  // The drag is followed on the document, not by a capture of the
  // pointer: the thumb is small and the pointer leaves it.
  /** @param {PointerEvent} event */
  function dragged(event) {
    if (event.pointerId !== grabbedBy) return;
    event.preventDefault();
    moveTo(event);
  }
  /** @param {PointerEvent} event */
  function release(event) {
    if (event.pointerId !== grabbedBy) return;
    grabbedBy = -1;
    thumb.classList.remove('dragged');
    document.removeEventListener('pointermove', dragged);
    document.removeEventListener('pointerup', release);
    document.removeEventListener('pointercancel', release);
  }
  thumb.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 || grabbedBy !== -1) return;
    event.preventDefault();
    event.stopPropagation();
    grab = event.clientY - thumb.getBoundingClientRect().top;
    grabbedBy = event.pointerId;
    thumb.classList.add('dragged');
    document.addEventListener('pointermove', dragged);
    document.addEventListener('pointerup', release);
    document.addEventListener('pointercancel', release);
  });
  // Neither a selection nor the focus leaves the console for the thumb.
  thumb.addEventListener('mousedown', (event) => event.preventDefault());

  return Object.freeze({ placed });
}
