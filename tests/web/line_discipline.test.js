// @ts-check
// The line discipline: a table of what a user types and what the program
// then reads, a table of the line editing at the cursor and of the
// history, and random typing compared with a plain model of a readline
// console's line editing.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PASTE_PIECE, createLineDiscipline } from '../../web/console/line_discipline.js';
import { createLineHistory } from '../../web/console/line_history.js';
import { random, sameBytes } from './model_tools.js';

const decoder = new TextDecoder();

// The discipline with its echo collected, the line as it was last told
// edited, and reads of a given size; with `turns`, its later turns are
// collected there.
function discipline(turns = null, history = undefined) {
  const echoed = [];
  let woken = 0;
  let told = '';
  let edits = 0;
  const line = createLineDiscipline({
    echo: (bytes) => { for (const byte of bytes) echoed.push(byte); },
    handedOver: () => { woken += 1; },
    edited: () => { told = line.text(); edits += 1; },
    later: turns ? (callback) => turns.push(callback) : undefined,
    history,
  });
  const read = (size) => {
    const target = new Uint8Array(size);
    return target.subarray(0, line.readInto(target));
  };
  // Everything handed over so far, and whether the input then ends.
  const readAll = () => {
    let text = '';
    while (line.readable()) {
      const bytes = read(4096);
      if (bytes.length === 0) return { text, ended: true };
      text += decoder.decode(bytes, { stream: true });
    }
    return { text, ended: false };
  };
  return {
    line, read, readAll, echo: () => decoder.decode(Uint8Array.from(echoed)), woken: () => woken, told: () => told,
    edits: () => edits,
  };
}

// Keys as line.key takes them: 'Ctrl-x' for Ctrl and a letter.
function press(line, ...keys) {
  for (const key of keys) {
    const ctrl = key.startsWith('Ctrl-');
    line.key(ctrl ? key.slice(5) : key, ctrl);
  }
}

function typeKeys(line, text) {
  for (const character of text) press(line, character);
}

// [what, keys and text (a string is typed key by key), read, ended, echo]
/** @type {[string, string[], string, boolean, string][]} */
const CASES = [
  ['Enter hands the line over', ['5000', 'Enter'], '5000\n', false, '5000\n'],
  ['Backspace takes a whole character', ['aä', 'Backspace', 'Enter'], 'a\n', false, 'a\n'],
  ['Backspace takes a four-byte character', ['a😀', 'Backspace', 'b', 'Enter'], 'ab\n', false, 'ab\n'],
  ['Backspace on an empty line does nothing', ['Backspace', 'Backspace', 'b', 'Enter'], 'b\n', false, 'b\n'],
  ['Ctrl-U clears the line', ['abc', 'Ctrl-u', 'd', 'Enter'], 'd\n', false, 'd\n'],
  ['Ctrl-W erases the word before the cursor', ['12 34', 'Ctrl-w', '5', 'Enter'], '12 5\n', false, '12 5\n'],
  ['Ctrl-W takes the blanks after the word with it', ['12 3ä\t ', 'Ctrl-w', 'Enter'], '12 \n', false, '12 \n'],
  ['Ctrl-W on blanks alone, and on an empty line', ['  ', 'Ctrl-w', 'Ctrl-w', 'x', 'Enter'], 'x\n', false,
    'x\n'],
  ['Ctrl-D at the start of a line ends the input', ['Ctrl-d'], '', true, ''],
  ['Ctrl-D after text hands it over without a line end', ['ab', 'Ctrl-d'], 'ab', false, 'ab'],
  ['a second Ctrl-D then ends the input', ['ab', 'Ctrl-d', 'Ctrl-d'], 'ab', true, 'ab'],
  ['Ctrl and a letter type its control character', ['Ctrl-b', 'Ctrl-l', 'Ctrl-m', 'Ctrl-t', 'Enter'],
    '\x02\f\r\x14\n', false, '^B^L^M^T\n'],
  ['control characters that come typed or piped are echoed as a terminal does', ['a\x1b\x7f\x00b', 'Enter'],
    'a\x1b\x7f\x00b\n', false, 'a^[^?^@b\n'],
  ['Ctrl-J is a line end', ['x', 'Ctrl-j'], 'x\n', false, 'x\n'],
  ['Tab is typed', ['a', 'Tab', 'b', 'Enter'], 'a\tb\n', false, 'a\tb\n'],
  ['keys that are not text are not typed', ['a', 'Shift', 'F5', 'Insert', 'Enter'], 'a\n', false, 'a\n'],
  ['after the end of the input nothing more is handed over', ['Ctrl-d', 'x', 'Enter'], '', true, ''],
];

