// @ts-check
// A forward: a call into a part of the page that is built after the part
// that makes it. main.js builds each part after the parts it is handed;
// where two parts call each other back (the viewport's moves are drawn by
// the renderer, which asks the viewport what to draw), the part built
// first is handed a forward, and the forward is pointed at its call once
// every part is built. A call before then is a fault of the wiring: it
// throws, naming the forward.
//
//   const forward = createForward(name)
//   forward.call()         the target's result
//   forward.to(target)     points it at target, a function of no
//                          arguments; once

/**
 * @template T
 * @typedef {object} Forward
 * @property {() => T} call
 * @property {(target: () => T) => void} to
 */

/**
 * @template T
 * @param {string} name
 * @returns {Forward<T>}
 */
export function createForward(name) {
  /** @type {(() => T) | null} */
  let target = null;
  return Object.freeze({
    call: () => {
      if (target === null) throw new Error(`the page's wiring: ${name} called before it was connected`);
      return target();
    },
    to: (next) => {
      if (target !== null) throw new Error(`the page's wiring: ${name} connected twice`);
      target = next;
    },
  });
}
