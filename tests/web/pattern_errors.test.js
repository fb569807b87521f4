// @ts-check
// An invalid expression said in German, the same whatever the engine's
// words: the messages of V8, SpiderMonkey and JavaScriptCore sorted into
// one table, the place of the fault where the text shows it.
import test from 'node:test';
import assert from 'node:assert/strict';
import { UNKNOWN_FAULT, faultPlace, patternProblem } from '../../web/console/pattern_errors.js';
import { compilePattern } from '../../web/console/search_pattern.js';

const CLASS = 'Ungültiger regulärer Ausdruck: eine Zeichenklasse „[“ ohne schließende „]“';
const GROUP = 'Ungültiger regulärer Ausdruck: eine Klammer „(“ ohne schließende „)“';
const UNMATCHED = 'Ungültiger regulärer Ausdruck: eine schließende „)“ ohne öffnende „(“';
const REPEAT = 'Ungültiger regulärer Ausdruck: ein Wiederholungszeichen (*, +, ? oder {}) ohne etwas davor';
const ESCAPE = 'Ungültiger regulärer Ausdruck: ein ungültiges Zeichen nach „\\“';

test('each engine\'s message of the same fault gives the same sentence', { timeout: 10000 }, () => {
  /** @type {[string, string[], string][]} */
  const cases = [
    // the text, the engines' messages (V8, SpiderMonkey, JavaScriptCore), the sentence
    ['f_Toggle= 99[0-9', ['Invalid regular expression: /f_Toggle= 99[0-9/gu: Unterminated character class',
      'unterminated character class', 'Invalid regular expression: missing terminating ] for character class'],
    CLASS + ', an Stelle 13.'],
    ['Cntr=(1', ['Invalid regular expression: /Cntr=(1/gu: Unterminated group', 'unterminated parenthetical',
      'Invalid regular expression: missing )'], GROUP + ', an Stelle 6.'],
    ['a)', ['Invalid regular expression: /a)/gu: Unmatched \')\'', 'unmatched ) in regular expression',
      'Invalid regular expression: unmatched parentheses'], UNMATCHED + ', an Stelle 2.'],
    ['+1', ['Invalid regular expression: /+1/gu: Nothing to repeat', 'nothing to repeat',
      'Invalid regular expression: nothing to repeat'], REPEAT + ', an Stelle 1.'],
    ['\\q', ['Invalid regular expression: /\\q/gu: Invalid escape', 'invalid identity escape in regular expression',
      'Invalid regular expression: invalid escaped character for Unicode pattern'], ESCAPE + '.'],
  ];
  for (const [text, messages, said] of cases) {
    for (const message of messages) assert.equal(patternProblem(text, message), said, message);
  }
  assert.equal(patternProblem('a', 'Something no engine said yet'), UNKNOWN_FAULT);
  assert.equal(patternProblem('a', ''), UNKNOWN_FAULT);
});

test('the sentence of this engine names no flags and no English', { timeout: 10000 }, () => {
  const regex = { caseMode: 'smart', wholeWord: false, regex: true };
  for (const text of ['f_Toggle= 99[0-9', 'a(b', 'a)b', '*a', 'a\\', 'a{2,1}', '[z-a]', '\\p{Foo}', '(?<1>x)', 'x**']) {
    const error = compilePattern(text, regex).error;
    assert.match(error, /^Ungültiger regulärer Ausdruck(: [^/]+)?\.$/, text);
    assert.notEqual(error, UNKNOWN_FAULT, `${text}: this engine's message is in the table`);
    assert.doesNotMatch(error, /\/gu|Invalid|Unterminated/, text);
  }
});

test('the place of a fault, found in the text', { timeout: 10000 }, () => {
  /** @type {[string, { kind: string, at: number } | null][]} */
  const cases = [
    ['a[b', { kind: 'class', at: 1 }], ['[a]]', null], ['[(]', null], ['\\[', null], ['a\\', { kind: 'end', at: 1 }],
    ['(a(b)', { kind: 'group', at: 0 }], ['(a)b)', { kind: 'unmatched', at: 4 }], ['(?:a)*', null],
    ['a|*', { kind: 'repeat', at: 2 }], ['a+?', null], ['a{2}b', null], ['(*a)', { kind: 'repeat', at: 1 }],
    ['^*', { kind: 'repeat', at: 1 }], ['(?<n>a)+', null], ['(?=a)', null],
  ];
  for (const [text, place] of cases) assert.deepEqual(faultPlace(text), place, text);
});