test('what is typed is what the program reads, and the screen echoes', () => {
  for (const [what, keys, read, ended, echo] of CASES) {
    const { line, readAll, echo: echoed } = discipline();
    for (const key of keys) {
      if (/^(Ctrl-.|[A-Z][A-Za-z0-9]+)$/.test(key)) press(line, key);
      else typeKeys(line, key);
    }
    assert.deepEqual(readAll(), { text: read, ended }, what);
    assert.equal(echoed(), echo, what + ': the echo');
  }
});

// Keys and text as the table gives them: a name of a key, or text typed key by key.
function pressAll(line, keys) {
  for (const key of keys) {
    if (/^(Ctrl-.|[A-Z][A-Za-z0-9]+)$/.test(key)) press(line, key);
    else typeKeys(line, key);
  }
}

// The line and its cursor as a string: '|' where the cursor is.
function withCursor(line) {
  const text = line.text();
  const units = line.cursor().units;
  return text.slice(0, units) + '|' + text.slice(units);
}

// [what, keys, the line with its cursor, what the program read]
/** @type {[string, string[], string, string][]} */
const EDITING = [
  ['Left, Left and a digit insert it before the last two', ['10000', 'ArrowLeft', 'ArrowLeft', '5'], '1005|00', ''],
  ['Enter hands over the whole line, wherever the cursor is', ['10000', 'ArrowLeft', 'ArrowLeft', '5', 'Enter'],
    '|', '100500\n'],
  ['Home, then typing inserts at the start', ['23', 'Home', '1'], '1|23', ''],
  ['End after Home', ['23', 'Home', 'End', '4'], '234|', ''],
  ['Ctrl-A and Ctrl-E', ['bc', 'Ctrl-a', 'a', 'Ctrl-e', 'd'], 'abcd|', ''],
  ['Right past the end and Left past the start stay at the ends',
    ['ab', 'ArrowRight', 'Home', 'ArrowLeft', 'ArrowLeft', 'x'], 'x|ab', ''],
  ['Left and Right by whole characters', ['aä😀b', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'x', 'ArrowRight', 'y'],
    'axäy|😀b', ''],
  ['Backspace at the cursor', ['abc', 'ArrowLeft', 'Backspace'], 'a|c', ''],
  ['Backspace at the start does nothing', ['abc', 'Home', 'Backspace'], '|abc', ''],
  ['Delete under the cursor, a whole character', ['a€b', 'Home', 'ArrowRight', 'Delete'], 'a|b', ''],
  ['Delete at the end does nothing', ['ab', 'Delete'], 'ab|', ''],
  ['Ctrl-K to the end', ['abcd', 'ArrowLeft', 'ArrowLeft', 'Ctrl-k'], 'ab|', ''],
  ['Ctrl-U from the start to the cursor', ['abcd', 'ArrowLeft', 'Ctrl-u'], '|d', ''],
  ['Ctrl-W the word before the cursor', ['12 34 56', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'Ctrl-w'], '12 | 56', ''],
  ['Ctrl-D after text hands the whole line over, cursor or not', ['abc', 'Home', 'Ctrl-d'], '|', 'abc'],
  ['a control character at the cursor', ['ab', 'ArrowLeft', 'Ctrl-l'], 'a\f|b', ''],
  // The history: the lines handed over, the newest first.
  ['Up recalls the last line', ['n', 'Enter', '100', 'Enter', 'ArrowUp'], '100|', 'n\n100\n'],
  ['Up twice the one before, Down the last again', ['n', 'Enter', '100', 'Enter', 'ArrowUp', 'ArrowUp', 'ArrowUp',
    'ArrowDown'], '100|', 'n\n100\n'],
  ['the line being typed comes back below the newest', ['n', 'Enter', 'half', 'ArrowLeft', 'ArrowUp', 'ArrowDown'],
    'half|', 'n\n'],
  ['Down without Up does nothing', ['n', 'Enter', 'x', 'ArrowDown'], 'x|', 'n\n'],
  ['a recalled line edited and handed over', ['1000', 'Enter', 'ArrowUp', 'Home', '5', 'Enter'], '|', '1000\n51000\n'],
  ['no empty lines and no repeat of the newest', ['a', 'Enter', 'Enter', 'b', 'Enter', 'b', 'Enter', 'Enter',
    'ArrowUp', 'ArrowUp'], 'a|', 'a\n\nb\nb\n\n'],
  ['a line handed over by Ctrl-D is kept', ['ab', 'Ctrl-d', 'ArrowUp'], 'ab|', 'ab'],
];

