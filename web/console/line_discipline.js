// The line discipline: what a terminal does between the keyboard and a
// program's standard input. It keeps the line being typed, edits it
// (Backspace by character, Ctrl-W by word, Ctrl-U), hands it over with
// Enter or Ctrl-D, and keeps what was handed over until the program reads
// it, a read at a time.
//
//   const line = createLineDiscipline({ echo, handedOver, edited, later });
//     echo(bytes)          the echo of a line as it is handed over (and of
//                          the line an interrupt cuts off)
//     handedOver()         input came, or the input ended: a waiting read
//                          can go on
//     edited()             the line being typed changed (optional): once
//                          for each call below, or each piece of a paste,
//                          that changed it
//     later(f)             calls f at a later turn of the page (optional)
//   line.type(text)        text as typed, in UTF-8 as from a UTF-8 terminal;
//                          a line end is Enter
//   line.typeBytes(bytes)  bytes as a pipe hands them over (a line end is Enter)
//   line.paste(text)       pasted text: its lines, with any line ends (LF,
//                          CR LF or CR), act as typed. A long paste is
//                          handed over PASTE_PIECE at a turn, and what is
//                          typed meanwhile comes after it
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
//   line.shownBytes()      the same in UTF-8: the same Uint8Array until the
//                          line changes
//   line.text()            the line being typed, as text
//   line.reset()           a fresh program's discipline: nothing typed,
//                          nothing handed over, the input not ended
import { characterStartBefore } from './utf8.js';

// How much of a paste is handed over in one turn of the page (characters):
// a long paste goes in pieces, the page drawing and the program reading
// between them.
export const PASTE_PIECE = 1 << 18;

