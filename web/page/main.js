// @ts-check
// The page's console: the program (program/runner.js) behind a terminal's
// line discipline, with a view over everything it wrote, built and wired
// together here, and nothing else. Each part has a file of its own: the
// parts without the page in console/, those of the page here. The
// program's module is a script of its own in the page, before this one
// (assemble_page.py).
//
// Each part is built after the parts it is handed. Where an earlier part
// calls a later one back, it is handed a forward (forward.js), connected
// below once every part is built.
import { createLineDiscipline } from '../console/line_discipline.js';
import { createScreenStore } from '../console/screen_store.js';
import { createSelection } from '../console/selection.js';
import { createViewport } from '../console/viewport.js';
import { DIALOGUE_LINES } from '../console/filter_lines.js';
import { createLineHistory } from '../console/line_history.js';
import { instantiate } from '../program/emscripten_factory.js';
import { createRunner } from '../program/runner.js';
import { createClipboard } from './clipboard.js';
import { CHUNK_BYTES, KEEP_BYTES } from './config.js';
import { createFindBar } from './find_bar.js';
import { createForward } from './forward.js';
import { createHelp } from './help.js';
import { createInputField } from './input_field.js';
import { createKeyboard, focusInput } from './keyboard.js';
import { createLeaveQuestion } from './leave_question.js';
import { createNotices } from './notices.js';
import { createPointer } from './pointer.js';
import { createReaderLog } from './reader_log.js';
import { createRenderer } from './renderer.js';
import { createSavePrint } from './save_print.js';
import { createScrollIndicator } from './scroll_indicator.js';
import { createStateButtons } from './state_buttons.js';
import { createTouch } from './touch.js';
import { createTurns } from './turns.js';

// The window, with the factory of the program's module that its script
// put there, and the console for scripts that this one puts there.
/** @type {Window & { createTimerrechner: (callbacks: object) => any, timerrechner: object }} */
const page = /** @type {any} */ (window);
const element = (id) => document.getElementById(id);
const box = element('screen');
const keys = /** @type {HTMLTextAreaElement} */ (element('keys'));

// The calls back into parts built further down, connected at the end.
/** @type {import('./forward.js').Forward<string | Uint8Array | null>} */
const editing = createForward('the line being typed');
const viewMoved = createForward('the view moved');
const selectionChanged = createForward('the selection changed');
const drawn = createForward('the screen drawn');
/** @type {import('./forward.js').Forward<string>} */
const programState = createForward("the program's state");
/** @type {import('./forward.js').Forward<number>} */
const lastRead = createForward('where the program last read');
const inputCame = createForward('the input handed over');
const lineEdited = createForward('the typed line edited');
/** @type {import('./forward.js').Forward<number>} */
const cursorPlace = createForward("the cursor's place in the typed line");