test('the line edited at the cursor, and the lines handed over recalled', () => {
  for (const [what, keys, shown, read] of EDITING) {
    const { line, readAll, echo, told } = discipline();
    pressAll(line, keys);
    assert.equal(withCursor(line), shown, what);
    assert.equal(told(), line.text(), what + ': the line told edited');
    const handed = readAll();
    assert.equal(handed.text, read, what + ': what the program read');
    // The echo is the line as it was handed over: what the program read.
    assert.equal(echo(), read.replace(/\f/g, '^L'), what + ': the echo');
  }
});

test('the cursor counted in the shown line, where a control character shows as two', () => {
  const { line } = discipline();
  line.typeBytes(Uint8Array.of(0x61, 0x01, 0xff, 0x62));
  /** @type {[string[], { at: number, shown: number, units: number }][]} */
  const cases = [
    [[], { at: 4, shown: 7, units: 4 }],
    [['ArrowLeft'], { at: 3, shown: 6, units: 3 }],
    [['ArrowLeft'], { at: 2, shown: 3, units: 2 }],
    [['ArrowLeft'], { at: 1, shown: 1, units: 1 }],
    [['Home'], { at: 0, shown: 0, units: 0 }],
  ];
  for (const [keys, where] of cases) {
    pressAll(line, keys);
    assert.deepEqual({ ...line.cursor() }, where, keys.join(' '));
  }
  assert.equal(line.atStart(), true);
});

