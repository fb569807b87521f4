// @ts-check
// What the screen shows against what is kept: a line with characters that
// would reorder or hide text, wide characters and marks is drawn with the
// codes shown and the cells counted as a terminal counts them, while the
// copy of a selection and the save take the store's bytes, untouched.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createViewport } from '../../web/console/viewport.js';
import { selectedPieces, selectedText } from '../../web/console/selection.js';
import { rowText } from '../../web/console/row_layout.js';

const encoder = new TextEncoder();

// The output line and the echo of a typed line, each with the characters.
const OUTPUT = 'Nmax \u202eXYZ\u200b 日本 e\u0301 😀\u00ad.';
const TYPED = 'ab\u202ecd\ufeff\u2066x';

function joined(pieces) {
  const total = pieces.reduce((sum, piece) => sum + piece.length, 0);
  const whole = new Uint8Array(total);
  let at = 0;
  for (const piece of pieces) {
    whole.set(piece, at);
    at += piece.length;
  }
  return whole;
}

function storeWithLines() {
  const store = createScreenStore({ keepBytes: 4096, chunkBytes: 7 });   // chunks cut the characters
  store.append(encoder.encode(OUTPUT + '\n'), false);
  store.append(encoder.encode(TYPED + '\n'), true);
  return store;
}

test('the rows show the codes and count the cells; copy and save keep the bytes', () => {
  const store = storeWithLines();
  const viewport = createViewport({ store, editing: () => null, changed: () => {} });
  viewport.setGeometry(20, 10);
  viewport.settle();
  const shown = viewport.sight().rows.map((row) => rowText(row.bytes, row.from, row.to, 0, 20).text);
  assert.deepEqual(shown, [
    // Nmax 5, the code 8, XYZ 3, the code 8 wraps; 日本 two columns each;
    // é one; 😀 two; the soft hyphen's code 8 wraps.
    'Nmax <U+202E>XYZ',
    '<U+200B> 日本 e\u0301 😀',
    '<U+00AD>.',
    'ab<U+202E>cd<U+FEFF>',
    '<U+2066>x',
    '',
  ]);
  const outputBytes = encoder.encode(OUTPUT + '\n');
  const all = encoder.encode(OUTPUT + '\n' + TYPED + '\n');
  assert.deepEqual(joined(selectedPieces(store, 0, store.totalBytes(), null)), all, 'the pieces of a selection');
  assert.equal(selectedText(store, 0, store.totalBytes(), null), OUTPUT + '\n' + TYPED + '\n', 'the copy');
  assert.deepEqual(joined(store.outputPieces()), outputBytes, 'the save: standard output only');
  // A selection of one row's cells copies those characters.
  const second = viewport.sight().rows[1];
  assert.equal(selectedText(store, second.line[0] + second.from, second.line[0] + second.to, null),
    '\u200b 日本 e\u0301 😀');
});
