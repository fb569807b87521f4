// @ts-check
// The page's timers as the console's parts take them (an injected clock,
// so that their Node tests need no real time): drag_selection.js's edge
// scroll.
//
//   pageClock.every(ms, tick)   tick() every `ms`; returns the timer
//   pageClock.cancel(timer)     no more ticks of it

/** @type {import('../console/drag_selection.js').DragClock} */
export const pageClock = Object.freeze({
  every: (ms, tick) => setInterval(tick, ms),
  cancel: (timer) => clearInterval(timer),
});
