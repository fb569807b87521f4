// @ts-check
// The program's module from Emscripten's factory (createTimerrechner, the
// module's script in the page), whatever its release gives: the module
// with a `ready` promise of itself (3.1.6), a promise of the module (later
// releases, compiling asynchronously), or the module, ready (later
// releases, compiling at once, as here).
//
//   instantiate(factory, callbacks)
//                          the module, or a promise of it, made with the
//                          page's callbacks (runner.js)

/**
 * @template Module
 * @param {(callbacks: object) => any} factory
 * @param {object} callbacks
 * @returns {Module | Promise<Module>}
 */
export function instantiate(factory, callbacks) {
  const made = factory(callbacks);
  if (typeof made.then === 'function') return made;
  return made.ready !== undefined ? made.ready : made;
}
