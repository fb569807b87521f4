// @ts-check
// The page's console: the program (program/runner.js) behind a terminal's
// line discipline, with a view over everything it wrote, wired together
// here. Each part has a file of its own: the parts without the page in
// console/, those of the page here. The program's module is a script of
// its own in the page, before this one (assemble_page.py).
import { createLineDiscipline } from '../console/line_discipline.js';
import { createScreenStore } from '../console/screen_store.js';
import { createSelection } from '../console/selection.js';
import { createViewport } from '../console/viewport.js';
import { createRunner } from '../program/runner.js';
import { createClipboard } from './clipboard.js';
import { CHUNK_BYTES, KEEP_BYTES } from './config.js';
import { createFindBar } from './find_bar.js';
import { createInputField } from './input_field.js';
import { createKeyboard, focusInput } from './keyboard.js';
import { createNotices } from './notices.js';
import { createPointer } from './pointer.js';
import { createReaderLog } from './reader_log.js';
import { createRenderer } from './renderer.js';
import { createSavePrint } from './save_print.js';
import { createTouch } from './touch.js';

const element = (id) => document.getElementById(id);
const box = element('screen');
const keys = /** @type {HTMLTextAreaElement} */ (element('keys'));
const endButton = element('end');
const interruptButton = element('interrupt');
const restartButton = element('restart');

// What Emscripten's factory gives differs between its releases: the
// module with a `ready` promise of itself (3.1.6), a promise of the module
// (later releases, compiling asynchronously), or the module, ready (later
// releases, compiling at once, as here).
function instantiate(callbacks) {
  const made = /** @type {any} */ (window).createTimerrechner(callbacks);
  if (typeof made.then === 'function') return made;
  return made.ready !== undefined ? made.ready : made;
}

// A turn of the event loop without the clamp of nested timeouts.
const turns = new MessageChannel();
let turnTaker = null;
turns.port1.onmessage = () => turnTaker();
function nextTurn(callback) {
  turnTaker = callback;
  turns.port2.postMessage(0);
}

const store = createScreenStore({ keepBytes: KEEP_BYTES, chunkBytes: CHUNK_BYTES });

// The screen grew: the search takes in what came, and it is drawn.
function screenGrew() {
  findBar.outputCame();
  renderer.requestDraw();
}

// The echo of the typed lines is on the screen but not standard output.
const line = createLineDiscipline({
  echo: (bytes) => { store.append(bytes, true); screenGrew(); },
  handedOver: () => runner.inputCame(),
  edited: () => keyboard.showLine(),
  later: (callback) => setTimeout(callback, 0),
});

// Once a person typed something for this program, closing or reloading
// the page asks first: the session would be lost. What a script hands
// over (window.timerrechner) does not count; a fresh program has nothing
// typed yet.
let typedByHand = false;
window.addEventListener('beforeunload', (event) => {
  if (!typedByHand) return;
  event.preventDefault();
  event.returnValue = 'Die Sitzung geht verloren.';
});

const runner = createRunner({
  store, line, instantiate, nextTurn,
  requestFrame: (callback) => requestAnimationFrame(callback),
  visible: () => document.visibilityState === 'visible',
  heldFrom: () => viewport.heldFrom(),
  fresh: () => {
    pointer.forget();
    findBar.forget();
    viewport.toEnd();
    readerLog.forget();
    typedByHand = false;
    focusInput(keys);
  },
  state: (state, status) => {
    const ended = state === 'ended' || state === 'failed';
    readerLog.stateChanged(state);
    notices.showState(state, status, runner.interrupted());
    // An ended program has no input to end and nothing to interrupt: its
    // place in the bar goes to starting again.
    endButton.hidden = ended;
    interruptButton.hidden = ended;
    restartButton.hidden = !ended;
    if (ended) restartButton.focus();
    renderer.requestDraw();
  },
  wrote: screenGrew,
  output: (bytes, lineEnds) => readerLog.hear(bytes, lineEnds),
});

const viewport = createViewport({
  store,
  editing: () => (runner.alive() ? line.shownBytes() : null),
  changed: () => { renderer.requestDraw(); runner.viewMoved(); },
});
const selection = createSelection(store, () => renderer.requestDraw());
const notices = createNotices({ stateText: element('state'), droppedText: element('dropped'), keepBytes: KEEP_BYTES });
const renderer = createRenderer({
  box, spacer: element('spacer'), rows: element('rows'), store, viewport, selection,
  drawn: () => {
    runner.drawn();
    notices.showDropped(store.droppedLines(), viewport.topDropped(), runner.state() === 'held');
    touch.drawn();
  },
});
const readerLog = createReaderLog({ log: element('said'), input: keys });
const findBar = createFindBar({
  store, viewport, renderer, focusKeys: () => focusInput(keys),
  program: runner,
  page: {
    bar: element('find'), text: element('find-text'), count: element('find-count'),
    error: element('find-error'), caseSwitch: element('find-case'), word: element('find-word'),
    regex: element('find-regex'), filter: element('find-filter'), previous: element('find-previous'),
    next: element('find-next'), close: element('find-close'), opener: element('find-open'),
  },
});
const clipboard = createClipboard({ store, selection, viewport, keys, findField: findBar.field });
const pointer = createPointer({
  box, store, selection, viewport, renderer, focusKeys: () => focusInput(keys),
});
const touch = createTouch({
  box, store, selection, viewport, renderer, clipboard,
  page: {
    startHandle: element('handle-start'), endHandle: element('handle-end'), copy: element('touch-copy'),
    find: element('find'),
  },
});
const keyboard = createKeyboard({
  field: createInputField({ keys, box, line, selection, clipboard }),
  line, runner, viewport, selection, clipboard, findBar,
  requestDraw: () => renderer.requestDraw(),
  byHand: () => { typedByHand = true; },
});
const saver = createSavePrint({ store, viewport, box });

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState !== 'visible') runner.hidden();
});
// An exception that nothing caught, in the program or in the page's own
// code, leaves the program stopped halfway: the page says so.
window.addEventListener('error', (event) => runner.fault(event.error || event.message));
window.addEventListener('unhandledrejection', (event) => runner.fault(event.reason));

endButton.addEventListener('click', () => { keyboard.endInput(); keyboard.focus(); });
interruptButton.addEventListener('click', () => runner.interrupt());
element('save').addEventListener('click', () => { saver.save(); if (runner.alive()) keyboard.focus(); });
restartButton.addEventListener('click', () => runner.start());

// For tests and scripts: the console as a program would drive it. Input
// is text, as typed, or bytes (a Uint8Array), as a pipe hands them over.
/** @type {any} */ (window).timerrechner = Object.freeze({
  input: (data) => keyboard.type(data),
  end: () => keyboard.endInput(),
  interrupt: () => runner.interrupt(),
  output: () => store.outputString(),
  state: () => runner.state(),
  exitStatus: () => runner.exitStatus(),
  restart: () => runner.start(),
  droppedLines: () => store.droppedLines(),
  keptBytes: () => store.totalBytes() - store.keptStart(),
  keepBytes: () => store.keepBytes,
});

runner.start();
