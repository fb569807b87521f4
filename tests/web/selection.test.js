// The selection's words and lines, and its text in the full view and in
// the view of the lines with a match.
import test from 'node:test';
import assert from 'node:assert';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createSearch } from '../../web/console/search.js';
import { wordAround, lineAround, selectedText } from '../../web/console/selection.js';
import { matchingLines } from '../../web/console/viewport.js';

const encoder = new TextEncoder();
const SCREEN = 'f_Toggle=,1000, Presc.=,1\nf_Toggle=,100, Presc.=,2\n\nGrüße 1000,\nend';

function store() {
  const screen = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 8 });
  screen.append(encoder.encode(SCREEN), false);
  return screen;
}

test('a double click takes a word, a triple click a line', () => {
  const screen = store();
  const bytes = encoder.encode(SCREEN);
  const text = (range) => new TextDecoder().decode(bytes.subarray(range[0], range[1]));
  const cases = [
    // position, word, line
    [0, 'f_Toggle', 'f_Toggle=,1000, Presc.=,1\n'],
    [11, '1000', 'f_Toggle=,1000, Presc.=,1\n'],
    [9, ',', 'f_Toggle=,1000, Presc.=,1\n'],
    [25, '\n', 'f_Toggle=,1000, Presc.=,1\n'],   // the line end
    [51, '\n', '\n'],                           // an empty line
    [53, 'Grüße', 'Grüße 1000,\n'],            // a character of two bytes
    [bytes.length - 1, 'end', 'end'],           // the last line has no line end
  ];
  for (const [position, word, line] of cases) {
    assert.strictEqual(text(wordAround(screen, position)), word, 'word at ' + position);
    assert.strictEqual(text(lineAround(screen, position)), line, 'line at ' + position);
  }
});

test('the selected text, of all lines and of the lines with a match', () => {
  const screen = store();
  assert.strictEqual(selectedText(screen, 10, 30), '1000, Presc.=,1\nf_To');
  assert.strictEqual(selectedText(screen, 0, screen.totalBytes()), SCREEN);
  const search = createSearch(screen);
  const lines = matchingLines(screen, search);
  search.setText('1000,');
  const end = screen.totalBytes();
  assert.strictEqual(selectedText(screen, 0, end, lines), 'f_Toggle=,1000, Presc.=,1\nGrüße 1000,\n');
  // From inside the first line to inside the second one shown.
  assert.strictEqual(selectedText(screen, 16, 58, lines), 'Presc.=,1\nGrüß');
  search.setText('nowhere');
  assert.strictEqual(selectedText(screen, 0, end, lines), '');
});
