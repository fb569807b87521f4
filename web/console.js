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
  const readerLog = document.getElementById('said');

  const decoder = new TextDecoder('utf-8');
  const encoder = new TextEncoder();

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
    const editing = first + count === lineCount && alive() ? line.shownLine() : null;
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

  // "waiting" for input, "running", "ended" (with its exit status), or
  // "failed": the program could not start or stopped on a fault.
  let state = 'running';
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

  // Whether there is a program that reads the input.
  function alive() {
    return state === 'waiting' || state === 'running';
  }

  function setState(next) {
    state = next;
    const ended = !alive();
    if (next !== 'running') sayOutput();
    nameInput(next === 'waiting');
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
    forgetHeard();
    setState('running');
    keys.focus();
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

  // After typing, the view goes back to the line being typed.
  function typed() {
    following = true;
    requestDraw();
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
    if ((event.target === keys && leaveKey(event)) || !plainKey(event) || viewKey(event)) return;
    const copying = event.ctrlKey && event.key.toLowerCase() === 'c' &&
      String(window.getSelection()) !== '';
    if (copying || !alive()) return;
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
    if (!alive()) return;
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
  // the lines (page.css), which takes it to its first line: afterwards it
  // goes back to where it was.
  let beforePrint = null;
  window.addEventListener('beforeprint', () => { beforePrint = [screenBox.scrollTop, following]; });
  window.addEventListener('afterprint', () => {
    if (beforePrint === null) return;
    [screenBox.scrollTop, following] = beforePrint;
    beforePrint = null;
    requestDraw();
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

  function saveOutput() {
    const url = URL.createObjectURL(new Blob(store.outputPieces(), { type: 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = saveName(new Date());
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  endButton.addEventListener('click', () => { endInput(); keys.focus(); });
  interruptButton.addEventListener('click', () => interrupt());
  saveButton.addEventListener('click', () => { saveOutput(); if (alive()) keys.focus(); });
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
