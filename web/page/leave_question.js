// @ts-check
// The question before closing: once a person typed something for this
// program, closing or reloading the page asks first, as the session would
// be lost. What a script hands over (window.timerrechner) does not count;
// a fresh program has nothing typed yet.
//
//   const leaving = createLeaveQuestion(window)
//   leaving.typedByHand()  a person typed for the program: closing asks
//   leaving.forget()       a fresh program: closing asks nothing

/** @param {Window} page */
export function createLeaveQuestion(page) {
  let typedByHand = false;
  page.addEventListener('beforeunload', (event) => {
    if (!typedByHand) return;
    event.preventDefault();
    event.returnValue = 'Die Sitzung geht verloren.';
  });
  return Object.freeze({
    typedByHand: () => { typedByHand = true; },
    forget: () => { typedByHand = false; },
  });
}
