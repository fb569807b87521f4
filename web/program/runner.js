// The runner: runs the program (web_main.cpp) and gives it its turns. It
// reads through pageRead, which waits for a line handed over by the line
// discipline, and writes through pageWrite onto the screen store; after
// TURN_MS of running (SHORT_TURN_MS once a frame is near), or once it has
// written a quarter of the kept screen since the last draw, it waits for
// its next turn. Each run is a fresh
// program, as a new process: an instance of its own, whose callbacks are
// dropped once another run began. The runner touches no page: what it
// changes it reports through its callbacks.
//
//   const runner = createRunner({ store, line, instantiate, nextTurn, requestFrame,
//                                 visible, fresh, state, wrote, output });
//     instantiate(callbacks)   the program's module, or a promise of it
//     nextTurn(f)              calls f at the next turn of the event loop
//     requestFrame(f)          calls f at the next draw
//     visible()                whether the page is in sight (and drawn)
//     fresh()                  the screen was cleared for a new run
//     state(state, status)     the state changed: "waiting" for input,
//                              "running", "ended" (with its exit status),
//                              "failed" (the program could not start or
//                              stopped on a fault)
//     wrote()                  bytes came onto the screen
//     output(bytes, lineEnds)  standard output came
//   runner.start()             a fresh program
//   runner.interrupt()         Ctrl-C: the program is never resumed
//   runner.fault(error)        an error nothing caught: the program stops
//   runner.inputCame()         the line discipline handed input over
//   runner.drawn()             the screen was drawn
//   runner.hidden()            the page went out of sight
//   runner.alive(), runner.state(), runner.exitStatus()

// The longest the program runs before the page gets a turn.
const TURN_MS = 16;
// Once this long has passed since the last draw, the next frame is near:
// the program then runs in turns of SHORT_TURN_MS, so that the frame and
// the keys come in between.
const FRAME_MS = 12;
const SHORT_TURN_MS = 4;
const INTERRUPT_STATUS = 130;   // what a shell reports after Ctrl-C

