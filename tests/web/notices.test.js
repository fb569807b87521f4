// @ts-check
// The bar's notice: how to go on while the view holds the program, how
// much the page keeps and how many lines are gone (the thousands
// separated, as in German), each where it is so, and all of them at once.
import test from 'node:test';
import assert from 'node:assert/strict';
import { droppedNotice, sizeWords } from '../../web/page/notices.js';

const MiB = 1024 * 1024;
const HELD = 'Das Programm wartet: Ende setzt fort, Strg-C bricht ab.';
const GONE = 'Die Ansicht zeigt die älteste behaltene Zeile.';

test('the notice of dropped output and of the hold', () => {
  const dropped = (count, kept) => `${count} ältere Zeilen verworfen, behalten: die letzten ${kept}.`;
  /** @type {[number, boolean, boolean, number, string][]} */
  const cases = [
    // dropped lines, the view's top dropped, held, keepBytes, the notice
    [0, false, false, 64 * MiB, ''],
    [1, false, false, 64 * MiB, dropped('1', '64 MiB')],
    [999, false, false, 64 * MiB, dropped('999', '64 MiB')],
    [1000, false, false, 64 * MiB, dropped('1.000', '64 MiB')],
    [2097152, true, false, 64 * MiB, dropped('2.097.152', '64 MiB') + ' ' + GONE],
    [1234567890, false, false, 4096, dropped('1.234.567.890', '4 KiB')],
    [0, true, false, 64 * MiB, GONE],
    [0, false, true, 64 * MiB, HELD],
    // Held with lines dropped: both said, the hold first.
    [5000, false, true, 64 * MiB, HELD + ' ' + dropped('5.000', '64 MiB')],
    [5000, true, true, 64 * MiB, HELD + ' ' + dropped('5.000', '64 MiB') + ' ' + GONE],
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
