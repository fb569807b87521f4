// What a screen reader is told of the output: up to 24 lines and 4 KiB as
// they are, more summed up by their count and the last line.
import test from 'node:test';
import assert from 'node:assert/strict';
import { summary, summedUp } from '../../web/page/reader_log.js';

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
