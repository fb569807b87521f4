// @ts-check
// One rule for broken UTF-8, the web's decoder's (each maximal invalid
// subsequence one U+FFFD), held by every part that cuts bytes into
// characters: utf8.js itself, the rows on screen, the find, the copy of a
// selection and the erase of the typed line. A table of broken sequences,
// each given with the byte lengths of its characters, checked over all of
// them, in a store of large chunks and in one whose chunks cut the
// sequences apart.
import test from 'node:test';
import assert from 'node:assert/strict';
import { characterCode, characterCount, characterLength, characterStartBefore, decodeWithOffsets } from '../../web/console/utf8.js';
import { rowEnd, rowText } from '../../web/console/row_layout.js';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createSearch } from '../../web/console/search.js';
import { selectedText, wordAround } from '../../web/console/selection.js';
import { createLineDiscipline } from '../../web/console/line_discipline.js';

const encoder = new TextEncoder();
const stillClock = () => 0;

// [what, bytes, the byte lengths of its characters]
/** @type {[string, number[], number[]][]} */
const CASES = [
  ['ten lone continuation bytes', Array(10).fill(0x80), Array(10).fill(1)],
  ['a lone continuation byte between letters', [0x61, 0xbf, 0x62], [1, 1, 1]],
  ['a 2-byte sequence cut short', [0xc3, 0x41], [1, 1]],
  ['a 2-byte sequence cut at the end', [0x41, 0xc3], [1, 1]],
  ['a 3-byte sequence cut short', [0xe2, 0x82, 0x41], [2, 1]],
  ['a 3-byte sequence cut at the end', [0x41, 0xe2, 0x82], [1, 2]],
  ['a 3-byte lead alone', [0xe2, 0x41], [1, 1]],
  ['a 4-byte sequence cut short', [0xf0, 0x9f, 0x98, 0x41], [3, 1]],
  ['a 4-byte sequence cut at the end', [0xf0, 0x9f], [2]],
  ['an overlong 2-byte slash', [0xc0, 0xaf], [1, 1]],
  ['an overlong C1', [0xc1, 0xbf], [1, 1]],
  ['an overlong 3-byte slash', [0xe0, 0x80, 0xaf], [1, 1, 1]],
  ['an overlong 4-byte slash', [0xf0, 0x80, 0x80, 0xaf], [1, 1, 1, 1]],
  ['a high surrogate in UTF-8', [0xed, 0xa0, 0x80], [1, 1, 1]],
  ['a low surrogate in UTF-8', [0xed, 0xbf, 0xbf], [1, 1, 1]],
  ['past U+10FFFF', [0xf4, 0x90, 0x80, 0x80], [1, 1, 1, 1]],
  ['F5 with continuations', [0xf5, 0x80, 0x80, 0x80], [1, 1, 1, 1]],
  ['F8 and FF', [0xf8, 0x88, 0x80, 0x80, 0x80, 0xff], [1, 1, 1, 1, 1, 1]],
  ['well-formed: a, €, 😀, ä, U+FFFD', [0x61, 0xe2, 0x82, 0xac, 0xf0, 0x9f, 0x98, 0x80, 0xc3, 0xa4,
    0xef, 0xbf, 0xbd], [1, 3, 4, 2, 3]],
  ['a character after a cut one', [0xe2, 0x82, 0xe2, 0x82, 0xac], [2, 3]],
];

// The characters of a case: [from, to) byte ranges and the text of each.
function characters(bytes, lengths) {
  const decoded = Array.from(new TextDecoder().decode(bytes));
  assert.equal(decoded.length, lengths.length, 'the table agrees with TextDecoder');
  const found = [];
  let at = 0;
  lengths.forEach((length, k) => {
    found.push({ from: at, to: at + length, text: decoded[k] });
    at += length;
  });
  return found;
}

test('the rule: each broken sequence one character, as TextDecoder reads it', () => {
  for (const [what, list, lengths] of CASES) {
    const bytes = Uint8Array.from(list);
    const chars = characters(bytes, lengths);
    assert.deepEqual(chars.map(({ from }) => characterLength(bytes, from, bytes.length)), lengths, what);
    assert.deepEqual(chars.map(({ from, to }) => String.fromCodePoint(characterCode(bytes, from, to - from))),
      chars.map((c) => c.text), `${what}: the code points`);
    const back = [];
    for (let end = bytes.length; end > 0; end = characterStartBefore(bytes, end, 0)) back.unshift(end);
    assert.deepEqual(back, chars.map(({ to }) => to), `${what}: back from the end`);
    assert.equal(characterCount(bytes, 0, bytes.length), lengths.length, what);
    const { shown, offsets } = decodeWithOffsets(bytes, 0, bytes.length);
    assert.equal(shown, new TextDecoder().decode(bytes), what);
    assert.equal(offsets[offsets.length - 1], bytes.length, what);
  }
});