const store = createScreenStore({ keepBytes: KEEP_BYTES, chunkBytes: CHUNK_BYTES });
const readerLog = createReaderLog({ log: element('said'), input: keys, store });
const notices = createNotices({ stateText: element('state'), droppedText: element('dropped'), keepBytes: KEEP_BYTES });
const help = createHelp({
  panel: element('help'), opener: element('help-open'), closer: element('help-close'), hint: element('hint'), keys,
});
const stateButtons = createStateButtons({ end: element('end'), interrupt: element('interrupt'), restart: element('restart') });
const leaving = createLeaveQuestion(window);
const viewport = createViewport({
  store,
  editing: editing.call,
  changed: viewMoved.call,
});
const selection = createSelection(store, selectionChanged.call);
const scrollIndicator = createScrollIndicator({
  box, track: element('scroll-track'), thumb: element('scroll-thumb'), viewport,
});
const renderer = createRenderer({
  box, spacer: element('spacer'), rows: element('rows'), store, viewport, selection,
  cursor: cursorPlace.call, drawn: drawn.call, placed: scrollIndicator.placed,
});
const findBar = createFindBar({
  store, viewport, renderer, focusKeys: () => focusInput(keys),
  program: { state: programState.call, lastRead: lastRead.call },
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

// The screen grew: the search takes in what came, and it is drawn.
function screenGrew() {
  findBar.outputCame();
  renderer.requestDraw();
}

// The program waits for input: the screen is drawn at once, in this task,
// so that what it wrote last, the prompt, is painted in the coming frame
// rather than one frame later (a draw asked for now comes in that frame's
// callbacks, and what it changes shows to a watcher only at the next).
// It is drawn in a microtask, after the find bar's (outputCame), which
// takes in the output before it is drawn, as a frame's draw comes after
// it. Once a frame at most: in a paste the program waits, and goes on,
// many times a frame; after the first, a draw is asked for as for any
// change.
let drawnThisFrame = false;
function drawForWait() {
  if (drawnThisFrame) {
    renderer.requestDraw();
    return;
  }
  drawnThisFrame = true;
  requestAnimationFrame(() => { drawnThisFrame = false; });
  queueMicrotask(() => renderer.draw());
}

// The echo of the typed lines is on the screen but not standard output.
const line = createLineDiscipline({
  echo: (bytes) => { store.append(bytes, true); screenGrew(); },
  handedOver: inputCame.call,
  edited: lineEdited.call,
  later: createTurns(),
  history: createLineHistory(),
});
const runner = createRunner({
  store, line, now: () => performance.now(), nextTurn: createTurns(),
  instantiate: (callbacks) => instantiate(page.createTimerrechner, callbacks),
  requestFrame: (callback) => requestAnimationFrame(callback),
  visible: () => document.visibilityState === 'visible',
  heldFrom: () => viewport.heldFrom(),
  // A fresh program: a clean screen, nothing found, selected or typed.
  fresh: () => {
    pointer.forget();
    findBar.forget();
    viewport.toEnd();
    readerLog.forget();
    leaving.forget();
    focusInput(keys);
  },
  state: (state, status) => {
    readerLog.stateChanged(state);
    notices.showState(state, status, runner.interrupted());
    stateButtons.show(state);
    if (state === 'waiting') drawForWait();
    else renderer.requestDraw();
  },
  wrote: screenGrew,
  output: (start, end, lineEnds) => readerLog.hear(start, end, lineEnds),
});
const keyboard = createKeyboard({
  field: createInputField({ keys, box, line, selection, clipboard }),
  line, runner, viewport, selection, clipboard, findBar,
  requestDraw: () => renderer.requestDraw(),
  byHand: () => leaving.typedByHand(),
});
const saver = createSavePrint({ store, viewport, box, selection, focusKeys: () => { if (runner.alive()) keyboard.focus(); },
  page: { button: element('print'), choice: element('print-choice'), sight: element('print-sight'), selected: element('print-selection'), whole: element('print-whole'), header: element('print-header'), text: element('print-text') } });

editing.to(() => (runner.alive() ? line.shownBytes() : null));
viewMoved.to(() => { renderer.requestDraw(); runner.viewMoved(); });
selectionChanged.to(() => renderer.requestDraw());
drawn.to(() => {
  runner.drawn();
  notices.showDropped(store.droppedLines(), viewport.topDropped(), runner.state() === 'held');
  touch.drawn();
});
programState.to(() => runner.state());
lastRead.to(() => runner.lastRead());
inputCame.to(() => { runner.inputCame(); help.answered(); });
cursorPlace.to(() => line.cursor().shown);
lineEdited.to(() => keyboard.showLine());

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState !== 'visible') runner.giveTurn();
});
// An exception that nothing caught, in the program or in the page's own
// code, leaves the program stopped halfway: the page says so.
window.addEventListener('error', (event) => runner.fault(event.error || event.message));
window.addEventListener('unhandledrejection', (event) => runner.fault(event.reason));

element('end').addEventListener('click', () => { keyboard.endInput(); keyboard.focus(); });
element('interrupt').addEventListener('click', () => runner.interrupt());
element('save').addEventListener('click', () => { saver.save(); if (runner.alive()) keyboard.focus(); });
element('restart').addEventListener('click', () => runner.start());

// For tests and scripts: the console as a program would drive it. Input
// is text, as typed, or bytes (a Uint8Array), as a pipe hands them over.
page.timerrechner = Object.freeze({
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
  chunkBytes: () => store.chunkBytes,
  dialogueLines: () => DIALOGUE_LINES,
});

runner.start();
