// @ts-check
// What the Node tests of the console's modules share: a seeded random
// source, so that a failure comes again, a comparison of bytes that names
// the lengths and the first difference instead of printing them all, and
// a search counted to its end, however many slices that takes.
import assert from 'node:assert/strict';

// A small generator of numbers in [0, 1) from a seed (mulberry32).
export function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Counts the search (search.js) on, slice after slice, until all that is
// kept is counted: a test then sees every match whatever a slice of time
// counted on this machine. A search that never comes to its end fails.
/** @param {{ update: () => boolean }} search */
export function countToEnd(search, mostSlices = 100000) {
  for (let slice = 0; slice < mostSlices; slice += 1) {
    if (search.update()) return;
  }
  assert.fail(`the search was not counted to its end in ${mostSlices} slices`);
}

export function sameBytes(actual, expected, what) {
  const length = Math.min(actual.length, expected.length);
  let at = 0;
  while (at < length && actual[at] === expected[at]) at += 1;
  if (at === length && actual.length === expected.length) return;
  const around = (bytes) => JSON.stringify(String.fromCharCode(...Array.from(bytes).slice(Math.max(0, at - 20), at + 20)));
  assert.fail(`${what}: ${actual.length} bytes against ${expected.length} expected; ` +
    `first difference at ${at}\n  got:      ${around(actual)}\n  expected: ${around(expected)}`);
}

