// @ts-check
// The runner: runs the program (web_main.cpp) and gives it its turns. It
// reads through pageRead, which waits for a line handed over by the line
// discipline, and writes through pageWrite onto the screen store (with the
// count of line ends the program hands over, so that the store need not
// count them). The program runs in slices of SLICE_MS on the clock it is
// given, and after each it waits for a turn of the event loop (nextTurn, a
// turn that needs no frame), so that keys, Ctrl-C and the frames come in
// between. What it writes is reported (wrote) at once when it was last
// reported SHOW_MS ago or more, or half of the kept screen was written
// since the last draw, else at a frame once SHOW_MS have passed (draws for
// other reasons, such as a count, do not put it off): while a listing streams
// in, the page draws its output a few times a second, not at every frame,
// and the frames between cost next to nothing. Whatever is left unreported
// is reported when the program reads or ends. A read of input that is
// there, after SLICE_MS of running, takes it at the next turn, so that a
// program reading a long input without writing gives the page its turns.
// The clock is not read at every write and read: a program taking a paste
// makes millions of small ones, and the clock would cost more than they
// do. It is read at the first after a turn; while the calls between two
// readings come within QUICK_MS, the next reading waits for twice as many
// of them (at most CLOCK_STRIDE), and as soon as they come slower, it is
// read at each again. A program that writes seldom is thus timed at each
// write; one that writes often is late for its turn by at most
// CLOCK_STRIDE calls, which came within QUICK_MS; a write of CLOCK_BYTES or
// more, since the last reading, reads the clock too.
// Once it has written three quarters of the kept screen since the last
// draw, its next turn waits for a draw, so that the rows in sight, the
// last drawn, are still kept when a press holds them (below). Its time is
// the clock it is given (now), its turns and draws come when the scheduler
// it is given calls back (nextTurn, requestFrame): it keeps no clock or
// timer of its own. While the view is scrolled back, a write that would
// drop a line in sight is held, as Scroll Lock holds a terminal: the
// program waits (state "held") until the view lets it go (follows the end
// again, or moves back far enough), or is interrupted. Each run is a fresh
// program, as a new process: an instance of its own, whose callbacks are
// dropped once another run began. The runner touches no page: what it
// changes it reports through its callbacks.
//
//   const runner = createRunner({ store, line, instantiate, now, nextTurn, requestFrame,
//                                 visible, heldFrom, fresh, state, wrote, output });
//     instantiate(callbacks)   the program's module, or a promise of it
//     now()                    the time in milliseconds (performance.now)
//     nextTurn(f)              calls f at the next turn of the event loop
//     requestFrame(f)          calls f at the next draw
//     visible()                whether the page is in sight (and drawn)
//     heldFrom()               the first byte the view holds in sight, or
//                              null while it follows the end
//     fresh()                  the screen was cleared for a new run
//     state(state, status)     the state changed: "waiting" for input,
//                              "running", "held" (by the view), "ended"
//                              (with its exit status),
//                              "failed" (the program could not start or
//                              stopped on a fault)
//     wrote()                  bytes came onto the screen (at most once
//                              in SHOW_MS while the program streams)
//     output(start, end, lineEnds)
//                              standard output came: the store's bytes
//                              [start, end), with lineEnds line ends; told
//                              with each report (wrote, or before a state),
//                              for each run of it since the last
//   runner.start()             a fresh program
//   runner.interrupt()         Ctrl-C: the program is never resumed
//   runner.fault(error)        an error nothing caught: the program stops
//   runner.inputCame()         the line discipline handed input over
//   runner.drawn()             the screen was drawn
//   runner.giveTurn()          the program's turn now, if it waits for one
//                              and no write is held: for a page gone out
//                              of sight, where no frame comes
//   runner.viewMoved()         the view moved: a held write may go on
//   runner.alive(), runner.state(), runner.exitStatus()
//   runner.interrupted()       whether the run ended by Ctrl-C
//   runner.lastRead()          where the screen ended when the program asked
//                              for the input it took last (0 before any)

// The longest the program runs before the page gets a turn.
const SLICE_MS = 12;
// While the program writes, its output is drawn at most this often.
const SHOW_MS = 48;
const INTERRUPT_STATUS = 130;   // what a shell reports after Ctrl-C
// The clock's readings while the program writes and reads (see the top).
const QUICK_MS = 1;
const CLOCK_STRIDE = 16;
const CLOCK_BYTES = 16384;

/**
 * @typedef {object} ModuleCallbacks   what the program's module calls
 * @property {(at: number, size: number) => number | Promise<number>} pageRead
 * @property {(stream: number, at: number, size: number, lineEnds?: number) => number} pageWrite
 * @property {() => Promise<void>} pageYield
 */

/**
 * @typedef {object} ProgramModule   the program's module, once it is ready
 * @property {Uint8Array} HEAPU8
 * @property {(name: string, returns: string, types: string[], args: unknown[], options: { async: boolean }) =>
 *   Promise<number | null>} ccall
 */

