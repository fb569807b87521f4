// @ts-check
// What the console's input field holds of the line being typed (the end of
// a long one, cut between characters, never inside one, so that a screen
// reader reads no lone half of one), and what a person changed in it.
import test from 'node:test';
import assert from 'node:assert/strict';
import { FIELD_UNITS, fieldEdit, fieldText } from '../../web/page/input_field.js';

const FACE = '\u{1f600}';   // two UTF-16 units
const lone = (text) => /^[\udc00-\udfff]|[\ud800-\udbff]$/.test(text);

test('the field holds a long line\'s last 2048 UTF-16 units, its first character whole', () => {
  assert.equal(FIELD_UNITS, 2048);
  /** @type {[string, number][]} */
  const cases = [
    // the line, the units the field holds
    ['', 0],
    ['x'.repeat(2048), 2048],
    ['x'.repeat(2049), 2048],
    [FACE.repeat(1024), 2048],               // just fits
    [FACE.repeat(1025), 2048],               // the cut falls between two characters
    ['x' + FACE.repeat(1024), 2048],         // the cut falls inside one: it is left out
    ['x'.repeat(5000) + FACE + 'y'.repeat(2047), 2047],
    [FACE + 'y'.repeat(2047), 2047],
    ['ä'.repeat(3000), 2048],
  ];
  for (const [line, units] of cases) {
    const held = fieldText(line);
    const what = `a line of ${line.length} units`;
    assert.equal(held.length, units, what);
    assert.ok(line.endsWith(held), `${what}: the field holds its end`);
    assert.ok(!lone(held), `${what}: the field starts or ends with half a character`);
  }
});

test('what a person changed in the field: erased from the end, then typed', () => {
  /** @type {[string, string, { erased: number, typed: string } | null][]} */
  const cases = [
    // shown, now, the edit
    ['abc', 'abc', null],
    ['abc', 'abcd', { erased: 0, typed: 'd' }],
    ['abc', 'ab', { erased: 1, typed: '' }],
    ['abc', 'abX', { erased: 1, typed: 'X' }],
    ['', 'Grüße', { erased: 0, typed: 'Grüße' }],
    ['a' + FACE, 'a', { erased: 1, typed: '' }],                     // a character of two units is one
    ['a' + FACE, 'a\u{1f601}', { erased: 1, typed: '\u{1f601}' }],   // its first half the same
    ['1\n2', '1\n23', { erased: 0, typed: '3' }],
  ];
  for (const [shown, now, edit] of cases) {
    assert.deepEqual(fieldEdit(shown, now), edit, `${JSON.stringify(shown)} to ${JSON.stringify(now)}`);
  }
});
