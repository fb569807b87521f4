// @ts-check
// The find's pattern: what a text looked for, with its options, matches in
// a stretch of the screen's lines.
//
// A text is matched within each line, never across a line end: as typed,
// or as a regular expression (JavaScript's, run on each line by itself, so
// that ^ and $ stand for the line's start and end). Matches do not overlap:
// in a line they are found from its start on, each after the end of the one
// before; a match of no characters counts for none. The case of letters
// (any letters, ä and Ä too) is ignored, or not:
//   caseMode 'smart'   (the default) ignored for a text without capitals,
//                      exact for one with them (escapes such as \S or \D
//                      in an expression are no capitals)
//   caseMode 'exact'   exact always;   caseMode 'ignore'   ignored always
// With wholeWord, a match is not next to a letter, digit or '_'.
// The lines are read as UTF-8 by utf8.js's rule: a broken sequence is one
// U+FFFD, which a text holding U+FFFD finds.
//
//   searchOptions(given)          the options in use for `given` (any value)
//   compilePattern(text, options) the pattern: { regexp, needle, small,
//                                 wholeWord, literal, error }; regexp null
//                                 when there is nothing
//                                 to find (no text, a line end in a text
//                                 as typed, or error: why the expression is
//                                 none, in German: pattern_errors.js)
//   textOf(bytes, base)           the text of lines from a line start at
//                                 byte position `base`: a SearchText
//   eachMatch(pattern, text, visit)
//                                 visit(start, end, lineStart) in byte
//                                 positions for every match in order; false
//                                 from visit stops; returns false when stopped

/**
 * @typedef {{ caseMode: string, wholeWord: boolean, regex: boolean }} SearchOptions
 * @typedef {{ regexp: RegExp | null, needle: string | null, small: boolean, wholeWord: boolean,
 *   literal: boolean, error: string }} Pattern
 *   needle: a text as typed, looked for with indexOf in a text of ASCII
 *   (null when the regular expression must be run); small: the needle is
 *   in small letters, looked for in the small-letter copy
 * @typedef {{ base: number, text: string | null, bytes: Uint8Array | null, small: string | null }} SearchText
 *   text: the lines as a string when each byte is a character (ASCII, or a
 *   lone bad byte), else null and `bytes` the lines; small: the text in
 *   small letters, made by eachMatch the first time a pattern asks for it
 * @typedef {(start: number, end: number, lineStart: number) => boolean | void} MatchVisit
 */

import { decode, decodeWithOffsets } from './utf8.js';
import { patternProblem } from './pattern_errors.js';

// Characters of a word, for wholeWord.
const WORD_CHARACTER = '[\\p{L}\\p{N}_]';

/** @type {Pattern} */
export const NO_PATTERN = Object.freeze({
  regexp: null, needle: null, small: false, wholeWord: false, literal: true, error: '',
});

/**
 * @param {any} given
 * @returns {SearchOptions}
 */
export function searchOptions(given) {
  const options = given || {};
  return {
    caseMode: ['exact', 'ignore'].includes(options.caseMode) ? options.caseMode : 'smart',
    wholeWord: Boolean(options.wholeWord),
    regex: Boolean(options.regex),
  };
}

function escaped(value) {
  return value.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');
}

// Whether a text has capital letters; in an expression, escapes are none.
function hasCapitals(value, expression) {
  const plain = expression ? value.replace(/\\[pP]\{[^}]*\}|\\[\s\S]/g, '') : value;
  return /\p{Lu}/u.test(plain);
}

function asWord(source) {
  return '(?<!' + WORD_CHARACTER + ')(?:' + source + ')(?!' + WORD_CHARACTER + ')';
}

/**
 * @param {string} text
 * @param {SearchOptions} options
 * @returns {Pattern}
 */
