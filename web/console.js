// The console around the program: a terminal's line discipline in front of
// its standard input, and a view over everything it wrote.
//
// The program (web_main.cpp) reads through pageRead, which waits for a line
// handed over with Enter, and writes through pageWrite. The view keeps the
// screen's bytes, the program's output with the echo of the typed lines
// between, in chunks, and draws only the lines that are in sight, so a
// listing of millions of lines costs no more to show than a short one.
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
  const said = document.getElementById('said');

  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8');

  // ------------------------------------------------------------ the screen

  // The screen's bytes in order. Each chunk knows where it starts in the
  // whole stream and how many line ends came before it.
  let chunks = [];
  let totalBytes = 0;
  let totalLines = 0;     // line ends in the whole stream
  let keptStart = 0;      // the first kept byte, at the start of a line
  let droppedLines = 0;   // line ends before keptStart
  // Ranges [start, end) of the screen that are not standard output: echoed
  // input and standard error.
  let asides = [];
  // A dropped chunk's memory, for the next chunk: an endless listing then
  // needs no new memory once the screen is full.
  let spare = null;

  function clearScreen() {
    chunks = [];
    totalBytes = 0;
    totalLines = 0;
    keptStart = 0;
    droppedLines = 0;
    asides = [];
  }

  function countLineEnds(bytes) {
    let count = 0;
    for (let at = bytes.indexOf(10); at !== -1; at = bytes.indexOf(10, at + 1)) count += 1;
    return count;
  }

  function appendBytes(bytes, aside) {
    if (bytes.length === 0) return;
    if (aside) {
      const last = asides[asides.length - 1];
      if (last && last[1] === totalBytes) last[1] += bytes.length;
      else asides.push([totalBytes, totalBytes + bytes.length]);
    }
    let chunk = chunks[chunks.length - 1];
    if (!chunk || chunk.bytes.length - chunk.used < bytes.length) {
      const reused = spare !== null && bytes.length <= CHUNK_BYTES;
      chunk = {
        bytes: reused ? spare : new Uint8Array(Math.max(CHUNK_BYTES, bytes.length)),
        used: 0, start: totalBytes, linesBefore: totalLines, lines: 0,
      };
      if (reused) spare = null;
      chunks.push(chunk);
    }
    chunk.bytes.set(bytes, chunk.used);
    chunk.used += bytes.length;
    const lines = countLineEnds(bytes);
    chunk.lines += lines;
    totalLines += lines;
    totalBytes += bytes.length;
    dropEarlyLines();
  }

  // Keeps at most KEEP_BYTES (a chunk more while the newest is filling),
  // cut at the start of a line.
  function dropEarlyLines() {
    while (chunks.length > 1 && totalBytes - chunks[1].start >= KEEP_BYTES) {
      const dropped = chunks.shift();
      if (dropped.bytes.length === CHUNK_BYTES) spare = dropped.bytes;
      const first = chunks[0];
      const lineEnd = first.bytes.subarray(0, first.used).indexOf(10);
      keptStart = lineEnd === -1 ? first.start : first.start + lineEnd + 1;
      droppedLines = first.linesBefore + (lineEnd === -1 ? 0 : 1);
      while (asides.length > 0 && asides[0][1] <= keptStart) asides.shift();
      if (asides.length > 0 && asides[0][0] < keptStart) asides[0][0] = keptStart;
    }
  }

  // Where line `line` of the whole stream starts (line 0 at its first byte).
  function lineStart(line) {
    if (line <= droppedLines) return keptStart;
    let low = 0;
    let high = chunks.length - 1;
    while (low < high) {   // the chunk that holds the line end before `line`
      const middle = (low + high) >> 1;
      if (chunks[middle].linesBefore + chunks[middle].lines < line) low = middle + 1;
      else high = middle;
    }
    const chunk = chunks[low];
    let at = -1;
    for (let n = line - chunk.linesBefore; n > 0; n -= 1) at = chunk.bytes.indexOf(10, at + 1);
    return chunk.start + at + 1;
  }

  // The kept bytes from `from` on, in pieces, up to `limit` bytes.
  function screenPieces(from, limit) {
    const pieces = [];
    for (const chunk of chunks) {
      const end = chunk.start + chunk.used;
      if (end <= from || limit <= 0) continue;
      const begin = Math.max(from, chunk.start) - chunk.start;
      const piece = chunk.bytes.subarray(begin, Math.min(chunk.used, begin + limit));
      pieces.push(piece);
      limit -= piece.length;
    }
    return pieces;
  }

  // Standard output as the page keeps it: the kept bytes less the asides.
  function outputPieces() {
    const pieces = [];
    let aside = 0;
    for (const chunk of chunks) {
      let at = Math.max(keptStart, chunk.start);
      const end = chunk.start + chunk.used;
      while (at < end) {
        while (aside < asides.length && asides[aside][1] <= at) aside += 1;
        const next = aside < asides.length ? asides[aside] : null;
        if (next && next[0] <= at) { at = Math.min(end, next[1]); continue; }
        const stop = next ? Math.min(end, next[0]) : end;
        pieces.push(chunk.bytes.subarray(at - chunk.start, stop - chunk.start));
        at = stop;
      }
    }
    return pieces;
  }

  // As character codes 0 to 255, one a byte.
  function outputString() {
    const parts = [];
    for (const piece of outputPieces()) {
      for (let at = 0; at < piece.length; at += 32768) {
        parts.push(String.fromCharCode.apply(null, piece.subarray(at, at + 32768)));
      }
    }
    return parts.join('');
  }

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

  // Control characters as a terminal echoes them: ^M for a carriage return.
  function shown(text) {
    return text.replace(/[\x00-\x08\x0a-\x1f\x7f]/g,
      (c) => '^' + (c === '\x7f' ? '?' : String.fromCharCode(c.charCodeAt(0) + 64)));
  }

  function draw() {
    drawPending = false;
    const lineCount = totalLines - droppedLines + 1;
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
    const pieces = screenPieces(lineStart(droppedLines + first), 4096 * visible);
    let text = '';
    for (const piece of pieces) text += decoder.decode(piece, { stream: true });
    text += decoder.decode();
    const lines = text.split('\n', count).join('\n');
    const editing = first + count === lineCount && state !== 'ended' ? shownLine() : null;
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
  let editLine = [];       // the bytes of the line being typed, not handed over yet
  let input = [];          // lines handed over and not read yet
  let inputEnded = false;
  let reader = null;       // a read that waits for input
  let turnWaiter = null;   // the program, waiting for its turn
  let lastTurn = 0;
  let heap = null;
  const turns = new MessageChannel();

  function setState(next) {
    state = next;
    const ended = next === 'ended';
    if (next !== 'running') sayOutput();
    nameInput(next === 'waiting');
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
    let taken = 0;
    while (taken < size && input.length > 0) {
      const piece = input[0];
      const n = Math.min(size - taken, piece.length);
      heap().set(piece.subarray(0, n), at + taken);
      taken += n;
      if (n === piece.length) input.shift();
      else input[0] = piece.subarray(n);
    }
    return taken;
  }

  function pageRead(at, size) {
    if (input.length > 0 || inputEnded) return takeInput(at, size);
    setState('waiting');
    return new Promise((resolve) => { reader = { at, size, resolve }; });
  }

  function wakeReader() {
    if (!reader || (input.length === 0 && !inputEnded)) return;
    const { at, size, resolve } = reader;
    reader = null;
    setState('running');
    lastTurn = performance.now();
    resolve(takeInput(at, size));
  }

  function pageWrite(stream, at, size) {
    const bytes = heap().subarray(at, at + size);
    appendBytes(bytes, stream !== 1);
    if (stream === 1) hearOutput(bytes);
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
    clearScreen();
    editLine = [];
    input = [];
    inputEnded = false;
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
    appendBytes(encoder.encode(shownLine() + '^C\n'), true);
    editLine = [];
    status = INTERRUPT_STATUS;
    setState('ended');
  }

  // ------------------------------------------------------------ line discipline

  // The line as the screen echoes it.
  function shownLine() {
    return shown(decoder.decode(Uint8Array.from(editLine)));
  }

  function handOver(withLineEnd) {
    if (editLine.length === 0 && !withLineEnd) return;
    appendBytes(encoder.encode(shownLine() + (withLineEnd ? '\n' : '')), true);
    if (withLineEnd) editLine.push(10);
    input.push(Uint8Array.from(editLine));
    editLine = [];
    wakeReader();
  }

  // Bytes as they come: a line end is Enter, every other byte goes into the line.
  function typeBytes(bytes) {
    if (state === 'ended') return;
    for (const byte of bytes) {
      if (byte === 10) handOver(true);
      else editLine.push(byte);
    }
    following = true;
    requestDraw();
  }

  // Text as typed, in UTF-8 as from a UTF-8 terminal.
  function type(text) {
    typeBytes(encoder.encode(String(text)));
  }

  // Ctrl-D: an empty line ends the input, a typed one is handed over as it is.
  function endOfLine() {
    if (state === 'ended') return;
    if (editLine.length > 0) handOver(false);
    else endInput();
  }

  function endInput() {
    if (state === 'ended' || inputEnded) return;
    handOver(false);
    inputEnded = true;
    wakeReader();
    requestDraw();
  }

  // Backspace takes the last character, all of its UTF-8 bytes.
  function eraseCharacter() {
    let last = editLine.length - 1;
    while (last > 0 && (editLine[last] & 0xc0) === 0x80) last -= 1;
    editLine.length = Math.max(0, last);
    requestDraw();
  }

  // Control characters that Ctrl and a letter type, as at a terminal;
  // C, D and U are the line discipline's, V pastes.
  function controlCharacter(key) {
    const letter = key.toLowerCase();
    if (letter.length !== 1 || letter < 'a' || letter > 'z') return null;
    if ('cduv'.includes(letter)) return null;
    if (letter === 'j') return '\n';
    return String.fromCharCode(letter.charCodeAt(0) - 96);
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

  function onKey(event) {
    if ((event.target === keys && leaveKey(event)) || !plainKey(event) || viewKey(event)) return;
    const selected = String(window.getSelection()) !== '';
    let handled = true;
    if (event.ctrlKey) {
      const key = event.key.toLowerCase();
      const control = controlCharacter(key);
      if (key === 'c' && !selected) interrupt();
      else if (key === 'd') endOfLine();
      else if (key === 'u') { editLine = []; requestDraw(); }
      else if (control !== null) type(control);
      else handled = false;
    } else if (event.key === 'Enter') type('\n');
    else if (event.key === 'Backspace') eraseCharacter();
    else if (event.key === 'Tab') type('\t');
    else if (event.key.length === 1) type(event.key);
    else handled = false;
    if (handled) event.preventDefault();
  }

  keys.addEventListener('keydown', onKey);
  // What reaches the text field otherwise: composed and dictated text.
  keys.addEventListener('input', (event) => {
    if (event.isComposing) return;
    type(keys.value);
    keys.value = '';
  });
  keys.addEventListener('compositionend', () => {
    type(keys.value);
    keys.value = '';
  });
  // Pasted lines act as typed ones, whatever line ends they came with.
  document.addEventListener('paste', (event) => {
    event.preventDefault();
    type(event.clipboardData.getData('text/plain').replace(/\r\n?/g, '\n'));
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
    said.textContent = '';
  }

  function hearOutput(bytes) {
    if (heardBytes < SAID_BYTES) heardHead.set(bytes.subarray(0, SAID_BYTES - heardBytes), heardBytes);
    heardBytes += bytes.length;
    heardLines += countLineEnds(bytes);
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
    said.appendChild(entry);
    while (said.childElementCount > SAID_ENTRIES) said.firstElementChild.remove();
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
    const url = URL.createObjectURL(new Blob(outputPieces(), { type: 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = saveName(new Date());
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
    input: (data) => (data instanceof Uint8Array ? typeBytes(data) : type(data)),
    end: () => endInput(),
    interrupt: () => interrupt(),
    output: () => outputString(),
    state: () => state,
    exitStatus: () => status,
    restart: () => start(),
  });

  start();
})();
