// @ts-check
// What a screen reader is told of the output: up to 24 lines and 4 KiB as
// they are, more summed up by their count and the last line; and the
// input's name, the prompt while the program waits for an answer.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createReaderLog, inputName, summary, summedUp } from '../../web/page/reader_log.js';
import { createScreenStore } from '../../web/console/screen_store.js';

test('output is said as it is up to 24 lines and 4096 bytes, and summed up beyond', () => {
  for (const [lineEnds, bytes, summed] of [
    [0, 23, false],
    [24, 1500, false],
    [25, 1500, true],
    [3, 4096, false],
    [3, 4097, true],
    [589831, 40 << 20, true],
  ]) {
    assert.equal(summedUp(lineEnds, bytes), summed, `${lineEnds} line ends, ${bytes} bytes`);
  }
});

test('a summary says the count, in German, and the last line', () => {
  assert.equal(summary(1, 'Postscaler (n = 1...):'), '1 Zeile ausgegeben\nPostscaler (n = 1...):');
  assert.equal(summary(589831, '(y/n)'), '589.831 Zeilen ausgegeben\n(y/n)');
});

test('the input is named by the prompt only while the program waits', () => {
  for (const [state, lastLine, name] of [
    ['waiting', 'Nmax (1...2147483647):', 'Nmax (1...2147483647):'],
    ['waiting', '', 'Eingabe'],
    ['running', 'Nmax (1...2147483647):', 'Eingabe'],
    ['held', 'Nmax (1...2147483647):', 'Eingabe'],
    ['ended', 'Nmax (1...2147483647):', 'Eingabe'],   // no prompt left to answer
    ['failed', '(y/n)', 'Eingabe'],
  ]) {
    assert.equal(inputName(state, lastLine), name, `${state}, the last line ${JSON.stringify(lastLine)}`);
  }
});

// The log and the input as the reader log uses them, without a page.
function fakePage() {
  const entries = [];
  const log = {
    textContent: '',
    ownerDocument: {
      createElement: () => {
        const entry = { textContent: '', remove: () => entries.splice(entries.indexOf(entry), 1) };
        return entry;
      },
    },
    appendChild: (entry) => entries.push(entry),
    get childElementCount() { return entries.length; },
    get firstElementChild() { return entries[0]; },
  };
  const names = [];
  const input = { setAttribute: (name, value) => { if (name === 'aria-label') names.push(value); } };
  return { log, input, names, said: () => entries.map((entry) => entry.textContent) };
}

test('the input takes the prompt\'s name while the program waits, and loses it when the program ends', () => {
  const page = fakePage();
  const store = createScreenStore({ keepBytes: 1 << 16, chunkBytes: 1024 });
  const said = createReaderLog(/** @type {any} */ ({ ...page, store }));
  const hear = (text) => {
    const bytes = new TextEncoder().encode(text);
    const start = store.totalBytes();
    store.append(bytes, false);
    said.hear(start, store.totalBytes(), bytes.filter((byte) => byte === 10).length);
  };
  hear('Timer:\nFrequenz (Hz): ');
  said.stateChanged('waiting');
  said.stateChanged('running');
  hear('1000\nEnde\n');
  said.stateChanged('ended');
  assert.deepEqual(page.names, ['Frequenz (Hz):', 'Eingabe', 'Eingabe']);
  assert.deepEqual(page.said(), ['Timer:\nFrequenz (Hz): ', '1000\nEnde\n']);
});