export function compilePattern(text, options) {
  const literal = !options.regex;
  if (text === '' || (literal && text.includes('\n'))) return { ...NO_PATTERN, literal };
  const ignoreCase = options.caseMode === 'ignore' ||
    (options.caseMode !== 'exact' && !hasCapitals(text, options.regex));
  const flags = 'gu' + (ignoreCase ? 'i' : '');
  let source = literal ? escaped(text) : text;
  try {
    new RegExp(source, flags);
  } catch (problem) {
    return { ...NO_PATTERN, literal, error: patternProblem(text, problem && problem.message) };
  }
  if (options.wholeWord) source = asWord(source);
  // A text as typed is looked for with indexOf in a text of ASCII (each of
  // its characters a byte): as it is for exact case, and in small letters
  // in the small-letter copy when the case is ignored and the text is
  // ASCII. A text in other letters with the case ignored needs the
  // expression (ä finds Ä).
  const ascii = !/[^\p{ASCII}]/u.test(text);
  const needle = !literal ? null : !ignoreCase ? text : ascii ? text.toLowerCase() : null;
  return {
    regexp: new RegExp(source, flags), needle, small: ignoreCase && needle !== null,
    wholeWord: options.wholeWord, literal, error: '',
  };
}

// Whether the character at `at` of a text of bytes is one of a word (a
// letter, digit or '_': in such a text, only ASCII ones are).
function wordAt(shown, at) {
  if (at < 0 || at >= shown.length) return false;
  const code = shown.charCodeAt(at);
  return (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code === 95;
}

/**
 * @param {Uint8Array} bytes
 * @param {number} base
 * @returns {SearchText}
 */
export function textOf(bytes, base) {
  const shown = decode(bytes);
  return shown.length === bytes.length ? { base, text: shown, bytes: null, small: null } :
    { base, text: null, bytes, small: null };
}

// The matches of one line's text: visit(start, end) with string indices;
// false from visit stops. Returns false when stopped.
function eachInLine(regexp, line, visit) {
  regexp.lastIndex = 0;
  for (;;) {
    const found = regexp.exec(line);
    if (found === null) return true;
    const length = found[0].length;
    if (length === 0) {
      regexp.lastIndex = found.index + 1;
      if (regexp.lastIndex > line.length) return true;
      continue;
    }
    if (visit(found.index, found.index + length) === false) return false;
  }
}

/**
 * @param {Pattern} pattern
 * @param {SearchText} unit
 * @param {MatchVisit} visit
 * @returns {boolean}
 */
export function eachMatch(pattern, unit, visit) {
  const regexp = pattern.regexp;
  if (regexp === null) return true;
  const base = unit.base;
  if (unit.text !== null && pattern.needle !== null) {
    // The text as typed has no line end: it is looked for in all at once.
    if (pattern.small && unit.small === null) unit.small = unit.text.toLowerCase();
    const shown = pattern.small ? unit.small : unit.text;
    const needle = pattern.needle;
    const length = needle.length;
    const word = pattern.wholeWord;
    let lineStart = 0;
    let lineEnd = -1;
    for (let found = shown.indexOf(needle); found !== -1;) {
      if (word && (wordAt(shown, found - 1) || wordAt(shown, found + length))) {
        found = shown.indexOf(needle, found + 1);
        continue;
      }
      if (found > lineEnd) {
        lineStart = shown.lastIndexOf('\n', found) + 1;
        lineEnd = shown.indexOf('\n', found);
        if (lineEnd === -1) lineEnd = shown.length;
      }
      if (visit(base + found, base + found + length, base + lineStart) === false) return false;
      found = shown.indexOf(needle, found + length);
    }
    return true;
  }
  if (unit.text !== null) {
    const shown = unit.text;
    for (let start = 0; start < shown.length || start === 0;) {
      let end = shown.indexOf('\n', start);
      if (end === -1) end = shown.length;
      const lineStart = base + start;
      const line = shown.slice(start, end);
      if (!eachInLine(regexp, line, (from, to) => visit(lineStart + from, lineStart + to, lineStart))) return false;
      start = end + 1;
      if (start >= shown.length) break;
    }
    return true;
  }
  const bytes = unit.bytes;
  for (let start = 0; start < bytes.length;) {
    let end = bytes.indexOf(10, start);
    if (end === -1) end = bytes.length;
    const lineStart = base + start;
    const { shown, offsets } = decodeWithOffsets(bytes, start, end);
    if (!eachInLine(regexp, shown, (from, to) => visit(lineStart + offsets[from], lineStart + offsets[to], lineStart))) {
      return false;
    }
    start = end + 1;
  }
  return true;
}
