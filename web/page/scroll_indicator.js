// @ts-check
// The page's own scroll thumb, where the engine's scroll bar is an overlay
// that hides (it takes no width of the box: Firefox and WebKit on Linux,
// phones): a slim thumb over the console's right edge, in the rows' right
// padding, so that it covers no column; in sight while there is more than
// a screen, placed after each draw, and dragged with the mouse or a finger
// to move the view as the engine's thumb does. Where the engine's bar
// takes room of its own (Chromium's classic bar), it shows nothing.
//
// Whether the engine's bar takes room, and where the box is, are read
// only when the box is resized (a classic bar that comes once the box
// has more than a screen narrows it too), not at every draw; a draw
// only moves the thumb.
//
//   const indicator = createScrollIndicator({ box, track, thumb, viewport });
//     box            the console's scrolling box
//     track, thumb   the thumb's track, laid over the box's right edge, and
//                    the thumb in it
//     viewport       console/viewport.js: toStep(step), toEnd(), each of
//                    which asks for a draw
//   indicator.placed(sight)   after a draw: the sight drawn
//                             ({ topStep, endStep, rows, following })
import { stepAtThumb, thumbOf } from '../console/scroll_thumb.js';

/**
 * @param {object} parts
 * @param {HTMLElement} parts.box
 * @param {HTMLElement} parts.track
 * @param {HTMLElement} parts.thumb
 * @param {{ toStep: (step: number) => void, toEnd: () => void }} parts.viewport
 */
export function createScrollIndicator(parts) {
  const { box, track, thumb, viewport } = parts;
  /** @type {import('../console/scroll_thumb.js').ThumbSight | null} */
  let sight = null;
  // The box as last measured: whether the engine's bar is an overlay (it
  // takes none of the box's width), and the track's place and height.
  let measured = null;
  let shownHeight = -1;   // the thumb's height as last set
  let shownTop = -1;      // and its place
  let grab = -1;          // while dragged: the pointer's place below the thumb's top
  let grabbedBy = -1;     // the pointer that drags it

  function measure() {
    const area = box.getBoundingClientRect();
    measured = {
      overlay: box.offsetWidth - box.clientWidth < 4,
      top: area.top + box.clientTop,
      left: area.left + box.clientLeft + box.clientWidth,   // its right edge (page.css)
      height: box.clientHeight,
    };
    track.style.top = `${measured.top}px`;
    track.style.left = `${measured.left}px`;
    track.style.height = `${measured.height}px`;
  }

  /** @param {import('../console/scroll_thumb.js').ThumbSight} drawn */
  function placed(drawn) {
    sight = drawn;
    if (!measured) measure();
    const shown = measured.overlay ? thumbOf(drawn, measured.height) : null;
    if (!shown) {
      if (!track.hidden) track.hidden = true;
      return;
    }
    if (shown.height !== shownHeight) {
      shownHeight = shown.height;
      thumb.style.height = `${shown.height}px`;
    }
    // A draw while a paste streams in seldom moves it: the style is set
    // only when it does.
    if (shown.top !== shownTop) {
      shownTop = shown.top;
      thumb.style.transform = `translateY(${shown.top}px)`;
    }
    if (track.hidden) track.hidden = false;
  }

  // Resized (the window, the bars, a classic bar that came or went): read
  // afresh, and the thumb put again for what was drawn last.
  new ResizeObserver(() => {
    measured = null;
    if (sight) placed(sight);
  }).observe(box);

  // The view moved to the thumb's place asks for its own draw.
  /** @param {PointerEvent} event */
  function moveTo(event) {
    if (!sight || !measured) return;
    const step = stepAtThumb(event.clientY - measured.top - grab, sight, measured.height);
    if (step < 0) viewport.toEnd();
    else viewport.toStep(step);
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
