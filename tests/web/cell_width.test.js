// @ts-check
// The columns of a character, from the table made of Unicode's data: the
// ends of its ranges, the defaults for unassigned ideographs, a mark that
// is wide as well, and the characters shown by their code with the ones
// beside them.
import test from 'node:test';
import assert from 'node:assert/strict';
import { cellColumns, codeForm, shownByCode } from '../../web/console/cell_width.js';

test('the columns of characters at the ends of the ranges', () => {
  /** @type {[number, number, string][]} */
  const cases = [
    // code point, columns, what
    [0x41, 1, 'A'], [0xe4, 1, 'ä'], [0x2ff, 1, 'the last before the marks'],
    [0x300, 0, 'the first combining mark'], [0x36f, 0, 'the last of its block'], [0x370, 1, 'Greek'],
    [0x20dd, 0, 'an enclosing circle (Me)'], [0xfe0f, 0, 'a variation selector'],
    [0xe0100, 0, 'a variation selector beyond the BMP'],
    [0x10ff, 1, 'Georgian'], [0x1100, 2, 'a Hangul leading consonant'], [0x115f, 2, 'its last'],
    [0x1160, 1, 'a Hangul vowel'],
    [0x3000, 2, 'the ideographic space (F)'], [0x302a, 0, 'a tone mark, wide and a mark: none'],
    [0x3041, 2, 'Hiragana'], [0x4e00, 2, '一'], [0x9fff, 2, 'unassigned in the ideographs: wide'],
    [0xa4d0, 1, 'Lisu'], [0xac00, 2, '가'], [0xd7a3, 2, 'the last syllable'], [0xd7a4, 1, 'after it'],
    [0xff01, 2, 'a fullwidth sign (F)'], [0xff61, 1, 'a halfwidth one (H)'],
    [0x231a, 2, 'a watch, emoji presented'], [0x2764, 1, 'a heart, text presented'],
    [0x1f1e6, 2, 'a regional indicator'], [0x1f600, 2, '😀'], [0x1f64f, 2, 'the last of its block'],
    [0x20000, 2, 'an ideograph beyond the BMP'], [0x3fffd, 2, 'the last of plane 3'],
    [0x3fffe, 1, 'a noncharacter'], [0x10ffff, 1, 'the last code point'],
  ];
  for (const [code, columns, what] of cases) {
    assert.equal(cellColumns(code), columns, `U+${code.toString(16).toUpperCase()}: ${what}`);
  }
});

test('the characters shown by their code, and those beside them', () => {
  const shown = [0x0, 0x8, 0xa, 0xd, 0x1b, 0x1f, 0x7f, 0x80, 0x9f, 0xad, 0x61c, 0x200b, 0x200f, 0x2028,
    0x202e, 0x2060, 0x2064, 0x2066, 0x2069, 0xfeff];
  const drawn = [0x9, 0x20, 0x7e, 0xa0, 0xac, 0xae, 0x61b, 0x61d, 0x200a, 0x2010, 0x2027, 0x202f, 0x205f,
    0x2065, 0x206a, 0xfefe, 0xff00, 0xfffd];
  for (const code of shown) assert.ok(shownByCode(code), `U+${code.toString(16)} shown by its code`);
  for (const code of drawn) assert.ok(!shownByCode(code), `U+${code.toString(16)} drawn`);
  assert.deepEqual([codeForm(0x202e), codeForm(0x1b), codeForm(0xfeff)], ['<U+202E>', '<U+001B>', '<U+FEFF>']);
});
