// @ts-check
// The selection's words and lines, and its text in the full view and in
// the view of the lines with a match.
import test from 'node:test';
import assert from 'node:assert';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createSearch } from '../../web/console/search.js';
import { wordAround, lineWithEndAt, selectedText, selectedPieces } from '../../web/console/selection.js';
import { matchingLines } from '../../web/console/filter_lines.js';

const encoder = new TextEncoder();
const SCREEN = 'f_Toggle=,1000, Presc.=,1\nf_Toggle=,100, Presc.=,2\n\nGrüße 1000,\nend';

// Counts everything the store keeps, in as much time as it takes: what is
// checked here is what the search has counted, and a slice of time counts
// less on a loaded machine.
function countAll(search) {
  while (!search.work(Infinity)) { /* counts on */ }
}

function store() {
  const screen = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 8 });
  screen.append(encoder.encode(SCREEN), false);
  return screen;
}

test('a double click takes a word, a triple click a line', () => {
  const screen = store();
  const bytes = encoder.encode(SCREEN);
  const text = (range) => new TextDecoder().decode(bytes.subarray(range[0], range[1]));
  /** @type {[number, string, string][]} */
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
    assert.strictEqual(text(lineWithEndAt(screen, position)), line, 'line at ' + position);
  }
});

test('the selected text, of all lines and of the lines with a match', () => {
  const screen = store();
  assert.strictEqual(selectedText(screen, 10, 30), '1000, Presc.=,1\nf_To');
  assert.strictEqual(selectedText(screen, 0, screen.totalBytes()), SCREEN);
  const search = createSearch(screen);
  const lines = matchingLines(screen, search);
  search.setText('1000,');
  countAll(search);
  const end = screen.totalBytes();
  assert.strictEqual(selectedText(screen, 0, end, lines), 'f_Toggle=,1000, Presc.=,1\nGrüße 1000,\n');
  // From inside the first line to inside the second one shown.
  assert.strictEqual(selectedText(screen, 16, 58, lines), 'Presc.=,1\nGrüß');
  search.setText('nowhere');
  countAll(search);
  assert.strictEqual(selectedText(screen, 0, end, lines), '');
});

test('a drag in the lines with a match takes a line end only where it is selected', () => {
  // The lines shown: 0-25 (its line end at 25) and 52-65 (at 65).
  const screen = store();
  const search = createSearch(screen);
  search.setText('1000,');
  countAll(search);
  const decoder = new TextDecoder();
  const cases = [
    // start, end, text
    [10, 25, '1000, Presc.=,1'],                 // right of the last character: no line end
    [10, 26, '1000, Presc.=,1\n'],               // the line end itself
    [10, 40, '1000, Presc.=,1\n'],               // on into a line not shown
    [16, 65, 'Presc.=,1\nGrüße 1000,'],          // right of the last shown line's end
    [16, 66, 'Presc.=,1\nGrüße 1000,\n'],
    [25, 65, '\nGrüße 1000,'],                    // from a line end
    [30, 65, 'Grüße 1000,'],                      // from a line not shown
    [60, 69, '1000,\n'],                          // on to the screen's end, not shown
    [66, 69, ''],
    [25, 25, ''],
  ];
  for (const [start, end, text] of cases) {
    assert.strictEqual(selectedText(screen, start, end, matchingLines(screen, search)), text, `[${start}, ${end})`);
    const pieces = selectedPieces(screen, start, end, matchingLines(screen, search));
    assert.strictEqual(decoder.decode(Buffer.concat(pieces)), text, `pieces of [${start}, ${end})`);
  }
});

