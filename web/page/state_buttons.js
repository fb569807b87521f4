// @ts-check
// The buttons of the program's state: while a program runs, ending its
// input and interrupting it; once it has ended (or failed), starting
// again in their place, with the focus on it.
//
//   const buttons = createStateButtons({ end, interrupt, restart })
//   buttons.show(state)    the buttons of the runner's state (runner.js)

/**
 * @param {object} buttons
 * @param {HTMLElement} buttons.end
 * @param {HTMLElement} buttons.interrupt
 * @param {HTMLElement} buttons.restart
 */
export function createStateButtons({ end, interrupt, restart }) {
  /** @param {string} state */
  function show(state) {
    const ended = state === 'ended' || state === 'failed';
    end.hidden = ended;
    interrupt.hidden = ended;
    restart.hidden = !ended;
    if (ended) restart.focus();
  }
  return Object.freeze({ show });
}