test('the history keeps its last lines, and a fresh program finds them', () => {
  const history = createLineHistory(3);
  const { line, readAll } = discipline(null, history);
  for (const answer of ['1', '2', '3', '4']) pressAll(line, [answer, 'Enter']);
  assert.equal(history.count(), 3);
  line.reset();
  pressAll(line, ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp']);
  assert.equal(withCursor(line), '2|', 'the oldest kept; the first was dropped');
  pressAll(line, ['Enter']);
  assert.equal(readAll().text, '2\n');
});

test('editing at the cursor inside a line of a megabyte moves only what follows the cursor', () => {
  const { line, readAll } = discipline();
  const size = 1 << 20;
  line.type('x'.repeat(size));
  line.moveCursor(-10);
  for (let k = 0; k < 1000; k += 1) line.type('y');
  for (let k = 0; k < 500; k += 1) press(line, 'Backspace');
  press(line, 'Enter');
  const text = readAll().text;
  assert.equal(text.length, size + 501);
  assert.equal(text.slice(size - 12), 'xx' + 'y'.repeat(500) + 'x'.repeat(10) + '\n');
});

test('the keys the console keeps for itself', () => {
  const { line } = discipline();
  assert.equal(line.key('c', true), 'interrupt');
  assert.equal(line.key('C', true), 'interrupt');
  assert.equal(line.key('v', true), null, 'Ctrl-V pastes');
  assert.equal(line.key('1', true), null);
  assert.equal(line.key('PageUp', false), null);
  assert.equal(line.key('a', false), 'handled');
});

test('pasted lines act as typed, whatever their line ends', () => {
  for (const [pasted, read, left] of [
    ['n\n100\n', 'n\n100\n', ''],
    ['n\r\n100\r\n', 'n\n100\n', ''],
    ['n\r100\r', 'n\n100\n', ''],
    ['n\r\n\r\n100', 'n\n\n', '100'],
    ['a\n\rb', 'a\n\n', 'b'],
  ]) {
    const { line, readAll } = discipline();
    line.paste(pasted);
    assert.deepEqual(readAll(), { text: read, ended: false }, JSON.stringify(pasted));
    assert.equal(line.shownLine(), left, JSON.stringify(pasted) + ': the line left being typed');
  }
});

test('a long paste is handed over a piece at a turn, and what is typed meanwhile comes after it', () => {
  // A CR LF and a character of two UTF-16 units where a piece ends.
  const first = 'x'.repeat(PASTE_PIECE - 1) + '\r\n';
  const second = 'y\n' + 'y'.repeat(PASTE_PIECE - 3) + '😀z\n';
  const turns = [];
  const { line, readAll, echo } = discipline(turns);
  line.paste(first + second + 'end');
  assert.deepEqual(readAll(), { text: 'x'.repeat(PASTE_PIECE - 1) + '\n', ended: false }, 'the first piece at once');
  line.type('typed');
  press(line, 'Backspace', 'Enter', 'Ctrl-d');
  assert.equal(readAll().text, '', 'what was typed waits for the paste');
  /** @type {[string, boolean, string][]} */
  const pieces = [
    ['y\n', false, 'the second piece'],
    ['y'.repeat(PASTE_PIECE - 3) + '😀z\n', false, 'the rest of the paste'],
    ['endtype\n', true, 'what was typed after it'],
  ];
  for (const [text, ended, what] of pieces) {
    assert.equal(turns.length, 1, what + ': a turn asked for');
    turns.shift()();
    assert.deepEqual(readAll(), { text, ended }, what);
  }
  assert.equal(turns.length, 0);
  assert.equal(echo(), 'x'.repeat(PASTE_PIECE - 1) + '\ny\n' + 'y'.repeat(PASTE_PIECE - 3) + '😀z\nendtype\n');
});

test('long typed text goes a piece at a turn, each up to a line end, so the line being typed never grows between them', () => {
  for (const as of ['text', 'bytes']) {
    const turns = [];
    const { line, readAll } = discipline(turns);
    const lines = 'ab\n'.repeat(PASTE_PIECE / 2);
    const long = 'x'.repeat(2 * PASTE_PIECE);
    const rest = 'end' + long;
    const typed = lines + long + '\n' + rest;
    if (as === 'text') line.type(typed);
    else line.typeBytes(new TextEncoder().encode(typed));
    let read = readAll().text;
    assert.ok(read.length > 0 && read.length <= PASTE_PIECE && read.endsWith('\n'), `the first piece: ${read.length}`);
    line.type('typed');
    while (turns.length > 0) {
      turns.shift()();
      read += readAll().text;
      assert.ok(['', rest, rest + 'typed'].includes(line.text()), `the line being typed: ${line.text().length} characters`);
    }
    assert.ok(read === lines + long + '\n', `read ${read.length} bytes of ${lines.length + long.length + 1}`);
    assert.ok(line.text() === rest + 'typed', `${as}: what was typed after it, at the end of its last line`);
  }
});

test('the page is told of the typed line once a call or a piece of a paste, not a byte at a time', () => {
  const turns = [];
  const { line, told, edits } = discipline(turns);
  const piece = 'x'.repeat(PASTE_PIECE);
  /** @type {[() => void, string, number][]} */
  const steps = [
    // what is done, the line then told, the count of calls of edited()
    [() => line.type('abc'), 'abc', 1],
    [() => line.type('de\nfg h'), 'fg h', 2],
    [() => press(line, 'Ctrl-w'), 'fg ', 3],
    [() => press(line, 'Backspace', 'Backspace'), 'f', 5],
    [() => line.paste(piece + piece + ' y'), 'f' + piece, 6],
    // Typed behind the paste: told once its turn came.
    [() => press(line, 'Ctrl-w', 'a'), 'f' + piece, 6],
    [() => turns.shift()(), 'f' + piece + piece, 7],
    [() => turns.shift()(), 'f' + piece + piece + ' y', 8],
    [() => turns.shift()(), 'f' + piece + piece + ' a', 9],
    [() => line.interrupted(), '', 10],
  ];
  for (const [act, text, count] of steps) {
    act();
    assert.ok(told() === text, `${act}: told ${told().length} characters, ending ${JSON.stringify(told().slice(-3))}`);
    assert.equal(edits(), count, String(act) + ': calls of edited()');
  }
  assert.equal(turns.length, 0);
});

test('Ctrl-C and a fresh program drop what a paste has not handed over yet', () => {
  for (const stop of ['interrupt', 'reset']) {
    const turns = [];
    const { line, readAll, echo } = discipline(turns);
    line.paste('a'.repeat(PASTE_PIECE) + 'b\nc\n');
    if (stop === 'interrupt') line.interrupted();
    else line.reset();
    while (turns.length > 0) turns.shift()();
    assert.deepEqual(readAll(), { text: '', ended: false }, stop);
    assert.equal(echo(), stop === 'interrupt' ? 'a'.repeat(PASTE_PIECE) + '^C\n' : '', stop + ': the echo');
    line.type('d\n');
    assert.deepEqual(readAll(), { text: 'd\n', ended: false }, stop + ': typing goes on at once');
  }
});

test('many lines typed at once are handed over, echoed and kept as each typed alone', () => {
  // Control characters, bytes that are no UTF-8 (a sequence cut by the line
  // end among them), characters that reorder text, empty and repeated lines.
  const lines = [[0x61, 0x01, 0x7f], [], [0xff, 0x62], [0xe2, 0x82], [0x63, 0xe2, 0x80, 0xae, 0x64], [0x63, 0xe2, 0x80, 0xae, 0x64],
    [], [0x00, 0x0d, 0x09], [0xf0, 0x9f, 0x98, 0x80], [0x65], [0x65], [0x66]];
  const bytes = lines.flatMap((line) => [...line, 10]);
  for (const cap of [1, 2, 3, 5, 100]) {
    const all = discipline(null, createLineHistory(cap));
    all.line.typeBytes(Uint8Array.from([...bytes, 0x67]));
    const each = discipline(null, createLineHistory(cap));
    for (const line of lines) {
      each.line.typeBytes(Uint8Array.from(line));
      press(each.line, 'Enter');
    }
    each.line.typeBytes(Uint8Array.of(0x67));
    assert.equal(all.echo(), each.echo(), `history of ${cap}: the echo`);
    assert.deepEqual(Array.from(all.read(4096)), bytes, `history of ${cap}: what the program reads`);
    assert.equal(all.line.shownLine(), 'g');
    const recalled = (line) => {
      const seen = [];
      for (let k = 0; k <= cap; k += 1) {
        press(line, 'ArrowUp');
        seen.push(line.text());
      }
      return seen;
    };
    assert.deepEqual(recalled(all.line), recalled(each.line), `history of ${cap}: the lines recalled`);
  }
});

test("a long line's tail is the end of its text, from a character's start", () => {
  const units = 100;
  /** @type {[string, string[]][]} */
  const lines = [
    ['short', ['abc']],
    ['ASCII typed in pieces', ['x'.repeat(500), 'y'.repeat(300)]],
    ['characters of 2, 3 and 4 bytes', ['ä€😀'.repeat(200)]],
    ['of 4 bytes only', ['😀'.repeat(300)]],
    ['a control character', ['a'.repeat(400) + '\u0001' + 'b'.repeat(400)]],
  ];
  for (const [what, pieces] of lines) {
    const { line } = discipline();
    for (const piece of pieces) {
      line.type(piece);
      line.shownBytes();   // as the screen shows it after each piece
    }
    const tail = line.textTail(units);
    assert.equal(line.text().slice(tail.from), tail.text, what);
    assert.ok(tail.from === 0 || tail.text.length >= units, `${what}: ${tail.text.length} units`);
    assert.ok(!/^[\udc00-\udfff]/.test(tail.text), `${what}: starts inside a character`);
  }
  const { line } = discipline();
  line.typeBytes(Uint8Array.from([...new Array(500).fill(0x61), 0xff, ...new Array(500).fill(0x62)]));
  assert.deepEqual(line.textTail(units), { text: line.text(), from: 0 }, 'no UTF-8: all of it');
});

test('the line being typed as shown: bytes that are no UTF-8 as the decoder shows them', () => {
  const { line, read, echo } = discipline();
  line.typeBytes(Uint8Array.of(0x61, 0xff, 0xe2, 0x82, 0x01, 0x7f, 0xc3, 0xa4));
  assert.equal(line.shownLine(), 'a\ufffd\ufffd^A^?ä');
  const shown = line.shownBytes();
  assert.equal(line.shownBytes(), shown, 'the same bytes while the line stays');
  line.typeBytes(Uint8Array.of(0x62));
  assert.notEqual(line.shownBytes(), shown, 'new bytes once it changed');
  line.typeBytes(Uint8Array.of(10));
  assert.equal(echo(), 'a\ufffd\ufffd^A^?äb\n');
  sameBytes(read(20), [0x61, 0xff, 0xe2, 0x82, 0x01, 0x7f, 0xc3, 0xa4, 0x62, 10], 'the bytes as typed');
});

test('a line longer than a read is read in parts, and nothing is lost', () => {
  const { line, read } = discipline();
  line.type('abcdefg\nhi\n');
  assert.equal(decoder.decode(read(3)), 'abc');
  assert.equal(decoder.decode(read(3)), 'def');
  assert.equal(decoder.decode(read(4)), 'g\nhi');
  assert.equal(decoder.decode(read(100)), '\n');
  assert.equal(line.readable(), false);
  line.typeBytes(Uint8Array.of(0xff, 10));
  sameBytes(read(10), [0xff, 10], 'bytes as they come');
});

test('a read waits until a line is handed over, and is told when one is', () => {
  const { line, woken } = discipline();
  line.type('ab');
  assert.equal(line.readable(), false, 'a line still being typed');
  assert.equal(woken(), 0);
  press(line, 'Enter');
  assert.equal(woken(), 1);
  assert.equal(line.readable(), true);
  line.endInput();
  assert.equal(woken(), 2);
});

test('the interrupt echoes the typed line with ^C and drops it', () => {
  const { line, readAll, echo } = discipline();
  line.type('a\nbc');
  line.interrupted();
  assert.equal(echo(), 'a\nbc^C\n');
  assert.equal(line.shownLine(), '');
  assert.deepEqual(readAll(), { text: 'a\n', ended: false });
});

test('a fresh program reads nothing of what the old one left', () => {
  const { line, readAll } = discipline();
  line.type('left unread\nhalf typed');
  line.endInput();
  line.reset();
  assert.equal(line.shownLine(), '');
  assert.equal(line.readable(), false);
  line.type('new\n');
  assert.deepEqual(readAll(), { text: 'new\n', ended: false });
});

// A readline console's line editing, plainly: the line as a list of
// characters with the cursor an index into it, what was handed over as one
// string of bytes, and the history a list of the lines handed over.
function createModel(cap) {
  const model = { line: [], cursor: 0, handed: [], echo: '', ended: false, history: [], recalled: -1, draft: [] };
  const shown = (characters) => characters.map((c) => {
    const code = c.codePointAt(0);
    if (code === 127) return '^?';
    return code < 32 && c !== '\t' ? '^' + String.fromCharCode(code + 64) : c;
  }).join('');
  const setLine = (characters) => {
    model.line = characters;
    model.cursor = characters.length;
  };
  const handOver = (lineEnd) => {
    const text = model.line.join('');
    model.echo += shown(model.line) + lineEnd;
    model.handed.push(...new TextEncoder().encode(text + lineEnd));
    if (text !== '' && text !== model.history[model.history.length - 1]) model.history.push(text);
    if (model.history.length > cap) model.history.shift();
    setLine([]);
    model.recalled = -1;
  };
  const remove = (from, to) => {
    model.line.splice(from, to - from);
    model.cursor = from;
  };
  const insert = (character) => {
    model.line.splice(model.cursor, 0, character);
    model.cursor += 1;
  };
  const recall = (step) => {
    const count = model.history.length;
    const from = model.recalled === -1 ? count : model.recalled;
    const to = from + step;
    if (to < 0 || to > count || (to === count && model.recalled === -1)) return;
    if (model.recalled === -1) model.draft = model.line.slice();
    if (to === count) {
      setLine(model.draft);
      model.recalled = -1;
    } else {
      setLine(Array.from(model.history[to]));
      model.recalled = to;
    }
  };
  model.shown = shown;
  model.act = (action) => {
    if (action === 'reset') {
      setLine([]);
      model.handed = [];
      model.ended = false;
      model.recalled = -1;
    } else if (action === 'Ctrl-c') {
      model.echo += shown(model.line) + '^C\n';
      setLine([]);
      model.recalled = -1;
    } else if (model.ended) {
      // nothing reaches an input that has ended
    } else if (action === 'Enter' || action === 'Ctrl-j') handOver('\n');
    else if (action === 'Backspace') remove(Math.max(0, model.cursor - 1), model.cursor);
    else if (action === 'Delete') remove(model.cursor, Math.min(model.line.length, model.cursor + 1));
    else if (action === 'Ctrl-u') remove(0, model.cursor);
    else if (action === 'Ctrl-k') remove(model.cursor, model.line.length);
    else if (action === 'Ctrl-w') {
      const blank = (c) => c === ' ' || c === '\t';
      let start = model.cursor;
      while (start > 0 && blank(model.line[start - 1])) start -= 1;
      while (start > 0 && !blank(model.line[start - 1])) start -= 1;
      remove(start, model.cursor);
    } else if (action === 'Ctrl-d') {
      if (model.line.length > 0) handOver('');
      else model.ended = true;
    } else if (action === 'ArrowLeft') model.cursor = Math.max(0, model.cursor - 1);
    else if (action === 'ArrowRight') model.cursor = Math.min(model.line.length, model.cursor + 1);
    else if (action === 'Home' || action === 'Ctrl-a') model.cursor = 0;
    else if (action === 'End' || action === 'Ctrl-e') model.cursor = model.line.length;
    else if (action === 'ArrowUp') recall(-1);
    else if (action === 'ArrowDown') recall(1);
    else if (action === 'Tab') insert('\t');
    else if (action.startsWith('Ctrl-')) insert(String.fromCharCode(action.charCodeAt(5) - 96));
    else insert(action);
  };
  return model;
}

const ACTIONS = ['a', '1', ' ', 'ä', '€', '😀', 'Enter', 'Backspace', 'Backspace', 'Ctrl-u', 'Ctrl-w', 'Ctrl-d',
  'Tab', 'Ctrl-l', 'Ctrl-m', 'Ctrl-j', 'Ctrl-c', 'paste', 'read', 'read', 'read', 'reset',
  'ArrowLeft', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'Ctrl-a', 'Ctrl-e', 'Ctrl-k', 'Delete',
  'ArrowUp', 'ArrowUp', 'ArrowDown'];

test('random typing, pasting and reading agree with the plain model', () => {
  for (let seed = 1; seed <= 300; seed += 1) {
    const next = random(seed);
    const cap = 1 + Math.floor(next() * 4);
    const { line, read, echo, told } = discipline(null, createLineHistory(cap));
    const model = createModel(cap);
    const history = [];
    for (let step = 0; step < 60; step += 1) {
      const action = ACTIONS[Math.floor(next() * ACTIONS.length)];
      history.push(action);
      if (action === 'read') {
        const size = 1 + Math.floor(next() * 6);
        const bytes = Array.from(read(size));
        const expected = model.handed.splice(0, size);
        assert.deepEqual(bytes, expected, `seed ${seed}: a read of ${size} after ${history.join(' ')}`);
      } else if (action === 'paste') {
        const text = ['x\r\ny', 'p\rq\r', 'ü\n', '\r\n'][Math.floor(next() * 4)];
        line.paste(text);
        for (const piece of text.split(/\r\n|\r|\n/).map((part, at) => (at > 0 ? ['Enter', part] : [part]))) {
          for (const part of piece) {
            if (part === 'Enter') model.act('Enter');
            else for (const character of part) model.act(character);
          }
        }
      } else if (action === 'reset') {
        line.reset();
        model.act('reset');
      } else if (action === 'Ctrl-c') {
        line.interrupted();
        model.act(action);
      } else {
        press(line, action);
        model.act(action);
      }
      assert.equal(line.shownLine(), model.shown(model.line), `seed ${seed}: the line after ${history.join(' ')}`);
      const cursor = line.cursor();
      assert.deepEqual([cursor.units, cursor.shown], [model.line.slice(0, model.cursor).join('').length,
        new TextEncoder().encode(model.shown(model.line.slice(0, model.cursor))).length],
      `seed ${seed}: the cursor after ${history.join(' ')}`);
      // The page shows the line being typed in its input field, told by edited().
      assert.equal(told(), model.line.join(''), `seed ${seed}: the line told edited after ${history.join(' ')}`);
      assert.equal(line.readable(), model.handed.length > 0 || model.ended,
        `seed ${seed}: readable after ${history.join(' ')}`);
    }
    assert.equal(echo(), model.echo, `seed ${seed}: the echo after ${history.join(' ')}`);
  }
});
