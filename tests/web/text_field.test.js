// @ts-check
// Which elements are text fields, whose keys the page leaves to them: those
// where keys typed edit text, and no control where they edit none.
import test from 'node:test';
import assert from 'node:assert/strict';
import { isTextField } from '../../web/page/text_field.js';

test('a text field is one where keys typed edit text', () => {
  /** @type {[string, any, boolean][]} */
  const cases = [
    ['the console\'s text area', { tagName: 'TEXTAREA' }, true],
    ['the find field', { tagName: 'INPUT', type: 'search' }, true],
    ['a plain input', { tagName: 'INPUT', type: 'text' }, true],
    ['a number', { tagName: 'INPUT', type: 'number' }, true],
    ['a password', { tagName: 'INPUT', type: 'password' }, true],
    ['an address', { tagName: 'INPUT', type: 'email' }, true],
    ['an editable element', { tagName: 'DIV', isContentEditable: true }, true],
    ['a tag in lower case (XHTML)', { tagName: 'textarea' }, true],
    ['a switch', { tagName: 'INPUT', type: 'checkbox' }, false],
    ['a radio button', { tagName: 'INPUT', type: 'radio' }, false],
    ['an input as a button', { tagName: 'INPUT', type: 'submit' }, false],
    ['a slider', { tagName: 'INPUT', type: 'range' }, false],
    ['a colour', { tagName: 'INPUT', type: 'color' }, false],
    ['a file\'s choice', { tagName: 'INPUT', type: 'file' }, false],
    ['a list to choose from', { tagName: 'SELECT' }, false],
    ['a button', { tagName: 'BUTTON' }, false],
    ['the page', { tagName: 'BODY', isContentEditable: false }, false],
    ['no target', null, false],
  ];
  for (const [what, element, expected] of cases) assert.equal(isTextField(element), expected, what);
});
