// @ts-check
// The line discipline: what a terminal does between the keyboard and a
// program's standard input, with the line editing of a readline console.
// It keeps the line being typed and a cursor in it, edits it at the
// cursor (Backspace and Delete by character, Ctrl-W by word, Ctrl-U and
// Ctrl-K to either end), moves the cursor (Left, Right, Home, End,
// Ctrl-A, Ctrl-E), recalls the lines handed over before (Up, Down:
// line_history.js), hands the line over whole with Enter or Ctrl-D, and
// keeps what was handed over until the program reads it, a read at a time
// (byte_queue.js: a read costs what it takes, however much still waits).
// An edit moves only the bytes after the cursor; a move of the cursor
// copies nothing.
//
//   const line = createLineDiscipline({ echo, handedOver, edited, later, history, input });
//     echo(bytes)          the echo of a line as it is handed over (and of
//                          the line an interrupt cuts off)
//     handedOver()         input came, or the input ended: a waiting read
//                          can go on
//     edited()             the line being typed changed (optional): once
//                          for each call below, or each piece of a paste,
//                          that changed it
//     later(f)             calls f at a later turn of the page (optional)
//     history              the lines handed over before (line_history.js;
//                          optional: a history of this discipline's own)
//     input                what was handed over and not read yet
//                          (byte_queue.js; optional: a queue of its own)
//   line.type(text)        text as typed, in UTF-8 as from a UTF-8 terminal;
//                          a line end is Enter. Long text is handed over a
//                          piece at a turn, as a paste is, each piece up to
//                          a line end (a long line whole), and what is typed
//                          meanwhile comes after it
//   line.typeBytes(bytes)  bytes as a pipe hands them over (a line end is
//                          Enter); long ones a piece at a turn, as type()
//   line.paste(text)       pasted text: its lines, with any line ends (LF,
//                          CR LF or CR), act as typed. A long paste is
//                          handed over PASTE_PIECE at a turn, and what is
//                          typed meanwhile comes after it; the lines of a
//                          piece that start on an empty line go in one go
//   line.key(key, ctrl)    a key by its KeyboardEvent name: 'handled',
//                          'interrupt' (Ctrl-C: the console's to do) or null
//                          (not a key of the line discipline)
//   line.erase()           Backspace: the character before the cursor, all
//                          of its bytes
//   line.eraseWord()       Ctrl-W: the word before the cursor, with the
//                          blanks between them, as a terminal erases it
//   line.kill()            Ctrl-U: from the line's start to the cursor
//   line.moveCursor(n)     the cursor n characters on (back when negative)
//   line.endOfLine()       Ctrl-D: the typed text is handed over whole
//                          without a line end, as at a terminal; on an empty
//                          line, the input ends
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
//   line.textTail(units)   its end: { text, from }, the text from the
//                          UTF-16 unit `from` of text() on, at least `units`
//                          units long (or all of it), from a character's
//                          start; of a long line, without all of it decoded
//   line.cursor()          where the cursor is: { at, shown, units }, the
//                          bytes before it in the line, in shownBytes() and
//                          the UTF-16 units before it in text()
//   line.atStart()         whether the cursor is at the line's start
//   line.reset()           a fresh program's discipline: nothing typed,
//                          nothing handed over, the input not ended
import { characterLength, characterStartBefore } from './utf8.js';
import { createLineHistory } from './line_history.js';
import { createByteQueue } from './byte_queue.js';

// How much of a paste is handed over in one turn of the page (characters):
// a long paste goes in pieces, the page drawing and the program reading
// between them.
export const PASTE_PIECE = 1 << 16;

/**
 * @param {{ echo: (bytes: Uint8Array) => void, handedOver: () => void, edited?: () => void,
 *   later?: (f: () => void) => void, history?: import('./line_history.js').LineHistory,
 *   input?: import('./byte_queue.js').ByteQueue }} callbacks
 */
