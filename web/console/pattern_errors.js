// @ts-check
// Why a text is no regular expression, said in German in one sentence, the
// same in every browser. The engines word their messages each in its own
// English (V8: "Invalid regular expression: /a[/gu: Unterminated character
// class", SpiderMonkey: "unterminated character class", JavaScriptCore:
// "missing terminating ] for character class"); each is sorted into one of
// a few kinds by the words it uses (FAULTS), and a message of no kind
// known gets one plain sentence (UNKNOWN_FAULT). Where the kind is one the
// text itself shows (an open class or group, a stray ')', a quantifier with
// nothing before it, a '\' at the end), the place of the fault is named:
// the engines give none, so it is found in the text by faultPlace.
//
//   patternProblem(text, message)   the sentence for the engine's `message`
//                                   about the expression `text`
//   faultPlace(text)                { kind, at } of the first fault the text
//                                   shows by its brackets, quantifiers and
//                                   escapes (at: the index of the character),
//                                   or null

/** @typedef {{ kind: string, at: number }} FaultPlace */

const PREFIX = 'Ungültiger regulärer Ausdruck';

// The kinds of fault: the words of the engines' messages, and what is said.
// The first that fits is taken, so the more particular come first.
/** @type {readonly { kind: string, words: RegExp, said: string }[]} */
const FAULTS = Object.freeze([
  { kind: 'class', words: /unterminated character class|missing terminating \]/i,
    said: 'eine Zeichenklasse „[“ ohne schließende „]“' },
  { kind: 'group', words: /unterminated group|unterminated parenthetical|missing \)/i,
    said: 'eine Klammer „(“ ohne schließende „)“' },
  { kind: 'unmatched', words: /unmatched|lone '?\)/i,
    said: 'eine schließende „)“ ohne öffnende „(“' },
  { kind: 'end', words: /\\ at end of pattern|escape at end/i,
    said: 'ein „\\“ am Ende' },
  { kind: 'repeat', words: /nothing to repeat/i,
    said: 'ein Wiederholungszeichen (*, +, ? oder {}) ohne etwas davor' },
  { kind: 'numbers', words: /numbers out of order/i,
    said: 'die Zahlen in „{}“ in falscher Reihenfolge' },
  { kind: 'range', words: /range out of order/i,
    said: 'ein Bereich in „[]“ in falscher Reihenfolge' },
  { kind: 'quantifier', words: /quantifier/i,
    said: 'eine Wiederholung in „{}“, die keine ist' },
  { kind: 'property', words: /property/i,
    said: 'eine unbekannte Eigenschaft in „\\p{}“' },
  { kind: 'escape', words: /escape/i,
    said: 'ein ungültiges Zeichen nach „\\“' },
  { kind: 'name', words: /group|capture|named|backreference|reference/i,
    said: 'eine ungültige Gruppe oder ein ungültiger Gruppenname' },
  { kind: 'size', words: /too large|too many|too big|stack|overflow/i,
    said: 'zu groß oder zu tief verschachtelt' },
]);

export const UNKNOWN_FAULT = PREFIX + '.';

const QUANTIFIER_AT = /^(?:[*+?]|\{\d+(?:,\d*)?\})/;

/**
 * @param {string} text
 * @returns {FaultPlace | null}
 */
export function faultPlace(text) {
  const open = [];         // where the groups still open start
  let classAt = -1;        // where the open class starts, or -1
  let repeatable = false;  // whether what came last can be repeated
  for (let at = 0; at < text.length; at += 1) {
    const character = text[at];
    if (character === '\\') {
      if (at + 1 >= text.length) return { kind: 'end', at };
      at += 1;
      repeatable = true;
      continue;
    }
    if (classAt !== -1) {
      if (character === ']') { classAt = -1; repeatable = true; }
      continue;
    }
    if (character === '[') { classAt = at; continue; }
    if (character === '(') {
      open.push(at);
      // (?: (?= (?! (?<= (?<! (?<name>: the marks of the group are no atoms.
      const mark = /^\(\?(?:[:=!]|<[=!]|<[^>]*>)/.exec(text.slice(at, at + 64));
      if (mark !== null) at += mark[0].length - 1;
      repeatable = false;
      continue;
    }
    if (character === ')') {
      if (open.length === 0) return { kind: 'unmatched', at };
      open.pop();
      repeatable = true;
      continue;
    }
    if (character === '|') { repeatable = false; continue; }
    const quantifier = QUANTIFIER_AT.exec(text.slice(at, at + 24));
    if (quantifier !== null) {
      if (!repeatable) return { kind: 'repeat', at };
      at += quantifier[0].length - 1;
      // A lazy mark after it.
      if (text[at + 1] === '?') at += 1;
      repeatable = false;
      continue;
    }
    // ^ and $ are assertions: JavaScript's expressions with u repeat none.
    repeatable = character !== '^' && character !== '$';
  }
  if (classAt !== -1) return { kind: 'class', at: classAt };
  if (open.length > 0) return { kind: 'group', at: open[open.length - 1] };
  return null;
}

/**
 * @param {string} text
 * @param {string} message
 * @returns {string}
 */
export function patternProblem(text, message) {
  // V8 repeats the expression and its flags, of which the person typed
  // nothing: only what follows them is its reason.
  const reason = String(message).replace(/^.*\/[a-z]*: /s, '');
  const fault = FAULTS.find((known) => known.words.test(reason));
  if (!fault) return UNKNOWN_FAULT;
  const place = faultPlace(text);
  const where = place !== null && place.kind === fault.kind ? ', an Stelle ' + (place.at + 1) : '';
  return PREFIX + ': ' + fault.said + where + '.';
}
