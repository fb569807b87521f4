// @ts-check
// What the console's input field holds of the line being typed (the end of
// a long one, cut between characters, never inside one, so that a screen
// reader reads no lone half of one), and what a person changed in it.
import test from 'node:test';
import assert from 'node:assert/strict';
import { FIELD_UNITS, fieldEdit, fieldText, fieldWindow } from '../../web/page/input_field.js';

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

test('the field holds the part of a long line around its cursor', () => {
  const line = 'a'.repeat(3000) + FACE + 'b'.repeat(3000);
  for (const caret of [0, 10, 1023, 1024, 2999, 3000, 3002, 4000, 5000, 6002]) {
    const held = fieldWindow(line, caret);
    const what = `the cursor at ${caret}`;
    assert.equal(line.slice(held.from, held.from + held.text.length), held.text, what);
    assert.ok(held.from <= caret && caret <= held.from + held.text.length, `${what}: out of the field`);
    assert.ok(held.text.length >= FIELD_UNITS - 1 && held.text.length <= FIELD_UNITS, `${what}: ${held.text.length} units`);
    assert.ok(!lone(held.text), `${what}: the field starts or ends with half a character`);
  }
  assert.deepEqual(fieldWindow('short', 2), { from: 0, text: 'short' });
});

test('what a person changed in the field: the cursor moved, erased before it, then typed', () => {
  /** @type {[string, string, number | undefined, { moved: number, erased: number, typed: string } | null][]} */
  const cases = [
    // shown, now, the caret (the end when not given), the edit
    ['abc', 'abc', undefined, null],
    ['abc', 'abcd', undefined, { moved: 0, erased: 0, typed: 'd' }],
    ['abc', 'ab', undefined, { moved: 0, erased: 1, typed: '' }],
    ['abc', 'abX', undefined, { moved: 0, erased: 1, typed: 'X' }],
    ['', 'Grüße', undefined, { moved: 0, erased: 0, typed: 'Grüße' }],
    ['a' + FACE, 'a', undefined, { moved: 0, erased: 1, typed: '' }],                     // a character of two units is one
    ['a' + FACE, 'a\u{1f601}', undefined, { moved: 0, erased: 1, typed: '\u{1f601}' }],   // its first half the same
    ['1\n2', '1\n23', undefined, { moved: 0, erased: 0, typed: '3' }],
    // With the caret inside: typed at it, erased before it, deleted after it.
    ['abcd', 'abXcd', 2, { moved: 0, erased: 0, typed: 'X' }],
    ['abcd', 'acd', 2, { moved: 0, erased: 1, typed: '' }],
    ['abcd', 'abd', 2, { moved: 1, erased: 1, typed: '' }],
    [FACE + 'xy', 'xy', 2, { moved: 0, erased: 1, typed: '' }],
    ['one two', 'One two', 7, { moved: -6, erased: 1, typed: 'O' }],
  ];
  for (const [shown, now, caret, edit] of cases) {
    assert.deepEqual(fieldEdit(shown, now, caret), edit, `${JSON.stringify(shown)} to ${JSON.stringify(now)}`);
  }
});
