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
  // Past this the scroll height stands for the lines in proportion; browsers
  // cap the height of an element at some millions of pixels.
  const MAX_SCROLL_PX = 8000000;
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

  const decoder = new TextDecoder('utf-8');

  // ------------------------------------------------------------ the screen

  const store = createScreenStore({ keepBytes: KEEP_BYTES, chunkBytes: CHUNK_BYTES });

  // ------------------------------------------------------------ the view

  const lineHeight = parseFloat(getComputedStyle(rows).lineHeight) || 18;
  let following = true;   // the view stays at the end while output comes
  let ownScrollTop = -1;   // where the view last scrolled itself
  let drawPending = false;
  let shownRows = null;      // what the rows show: the lines, and the line being
  let shownEditing = null;   // typed (null when the view does not reach the end)

  function requestDraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(draw);
  }

  function draw() {
    drawPending = false;
    const lineCount = store.keptLines();
    const fullHeight = lineCount * lineHeight;
    const height = Math.min(fullHeight, MAX_SCROLL_PX);
    const viewHeight = screenBox.clientHeight;
    spacer.style.height = height + 'px';
    if (following) {
      screenBox.scrollTop = height;
      ownScrollTop = screenBox.scrollTop;
    }
    const maxTop = Math.max(0, height - viewHeight);
    const top = Math.min(screenBox.scrollTop, maxTop);
    const visible = Math.ceil(viewHeight / lineHeight) + 1;
    let first;
    let offset;
    if (height === fullHeight) {
      first = Math.floor(top / lineHeight);
      offset = first * lineHeight;
    } else {
      first = maxTop === 0 ? 0 : Math.round(top / maxTop * Math.max(0, lineCount - visible + 1));
      offset = top;
    }
    const count = Math.min(visible, lineCount - first);
    const from = store.lineStart(store.droppedLines() + first);
    const pieces = store.pieces(from, from + 4096 * visible);
    let text = '';
    for (const piece of pieces) text += decoder.decode(piece, { stream: true });
    text += decoder.decode();
    const lines = text.split('\n', count).join('\n');
    const editing = first + count === lineCount && state !== 'ended' ? line.shownLine() : null;
    rows.style.transform = 'translateY(' + offset + 'px)';
    // A draw that changes nothing keeps the rows, and with them text the
    // user has selected in the view.
    if (lines !== shownRows || editing !== shownEditing) {
      shownRows = lines;
      shownEditing = editing;
      rows.textContent = lines;
      if (editing !== null) {
        rows.appendChild(document.createTextNode(editing));
        const cursor = document.createElement('span');
        cursor.className = 'cursor';
        cursor.textContent = ' ';
        rows.appendChild(cursor);
      }
    }
    const droppedLines = store.droppedLines();
    droppedText.textContent = droppedLines === 0 ? '' :
      'Ältere Ausgabe verworfen: die Seite behält die letzten ' + KEEP_WORDS + ', ' +
      droppedLines.toLocaleString('de-DE') + ' frühere Zeilen sind nicht mehr da.';
  }

  function scrollPages(pages) {
    following = false;
    screenBox.scrollTop += pages * (screenBox.clientHeight - lineHeight);
    requestDraw();
  }

  function scrollToEnd(end) {
    following = end;
    screenBox.scrollTop = end ? screenBox.scrollHeight : 0;
    requestDraw();
  }

  // The view follows the output until the user scrolls away from its end.
  screenBox.addEventListener('scroll', () => {
    if (screenBox.scrollTop !== ownScrollTop) {
      following = screenBox.scrollTop + screenBox.clientHeight >= screenBox.scrollHeight - lineHeight;
    }
    requestDraw();
  });
  new ResizeObserver(requestDraw).observe(screenBox);

  // ------------------------------------------------------------ the program

  let state = 'running';   // "waiting" for input, "running" or "ended"
  let status = null;       // the exit status once ended
  let run = 0;             // the run that callbacks belong to; older ones are dropped
  let reader = null;       // a read that waits for input
  let turnWaiter = null;   // the program, waiting for its turn
  let lastTurn = 0;
  let heap = null;
  const turns = new MessageChannel();

  // The echo of the typed lines is on the screen but not standard output.
  const line = createLineDiscipline({
    echo: (bytes) => store.append(bytes, true),
    handedOver: () => wakeReader(),
  });

  function setState(next) {
    state = next;
    const ended = next === 'ended';
    stateText.textContent = next === 'waiting' ? 'Wartet auf Eingabe' :
      next === 'running' ? 'Läuft' :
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
    store.append(heap().subarray(at, at + size), stream !== 1);
    requestDraw();
    return performance.now() - lastTurn >= TURN_MS ? 1 : 0;
  }

  // A turn of the event loop without the clamp of nested timeouts.
  function pageYield() {
    return new Promise((resolve) => {
      turnWaiter = resolve;
      turns.port2.postMessage(0);
    });
  }

  turns.port1.onmessage = () => {
    const resume = turnWaiter;
    turnWaiter = null;
    if (resume) {
      lastTurn = performance.now();
      resume();
    }
  };

  // A fresh program, as a new process: each run has an instance of its own.
  function start() {
    run += 1;
    const thisRun = run;
    store.clear();
    line.reset();
    reader = null;
    turnWaiter = null;
    status = null;
    following = true;
    setState('running');
    keys.focus();
    const callbacks = {
      pageRead: (at, size) => thisRun === run ? pageRead(at, size) : new Promise(() => {}),
      pageWrite: (stream, at, size) => thisRun === run ? pageWrite(stream, at, size) : 1,
      pageYield: () => thisRun === run ? pageYield() : new Promise(() => {}),
    };
    createTimerrechner(callbacks).ready.then((module) => {
      if (thisRun !== run) return null;
      heap = () => module.HEAPU8;
      lastTurn = performance.now();
      return module.ccall('timerrechner_run', 'number', [], [], { async: true });
    }).then((exitStatus) => {
      if (thisRun !== run || exitStatus === null) return;
      status = exitStatus;
      setState('ended');
    });
  }

  // The console's interrupt: the program is never resumed.
  function interrupt() {
    if (state === 'ended') return;
    run += 1;
    reader = null;
    turnWaiter = null;
    line.interrupted();
    status = INTERRUPT_STATUS;
    setState('ended');
  }

  // ------------------------------------------------------------ the keys

  // After typing, the view goes back to the line being typed.
  function typed() {
    following = true;
    requestDraw();
  }

  // Input through the page's API: text as typed, bytes as a pipe hands them over.
  function typeInput(data) {
    if (state === 'ended') return;
    if (data instanceof Uint8Array) line.typeBytes(data);
    else line.type(data);
    typed();
  }

  function endInput() {
    if (state === 'ended') return;
    line.endInput();
    requestDraw();
  }

  function plainKey(event) {
    return !event.isComposing && !event.altKey && !event.metaKey;
  }

  // The keys that move the view: Ctrl-Home and Ctrl-End to its first and
  // last line, PageUp and PageDown a page. True when the key was one.
  function viewKey(event) {
    if (!plainKey(event)) return false;
    if (event.ctrlKey && event.key === 'Home') scrollToEnd(false);
    else if (event.ctrlKey && event.key === 'End') scrollToEnd(true);
    else if (!event.ctrlKey && event.key === 'PageUp') scrollPages(-1);
    else if (!event.ctrlKey && event.key === 'PageDown') scrollPages(1);
    else return false;
    event.preventDefault();
    return true;
  }

  // Ctrl-C copies while text is selected, and interrupts otherwise.
  function onKey(event) {
    if (!plainKey(event) || viewKey(event)) return;
    const copying = event.ctrlKey && event.key.toLowerCase() === 'c' &&
      String(window.getSelection()) !== '';
    if (copying || state === 'ended') return;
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
    typeInput(keys.value);
    keys.value = '';
  });
  keys.addEventListener('compositionend', () => {
    typeInput(keys.value);
    keys.value = '';
  });
  // Pasted lines act as typed ones, whatever line ends they came with.
  document.addEventListener('paste', (event) => {
    event.preventDefault();
    if (state === 'ended') return;
    line.paste(event.clipboardData.getData('text/plain'));
    typed();
  });
  screenBox.addEventListener('mouseup', () => {
    if (String(window.getSelection()) === '') keys.focus();
  });
  // Keys pressed elsewhere on the page (after selecting text in the view)
  // go to the console. On a button, only the keys that move the view do:
  // the rest are the button's, and the focus stays there (on "Neu
  // starten" once the program has ended, so that Enter starts it again).
  document.addEventListener('keydown', (event) => {
    if (event.target === keys) return;
    if (event.target instanceof HTMLButtonElement) {
      viewKey(event);
      return;
    }
    onKey(event);
    if (event.defaultPrevented) keys.focus();
  });

  // ------------------------------------------------------------ buttons

  function saveOutput() {
    const url = URL.createObjectURL(new Blob(store.outputPieces(), { type: 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = 'timerrechner-ausgabe.txt';
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  endButton.addEventListener('click', () => { endInput(); keys.focus(); });
  interruptButton.addEventListener('click', () => interrupt());
  saveButton.addEventListener('click', () => { saveOutput(); if (state !== 'ended') keys.focus(); });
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
