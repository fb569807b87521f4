// The line discipline: a table of what a user types and what the program
// then reads, and random typing compared with a plain model of a terminal's
// line editing.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PASTE_PIECE, createLineDiscipline } from '../../web/console/line_discipline.js';
import { random, sameBytes } from './model_tools.js';

const decoder = new TextDecoder();

// The discipline with its echo collected, the line as it was last told
// edited, and reads of a given size; with `turns`, its later turns are
// collected there.
function discipline(turns = null) {
  const echoed = [];
  let woken = 0;
  let told = '';
  let edits = 0;
  const line = createLineDiscipline({
    echo: (bytes) => { for (const byte of bytes) echoed.push(byte); },
    handedOver: () => { woken += 1; },
    edited: () => { told = line.text(); edits += 1; },
    later: turns ? (callback) => turns.push(callback) : undefined,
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
  ['Ctrl and a letter type its control character', ['Ctrl-k', 'Ctrl-l', 'Ctrl-m', 'Ctrl-a', 'Enter'],
    '\v\f\r\x01\n', false, '^K^L^M^A\n'],
  ['control characters that come typed or piped are echoed as a terminal does', ['a\x1b\x7f\x00b', 'Enter'],
    'a\x1b\x7f\x00b\n', false, 'a^[^?^@b\n'],
  ['Ctrl-J is a line end', ['x', 'Ctrl-j'], 'x\n', false, 'x\n'],
  ['Tab is typed', ['a', 'Tab', 'b', 'Enter'], 'a\tb\n', false, 'a\tb\n'],
  ['keys that are not text are not typed', ['a', 'ArrowLeft', 'Shift', 'F5', 'Enter'], 'a\n', false, 'a\n'],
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
  for (const [text, ended, what] of [
    ['y\n', false, 'the second piece'],
    ['y'.repeat(PASTE_PIECE - 3) + '😀z\n', false, 'the rest of the paste'],
    ['endtype\n', true, 'what was typed after it'],
  ]) {
    assert.equal(turns.length, 1, what + ': a turn asked for');
    turns.shift()();
    assert.deepEqual(readAll(), { text, ended }, what);
  }
  assert.equal(turns.length, 0);
  assert.equal(echo(), 'x'.repeat(PASTE_PIECE - 1) + '\ny\n' + 'y'.repeat(PASTE_PIECE - 3) + '😀z\nendtype\n');
});

test('the page is told of the typed line once a call or a piece of a paste, not a byte at a time', () => {
  const turns = [];
  const { line, told, edits } = discipline(turns);
  const piece = 'x'.repeat(PASTE_PIECE);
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

// A terminal's line editing, plainly: the line as a list of characters, and
// what was handed over as one string of bytes.
function createModel() {
  const model = { line: [], handed: [], echo: '', ended: false };
  const shown = (characters) => characters.map((c) => {
    const code = c.codePointAt(0);
    if (code === 127) return '^?';
    return code < 32 && c !== '\t' ? '^' + String.fromCharCode(code + 64) : c;
  }).join('');
  const handOver = (lineEnd) => {
    model.echo += shown(model.line) + lineEnd;
    model.handed.push(...new TextEncoder().encode(model.line.join('') + lineEnd));
    model.line = [];
  };
  model.shown = shown;
  model.act = (action) => {
    if (action === 'reset') {
      model.line = [];
      model.handed = [];
      model.ended = false;
    } else if (action === 'Ctrl-c') {
      model.echo += shown(model.line) + '^C\n';
      model.line = [];
    } else if (model.ended) {
      // nothing reaches an input that has ended
    } else if (action === 'Enter' || action === 'Ctrl-j') handOver('\n');
    else if (action === 'Backspace') model.line.pop();
    else if (action === 'Ctrl-u') model.line = [];
    else if (action === 'Ctrl-w') {
      const blank = (c) => c === ' ' || c === '\t';
      while (model.line.length > 0 && blank(model.line[model.line.length - 1])) model.line.pop();
      while (model.line.length > 0 && !blank(model.line[model.line.length - 1])) model.line.pop();
    }
    else if (action === 'Ctrl-d') {
      if (model.line.length > 0) handOver('');
      else model.ended = true;
    } else if (action === 'Tab') model.line.push('\t');
    else if (action.startsWith('Ctrl-')) model.line.push(String.fromCharCode(action.charCodeAt(5) - 96));
    else model.line.push(action);
  };
  return model;
}

const ACTIONS = ['a', '1', ' ', 'ä', '€', '😀', 'Enter', 'Backspace', 'Backspace', 'Ctrl-u', 'Ctrl-w', 'Ctrl-d',
  'Tab', 'Ctrl-k', 'Ctrl-m', 'Ctrl-j', 'Ctrl-c', 'paste', 'read', 'read', 'read', 'reset'];

test('random typing, pasting and reading agree with the plain model', () => {
  for (let seed = 1; seed <= 300; seed += 1) {
    const next = random(seed);
    const { line, read, echo, told } = discipline();
    const model = createModel();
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
      // The page shows the line being typed in its input field, told by edited().
      assert.equal(told(), model.line.join(''), `seed ${seed}: the line told edited after ${history.join(' ')}`);
      assert.equal(line.readable(), model.handed.length > 0 || model.ended,
        `seed ${seed}: readable after ${history.join(' ')}`);
    }
    assert.equal(echo(), model.echo, `seed ${seed}: the echo after ${history.join(' ')}`);
  }
});
