// The line discipline: what a terminal does between the keyboard and a
// program's standard input. It keeps the line being typed, edits it
// (Backspace by character, Ctrl-W by word, Ctrl-U), hands it over with
// Enter or Ctrl-D, and keeps what was handed over until the program reads
// it, a read at a time.
//
//   const line = createLineDiscipline({ echo, handedOver, edited });
//     echo(bytes)          the echo of a line as it is handed over (and of
//                          the line an interrupt cuts off)
//     handedOver()         input came, or the input ended: a waiting read
//                          can go on
//     edited()             the line being typed changed (optional)
//   line.type(text)        text as typed, in UTF-8 as from a UTF-8 terminal;
//                          a line end is Enter
//   line.typeBytes(bytes)  bytes as a pipe hands them over (a line end is Enter)
//   line.paste(text)       pasted text: its lines, with any line ends (LF,
//                          CR LF or CR), act as typed
//   line.key(key, ctrl)    a key by its KeyboardEvent name: 'handled',
//                          'interrupt' (Ctrl-C: the console's to do) or null
//                          (not a key of the line discipline)
//   line.erase()           Backspace: the last character, all of its bytes
//   line.eraseWord()       Ctrl-W: the word before the cursor, with the
//                          blanks between them, as a terminal erases it
//   line.kill()            Ctrl-U: the whole line
//   line.endOfLine()       Ctrl-D: the typed text is handed over without a
//                          line end; at the start of a line, the input ends
//   line.endInput()        the end of the input, after any typed text
//   line.interrupted()     Ctrl-C: the typed line is echoed with ^C and dropped
//   line.readInto(target)  a read: fills the Uint8Array `target` with what
//                          was handed over, at most to its length; returns
//                          the count, 0 at the end of the input. What does
//                          not fit stays for the next read
//   line.readable()        whether a read would not have to wait
//   line.shownLine()       the line being typed, as the screen shows it
//   line.text()            the line being typed, as text
//   line.reset()           a fresh program's discipline: nothing typed,
//                          nothing handed over, the input not ended
export function createLineDiscipline(callbacks) {
  const echo = callbacks.echo;
  const handedOver = callbacks.handedOver;
  const edited = callbacks.edited || (() => {});
  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8');
  const LINE_END = 10;
  const SPACE = 32;
  const TAB = 9;

  let editLine = [];    // the bytes of the line being typed
  let input = [];       // pieces handed over and not read yet
  let inputEnded = false;

  function reset() {
    editLine = [];
    input = [];
    inputEnded = false;
    edited();
  }

  // Control characters as a terminal echoes them: ^M for a carriage return.
  // A tab is shown as it is (row_layout.js).
  function shown(text) {
    let result = '';
    for (const c of text) {
      const code = c.charCodeAt(0);
      if (code === 127) result += '^?';
      else if (code < 32 && code !== 9) result += '^' + String.fromCharCode(code + 64);
      else result += c;
    }
    return result;
  }

  function text() {
    return decoder.decode(Uint8Array.from(editLine));
  }

  function shownLine() {
    return shown(text());
  }

  function handOver(withLineEnd) {
    if (editLine.length === 0 && !withLineEnd) return;
    echo(encoder.encode(shownLine() + (withLineEnd ? '\n' : '')));
    if (withLineEnd) editLine.push(LINE_END);
    input.push(Uint8Array.from(editLine));
    editLine = [];
    handedOver();
  }

  function typeBytes(bytes) {
    if (inputEnded) return;
    for (const byte of bytes) {
      if (byte === LINE_END) handOver(true);
      else editLine.push(byte);
    }
    edited();
  }

  function type(text) {
    typeBytes(encoder.encode(String(text)));
  }

  function paste(text) {
    type(String(text).replace(/\r\n?/g, '\n'));
  }

  function erase() {
    let last = editLine.length - 1;
    while (last > 0 && (editLine[last] & 0xc0) === 0x80) last -= 1;
    editLine.length = Math.max(0, last);
    edited();
  }

  // A word is a run of anything but blanks (spaces and tabs).
  function eraseWord() {
    const blank = (byte) => byte === SPACE || byte === TAB;
    let end = editLine.length;
    while (end > 0 && blank(editLine[end - 1])) end -= 1;
    while (end > 0 && !blank(editLine[end - 1])) end -= 1;
    editLine.length = end;
    edited();
  }

  function kill() {
    editLine = [];
    edited();
  }

  function endInput() {
    if (inputEnded) return;
    handOver(false);
    inputEnded = true;
    handedOver();
    edited();
  }

  function endOfLine() {
    if (editLine.length > 0) {
      handOver(false);
      edited();
    } else endInput();
  }

  function interrupted() {
    echo(encoder.encode(shownLine() + '^C\n'));
    editLine = [];
    edited();
  }

  function readable() {
    return input.length > 0 || inputEnded;
  }

  function readInto(target) {
    let taken = 0;
    while (taken < target.length && input.length > 0) {
      const piece = input[0];
      const n = Math.min(target.length - taken, piece.length);
      target.set(piece.subarray(0, n), taken);
      taken += n;
      if (n === piece.length) input.shift();
      else input[0] = piece.subarray(n);
    }
    return taken;
  }

  // The control character that Ctrl and a letter type, as at a terminal
  // (Ctrl-J a line end); null for the letters the discipline and the page
  // keep: C, D, U, W, and V, which pastes.
  function controlCharacter(letter) {
    if (letter.length !== 1 || letter < 'a' || letter > 'z') return null;
    if ('cduvw'.includes(letter)) return null;
    if (letter === 'j') return '\n';
    return String.fromCharCode(letter.charCodeAt(0) - 96);
  }

  function key(name, ctrl) {
    if (ctrl) {
      const letter = name.toLowerCase();
      if (letter === 'c') return 'interrupt';
      if (letter === 'd') endOfLine();
      else if (letter === 'u') kill();
      else if (letter === 'w') eraseWord();
      else {
        const control = controlCharacter(letter);
        if (control === null) return null;
        type(control);
      }
    } else if (name === 'Enter') type('\n');
    else if (name === 'Backspace') erase();
    else if (name === 'Tab') type('\t');
    else if (name.length === 1 || (name.length === 2 && name.codePointAt(0) > 0xffff)) type(name);
    else return null;
    return 'handled';
  }

  return Object.freeze({
    type,
    typeBytes,
    paste,
    key,
    erase,
    eraseWord,
    kill,
    endOfLine,
    endInput,
    interrupted,
    readInto,
    readable,
    shownLine,
    text,
    reset,
  });
}