/**
 * @param {object} parts
 * @param {any} parts.store             the screen store (console/screen_store.js)
 * @param {any} parts.line              the line discipline (console/line_discipline.js)
 * @param {(callbacks: ModuleCallbacks) => ProgramModule | Promise<ProgramModule>} parts.instantiate
 * @param {() => number} parts.now
 * @param {(callback: () => void) => void} parts.nextTurn
 * @param {(callback: () => void) => void} parts.requestFrame
 * @param {() => boolean} parts.visible
 * @param {() => (number | null)} [parts.heldFrom]
 * @param {() => void} parts.fresh
 * @param {(state: string, status: number | null) => void} parts.state
 * @param {() => void} parts.wrote
 * @param {(start: number, end: number, lineEnds: number) => void} parts.output
 */
export function createRunner(parts) {
  const { store, line, instantiate, now, nextTurn, requestFrame, visible } = parts;
  // What the program writes before a draw is asked for, and before it
  // waits for the draw: a slow machine draws seldom, and the lines in
  // sight, the last drawn, are then still kept, to be held by a press.
  const askBytes = store.keepBytes / 2;
  const waitBytes = store.keepBytes * 3 / 4;
  const encoder = new TextEncoder();

  let state = 'running';
  let status = null;       // the exit status once ended
  let run = 0;             // the run that callbacks belong to; older ones are dropped
  let reader = null;       // a read that waits for input
  let turnWaiter = null;   // the program, waiting for its turn
  let askedAt = 0;         // the screen's end when the program last asked for input
  let lastRead = 0;        // the same for the input it took last
  let writtenSinceDraw = 0;
  let lastTurn = 0;
  let lastShown = 0;       // when output was last reported
  let unshown = false;     // written and not reported yet
  let showAsked = false;   // a frame asked for to report it
  let heap = null;
  let heldWrite = null;    // { stream, bytes, lineEnds }: a write the view holds back
  // The clock as last read (clock), and the calls and bytes until the next
  // reading.
  let clock = 0;
  let stride = 1;
  let callsLeft = 1;
  let bytesLeft = CLOCK_BYTES;
  // Standard output not told yet: finished runs of it as [start, end,
  // lineEnds] (a run ends where the echo or standard error comes between),
  // then the run that grows.
  const heard = [];
  let heardStart = 0;
  let heardEnd = 0;
  let heardLines = 0;

  // The time of a call of the program's (see the top): the clock, read
  // when the stride's calls or bytes have gone by, else as last read.
  function callTime(size) {
    callsLeft -= 1;
    bytesLeft -= size;
    if (callsLeft > 0 && bytesLeft > 0) return clock;
    const time = now();
    stride = time - clock < QUICK_MS ? Math.min(stride * 2, CLOCK_STRIDE) : 1;
    callsLeft = stride;
    bytesLeft = CLOCK_BYTES;
    clock = time;
    return time;
  }

  // A turn given: the clock read, and read again at the next call.
  function turnTaken() {
    lastTurn = now();
    clock = lastTurn;
    stride = 1;
    callsLeft = 1;
    bytesLeft = CLOCK_BYTES;
  }

  // Standard output came at `start` (the store's end before it).
  function heardOutput(start, size, lineEnds) {
    if (start !== heardEnd) {
      if (heardEnd > heardStart) heard.push(heardStart, heardEnd, heardLines);
      heardStart = start;
      heardLines = 0;
    }
    heardEnd = start + size;
    heardLines += lineEnds;
  }

  // Tells the output not told yet, and that the screen grew; `time` is
  // the clock's (as last read, where no reading is at hand: the clock is
  // not read again for it at every read of a paste).
  function report(time = clock) {
    lastShown = time;
    if (heardEnd > heardStart) heard.push(heardStart, heardEnd, heardLines);
    heardStart = heardEnd;
    heardLines = 0;
    for (let at = 0; at < heard.length; at += 3) parts.output(heard[at], heard[at + 1], heard[at + 2]);
    heard.length = 0;
    parts.wrote();
  }

  // Whether there is a program that reads the input.
  function alive() {
    return state === 'waiting' || state === 'running' || state === 'held';
  }

  function setState(next) {
    showNow();
    state = next;
    parts.state(next, status);
  }

  // The end of a run: none of its callbacks counts any more.
  function endRun(nextStatus) {
    run += 1;
    reader = null;
    turnWaiter = null;
    heldWrite = null;
    status = nextStatus;
  }

  function takeInput(at, size) {
    lastRead = askedAt;
    return line.readInto(heap().subarray(at, at + size));
  }

  function pageRead(at, size) {
    showNow();
    askedAt = store.totalBytes();
    if (line.readable()) {
      if (callTime(0) - lastTurn < SLICE_MS) return takeInput(at, size);
      // A program that reads a long input without writing gives the page
      // its turn as well: it takes the input at the next turn.
      const thisRun = run;
      return new Promise((resolve) => nextTurn(() => {
        if (thisRun !== run) return;
        turnTaken();
        resolve(line.readable() ? takeInput(at, size) : pageRead(at, size));
      }));
    }
    setState('waiting');
    return new Promise((resolve) => { reader = { at, size, resolve }; });
  }

  function inputCame() {
    if (!reader || !line.readable()) return;
    const { at, size, resolve } = reader;
    reader = null;
    setState('running');
    turnTaken();
    resolve(takeInput(at, size));
  }

  // Whether appending `bytes` would drop a byte the view holds in sight.
  function dropsHeld(bytes) {
    const from = parts.heldFrom ? parts.heldFrom() : null;
    return from !== null && store.keptStartAfter(bytes) > from;
  }

  function pageWrite(stream, at, size, lineEnds) {
    const bytes = heap().subarray(at, at + size);
    if (dropsHeld(bytes)) {
      // Kept until the view lets it go; the program waits in its yield
      // that follows, its one write buffer the most that is held.
      heldWrite = { stream, bytes: bytes.slice(), lineEnds };
      setState('held');
      return 1;
    }
    const time = append(stream, bytes, lineEnds);
    return time - lastTurn >= SLICE_MS || aheadOfDraw() ? 1 : 0;
  }

  // Appends and reports the bytes, whose line ends the program may have
  // counted; returns the time.
  function append(stream, bytes, lineEnds) {
    const start = store.totalBytes();
    const linesBefore = lineEnds === undefined ? store.totalLines() : 0;
    store.append(bytes, stream !== 1, lineEnds);
    if (stream === 1) heardOutput(start, bytes.length, lineEnds === undefined ? store.totalLines() - linesBefore : lineEnds);
    writtenSinceDraw += bytes.length;
    const time = callTime(bytes.length);
    if (time - lastShown >= SHOW_MS || writtenSinceDraw >= askBytes) {
      unshown = false;
      report(time);
    } else {
      unshown = true;
      if (!showAsked) {
        showAsked = true;
        requestFrame(showLater);
      }
    }
    return time;
  }

  // A frame: what was written is reported once SHOW_MS have passed since
  // the last report.
  function showLater() {
    showAsked = false;
    if (!unshown) return;
    const time = now();
    if (time - lastShown >= SHOW_MS) showNow(time);
    else {
      showAsked = true;
      requestFrame(showLater);
    }
  }

  /** @param {number} [time] */
  function showNow(time) {
    if (!unshown) return;
    unshown = false;
    report(time);
  }

  // The view moved: a held write that now drops nothing in sight is
  // written, and the program goes on at the next turn.
  function viewMoved() {
    if (heldWrite === null || dropsHeld(heldWrite.bytes)) return;
    const { stream, bytes, lineEnds } = heldWrite;
    heldWrite = null;
    append(stream, bytes, lineEnds);
    setState('running');
    if (turnWaiter) nextTurn(giveTurn);
  }

  function aheadOfDraw() {
    return writtenSinceDraw >= waitBytes && visible();
  }

  // A turn of the event loop. Once the program has written waitBytes since
  // the last draw, the turn comes after the next one, once the frame
  // is drawn (or when the page goes out of sight, where nothing is drawn).
  function pageYield() {
    return new Promise((resolve) => {
      turnWaiter = resolve;
      if (heldWrite !== null) return;   // viewMoved gives the turn
      if (aheadOfDraw()) requestFrame(() => nextTurn(giveTurn));
      else nextTurn(giveTurn);
    });
  }

  function giveTurn() {
    if (heldWrite !== null) return;   // a turn asked for before the hold
    const resume = turnWaiter;
    turnWaiter = null;
    if (resume) {
      turnTaken();
      resume();
    }
  }

  function start() {
    endRun(null);
    const thisRun = run;
    store.clear();
    line.reset();
    writtenSinceDraw = 0;
    unshown = false;
    heard.length = 0;
    heardStart = 0;
    heardEnd = 0;
    heardLines = 0;
    askedAt = 0;
    lastRead = 0;
    parts.fresh();
    setState('running');
    const callbacks = {
      pageRead: (at, size) => thisRun === run ? pageRead(at, size) : new Promise(() => {}),
      pageWrite: (stream, at, size, lineEnds) => thisRun === run ? pageWrite(stream, at, size, lineEnds) : 1,
      pageYield: () => thisRun === run ? pageYield() : new Promise(() => {}),
    };
    let started = false;
    new Promise((resolve) => resolve(instantiate(callbacks))).then((module) => {
      if (thisRun !== run) return null;
      started = true;
      heap = () => module.HEAPU8;
      turnTaken();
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
    report();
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
    drawn: () => { writtenSinceDraw = 0; },
    giveTurn,
    viewMoved,
    alive,
    state: () => state,
    exitStatus: () => status,
    lastRead: () => lastRead,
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