export function createLineDiscipline(callbacks) {
  const echo = callbacks.echo;
  const handedOver = callbacks.handedOver;
  const edited = callbacks.edited || (() => {});
  // later(f): f at a later turn of the page; without it, a paste is handed
  // over whole at once.
  const later = callbacks.later || null;
  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8');
  const strictDecoder = new TextDecoder('utf-8', { fatal: true });
  const LINE_END = 10;
  const SPACE = 32;
  const TAB = 9;
  const SMALL_LINE = 256;

  let editLine = new Uint8Array(SMALL_LINE);   // the bytes of the line being typed
  let editLength = 0;
  let shownCache = null;  // the line being typed as shown, until it changes
  let textCache = null;   // the same as text
  let unsaid = false;     // the line changed since edited() was last called
  let input = [];         // pieces handed over and not read yet
  let inputEnded = false;
  // What came while a paste was still being handed over, in order: the
  // paste's rest ({ text, at }) and what was typed after it (functions).
  let queue = [];
  let draining = false;

  // The line being typed changed: what is kept of it is stale, and
  // edited() is called once the call or the paste's piece is done.
  function lineChanged() {
    shownCache = null;
    textCache = null;
    unsaid = true;
  }

  function sayEdited() {
    if (!unsaid) return;
    unsaid = false;
    edited();
  }

  function clearLine() {
    editLength = 0;
    lineChanged();
    if (editLine.length > 64 * SMALL_LINE) editLine = new Uint8Array(SMALL_LINE);
  }

  function reset() {
    clearLine();
    input = [];
    inputEnded = false;
    queue = [];
    sayEdited();
  }

  function appendToLine(bytes) {
    if (bytes.length === 0) return;
    if (editLength + bytes.length > editLine.length) {
      const grown = new Uint8Array(Math.max(2 * editLine.length, editLength + bytes.length));
      grown.set(editLine.subarray(0, editLength));
      editLine = grown;
    }
    editLine.set(bytes, editLength);
    editLength += bytes.length;
    lineChanged();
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

  function isControl(byte) {
    return byte === 127 || (byte < 32 && byte !== 9);
  }

  // The bytes of `bytes` as shown. Valid UTF-8 is shown byte for byte, a
  // control character as two; other bytes as the decoder shows them.
  function shownBytes(bytes) {
    let controls = 0;
    let ascii = true;
    for (let at = 0; at < bytes.length; at += 1) {
      const byte = bytes[at];
      if (byte >= 0x80) ascii = false;
      else if (isControl(byte)) controls += 1;
    }
    if (!ascii) {
      try {
        strictDecoder.decode(bytes);
      } catch {
        return encoder.encode(shown(decoder.decode(bytes)));
      }
    }
    if (controls === 0) return bytes.slice();
    const result = new Uint8Array(bytes.length + controls);
    let to = 0;
    for (let at = 0; at < bytes.length; at += 1) {
      const byte = bytes[at];
      if (isControl(byte)) {
        result[to] = 94;   // ^
        result[to + 1] = byte ^ 0x40;
        to += 2;
      } else {
        result[to] = byte;
        to += 1;
      }
    }
    return result;
  }

  // The line being typed as shown: the same Uint8Array until it changes.
  function shownLineBytes() {
    if (shownCache === null) shownCache = shownBytes(editLine.subarray(0, editLength));
    return shownCache;
  }

  function shownLine() {
    return decoder.decode(shownLineBytes());
  }

  function text() {
    if (textCache === null) textCache = decoder.decode(editLine.subarray(0, editLength));
    return textCache;
  }

  function echoLine(ending) {
    const line = shownLineBytes();
    const whole = new Uint8Array(line.length + ending.length);
    whole.set(line);
    whole.set(ending, line.length);
    echo(whole);
  }

  function handOver(withLineEnd) {
    if (editLength === 0 && !withLineEnd) return;
    echoLine(withLineEnd ? [LINE_END] : []);
    if (withLineEnd) appendToLine([LINE_END]);
    input.push(editLine.slice(0, editLength));
    clearLine();
    handedOver();
  }

  function typeNow(bytes) {
    if (inputEnded) return;
    let from = 0;
    while (from < bytes.length) {
      const end = bytes.indexOf(LINE_END, from);
      if (end === -1) {
        appendToLine(bytes.subarray(from));
        return;
      }
      appendToLine(bytes.subarray(from, end));
      handOver(true);
      from = end + 1;
    }
  }

  // What is typed while a paste is still being handed over comes after it.
  function inTurn(action) {
    if (queue.length === 0) {
      action();
      sayEdited();
    } else queue.push(action);
  }

  // A piece of the paste's rest: a line end of CR LF and a character of two
  // UTF-16 units stay whole.
  function pastePiece(item) {
    let end = Math.min(item.text.length, item.at + PASTE_PIECE);
    const before = item.text.charCodeAt(end - 1);
    if (end < item.text.length && (before === 13 || (before >= 0xd800 && before < 0xdc00))) end += 1;
    const piece = item.text.slice(item.at, end);
    item.at = end;
    typeNow(encoder.encode(piece.replace(/\r\n?/g, '\n')));
  }

  // Hands over a piece of the queue, the rest at a later turn (all of it
  // without `later`).
  function drain() {
    draining = false;
    let handed = false;
    while (queue.length > 0 && !(handed && later)) {
      const item = queue[0];
      if (typeof item === 'function') {
        queue.shift();
        item();
        continue;
      }
      pastePiece(item);
      if (item.at >= item.text.length) queue.shift();
      handed = true;
    }
    sayEdited();
    if (queue.length > 0 && !draining) {
      draining = true;
      later(drain);
    }
  }

  function typeBytes(bytes) {
    const data = bytes instanceof Uint8Array ? bytes : Uint8Array.from(bytes);
    inTurn(() => typeNow(data));
  }

  function type(text) {
    typeBytes(encoder.encode(String(text)));
  }

  function paste(text) {
    queue.push({ text: String(text), at: 0 });
    if (queue.length === 1) drain();
  }

  function erase() {
    inTurn(() => {
      editLength = characterStartBefore(editLine, editLength, 0);
      lineChanged();
    });
  }

  // A word is a run of anything but blanks (spaces and tabs).
  function eraseWord() {
    inTurn(() => {
      const blank = (byte) => byte === SPACE || byte === TAB;
      let end = editLength;
      while (end > 0 && blank(editLine[end - 1])) end -= 1;
      while (end > 0 && !blank(editLine[end - 1])) end -= 1;
      editLength = end;
      lineChanged();
    });
  }

  function kill() {
    inTurn(clearLine);
  }

  function endInputNow() {
    if (inputEnded) return;
    handOver(false);
    inputEnded = true;
    handedOver();
  }

  function endInput() {
    inTurn(endInputNow);
  }

  function endOfLine() {
    inTurn(() => {
      if (editLength > 0) handOver(false);
      else endInputNow();
    });
  }

  // The interrupt drops what a paste has not handed over yet, as a
  // terminal flushes its input.
  function interrupted() {
    queue = [];
    echoLine(encoder.encode('^C\n'));
    clearLine();
    sayEdited();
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
    shownBytes: shownLineBytes,
    text,
    reset,
  });
}