export function createRunner(parts) {
  const { store, line, instantiate, nextTurn, requestFrame, visible } = parts;
  // The most the program writes between two draws of a page in sight: a
  // slow machine draws seldom, and the lines of a scrolled-back view are
  // then still seen, held, a few draws before they are dropped.
  const drawBytes = store.keepBytes / 4;
  const encoder = new TextEncoder();

  let state = 'running';
  let status = null;       // the exit status once ended
  let run = 0;             // the run that callbacks belong to; older ones are dropped
  let reader = null;       // a read that waits for input
  let turnWaiter = null;   // the program, waiting for its turn
  let writtenSinceDraw = 0;
  let lastTurn = 0;
  let lastDraw = 0;
  let heap = null;

  // Whether there is a program that reads the input.
  function alive() {
    return state === 'waiting' || state === 'running';
  }

  function setState(next) {
    state = next;
    parts.state(next, status);
  }

  // The end of a run: none of its callbacks counts any more.
  function endRun(nextStatus) {
    run += 1;
    reader = null;
    turnWaiter = null;
    status = nextStatus;
  }

  function takeInput(at, size) {
    return line.readInto(heap().subarray(at, at + size));
  }

  function pageRead(at, size) {
    if (line.readable()) return takeInput(at, size);
    setState('waiting');
    return new Promise((resolve) => { reader = { at, size, resolve }; });
  }

  function inputCame() {
    if (!reader || !line.readable()) return;
    const { at, size, resolve } = reader;
    reader = null;
    setState('running');
    lastTurn = performance.now();
    resolve(takeInput(at, size));
  }

  function pageWrite(stream, at, size) {
    const bytes = heap().subarray(at, at + size);
    const linesBefore = store.totalLines();
    store.append(bytes, stream !== 1);
    if (stream === 1) parts.output(bytes, store.totalLines() - linesBefore);
    parts.wrote();
    writtenSinceDraw += size;
    const now = performance.now();
    const turn = now - lastDraw >= FRAME_MS ? SHORT_TURN_MS : TURN_MS;
    return now - lastTurn >= turn || aheadOfDraw() ? 1 : 0;
  }

  function aheadOfDraw() {
    return writtenSinceDraw >= drawBytes && visible();
  }

  // A turn of the event loop. Once the program has written drawBytes since
  // the last draw, the turn comes after the next one, once the frame is
  // drawn (or when the page goes out of sight, where nothing is drawn).
  function pageYield() {
    return new Promise((resolve) => {
      turnWaiter = resolve;
      if (aheadOfDraw()) requestFrame(() => nextTurn(giveTurn));
      else nextTurn(giveTurn);
    });
  }

  function giveTurn() {
    const resume = turnWaiter;
    turnWaiter = null;
    if (resume) {
      lastTurn = performance.now();
      resume();
    }
  }

  function start() {
    endRun(null);
    const thisRun = run;
    store.clear();
    line.reset();
    writtenSinceDraw = 0;
    parts.fresh();
    setState('running');
    const callbacks = {
      pageRead: (at, size) => thisRun === run ? pageRead(at, size) : new Promise(() => {}),
      pageWrite: (stream, at, size) => thisRun === run ? pageWrite(stream, at, size) : 1,
      pageYield: () => thisRun === run ? pageYield() : new Promise(() => {}),
    };
    let started = false;
    new Promise((resolve) => resolve(instantiate(callbacks))).then((module) => {
      if (thisRun !== run) return null;
      started = true;
      heap = () => module.HEAPU8;
      lastTurn = performance.now();
      return module.ccall('timerrechner_run', 'number', [], [], { async: true });
    }).then((exitStatus) => {
      if (thisRun !== run || exitStatus === null) return;
      status = exitStatus;
      setState('ended');
    }).catch((error) => {
      if (thisRun === run) fail(started ? faultReason(error) : startReason(error), error);
    });
  }

  // The program cannot go on: no key reaches it any more, and the screen
  // says why, with the browser's own words for it, beside starting again.
  function fail(reason, error) {
    if (state === 'failed') return;
    endRun(null);
    line.reset();
    const said = String(error).split('\n')[0] || 'ohne Text';
    const total = store.totalBytes();
    const freshLine = total === 0 || store.bytes(total - 1, total)[0] === 10;
    store.append(encoder.encode((freshLine ? '' : '\n') + reason + '\nDer Browser meldet: ' + said +
      '\nMit „Neu starten“ beginnt es von vorn.\n'), true);
    parts.wrote();
    setState('failed');
  }

  function interrupt() {
    if (!alive()) return;
    endRun(INTERRUPT_STATUS);
    line.interrupted();
    setState('ended');
  }

  return Object.freeze({
    start,
    interrupt,
    fault: (error) => { if (alive()) fail(faultReason(error), error); },
    inputCame,
    drawn: () => { writtenSinceDraw = 0; lastDraw = performance.now(); },
    hidden: giveTurn,
    alive,
    state: () => state,
    exitStatus: () => status,
    interrupted: () => status === INTERRUPT_STATUS,
  });
}

function startReason(error) {
  if (typeof WebAssembly !== 'object') {
    return 'Das Programm kann nicht starten: dieser Browser kann kein WebAssembly ' +
      'ausführen, oder es ist in ihm abgeschaltet.';
  }
  if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError ||
      /WebAssembly|wasm|unsafe-eval/i.test(String(error))) {
    return 'Das Programm kann nicht starten: der Browser hat sein WebAssembly abgelehnt. ' +
      'Eine Sicherheitsrichtlinie (Content-Security-Policy) verbietet es, oder die Seite ist beschädigt.';
  }
  return 'Das Programm kann nicht starten: ein Fehler beim Laden der Seite.';
}

function faultReason(error) {
  if (typeof WebAssembly === 'object' && error instanceof WebAssembly.RuntimeError) {
    return 'Das Programm ist auf einen Fehler gestoßen und angehalten worden ' +
      '(ein Trap im WebAssembly).';
  }
  return 'Das Programm ist angehalten worden: ein Fehler im Skript der Seite.';
}
