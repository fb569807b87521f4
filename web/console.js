// The console around the program: a terminal's line discipline in front of
// its standard input (line_discipline.js), and a view over everything it
// wrote.
//
// The program (web_main.cpp) reads through pageRead, which waits for a line
// handed over with Enter, and writes through pageWrite. The screen store
// (screen_store.js) keeps the screen's bytes, the program's output with the
// echo of the typed lines between, in chunks, and the view draws only the
// lines that are in sight, so a listing of millions of lines costs no more
// to show than a short one. The page is put together with those two
// modules before this script (assemble_page.py).
(function () {
  'use strict';

  // The page keeps the last KEEP_BYTES of the screen and drops earlier lines.
  const KEEP_BYTES = 64 * 1024 * 1024;
  const KEEP_WORDS = '64 MiB';
  const CHUNK_BYTES = 256 * 1024;
  // The longest the program runs before the page gets a turn.
  const TURN_MS = 16;
  // The most the program writes between two draws of a page in sight: a
  // slow machine draws seldom, and the lines of a scrolled-back view are
  // then still seen, held, a few draws before they are dropped.
  const DRAW_BYTES = KEEP_BYTES / 4;
  const INTERRUPT_STATUS = 130;   // what a shell reports after Ctrl-C

  const screenBox = document.getElementById('screen');
  const spacer = document.getElementById('spacer');
  const rows = document.getElementById('rows');
  const keys = document.getElementById('keys');
  const stateText = document.getElementById('state');
  const droppedText = document.getElementById('dropped');
  const endButton = document.getElementById('end');
  const interruptButton = document.getElementById('interrupt');
  const saveButton = document.getElementById('save');
  const restartButton = document.getElementById('restart');
  const readerLog = document.getElementById('said');
  const findButton = document.getElementById('find-open');
  const find = document.getElementById('find');
  const findText = document.getElementById('find-text');
  const findCount = document.getElementById('find-count');
  const findFilter = document.getElementById('find-filter');
  const findPrevious = document.getElementById('find-previous');
  const findNextButton = document.getElementById('find-next');
  const findClose = document.getElementById('find-close');

  const encoder = new TextEncoder();

  // ------------------------------------------------------------ the screen

  const store = createScreenStore({ keepBytes: KEEP_BYTES, chunkBytes: CHUNK_BYTES });

  // ------------------------------------------------------------ the view

  const view = createView({
    store, box: screenBox, spacer, rows,
    editing: () => (alive() ? line.shownLine() : null),
    drawn: () => { writtenSinceDraw = 0; showDropped(); showCount(); },
  });
  const requestDraw = view.requestDraw;

  // The console's input takes the focus without moving the view.
  function focusKeys() {
    keys.focus({ preventScroll: true });
  }

  function showDropped() {
    const droppedLines = store.droppedLines();
    let text = droppedLines === 0 ? '' :
      'Ältere Ausgabe verworfen: die Seite behält die letzten ' + KEEP_WORDS + ', ' +
      droppedLines.toLocaleString('de-DE') + ' frühere Zeilen sind nicht mehr da.';
    if (view.topDropped()) text += ' Die Zeilen, die hier standen, sind verworfen: die Ansicht zeigt die älteste behaltene.';
    if (droppedText.textContent !== text) droppedText.textContent = text;
  }

  // ------------------------------------------------------------ the program

  // "waiting" for input, "running", "ended" (with its exit status), or
  // "failed": the program could not start or stopped on a fault.
  let state = 'running';
  let status = null;       // the exit status once ended
  let run = 0;             // the run that callbacks belong to; older ones are dropped
  let reader = null;       // a read that waits for input
  let turnWaiter = null;   // the program, waiting for its turn
  let writtenSinceDraw = 0;
  let lastTurn = 0;
  let heap = null;
  const turns = new MessageChannel();

  // The echo of the typed lines is on the screen but not standard output.
  const line = createLineDiscipline({
    echo: (bytes) => store.append(bytes, true),
    handedOver: () => wakeReader(),
  });

  // Whether there is a program that reads the input.
  function alive() {
    return state === 'waiting' || state === 'running';
  }

  function setState(next) {
    state = next;
    const ended = !alive();
    if (next !== 'running') sayOutput();
    nameInput(next === 'waiting');
    stateText.dataset.state = next;   // its colour (page.css)
    stateText.textContent = next === 'waiting' ? 'Wartet auf Eingabe' :
      next === 'running' ? 'Läuft' :
      next === 'failed' ? 'Fehler: das Programm läuft nicht' :
      status === INTERRUPT_STATUS ? 'Abgebrochen mit Strg-C, Exit-Status ' + status :
      'Programm beendet, Exit-Status ' + status;
    // An ended program has no input to end and nothing to interrupt: its
    // place in the bar goes to starting again.
    endButton.hidden = ended;
    interruptButton.hidden = ended;
    restartButton.hidden = !ended;
    if (ended) restartButton.focus();
    requestDraw();
  }

  function takeInput(at, size) {
    return line.readInto(heap().subarray(at, at + size));
  }

  function pageRead(at, size) {
    if (line.readable()) return takeInput(at, size);
    setState('waiting');
    return new Promise((resolve) => { reader = { at, size, resolve }; });
  }

  function wakeReader() {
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
    if (stream === 1) hearOutput(bytes, store.totalLines() - linesBefore);
    requestDraw();
    writtenSinceDraw += size;
    return performance.now() - lastTurn >= TURN_MS || aheadOfDraw() ? 1 : 0;
  }

  function aheadOfDraw() {
    return writtenSinceDraw >= DRAW_BYTES && document.visibilityState === 'visible';
  }

  // A turn of the event loop without the clamp of nested timeouts.
  // Once the program has written DRAW_BYTES since the last draw, the turn
  // comes after the next one (or when the page goes out of sight, where
  // nothing is drawn).
  function pageYield() {
    return new Promise((resolve) => {
      turnWaiter = resolve;
      if (aheadOfDraw()) requestAnimationFrame(giveTurn);
      else turns.port2.postMessage(0);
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

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'visible') giveTurn();
  });

  turns.port1.onmessage = giveTurn;

  // A fresh program, as a new process: each run has an instance of its own.
  function start() {
    run += 1;
    const thisRun = run;
    store.clear();
    line.reset();
    reader = null;
    turnWaiter = null;
    writtenSinceDraw = 0;
    status = null;
    forgetPlaces();
    view.follow();
    forgetHeard();
    setState('running');
    focusKeys();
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

  // What Emscripten's factory gives differs between its releases: the
  // module with a `ready` promise of itself (3.1.6), a promise of the module
  // (later releases, compiling asynchronously), or the module, ready (later
  // releases, compiling at once, as here).
  function instantiate(callbacks) {
    const made = createTimerrechner(callbacks);
    if (typeof made.then === 'function') return made;
    return made.ready !== undefined ? made.ready : made;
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

  // The program cannot go on: no key reaches it any more, and the screen
  // says why, with the browser's own words for it, beside starting again.
  function fail(reason, error) {
    if (state === 'failed') return;
    run += 1;
    reader = null;
    turnWaiter = null;
    status = null;
    line.reset();
    const said = String(error).split('\n')[0] || 'ohne Text';
    const total = store.totalBytes();
    const freshLine = total === 0 || store.bytes(total - 1, total)[0] === 10;
    store.append(encoder.encode((freshLine ? '' : '\n') + reason + '\nDer Browser meldet: ' + said +
      '\nMit „Neu starten“ beginnt es von vorn.\n'), true);
    setState('failed');
  }

  // An exception that nothing caught, in the program or in the page's own
  // code, leaves the program stopped halfway: the page says so.
  window.addEventListener('error', (event) => {
    if (alive()) fail(faultReason(event.error), event.error || event.message);
  });
  window.addEventListener('unhandledrejection', (event) => {
    if (alive()) fail(faultReason(event.reason), event.reason);
  });

  // The console's interrupt: the program is never resumed.
  function interrupt() {
    if (!alive()) return;
    run += 1;
    reader = null;
    turnWaiter = null;
    line.interrupted();
    status = INTERRUPT_STATUS;
    setState('ended');
  }

  // ------------------------------------------------------------ the keys

  // After typing, the view goes back to the line being typed, and a
  // selection is let go, as in terminals: Ctrl-C then interrupts again.
  function typed() {
    view.setSelection(0, 0);
    view.follow();
  }

  // Input through the page's API: text as typed, bytes as a pipe hands them over.
  function typeInput(data) {
    if (!alive()) return;
    if (data instanceof Uint8Array) line.typeBytes(data);
    else line.type(data);
    typed();
  }

  function endInput() {
    if (!alive()) return;
    line.endInput();
    requestDraw();
  }

  function isTextField(element) {
    return element instanceof HTMLTextAreaElement ||
      (element instanceof HTMLInputElement && ['text', 'search'].includes(element.type));
  }

  function plainKey(event) {
    return !event.isComposing && !event.altKey && !event.metaKey;
  }

  // The keys that move the view: Ctrl-Home and Ctrl-End to its first and
  // last line, PageUp and PageDown (also with Shift) a screen less a row,
  // Ctrl-Shift-Up and Ctrl-Shift-Down a row. True when the key was one.
  function viewKey(event) {
    if (!plainKey(event)) return false;
    const ctrl = event.ctrlKey;
    if (ctrl && !event.shiftKey && event.key === 'Home') view.toStart();
    else if (ctrl && !event.shiftKey && event.key === 'End') view.toEnd();
    else if (!ctrl && event.key === 'PageUp') view.page(-1);
    else if (!ctrl && event.key === 'PageDown') view.page(1);
    else if (ctrl && event.shiftKey && event.key === 'ArrowUp') view.moveRows(-1);
    else if (ctrl && event.shiftKey && event.key === 'ArrowDown') view.moveRows(1);
    else return false;
    event.preventDefault();
    return true;
  }

  function hasSelection() {
    const [start, end] = view.selection();
    return start < end;
  }

  // The page's own keys: copying, selecting all, finding. True when the
  // key was one of them.
  function pageKey(event) {
    if (!plainKey(event) || !event.ctrlKey) return false;
    const key = event.key.toLowerCase();
    if (key === 'c' && !hasSelection() && String(window.getSelection()) !== '') return true;
    if (key === 'c' && (event.shiftKey || hasSelection())) {
      copySelection();
      if (!event.shiftKey) view.setSelection(0, 0);
    } else if (key === 'a') selectAll();
    else if (key === 'f') openFind();
    else if (key === 'g') findNext(event.shiftKey ? -1 : 1);
    else return false;
    event.preventDefault();
    return true;
  }

  function onKey(event) {
    if ((event.target === keys && leaveKey(event)) || !plainKey(event) || viewKey(event) ||
      pageKey(event)) return;
    if (!alive()) return;
    const action = line.key(event.key, event.ctrlKey);
    if (action === null) return;
    event.preventDefault();
    if (action === 'interrupt') interrupt();
    else typed();
  }

  keys.addEventListener('keydown', onKey);
  // What reaches the text field otherwise: composed and dictated text.
  keys.addEventListener('input', (event) => {
    if (event.isComposing) return;
    if (standIn) { dropStandIn(); return; }
    typeInput(keys.value);
    keys.value = '';
  });
  keys.addEventListener('compositionend', () => {
    typeInput(keys.value);
    keys.value = '';
  });
  // Pasted lines act as typed ones, whatever line ends they came with.
  // The find field takes its own.
  document.addEventListener('paste', (event) => {
    if (event.target !== keys && isTextField(event.target)) return;
    event.preventDefault();
    if (!alive()) return;
    line.paste(event.clipboardData.getData('text/plain'));
    typed();
  });
  // Keys pressed elsewhere on the page go to the console, but those of a
  // text field (the find field's among them). On a button or a switch,
  // only the keys that move the view and the page's own do: the rest are
  // theirs, and the focus stays there (on "Neu starten" once the program
  // has ended, so that Enter starts it again).
  document.addEventListener('keydown', (event) => {
    if (event.target === keys || isTextField(event.target)) return;
    if (event.target instanceof HTMLButtonElement || event.target instanceof HTMLInputElement) {
      if (!viewKey(event)) pageKey(event);
      return;
    }
    onKey(event);
    if (event.defaultPrevented && document.activeElement !== findText) focusKeys();
  });

  // ------------------------------------------------------------ focus

  // Escape and then Tab leave the console for the buttons, as in code
  // editors (Shift-Tab for the last of them); Tab alone types a tab. True
  // when the key was one of the two.
  let escaped = false;

  function leaveKey(event) {
    if (['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) return false;
    const wasEscaped = escaped;
    escaped = event.key === 'Escape' && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (escaped) return true;
    if (!wasEscaped || event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return false;
    const buttons = Array.from(document.querySelectorAll('header button'))
      .filter((button) => button.offsetParent !== null);
    if (buttons.length === 0) return false;
    event.preventDefault();
    buttons[event.shiftKey ? buttons.length - 1 : 0].focus();
    return true;
  }

  // The cursor shows whether the console has the focus (page.css).
  keys.addEventListener('focus', () => screenBox.classList.add('focused'));
  keys.addEventListener('blur', () => {
    screenBox.classList.remove('focused');
    escaped = false;
  });

  // Where an on-screen keyboard overlays the page instead of resizing it,
  // the page takes the height of what is left in sight, so that the line
  // being typed stays above the keyboard.
  if (window.visualViewport) {
    const fitPage = () => {
      const unzoomed = Math.abs(visualViewport.scale - 1) < 0.01;
      document.documentElement.style.height = unzoomed ? visualViewport.height + 'px' : '';
    };
    visualViewport.addEventListener('resize', fitPage);
    fitPage();
  }

  // Printed, the view is laid out without the height that stands for all
  // the lines (page.css), which scrolls its box to the top: afterwards the
  // box goes back to where it was, and the view with it.
  let printedAt = null;
  window.addEventListener('beforeprint', () => { printedAt = screenBox.scrollTop; });
  window.addEventListener('afterprint', () => {
    if (printedAt === null) return;
    screenBox.scrollTop = printedAt;
    printedAt = null;
  });

  // ------------------------------------------------------------ what a screen reader hears

  // The log (#said, role "log") takes the program's output in pieces: each
  // time the program waits for input or ends, what it wrote since, when
  // that is a few lines; for more, how many lines it wrote and the last of
  // them, the prompt. The input field is named by the prompt that waits.
  const SAID_LINES = 24;         // more lines are summed up
  const SAID_BYTES = 4096;       // and so is a longer text
  const SAID_ENTRIES = 32;       // the log keeps the newest entries only
  const TAIL_BYTES = 512;        // enough for the last line, the prompt
  const decoder = new TextDecoder('utf-8');
  const heardHead = new Uint8Array(SAID_BYTES);
  const heardTail = new Uint8Array(TAIL_BYTES);
  let heardBytes = 0;    // standard output since the last entry
  let heardLines = 0;    // its line ends
  let tailUsed = 0;      // the last bytes of standard output, of any entry

  function forgetHeard() {
    heardBytes = 0;
    heardLines = 0;
    tailUsed = 0;
    readerLog.textContent = '';
  }

  function hearOutput(bytes, lineEnds) {
    if (heardBytes < SAID_BYTES) heardHead.set(bytes.subarray(0, SAID_BYTES - heardBytes), heardBytes);
    heardBytes += bytes.length;
    heardLines += lineEnds;
    const length = Math.min(bytes.length, TAIL_BYTES);
    const kept = Math.min(tailUsed, TAIL_BYTES - length);
    heardTail.copyWithin(0, tailUsed - kept, tailUsed);
    heardTail.set(bytes.subarray(bytes.length - length), kept);
    tailUsed = kept + length;
  }

  // The last line of the output with something on it.
  function lastLine() {
    const lines = decoder.decode(heardTail.subarray(0, tailUsed)).split('\n');
    for (let at = lines.length - 1; at >= 0; at -= 1) {
      if (lines[at].trim() !== '') return lines[at].trim();
    }
    return '';
  }

  function sayOutput() {
    if (heardBytes === 0) return;
    const text = heardLines <= SAID_LINES && heardBytes <= SAID_BYTES ?
      decoder.decode(heardHead.subarray(0, heardBytes)) :
      heardLines.toLocaleString('de-DE') + (heardLines === 1 ? ' Zeile' : ' Zeilen') +
        ' ausgegeben\n' + lastLine();
    heardBytes = 0;
    heardLines = 0;
    const entry = document.createElement('p');
    entry.textContent = text;
    readerLog.appendChild(entry);
    while (readerLog.childElementCount > SAID_ENTRIES) readerLog.firstElementChild.remove();
  }

  function nameInput(waiting) {
    keys.setAttribute('aria-label', (waiting && lastLine()) || 'Eingabe');
  }

  // ------------------------------------------------------------ buttons

  // A save is named with its date and time, by the local clock:
  // timerrechner-ausgabe-2026-12-21_06-15-42.txt.
  function saveName(when) {
    const two = (n) => String(n).padStart(2, '0');
    return 'timerrechner-ausgabe-' + when.getFullYear() + '-' + two(when.getMonth() + 1) + '-' +
      two(when.getDate()) + '_' + two(when.getHours()) + '-' + two(when.getMinutes()) + '-' +
      two(when.getSeconds()) + '.txt';
  }

  // ------------------------------------------------------------ selecting

  // The text being copied, for the copy event that execCommand raises.
  let copying = null;

  function currentFilter() {
    return view.filter();
  }

  function copySelection() {
    const [start, end] = view.selection();
    if (start >= end) return;
    copying = selectedText(store, start, end, currentFilter());
    const copied = document.execCommand('copy');
    // A browser that raised no copy event is asked through its clipboard.
    if (!copied && copying !== null && navigator.clipboard) navigator.clipboard.writeText(copying);
    copying = null;
  }

  // Every copy while the view holds a selection copies it: the keys, and
  // the browser's own copy (its menu).
  document.addEventListener('copy', (event) => {
    if (copying === null && (event.target === findText ||
        (event.target !== keys && String(window.getSelection()) !== ''))) return;
    const [start, end] = view.selection();
    const text = copying !== null ? copying :
      start < end ? selectedText(store, start, end, currentFilter()) : null;
    if (text === null) return;
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
    copying = null;
  });

  function selectAll() {
    view.setSelection(store.keptStart(), store.totalBytes());
  }

  // A press and a drag: by characters, or by words or lines after a double
  // or triple click. `anchor` is what the press took, [start, end).
  let drag = null;
  let anchor = [0, 0];
  let pointer = null;
  let edgeTimer = 0;

  // A fresh screen: nothing is selected, and a Shift-click or a drag has no
  // press of the old screen to go from.
  function forgetSelection() {
    if (drag) clearInterval(edgeTimer);
    drag = null;
    anchor = [0, 0];
    view.setSelection(0, 0);
  }

  function unitAround(position, clicks) {
    if (clicks === 2) return wordAround(store, position);
    if (clicks >= 3) return lineAround(store, position);
    return [position, position];
  }

  function selectTo(position) {
    const [start, end] = unitAround(position, drag ? drag.clicks : 1);
    if (start < anchor[0]) view.setSelection(start, anchor[1]);
    else view.setSelection(anchor[0], Math.max(end, anchor[1]));
  }

  // Past the view's top or bottom edge, the view scrolls on while the
  // button is held, faster the farther the pointer is.
  function scrollAtEdge() {
    if (!drag || !pointer) return;
    const box = screenBox.getBoundingClientRect();
    const beyond = pointer.y < box.top ? pointer.y - box.top :
      pointer.y > box.bottom ? pointer.y - box.bottom : 0;
    if (beyond === 0) return;
    view.moveRows(Math.sign(beyond) * Math.max(1, Math.round(Math.abs(beyond) / 20)));
    view.draw();
    selectTo(view.positionAt(pointer.x, pointer.y));
  }

  screenBox.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    // The scroll bar is the browser's.
    if (event.clientX - screenBox.getBoundingClientRect().left >= screenBox.clientWidth) return;
    event.preventDefault();
    focusKeys();
    const position = view.positionAt(event.clientX, event.clientY);
    const clicks = Math.min(3, event.detail || 1);
    if (event.shiftKey && clicks === 1) {
      drag = { clicks: 1 };
      selectTo(position);
    } else {
      drag = { clicks };
      anchor = unitAround(position, clicks);
      view.setSelection(anchor[0], anchor[1]);
    }
    pointer = { x: event.clientX, y: event.clientY };
    edgeTimer = setInterval(scrollAtEdge, 50);
  });

  document.addEventListener('mousemove', (event) => {
    if (!drag) return;
    pointer = { x: event.clientX, y: event.clientY };
    selectTo(view.positionAt(event.clientX, event.clientY));
  });

  document.addEventListener('mouseup', () => {
    if (!drag) return;
    drag = null;
    clearInterval(edgeTimer);
  });

  // The browser's menu offers to copy only where it sees text selected: at
  // a right click on a selection the input field moves under the pointer
  // and holds the head of it, selected; the copy event then copies all of
  // it. The field goes back at the next key or press.
  let standIn = false;

  function dropStandIn() {
    if (!standIn) return;
    standIn = false;
    keys.value = '';
    keys.style.left = '';
    keys.style.top = '';
  }

  screenBox.addEventListener('mousedown', (event) => {
    if (event.button !== 2 || !hasSelection()) return;
    event.preventDefault();   // the focus stays in the field
    const [start, end] = view.selection();
    standIn = true;
    keys.style.left = event.clientX + 'px';
    keys.style.top = event.clientY + 'px';
    keys.value = selectedText(store, start, Math.min(end, start + 256), currentFilter());
    focusKeys();
    keys.select();
  });
  document.addEventListener('mousedown', (event) => { if (event.button !== 2) dropStandIn(); }, true);
  document.addEventListener('keydown', dropStandIn, true);
  // A cut from the menu copies, and leaves the typed line alone.
  document.addEventListener('cut', (event) => {
    if (event.target !== keys) return;
    event.preventDefault();
    const [start, end] = view.selection();
    if (start < end) event.clipboardData.setData('text/plain', selectedText(store, start, end, currentFilter()));
  });

  // ------------------------------------------------------------ finding

  // The find bar's steps and count are those of find_steps.js, here in
  // short until the page takes that file in: the current match is held by
  // where it is, steps wrap at the ends, and the count is counted on at
  // each draw until it is done.
  const search = createSearch(store);
  const COUNT_CAP = 100000;     // the count shows at most this many, then "100.000+"
  const FIRST_COUNT_MS = 22;    // with setText's own slice: a new text's count in about 30 ms
  let current = null;           // the current match: { start, end }
  let currentGeneration = -1;

  function currentMatch() {
    if (current !== null && (currentGeneration !== search.generation() || current.start < store.keptStart())) {
      current = null;
    }
    return current;
  }

  function countText() {
    if (!search.active()) return search.error();
    const done = search.done();
    const count = search.count();
    const match = currentMatch();
    if (count === 0 && match === null) return done ? 'keine Treffer' : 'sucht …';
    const number = (value) => value.toLocaleString('de-DE');
    const total = count > COUNT_CAP ? number(COUNT_CAP) + '+' : number(count) + (done ? '' : '+');
    if (match === null) return '– von ' + total;
    const index = search.rank(match.start);
    return (index === -1 ? '?' : number(index + 1)) + ' von ' + total;
  }

  function showCount() {
    const text = find.hidden ? '' : countText();
    if (findCount.textContent !== text) findCount.textContent = text;
    if (!find.hidden && !search.done()) requestDraw();
  }

  function openFind() {
    const opening = find.hidden;
    if (opening) search.prepare();
    find.hidden = false;
    findText.focus();
    findText.select();
    // Opened again with its old text: that is looked for again.
    if (opening && findText.value !== '') searchChanged();
  }

  function closeFind() {
    find.hidden = true;
    findFilter.checked = false;
    view.setFilter(null);
    view.setMarks(null, -1);
    search.setText('');
    current = null;
    focusKeys();
  }

  // A fresh screen: the search goes on over it from its start, with no
  // match of the old one current.
  function forgetMatches() {
    search.update();
    current = null;
    if (!find.hidden) view.setMarks(search, -1);
    showCount();
  }

  // Everything that stands for places on the screen, when it is cleared.
  function forgetPlaces() {
    forgetSelection();
    forgetMatches();
  }

  // The view shows the match about its middle; with `stay`, it moves only
  // when the match is out of sight.
  function goToMatch(match, stay) {
    current = match;
    currentGeneration = search.generation();
    view.setMarks(search, match !== null ? match.start : -1);
    if (match !== null && !(stay && view.inSight(match.start))) view.showPosition(match.start);
    showCount();
  }

  // Only the lines with a match, while the switch is on and there is a
  // text to match.
  function applyFilter() {
    const filter = findFilter.checked && search.active() ? search : null;
    if (view.filter() !== filter) view.setFilter(filter);
  }

  // A new text: its first match at or after the top of the view, or the
  // first of all.
  function searchChanged() {
    search.setText(findText.value);
    search.work(FIRST_COUNT_MS);
    applyFilter();
    goToMatch(search.nextFrom(view.topPosition()) || search.nextFrom(0), true);
  }

  // The next match or the one before, wrapping at the ends.
  function findNext(step) {
    if (!search.active()) {
      if (find.hidden) openFind();
      return;
    }
    const from = currentMatch();
    let match;
    if (step < 0) match = (from !== null && search.previousBefore(from.start)) || search.previousBefore(Infinity);
    else match = (from !== null && search.nextFrom(from.start + 1)) || search.nextFrom(0);
    if (match !== null) goToMatch(match);
  }

  findText.addEventListener('input', searchChanged);
  findText.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') findNext(event.shiftKey ? -1 : 1);
    else if (event.key === 'Escape') closeFind();
    else if (event.ctrlKey && (event.key === 'f' || event.key === 'F')) findText.select();
    else if (event.ctrlKey && (event.key === 'g' || event.key === 'G')) findNext(event.shiftKey ? -1 : 1);
    else return;
    event.preventDefault();
  });
  findFilter.addEventListener('change', () => {
    applyFilter();
    if (currentMatch() !== null) view.showPosition(current.start);
  });
  findPrevious.addEventListener('click', () => findNext(-1));
  findNextButton.addEventListener('click', () => findNext(1));
  findClose.addEventListener('click', closeFind);
  findButton.addEventListener('click', openFind);

  // ------------------------------------------------------------ buttons

  // The output as saved: standard output, or the lines shown while only
  // the lines with a match are.
  function saveOutput() {
    const filter = currentFilter();
    const pieces = filter ? selectedPieces(store, store.keptStart(), store.totalBytes(), filter) :
      store.outputPieces();
    const url = URL.createObjectURL(new Blob(pieces, { type: 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = saveName(new Date());
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  endButton.addEventListener('click', () => { endInput(); focusKeys(); });
  interruptButton.addEventListener('click', () => interrupt());
  saveButton.addEventListener('click', () => { saveOutput(); if (alive()) focusKeys(); });
  restartButton.addEventListener('click', start);

  // For tests and scripts: the console as a program would drive it. Input
  // is text, as typed, or bytes (a Uint8Array), as a pipe hands them over.
  window.timerrechner = Object.freeze({
    input: (data) => typeInput(data),
    end: () => endInput(),
    interrupt: () => interrupt(),
    output: () => store.outputString(),
    state: () => state,
    exitStatus: () => status,
    restart: () => start(),
  });

  start();
})();