export function createLineDiscipline(callbacks) {
  const echo = callbacks.echo;
  const handedOver = callbacks.handedOver;
  const edited = callbacks.edited || (() => {});
  // later(f): f at a later turn of the page; without it, a paste is handed
  // over whole at once.
  const later = callbacks.later || null;
  const history = callbacks.history || createLineHistory();
  const input = callbacks.input || createByteQueue();   // handed over, not read yet
  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8');
  const strictDecoder = new TextDecoder('utf-8', { fatal: true });
  const LINE_END = 10;
  const SPACE = 32;
  const TAB = 9;
  const SMALL_LINE = 256;
  const KEPT_LINE = 64 * SMALL_LINE;   // a longer line's buffer is let go once it is handed over

  let editLine = new Uint8Array(SMALL_LINE);   // the bytes of the line being typed
  let editLength = 0;
  let cursorAt = 0;       // the cursor: the bytes of the line before it
  let cursorCache = null; // where it is, as cursor() gives it, until it moves
  // Up and Down: the history's line shown (its count() at the line being
  // typed), and the line that was being typed when they began.
  let recalled = -1;
  let draft = null;
  let shownCache = null;  // the line being typed as shown, until it changes
  let shownAsTyped = false; // whether it shows its bytes as they are
  // Where shownCache's bytes are, with room after them for what is typed
  // at the line's end: a view of its first shownUsed bytes.
  let shownRoom = new Uint8Array(0);
  let shownUsed = 0;
  let sliced = false;     // whether the last shownBytes() showed them as they are
  let textCache = null;   // the same as text
  let unsaid = false;     // the line changed since edited() was last called
  let inputEnded = false;
  // What came while a paste or long typed text was still being handed
  // over, in order: its rest ({ text, at, pasted }) and what was typed
  // after it (functions).
  let queue = [];
  let draining = false;

  // The line being typed changed: what is kept of it is stale, and
  // edited() is called once the call or the paste's piece is done.
  function lineChanged() {
    shownCache = null;
    textCache = null;
    cursorCache = null;
    unsaid = true;
  }

  function cursorMoved(at) {
    if (at === cursorAt) return;
    cursorAt = at;
    cursorCache = null;
    unsaid = true;
  }

  function sayEdited() {
    if (!unsaid) return;
    unsaid = false;
    edited();
  }

  function clearLine() {
    editLength = 0;
    cursorAt = 0;
    recalled = -1;
    draft = null;
    lineChanged();
    if (editLine.length > KEPT_LINE) editLine = new Uint8Array(SMALL_LINE);
  }

  function reset() {
    clearLine();
    input.clear();
    inputEnded = false;
    queue = [];
    sayEdited();
  }

  function makeRoom(length) {
    if (length <= editLine.length) return;
    const grown = new Uint8Array(Math.max(2 * editLine.length, length));
    grown.set(editLine.subarray(0, editLength));
    editLine = grown;
  }

  // Bytes typed at the cursor, which stays after them: only what follows
  // the cursor moves.
  function insertAtCursor(bytes) {
    if (bytes.length === 0) return;
    const atEnd = cursorAt === editLength;
    makeRoom(editLength + bytes.length);
    if (cursorAt < editLength) editLine.copyWithin(cursorAt + bytes.length, cursorAt, editLength);
    editLine.set(bytes, cursorAt);
    editLength += bytes.length;
    cursorAt += bytes.length;
    if (atEnd && shownCache !== null && shownAsTyped && shownForm(bytes, false) === bytes) lineGrew(bytes);
    else lineChanged();
  }

  // A line that shows its bytes as they are grew at its end by bytes that
  // do as well: what is kept of it grows with them, so that a long line
  // typed or pasted a piece at a time costs what its pieces do. The views
  // of it given out before keep their bytes: the new ones go after them.
  function lineGrew(bytes) {
    if (shownUsed + bytes.length > shownRoom.length) {
      const grown = new Uint8Array(Math.max(2 * shownRoom.length, shownUsed + bytes.length, SMALL_LINE));
      grown.set(shownRoom.subarray(0, shownUsed));
      shownRoom = grown;
    }
    shownRoom.set(bytes, shownUsed);
    shownUsed += bytes.length;
    shownCache = shownRoom.subarray(0, shownUsed);
    if (textCache !== null) textCache += decoder.decode(bytes);
    cursorCache = null;
    unsaid = true;
  }

  // The bytes [from, to) of the line taken out, the cursor kept on its text.
  function removeBytes(from, to) {
    if (from >= to) return;
    editLine.copyWithin(from, to, editLength);
    editLength -= to - from;
    if (cursorAt >= to) cursorAt -= to - from;
    else if (cursorAt > from) cursorAt = from;
    lineChanged();
  }

  // The line replaced by `bytes`, the cursor at its end (a recalled line).
  function replaceLine(bytes) {
    makeRoom(bytes.length);
    editLine.set(bytes);
    editLength = bytes.length;
    cursorAt = bytes.length;
    lineChanged();
  }

  const characterAfter = (at) => (at >= editLength ? at : at + characterLength(editLine, at, editLength));

  // Control characters as a terminal echoes them: ^M for a carriage return.
  // A tab is shown as it is (row_layout.js), and so is a line end where
  // `lineEnds` is set.
  function shown(text, lineEnds = false) {
    let result = '';
    for (const c of text) {
      const code = c.charCodeAt(0);
      if (code === 127) result += '^?';
      else if (code < 32 && code !== 9 && !(lineEnds && code === LINE_END)) result += '^' + String.fromCharCode(code + 64);
      else result += c;
    }
    return result;
  }

  function isControl(byte) {
    return byte === 127 || (byte < 32 && byte !== 9);
  }

  // The bytes of `bytes` as shown: `bytes` itself where they show as they
  // are, else a new array. Valid UTF-8 is shown byte for byte, a control
  // character as two, but for line ends where `lineEnds` is set (the lines
  // of a paste); other bytes as the decoder shows them, which is line by
  // line what it shows of all of them at once, a line end being a byte of
  // its own in every encoding error.
  function shownForm(bytes, lineEnds) {
    const kept = lineEnds ? LINE_END : -1;
    let controls = 0;
    let ascii = true;
    for (let at = 0; at < bytes.length; at += 1) {
      const byte = bytes[at];
      if (byte >= 0x80) ascii = false;
      else if (isControl(byte) && byte !== kept) controls += 1;
    }
    if (!ascii) {
      try {
        strictDecoder.decode(bytes);
      } catch {
        return encoder.encode(shown(decoder.decode(bytes), lineEnds));
      }
    }
    if (controls === 0) return bytes;
    const result = new Uint8Array(bytes.length + controls);
    let to = 0;
    for (let at = 0; at < bytes.length; at += 1) {
      const byte = bytes[at];
      if (isControl(byte) && byte !== kept) {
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

  function shownBytes(bytes) {
    const form = shownForm(bytes, false);
    if (form !== bytes) return form;
    sliced = true;
    return bytes.slice();
  }

  // The line being typed as shown: the same Uint8Array until it changes.
  function shownLineBytes() {
    if (shownCache === null) {
      sliced = false;
      shownCache = shownBytes(editLine.subarray(0, editLength));
      shownAsTyped = sliced;
      shownRoom = shownCache;
      shownUsed = shownCache.length;
    }
    return shownCache;
  }

  // The shown bytes of the line before the cursor, counted: a control
  // character shows as two bytes; bytes that are no UTF-8 as the decoder
  // shows them.
  function shownBefore(at) {
    shownLineBytes();
    if (shownAsTyped) return at;
    const before = editLine.subarray(0, at);
    let controls = 0;
    let ascii = true;
    for (let k = 0; k < at; k += 1) {
      const byte = before[k];
      if (byte >= 0x80) ascii = false;
      else if (isControl(byte)) controls += 1;
    }
    if (ascii) return at + controls;
    return shownBytes(before).length;
  }

  function cursor() {
    if (cursorCache === null) {
      const shownAt = shownBefore(cursorAt);
      const units = cursorAt === editLength ? text().length : decoder.decode(editLine.subarray(0, cursorAt)).length;
      cursorCache = Object.freeze({ at: cursorAt, shown: shownAt, units });
    }
    return cursorCache;
  }

  function shownLine() {
    return decoder.decode(shownLineBytes());
  }

  function text() {
    if (textCache === null) textCache = decoder.decode(editLine.subarray(0, editLength));
    return textCache;
  }

  // A character takes at most 3 bytes for each of its UTF-16 units.
  function textTail(units) {
    const bytes = 3 * units + 4;
    shownLineBytes();
    if (!shownAsTyped || editLength <= bytes) return { text: text(), from: 0 };
    let start = editLength - bytes;
    while ((editLine[start] & 0xc0) === 0x80) start += 1;
    const tail = decoder.decode(editLine.subarray(start, editLength));
    return { text: tail, from: text().length - tail.length };
  }

  // While a piece of typed text is cut into lines, their echo is
  // collected and goes in one echo() at the piece's end.
  let collecting = false;
  let collected = new Uint8Array(SMALL_LINE);
  let collectedLength = 0;

  function collect(bytes) {
    if (collectedLength + bytes.length > collected.length) {
      const grown = new Uint8Array(Math.max(2 * collected.length, collectedLength + bytes.length));
      grown.set(collected.subarray(0, collectedLength));
      collected = grown;
    }
    collected.set(bytes, collectedLength);
    collectedLength += bytes.length;
  }

  function echoCollected() {
    collecting = false;
    if (collectedLength > 0) echo(collected.slice(0, collectedLength));
    collectedLength = 0;
    if (collected.length > PASTE_PIECE * 8) collected = new Uint8Array(SMALL_LINE);
  }

  function echoLine(ending) {
    const line = shownLineBytes();
    if (collecting) {
      collect(line);
      collect(ending);
      return;
    }
    const whole = new Uint8Array(line.length + ending.length);
    whole.set(line);
    whole.set(ending, line.length);
    echo(whole);
  }

  // The whole line goes, wherever the cursor is, and is kept in the
  // history.
  function handOver(withLineEnd) {
    if (editLength === 0 && !withLineEnd) return;
    echoLine(withLineEnd ? Uint8Array.of(LINE_END) : new Uint8Array(0));
    input.push(editLine.subarray(0, editLength));
    if (withLineEnd) input.pushByte(LINE_END);
    // The buffer of a long line is let go (clearLine): the history keeps
    // its bytes where they are.
    if (editLength > 0) history.add(editLine.length > KEPT_LINE ? editLine.subarray(0, editLength) : editLine.slice(0, editLength));
    clearLine();
    handedOver();
  }

  // Whether the lines [aStart, aEnd) and [bStart, bEnd) of `bytes` are the same.
  function sameLine(bytes, aStart, aEnd, bStart, bEnd) {
    if (aEnd - aStart !== bEnd - bStart) return false;
    for (let k = 0; k < aEnd - aStart; k += 1) if (bytes[aStart + k] !== bytes[bStart + k]) return false;
    return true;
  }

  // The lines of `block` (each with its line end) kept in the history as
  // handOver keeps each, but of many lines only those the history can
  // keep: the history keeps one line of each run of the same lines that
  // are not empty, so the lines from the run history.cap() runs before the
  // end on are all that count.
  function keepInHistory(block) {
    const cap = history.cap();
    let from = 0;
    let runs = 0;
    let laterStart = -1;   // the next line that is not empty, after this one
    let laterEnd = -1;
    for (let end = block.length - 1; end >= 0;) {
      const start = end === 0 ? 0 : block.lastIndexOf(LINE_END, end - 1) + 1;
      if (end > start) {
        if (laterStart < 0 || !sameLine(block, start, end, laterStart, laterEnd)) runs += 1;
        if (runs > cap) {
          from = laterStart;
          break;
        }
        laterStart = start;
        laterEnd = end;
      }
      end = start - 1;
    }
    for (let start = from; start < block.length;) {
      const end = block.indexOf(LINE_END, start);
      if (end > start) history.add(block.slice(start, end));
      start = end + 1;
    }
  }

  // Whole lines typed on an empty line, each with its line end: handed
  // over as handOver hands over each, in one go, so that a paste of many
  // lines costs what its bytes do, not a call for each line.
  function handOverLines(block) {
    collect(shownForm(block, true));
    input.push(block);
    keepInHistory(block);
    clearLine();
    handedOver();
  }

  function typeNow(bytes) {
    if (inputEnded) return;
    collecting = true;
    let from = 0;
    while (from < bytes.length) {
      const end = bytes.indexOf(LINE_END, from);
      if (end === -1) {
        insertAtCursor(bytes.subarray(from));
        break;
      }
      if (editLength === 0) {
        const last = bytes.lastIndexOf(LINE_END);
        handOverLines(bytes.subarray(from, last + 1));
        from = last + 1;
        continue;
      }
      insertAtCursor(bytes.subarray(from, end));
      handOver(true);
      from = end + 1;
    }
    echoCollected();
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
    if (!item.pasted) {
      typedPiece(item);
      return;
    }
    // Without later turns, there is no reason to cut it.
    let end = later ? Math.min(item.text.length, item.at + PASTE_PIECE) : item.text.length;
    const before = item.text.charCodeAt(end - 1);
    if (end < item.text.length && (before === 13 || (before >= 0xd800 && before < 0xdc00))) end += 1;
    const piece = item.text.slice(item.at, end);
    item.at = end;
    typeNow(encoder.encode(piece.replace(/\r\n?/g, '\n')));
  }

  // A piece of long typed text or bytes: up to a line end, at most
  // PASTE_PIECE long, or a whole line where one is longer, and the rest
  // whole where it has no line end: so the line being typed never grows
  // from one piece to the next, and what is typed after the text finds it
  // whole at the line's end, as the input field shows it.
  function typedPiece(item) {
    const { text, at } = item;
    /** @type {{ lastIndexOf: (end: any, from: number) => number, indexOf: (end: any, from: number) => number }} */
    const data = text;
    const lineEnd = typeof text === 'string' ? '\n' : LINE_END;
    let end = text.length;
    if (end - at > PASTE_PIECE) {
      const before = data.lastIndexOf(lineEnd, at + PASTE_PIECE - 1);
      const after = before >= at ? before : data.indexOf(lineEnd, at + PASTE_PIECE);
      if (after !== -1) end = after + 1;
    }
    item.at = end;
    typeNow(typeof text === 'string' ? encoder.encode(text.slice(at, end)) : text.subarray(at, end));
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
    if (data.length > PASTE_PIECE && later) queueText({ text: data.slice(), at: 0, pasted: false });
    else inTurn(() => typeNow(data));
  }

  // Text longer than a piece is handed over a piece at a turn, as a paste
  // is (but cut at line ends: typedPiece).
  function type(text) {
    const typed = String(text);
    if (typed.length <= PASTE_PIECE || !later) typeBytes(encoder.encode(typed));
    else queueText({ text: typed, at: 0, pasted: false });
  }

  function queueText(item) {
    queue.push(item);
    if (queue.length === 1) drain();
  }

  function paste(text) {
    queueText({ text: String(text), at: 0, pasted: true });
  }

  // An edit of the line being typed, once the input is still open.
  function edit(action) {
    inTurn(() => { if (!inputEnded) action(); });
  }

  function erase() {
    edit(() => removeBytes(characterStartBefore(editLine, cursorAt, 0), cursorAt));
  }

  function eraseForward() {
    edit(() => removeBytes(cursorAt, characterAfter(cursorAt)));
  }

  // A word is a run of anything but blanks (spaces and tabs).
  function eraseWord() {
    edit(() => {
      const blank = (byte) => byte === SPACE || byte === TAB;
      let start = cursorAt;
      while (start > 0 && blank(editLine[start - 1])) start -= 1;
      while (start > 0 && !blank(editLine[start - 1])) start -= 1;
      removeBytes(start, cursorAt);
    });
  }

  function kill() {
    edit(() => removeBytes(0, cursorAt));
  }

  function killToEnd() {
    edit(() => removeBytes(cursorAt, editLength));
  }

  function moveCursorNow(count) {
    let at = cursorAt;
    for (let left = count; left > 0 && at < editLength; left -= 1) at = characterAfter(at);
    for (let left = count; left < 0 && at > 0; left += 1) at = characterStartBefore(editLine, at, 0);
    cursorMoved(at);
  }

  function moveCursor(count) {
    edit(() => moveCursorNow(count));
  }

  function cursorTo(at) {
    edit(() => cursorMoved(at === 'end' ? editLength : 0));
  }

  // Up (-1) and Down (1): the line before or after in the history; past
  // the newest, the line that was being typed when they began.
  function recall(step) {
    edit(() => {
      const count = history.count();
      const from = recalled === -1 ? count : recalled;
      const to = from + step;
      if (to < 0 || to > count || (to === count && recalled === -1)) return;
      if (recalled === -1) draft = editLine.slice(0, editLength);
      if (to === count) {
        replaceLine(draft);
        recalled = -1;
        draft = null;
      } else {
        replaceLine(history.at(to));
        recalled = to;
      }
    });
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
    return input.length() > 0 || inputEnded;
  }

  // The control character that Ctrl and a letter type, as at a terminal
  // (Ctrl-J a line end); null for the letters the discipline and the page
  // keep: A, C, D, E, K, U, W, and V, which pastes.
  function controlCharacter(letter) {
    if (letter.length !== 1 || letter < 'a' || letter > 'z') return null;
    if ('acdekuvw'.includes(letter)) return null;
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
      else if (letter === 'k') killToEnd();
      else if (letter === 'a') cursorTo('start');
      else if (letter === 'e') cursorTo('end');
      else {
        const control = controlCharacter(letter);
        if (control === null) return null;
        type(control);
      }
    } else if (name === 'Enter') type('\n');
    else if (name === 'Backspace') erase();
    else if (name === 'Delete') eraseForward();
    else if (name === 'ArrowLeft') moveCursor(-1);
    else if (name === 'ArrowRight') moveCursor(1);
    else if (name === 'Home') cursorTo('start');
    else if (name === 'End') cursorTo('end');
    else if (name === 'ArrowUp') recall(-1);
    else if (name === 'ArrowDown') recall(1);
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
    moveCursor,
    endOfLine,
    endInput,
    interrupted,
    readInto: input.readInto,
    readable,
    shownLine,
    shownBytes: shownLineBytes,
    text,
    textTail,
    cursor,
    atStart: () => cursorAt === 0,
    reset,
  });
}