test('on screen: a broken sequence a column, a row cut between characters', () => {
  for (const [what, list, lengths] of CASES) {
    const bytes = Uint8Array.from(list);
    const chars = characters(bytes, lengths);
    // One column a row: a row for each character.
    const rows = [];
    for (let from = 0; from < bytes.length; from = rowEnd(bytes, from, 1)) rows.push(from);
    assert.deepEqual(rows, chars.map(({ from }) => from), what);
    const { text, column } = rowText(bytes, 0, bytes.length, 0, 80);
    assert.equal(text, chars.map((c) => c.text).join(''), what);
    // A column a character, but two for the one wide character, 😀.
    assert.equal(column, chars.length + chars.filter((c) => c.text === '😀').length, what);
  }
  // Ten lone continuation bytes at four columns: rows of four, four and two.
  const lone = new Uint8Array(10).fill(0x80);
  assert.deepEqual([rowEnd(lone, 0, 4), rowEnd(lone, 4, 4), rowEnd(lone, 8, 4)], [4, 8, 10]);
});

test('in the find and in a copy: the same characters, across chunks too', () => {
  for (const chunkBytes of [1024, 3]) {
    for (const [what, list, lengths] of CASES) {
      const bytes = Uint8Array.from(list);
      const chars = characters(bytes, lengths);
      const store = createScreenStore({ keepBytes: 4096, chunkBytes });
      store.append(encoder.encode('>\n'), false);
      const base = store.totalBytes();
      store.append(bytes, false);
      store.append(encoder.encode('\n<\n'), false);
      const search = createSearch(store, { clock: stillClock });
      search.setOptions({ regex: true });
      search.setText('.');
      search.work(1);
      assert.ok(search.done(), what);
      const inLine = [];
      for (let k = 0; k < search.count(); k += 1) {
        const start = search.matchStart(k);
        if (start >= base && start < base + bytes.length) inLine.push([start - base, search.matchEnd(k) - base]);
      }
      const label = `${what}, chunks of ${chunkBytes}`;
      assert.deepEqual(inLine, chars.map(({ from, to }) => [from, to]), label);
      const replacement = chars.filter((c) => c.text === '\ufffd');
      search.setOptions({});
      search.setText('\ufffd');
      search.work(1);
      assert.equal(search.count(), replacement.length, label);
      for (const { from, to, text } of chars) {
        assert.equal(selectedText(store, base + from, base + to), text, `${label}: the copy of ${from}`);
      }
      assert.equal(selectedText(store, base, base + bytes.length), new TextDecoder().decode(bytes), label);
    }
  }
});

test('in the find: a sequence cut at the end of what came so far, then completed', () => {
  const store = createScreenStore({ keepBytes: 4096, chunkBytes: 4 });
  const search = createSearch(store, { clock: stillClock });
  search.setText('€');
  store.append(Uint8Array.from([0x41, 0x41, 0x41, 0xe2, 0x82]), false);
  search.update();
  assert.equal(search.count(), 0);
  store.append(Uint8Array.from([0xac, 0x0a]), false);
  search.update();
  assert.deepEqual([search.count(), search.matchStart(0), search.matchEnd(0)], [1, 3, 6]);
});

test('a double click on a sign before a broken sequence takes the sign alone', () => {
  const store = createScreenStore({ keepBytes: 4096, chunkBytes: 1024 });
  store.append(Uint8Array.from([0x61, 0x2c, 0x80, 0x80, 0x62]), false);
  assert.deepEqual(wordAround(store, 1), [1, 2]);
});

test('the typed line: Backspace erases one character by the same rule', () => {
  for (const [what, list, lengths] of CASES) {
    const bytes = Uint8Array.from(list);
    const chars = characters(bytes, lengths);
    const line = createLineDiscipline({ echo: () => {}, handedOver: () => {} });
    line.typeBytes(bytes);
    for (let k = chars.length; k >= 0; k -= 1) {
      assert.equal(line.shownLine(), chars.slice(0, k).map((c) => c.text).join(''), `${what}, ${k} left`);
      line.erase();
    }
  }
});
