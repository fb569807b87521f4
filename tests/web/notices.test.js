// @ts-check
// The bar's notice of dropped output: how much the page keeps, how many
// lines are gone (the thousands separated, as in German), and how to go
// on while the view holds the program.
import test from 'node:test';
import assert from 'node:assert/strict';
import { droppedNotice, sizeWords } from '../../web/page/notices.js';

const MiB = 1024 * 1024;
const GONE = ' Die Zeilen, die hier standen, sind verworfen: die Ansicht zeigt die älteste behaltene.';

test('the notice of dropped output', () => {
  const dropped = (count, kept) =>
    `Ältere Ausgabe verworfen: die Seite behält die letzten ${kept}, ${count} frühere Zeilen sind nicht mehr da.`;
  /** @type {[number, boolean, boolean, number, string][]} */
  const cases = [
    // dropped lines, the view's top dropped, held, keepBytes, the notice
    [0, false, false, 64 * MiB, ''],
    [1, false, false, 64 * MiB, dropped('1', '64 MiB')],
    [999, false, false, 64 * MiB, dropped('999', '64 MiB')],
    [1000, false, false, 64 * MiB, dropped('1.000', '64 MiB')],
    [2097152, true, false, 64 * MiB, dropped('2.097.152', '64 MiB') + GONE],
    [1234567890, false, false, 4096, dropped('1.234.567.890', '4 KiB')],
    [0, true, false, 64 * MiB, GONE],
    [5000, true, true, 64 * MiB,
      'Das Programm wartet, bis die Ansicht ans Ende geht: Ende oder Strg-Ende setzt fort, Strg-C bricht ab.'],
  ];
  for (const [count, topDropped, held, keepBytes, text] of cases) {
    assert.equal(droppedNotice(count, topDropped, held, keepBytes), text, `${count} lines, top ${topDropped}, held ${held}`);
  }
});

test('a size as the notice says it', () => {
  /** @type {[number, string][]} */
  const sizes = [[64 * MiB, '64 MiB'], [MiB, '1 MiB'], [4096, '4 KiB'], [1536 * 1024, '1536 KiB'], [1000, '1 KiB']];
  for (const [bytes, words] of sizes) {
    assert.equal(sizeWords(bytes), words, `${bytes} bytes`);
  }
});