test('a line with a match dropped since the search last looked is not copied, nor the line after it', () => {
  // The output goes on between two draws of the view, and so between two
  // updates of the search whose lines it shows: the screen is copied or
  // saved while the search still holds a line that was dropped.
  const screen = createScreenStore({ keepBytes: 64, chunkBytes: 16 });
  const search = createSearch(screen);
  search.setText('hit');
  const line = (n) => encoder.encode(n === 0 || n === 8 ? `hit ${n}\n` : `no ${n}\n`);
  for (let n = 0; n < 10; n += 1) screen.append(line(n), false);
  countAll(search);
  assert.strictEqual(selectedText(screen, 0, screen.totalBytes(), matchingLines(screen, search)), 'hit 0\nhit 8\n');
  for (let n = 10; n < 16; n += 1) screen.append(line(n), false);
  const kept = screen.keptStart();
  const end = screen.totalBytes();
  assert.ok(kept > 0 && kept < 40, `kept start ${kept}: "hit 0" dropped, "hit 8" kept`);
  assert.strictEqual(selectedText(screen, kept, end, matchingLines(screen, search)), 'hit 8\n');
  assert.strictEqual(new TextDecoder().decode(Buffer.concat(selectedPieces(screen, 0, end, matchingLines(screen, search)))), 'hit 8\n');
  countAll(search);
  assert.strictEqual(selectedText(screen, kept, end, matchingLines(screen, search)), 'hit 8\n');
});

test('at the start of the kept screen, after early lines were dropped', () => {
  // Lines of varied lengths, some of them empty, appended in pieces of
  // varied sizes into a store that drops early lines and reuses their
  // chunks: the kept screen starts with a word or a line end, at a varied
  // place in its chunk.
  const screen = createScreenStore({ keepBytes: 3 * 1024, chunkBytes: 1024 });
  const wordOf = (n) => (n % 5 === 4 ? '' : `Zähler${n}_a`);
  const lineText = (n) => (n % 5 === 4 ? '\n' : `${wordOf(n)}=,${n * 7}, Presc.=,${n % 3 === 0 ? 1000 : 8}\n`);
  const search = createSearch(screen);
  search.setText('1000');
  const stream = encoder.encode(Array.from({ length: 1200 }, (_, n) => lineText(n)).join(''));
  const sizes = [1, 7, 40, 300];
  const startsSeen = new Set();
  for (let round = 0, fed = 0; round < 400; round += 1) {
    const size = sizes[round % sizes.length];
    screen.append(stream.subarray(fed, fed + size), false);
    fed += size;
    if (screen.droppedLines() === 0) continue;

    const kept = screen.keptStart();
    const first = screen.droppedLines();
    const where = `kept start ${kept}, line ${first}`;
    const word = encoder.encode(wordOf(first));
    startsSeen.add(word.length === 0 ? 'line end' : 'word');
    const text = (range) => new TextDecoder().decode(screen.bytes(range[0], range[1]));
    const expected = [kept, kept + (word.length || 1)];   // on an empty line: its line end
    for (let at = kept; at < expected[1]; at += 1) {
      assert.deepStrictEqual(wordAround(screen, at), expected, `${where}: word at ${at}`);
    }
    assert.strictEqual(text(lineWithEndAt(screen, kept)), lineText(first), where);
    assert.strictEqual(text(lineWithEndAt(screen, kept + word.length)), lineText(first), where);
    // A drag from the kept start to right of its line's last character,
    // in the full view and in the lines with a match.
    const lineEnd = kept + encoder.encode(lineText(first)).length - 1;
    assert.strictEqual(selectedText(screen, kept, lineEnd), lineText(first).slice(0, -1), where);
    countAll(search);
    const shown = first % 3 === 0 && word.length > 0 ? lineText(first) : '';
    assert.strictEqual(selectedText(screen, kept, lineEnd, matchingLines(screen, search)), shown.slice(0, -1), `${where}, filtered`);
    assert.strictEqual(selectedText(screen, kept, lineEnd + 1, matchingLines(screen, search)), shown, `${where}, filtered`);
  }
  assert.ok(screen.droppedLines() > 500, `only ${screen.droppedLines()} lines dropped`);
  assert.deepStrictEqual([...startsSeen].sort(), ['line end', 'word'], 'what the kept screen started with');
});
