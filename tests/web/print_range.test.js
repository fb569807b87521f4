// @ts-check
// What a print holds and what its first line says: the lines in sight,
// the selection or the end of the whole kept output, at most PRINT_LINES
// of them, said so, with the line numbers counted from 1 and their
// thousands separated, as in German.
import test from 'node:test';
import assert from 'node:assert/strict';
import { PRINT_LINES, printHeader, printRange } from '../../web/page/print_range.js';

const N = PRINT_LINES;

test('the lines a print holds', () => {
  const lines = (selection, kept = [0, 589999]) => ({ sight: [1233, 1259], selection, kept });
  /** @type {[string, any, object][]} */
  const cases = [
    // the choice, the lines, what is printed
    ['auto', lines(null), { kind: 'sight', first: 1233, last: 1259, cut: false }],
    ['auto', lines([10, 12]), { kind: 'selection', first: 10, last: 12, cut: false }],
    ['sight', lines([10, 12]), { kind: 'sight', first: 1233, last: 1259, cut: false }],
    // Asked for the selection where there is none: the lines in sight.
    ['selection', lines(null), { kind: 'sight', first: 1233, last: 1259, cut: false }],
    ['selection', lines([7, 7 + N - 1]), { kind: 'selection', first: 7, last: 7 + N - 1, cut: false }],
    // A selection longer than a print: its first lines.
    ['selection', lines([7, 7 + N]), { kind: 'selection', first: 7, last: 7 + N - 1, cut: true }],
    ['whole', lines(null, [0, N - 1]), { kind: 'whole', first: 0, last: N - 1, cut: false }],
    // The whole output longer than a print: its last lines.
    ['whole', lines([3, 4]), { kind: 'whole', first: 589999 - N + 1, last: 589999, cut: true }],
    ['whole', lines(null, [1000, 1000 + N]), { kind: 'whole', first: 1001, last: 1000 + N, cut: true }],
  ];
  for (const [choice, given, printed] of cases) {
    assert.deepEqual(printRange(/** @type {any} */ (choice), given), printed, `${choice} of ${JSON.stringify(given)}`);
  }
});

test("the printout's first line says what it holds", () => {
  /** @type {[object, number, boolean, string][]} */
  const cases = [
    [{ kind: 'sight', first: 1233, last: 1259, cut: false }, 590000, false,
      'Ausdruck: was in Sicht ist, Zeilen 1.234–1.260 von 590.000.'],
    [{ kind: 'sight', first: 0, last: 0, cut: false }, 1, false, 'Ausdruck: was in Sicht ist, Zeile 1 von 1.'],
    [{ kind: 'sight', first: 4, last: 30, cut: false }, 2305, true,
      'Ausdruck: was in Sicht ist, Zeilen 5–31 von 2.305, nur die Zeilen mit einem Treffer.'],
    [{ kind: 'selection', first: 9, last: 11, cut: false }, 2305, false,
      'Ausdruck: die Auswahl, Zeilen 10–12 von 2.305.'],
    [{ kind: 'selection', first: 6, last: 6 + N - 1, cut: true }, 590000, false,
      `Ausdruck: die ersten 5.000 Zeilen der Auswahl, Zeilen 7–5.006 von 590.000 (mehr als 5.000 Zeilen druckt die Seite nicht).`],
    [{ kind: 'whole', first: 0, last: 2304, cut: false }, 2305, false,
      'Ausdruck: die ganze Ausgabe, Zeilen 1–2.305 von 2.305.'],
    [{ kind: 'whole', first: 585000, last: 589999, cut: true }, 590000, true,
      'Ausdruck: die letzten 5.000 Zeilen der Ausgabe, Zeilen 585.001–590.000 von 590.000 (mehr als 5.000 Zeilen druckt die Seite nicht).'],
    [{ kind: 'whole', first: 1000, last: 3000, cut: false }, 3001, false,
      'Ausdruck: die ganze behaltene Ausgabe, Zeilen 1.001–3.001 von 3.001 (die früheren sind verworfen).'],
  ];
  for (const [range, total, filtered, said] of cases) {
    assert.equal(printHeader(/** @type {any} */ (range), total, filtered), said);
  }
});
