// @ts-check
// The program's turns: a turn of the event loop without the clamp that
// browsers put on nested timeouts, from a message posted to the page
// itself. Each maker of turns (the runner, the find bar) has its own, with
// one taker: each turn calls the callback given last.
//
//   const nextTurn = createTurns()
//   nextTurn(callback)     calls callback at the next turn

/** @returns {(callback: () => void) => void} */
export function createTurns() {
  const turns = new MessageChannel();
  let turnTaker = null;
  turns.port1.onmessage = () => turnTaker();
  return (callback) => {
    turnTaker = callback;
    turns.port2.postMessage(0);
  };
}
