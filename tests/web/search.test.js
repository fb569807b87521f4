// @ts-check
// The find over the screen store, against a plain model: the kept screen as
// a list of lines, in each of which the matches are found by the rules of
// the find. And the find bar's steps and count over it.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createSearch } from '../../web/console/search.js';
import { COUNT_CAP, COUNTING, createFindSteps } from '../../web/console/find_steps.js';
import { matchingLines } from '../../web/console/filter_lines.js';
import { random } from './model_tools.js';

const encoder = new TextEncoder();
const KiB = 1024;
const WORD = /[\p{L}\p{N}_]/u;
// The search's clock in these tests: time stands still, so that a slice of
// any budget above 0 counts all there is and one of 0 counts a block, on
// any machine.
const stillClock = () => 0;

// ---------------------------------------------------------------- the model

// A line's text and the byte offset of each of its characters (and of its
// end); an unfinished character at the end of a line is one U+FFFD.
function decoded(bytes) {
  let lead = bytes.length;
  while (lead > 0 && lead > bytes.length - 3 && (bytes[lead - 1] & 0xc0) === 0x80) lead -= 1;
  lead -= 1;
  let whole = bytes.length;
  if (lead >= 0 && bytes[lead] >= 0xc0) {
    const size = bytes[lead] >= 0xf0 ? 4 : bytes[lead] >= 0xe0 ? 3 : 2;
    if (bytes.length - lead < size) whole = lead;
  }
  const text = new TextDecoder().decode(bytes.subarray(0, whole));
  const offsets = [];
  let at = 0;
  for (const character of text) {
    offsets.push(at);
    if (character.length === 2) offsets.push(at);
    at += encoder.encode(character).length;
  }
  if (whole < bytes.length) {
    offsets.push(whole);
    return { text: text + '\ufffd', offsets: [...offsets, bytes.length] };
  }
  return { text, offsets: [...offsets, bytes.length] };
}

// The matches of a line, as string indices: [start, end] pairs.
function lineMatches(line, text, settings) {
  const found = [];
  if (text === '') return found;
  if (settings.regex) {
    const expression = new RegExp(text, 'gu' + (settings.ignoreCase ? 'i' : ''));
    for (let at = 0; at <= line.length;) {
      expression.lastIndex = at;
      const match = expression.exec(line);
      if (match === null) break;
      const end = match.index + match[0].length;
      const word = !settings.wholeWord || ((match.index === 0 || !WORD.test(line[match.index - 1])) &&
        (end === line.length || !WORD.test(line[end])));
      if (match[0].length > 0 && word) {
        found.push([match.index, end]);
        at = end;
      } else at = match.index + 1;
    }
    return found;
  }
  const fold = (value) => (settings.ignoreCase ? value.toLowerCase() : value);
  const wanted = fold(text);
  const shown = fold(line);
  for (let at = 0; at + wanted.length <= shown.length;) {
    const end = at + wanted.length;
    const word = !settings.wholeWord || ((at === 0 || !WORD.test(line[at - 1])) &&
      (end === line.length || !WORD.test(line[end])));
    if (shown.startsWith(wanted, at) && word) {
      found.push([at, end]);
      at = end;
    } else at += 1;
  }
  return found;
}

// The matches of the kept bytes: { starts, ends, lines } in byte positions.
function modelMatches(bytes, keptStart, text, settings) {
  const result = { starts: [], ends: [], lines: [] };
  let start = keptStart;
  while (start <= bytes.length) {
    let end = bytes.indexOf(10, start);
    if (end === -1) end = bytes.length;
    const line = decoded(bytes.subarray(start, end));
    const found = lineMatches(line.text, text, settings);
    for (const [from, to] of found) {
      result.starts.push(start + line.offsets[from]);
      result.ends.push(start + line.offsets[to]);
    }
    if (found.length > 0) result.lines.push(start);
    if (end === bytes.length) break;
    start = end + 1;
  }
  return result;
}

// The store's bytes since its last clear, from the model's own record.
function storeBytes(appended) {
  const whole = new Uint8Array(appended.reduce((sum, piece) => sum + piece.length, 0));
  let at = 0;
  for (const piece of appended) {
    whole.set(piece, at);
    at += piece.length;
  }
  return whole;
}

function firstAtLeast(list, value) {
  const at = list.findIndex((item) => item >= value);
  return at === -1 ? list.length : at;
}

function listOf(size, get) {
  const found = [];
  for (let i = 0; i < size; i += 1) found.push(get(i));
  return found;
}

// Everything the search says once it has counted all, and what it finds
// while it has not.
function checkSearch(search, expected, positions, what) {
  const count = search.count();
  if (search.done()) {
    assert.equal(count, expected.starts.length, `${what}: count`);
    assert.deepEqual(listOf(count, search.matchStart), expected.starts, `${what}: match starts`);
    assert.deepEqual(listOf(count, search.matchEnd), expected.ends, `${what}: match ends`);
    assert.deepEqual(listOf(search.lineCount(), search.lineStart), expected.lines, `${what}: lines`);
  } else {
    assert.ok(count <= expected.starts.length, `${what}: ${count} counted of ${expected.starts.length}`);
    assert.deepEqual(listOf(count, search.matchStart), expected.starts.slice(0, count), `${what}: counted starts`);
  }
  // The range query of the marks: the counted matches that reach into a range.
  const sorted = [...positions].sort((a, b) => a - b);
  const ranges = [[sorted[0], sorted[sorted.length - 1]], [sorted[1], sorted[1] + 1]];
  for (let k = 0; k + 1 < sorted.length; k += 1) ranges.push([sorted[k], sorted[k + 1]]);
  for (const [from, to] of ranges) {
    const between = [];
    search.matchesBetween(from, to, (start, end) => { between.push([start, end]); });
    const wanted = [];
    for (let k = 0; k < count; k += 1) {
      if (expected.ends[k] > from && expected.starts[k] < to) wanted.push([expected.starts[k], expected.ends[k]]);
    }
    assert.deepEqual(between, wanted, `${what}: matches between ${from} and ${to}`);
  }
  for (const position of positions) {
    const next = firstAtLeast(expected.starts, position);
    const found = search.nextFrom(position);
    assert.deepEqual(found, next < expected.starts.length ?
      { start: expected.starts[next], end: expected.ends[next] } : null, `${what}: next from ${position}`);
    const previous = search.previousBefore(position);
    assert.deepEqual(previous, next > 0 ? { start: expected.starts[next - 1], end: expected.ends[next - 1] } : null,
      `${what}: previous before ${position}`);
    const rank = search.rank(position);
    assert.ok(rank === -1 || rank === next, `${what}: rank of ${position}: ${rank}, not ${next}`);
    if (search.done()) {
      assert.equal(rank, next, `${what}: rank of ${position}`);
      assert.equal(search.lineFrom(position), expected.lines.filter((start) => start <= position).length,
        `${what}: line from ${position}`);
      assert.equal(search.firstFrom(position), expected.ends.filter((end) => end <= position).length,
        `${what}: first from ${position}`);
    }
  }
}

// ---------------------------------------------------------------- the search

test('the options, as a table', { timeout: 10000 }, () => {
  const lines = [
    'f_Toggle= 990, Presc= 1, Cntr= 65\n',
    'f_Toggle= 995, Presc= 2, ZZ zz\n',
    'f_toggle= 1000, Äpfel äpfel ÄPFEL\n',
    'TOGGLE toggled x_toggle toggle\n',
  ];
  const store = createScreenStore({ keepBytes: 64 * KiB, chunkBytes: 16 });
  for (const line of lines) {
    const bytes = encoder.encode(line);
    for (let at = 0; at < bytes.length; at += 7) store.append(bytes.subarray(at, at + 7), false);
  }
  const all = storeBytes([store.bytes(0, store.totalBytes())]);
  const search = createSearch(store, { clock: stillClock });
  /** @type {Array<[string, object, object, number]>} */
  const cases = [
    // text, options, the settings the model matches by, matches (for a look)
    ['f_Toggle', {}, { ignoreCase: false }, 2],                       // capitals: exact
    ['f_toggle', {}, { ignoreCase: true }, 3],                        // none: either case
    ['toggle', { caseMode: 'exact' }, { ignoreCase: false }, 4],
    ['Toggle', { caseMode: 'ignore' }, { ignoreCase: true }, 7],
    ['zz', {}, { ignoreCase: true }, 2],                              // Z folds too
    ['äpfel', {}, { ignoreCase: true }, 3],                           // beyond ASCII
    ['Äpfel', {}, { ignoreCase: false }, 1],
    ['toggle', { wholeWord: true }, { ignoreCase: true, wholeWord: true }, 2],
    ['f', {}, { ignoreCase: true }, 6],                               // a match at the first kept byte
    ['f_Toggle= 99[0-9],', { regex: true }, { regex: true, ignoreCase: false }, 2],
    ['\\d+$', { regex: true }, { regex: true, ignoreCase: true }, 1],  // $: the line's end
    ['^t\\w+', { regex: true }, { regex: true, ignoreCase: true }, 1], // ^: each line's start
    ['\\S+ \\S+', { regex: true }, { regex: true, ignoreCase: true }, 10], // \S is no capital
    ['p\\w*', { regex: true, wholeWord: true }, { regex: true, ignoreCase: true, wholeWord: true }, 2],
    ['1\n', {}, { ignoreCase: true }, 0],                            // never across a line end
    ['x*', { regex: true }, { regex: true, ignoreCase: true }, 1],   // empty matches count for none
  ];
  for (const [text, options, settings, size] of cases) {
    search.setOptions(options);
    search.setText(text);
    assert.equal(search.error(), '', text);
    search.work(1000);
    const expected = modelMatches(all, 0, text, settings);
    assert.equal(expected.starts.length, size, `the model's ${text}`);
    checkSearch(search, expected, [0, 1, 40, 77, all.length], `${text} ${JSON.stringify(options)}`);
  }
  search.setOptions({ regex: true });
  search.setText('99[0-');
  assert.match(search.error(), /^Ungültiger regulärer Ausdruck: ./);
  assert.equal(search.active(), false);
  assert.equal(search.count(), 0);
  assert.equal(search.nextFrom(0), null);
  search.setText('a)(b');   // valid once put inside a word's bounds: still an error
  search.setOptions({ regex: true, wholeWord: true });
  assert.notEqual(search.error(), '');
});

test('against the model: appends, drops, clears and new texts in any order', { timeout: 30000 }, () => {
  const words = ['Toggle', 'toggle', 'ab', 'x_ab', 'äb', 'ÄB', '990,', '99', ' ', ' ', ',', 'Z', 'z'];
  const texts = [
    ['ab', {}], ['toggle', {}], ['AB', {}], ['äb', {}], ['ab', { wholeWord: true }],
    ['9+,?', { regex: true }], ['^\\w+', { regex: true }], ['z', {}], ['Z', { caseMode: 'exact' }],
  ];
  for (let seed = 1; seed <= 12; seed += 1) {
    const next = random(seed);
    const pick = (list) => list[Math.floor(next() * list.length)];
    const store = createScreenStore({ keepBytes: 3 * KiB + Math.floor(next() * KiB), chunkBytes: KiB });
    const search = createSearch(store, { clock: stillClock });
    let appended = [];
    let [text, options] = pick(texts);
    search.setOptions(options);
    search.setText(text);
    for (let round = 0; round < 150; round += 1) {
      const action = next();
      if (action < 0.02) {
        store.clear();
        appended = [];
      } else if (action < 0.07) {
        [text, options] = pick(texts);
        search.setOptions(options);
        search.setText(text);
      } else {
        // A line, or a burst of them that fills a few chunks at once.
        let line = '';
        const lines = next() < 0.15 ? 4 + Math.floor(next() * 12) : 1;
        for (let n = 0; n < lines; n += 1) {
          const size = Math.floor(next() * 30);
          for (let k = 0; k < size; k += 1) line += pick(words);
          if (next() < 0.8) line += '\n';
          if (next() < 0.05) line += pick(words).repeat(300) + '\n';   // longer than a chunk
        }
        const bytes = encoder.encode(line);
        for (let at = 0; at < bytes.length;) {
          const piece = bytes.slice(at, at + 1 + Math.floor(next() * 90));
          store.append(piece, next() < 0.2);
          appended.push(piece);
          at += piece.length;
        }
      }
      const ignoreCase = options.caseMode === 'ignore' ||
        (options.caseMode !== 'exact' && text === text.toLowerCase());
      const settings = { ...options, ignoreCase };
      const all = storeBytes(appended);
      const expected = modelMatches(all, store.keptStart(), text, settings);
      const positions = [store.keptStart(), store.totalBytes(), store.totalBytes() + 5];
      for (let k = 0; k < 4; k += 1) {
        positions.push(store.keptStart() + Math.floor(next() * (store.totalBytes() - store.keptStart() + 1)));
      }
      const what = `seed ${seed}, round ${round}, ${JSON.stringify(text)} ${JSON.stringify(options)}`;
      if (next() < 0.3) {
        search.work(0);   // a slice at most: part of it is counted
        checkSearch(search, expected, positions, what + ' (in part)');
      }
      if (next() < 0.7) {
        search.work(1000);
        assert.ok(search.done(), `${what}: not done`);
        checkSearch(search, expected, positions, what);
      }
    }
  }
});

test('a cleared store is searched afresh', { timeout: 10000 }, () => {
  const store = createScreenStore({ keepBytes: 64 * KiB, chunkBytes: 16 });
  const search = createSearch(store, { clock: stillClock });
  store.append(encoder.encode('f_Toggle=,1000,\nx 1000, 1000, 1000,\n1000,\n'), false);
  search.setText('1000,');
  search.prepare();
  search.work(1000);
  assert.equal(search.count(), 5);
  const before = search.generation();
  store.clear();
  store.append(encoder.encode('f_Toggle=,2000,\nx 2000, 2000, 1000,\n2000,\n'), false);
  search.work(1000);
  assert.notEqual(search.generation(), before);
  assert.deepEqual(listOf(search.count(), search.matchStart), [30]);
  assert.deepEqual(listOf(search.lineCount(), search.lineStart), [16]);
});

// ---------------------------------------------------------------- the steps

function listingStore(lines, options) {
  const store = createScreenStore(options || { keepBytes: 64 * KiB, chunkBytes: KiB });
  for (const line of lines) store.append(encoder.encode(line + '\n'), false);
  return store;
}

test('the find bar\'s steps and count', { timeout: 10000 }, () => {
  const lines = [];
  for (let n = 0; n < 12; n += 1) lines.push(n % 3 === 0 ? `Cntr= ${n}, hit` : `Cntr= ${n}`);
  const store = listingStore(lines);
  const search = createSearch(store, { clock: stillClock });
  const steps = createFindSteps(search, { cap: 3 });
  assert.equal(steps.countText(), '');
  const starts = [];
  for (let n = 0, at = 0; n < lines.length; at += lines[n].length + 1, n += 1) {
    if (lines[n].includes('hit')) starts.push(at + lines[n].indexOf('hit'));
  }
  // From a place: the first match at or after it; past the last, the first.
  assert.equal(steps.setText('hit', starts[1]).start, starts[1]);
  assert.equal(steps.countText(), '2 von 3+');    // capped, with its "+"
  assert.equal(steps.goFrom(starts[1] + 1).start, starts[2]);
  assert.equal(steps.goFrom(store.totalBytes()).start, starts[0]);
  // Steps wrap both ways.
  const seen = [];
  for (let k = 0; k < 5; k += 1) seen.push(steps.step(1).start);
  assert.deepEqual(seen, [starts[1], starts[2], starts[3], starts[0], starts[1]]);
  seen.length = 0;
  for (let k = 0; k < 3; k += 1) seen.push(steps.step(-1).start);
  assert.deepEqual(seen, [starts[0], starts[3], starts[2]]);
  assert.equal(steps.countText(), '3 von 3+');
  steps.step(1);
  // Past the cap the total is the one counted, never below the number.
  assert.equal(steps.countText(), '4 von 4');

  const wide = createFindSteps(search, { cap: 10 });
  wide.setText('hit', 0);
  assert.equal(wide.countText(), '1 von 4');
  wide.setText('nowhere', 0);
  assert.equal(wide.current(), null);
  assert.equal(wide.countText(), 'keine Treffer');
  wide.setText('', 0);
  assert.equal(wide.countText(), '');
  wide.setOptions({ regex: true }, 0);
  wide.setText('hit(', 0);
  assert.equal(wide.countText(), '');
  assert.match(wide.error(), /^Ungültiger regulärer Ausdruck/);
});

test('the count over a long listing: never negative, and alive while lines are dropped', { timeout: 10000 }, () => {
  const store = createScreenStore({ keepBytes: 4 * KiB, chunkBytes: KiB });
  const search = createSearch(store, { clock: stillClock });
  const steps = createFindSteps(search, { cap: 5 });
  const line = (n) => `f_Toggle= ${n}, Cntr= ${n % 7}\n`;
  let n = 0;
  for (; n < 100; n += 1) store.append(encoder.encode(line(n)), false);
  steps.setText('Cntr', 0);
  assert.match(steps.countText(), /^1 von 5\+$/);
  // The listing goes on: every kept line holds the text, the early ones
  // (and the current match) are dropped.
  for (; n < 3000; n += 1) {
    store.append(encoder.encode(line(n)), false);
    if (n % 50 === 0) {
      search.update();
      const shown = steps.countText();
      assert.match(shown, /^(\d[\d.]* von (5\+|[\d.]+)|5\+ Treffer|zählt …)$/, `line ${n}: ${shown}`);
    }
  }
  search.work(1000);
  const kept = store.totalLines() - store.droppedLines();
  assert.equal(search.count(), kept);
  assert.equal(search.lineCount(), kept);
  assert.equal(steps.current(), null);
  assert.equal(steps.countText(), '5+ Treffer');
  // The last kept match, then past it the first kept one.
  const last = steps.step(-1);
  assert.equal(store.lineAt(last.start), store.totalLines() - 1);
  const counted = kept.toLocaleString('de-DE');
  assert.equal(steps.countText(), `${counted} von ${counted}`, 'past the cap, the total as counted');
  assert.equal(steps.step(1).start, search.matchStart(0));
  assert.equal(steps.countText(), '1 von 5+');
  // A match at the first kept byte, and a text found again after a clear.
  steps.setText('f_Toggle', 0);
  assert.equal(steps.current().start, store.keptStart());
  store.clear();
  store.append(encoder.encode(line(1)), false);
  assert.equal(steps.countText(), COUNTING);
  search.update();
  assert.equal(steps.countText(), '1 Treffer');
  assert.equal(steps.step(1).start, 0);
  assert.equal(steps.countText(), '1 von 1');
});

test('the first count is there while the rest is counted in slices', { timeout: 10000 }, () => {
  const lines = [];
  for (let n = 0; n < 4000; n += 1) lines.push(`f_Toggle= ${n}, Presc= 1, Cntr= 65, Cntr_preset= 65471, Postsc= 1`);
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: KiB });
  const search = createSearch(store, { clock: stillClock });
  search.setText('Presc');   // and then the output comes, not yet counted
  for (const line of lines) store.append(encoder.encode(line + '\n'), false);
  assert.equal(search.done(), false);
  assert.equal(search.count(), 0);
  const middle = store.lineStart(2000);
  assert.equal(search.nextFrom(middle).start, middle + lines[2000].indexOf('Presc'));
  assert.equal(search.rank(middle), -1);           // not counted so far
  search.work(0);
  const steps = createFindSteps(search, { cap: 100000 });
  steps.goFrom(middle);
  assert.equal(steps.countText(), COUNTING);
  let slices = 0;
  while (!search.work(0)) slices += 1;
  assert.ok(slices > 1);
  assert.equal(steps.countText(), '2.001 von 4.000');
});

test('a first kept line cut in its middle is a line as any other', { timeout: 10000 }, () => {
  // A chunk without a line end: the store keeps from its start, within a line.
  const store = createScreenStore({ keepBytes: 40, chunkBytes: 16 });
  const search = createSearch(store, { clock: stillClock });
  search.setText('ab');
  const bytes = encoder.encode('ab\n' + 'ab x '.repeat(12) + '\nab\n');
  for (let at = 0; at < bytes.length; at += 4) {
    store.append(bytes.subarray(at, at + 4), false);
    search.update();
  }
  search.work(1000);
  const kept = store.keptStart();
  assert.notEqual(bytes[kept - 1], 10, 'the kept screen starts within a line');
  const expected = modelMatches(bytes, kept, 'ab', { ignoreCase: true });
  assert.ok(expected.starts.length > 1 && expected.lines[0] === kept);
  checkSearch(search, expected, [kept, kept + 3, bytes.length], 'cut line');
  const source = matchingLines(store, search);
  assert.deepEqual(listOf(source.lineCount(), source.lineAt), expected.lines.map((start) => store.lineRangeAt(start)));
});

// Budgets of nothing: each slice of counting counts one block.
const blockAtATime = { clock: stillClock, budgets: { updateMs: 0, firstCountMs: 0, frameMs: 0 } };

test('the count at the counting front, and before anything is counted', { timeout: 10000 }, () => {
  // Lines of 16 bytes in chunks of 64: a block of four lines, each line
  // starting with a match; a slice counts the first block.
  const lines = [];
  for (let n = 0; n < 12; n += 1) lines.push(`hit line ${String(n).padStart(5, '0')}`);
  const store = listingStore(lines, { keepBytes: 64 * KiB, chunkBytes: 64 });
  const search = createSearch(store, blockAtATime);
  const steps = createFindSteps(search, { cap: 100 });
  search.setText('hit');
  assert.equal(search.count(), 4);
  const front = store.lineStart(4);
  assert.equal(search.rank(front), 4, 'the matches before the front are counted');
  assert.equal(search.rank(front + 1), -1, 'past the front, not yet');
  // The match at the front has its number: all before it are counted.
  assert.equal(steps.goFrom(front).start, front);
  assert.equal(steps.countText(), '5 von 5+', 'the total never below the number');
  assert.equal(steps.goFrom(front + 1).start, store.lineStart(5));
  assert.equal(steps.countText(), COUNTING);

  // A first block without a match: nothing counted, yet a match current.
  const quiet = listingStore(['....'.repeat(4), '....'.repeat(4), '..hit'], { keepBytes: 64 * KiB, chunkBytes: 16 });
  const late = createSearch(quiet, blockAtATime);
  const lateSteps = createFindSteps(late, { cap: 100 });
  late.setText('hit');
  assert.equal(late.count(), 0);
  assert.equal(lateSteps.countText(), COUNTING);
  assert.equal(lateSteps.goFrom(0).start, 36);
  assert.equal(lateSteps.countText(), COUNTING, 'a current match not counted yet');
  while (!late.work(0));
  assert.equal(lateSteps.countText(), '1 von 1');
});

test('a count of exactly the cap has no "+", one more has', { timeout: 10000 }, () => {
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 64 * KiB });
  store.append(encoder.encode('x\n'.repeat(COUNT_CAP)), false);
  const search = createSearch(store, { clock: stillClock });
  const steps = createFindSteps(search);
  steps.setText('x', 0);
  assert.ok(search.done());
  assert.equal(steps.countText(), '1 von 100.000');
  store.append(encoder.encode('x\n'), false);
  search.update();
  assert.equal(steps.countText(), '1 von 100.000+');
  const small = createFindSteps(search, { cap: 3 });
  store.clear();
  store.append(encoder.encode('x\nx\nx\n'), false);
  small.setText('x', 0);
  assert.equal(small.countText(), '1 von 3');
});

test('a slice counts until the given clock has moved by its budget, a block at least', { timeout: 10000 }, () => {
  // A clock that moves by one each time it is read: a budget in blocks.
  let ticks = 0;
  const lines = [];
  for (let n = 0; n < 40; n += 1) lines.push(`hit ${String(n).padStart(11, '0')}`);
  const store = listingStore(lines, { keepBytes: 64 * KiB, chunkBytes: 64 });
  const search = createSearch(store, { clock: () => ticks++, budgets: { updateMs: 2, firstCountMs: 2, frameMs: 0 } });
  search.setText('hit');
  assert.equal(search.count(), 8, 'the first slice\'s budget of 2: two blocks of four lines');
  search.work(3);
  assert.equal(search.count(), 20);
  search.work(0);
  assert.equal(search.count(), 24);
  assert.equal(search.work(100), true);
  assert.equal(search.count(), 40);
});

test('a slice that is near the end of the count at its pace goes on to the end, else it stops', { timeout: 10000 }, () => {
  // Ten blocks of four lines; the clock moves by one at each reading, and
  // work reads it once and after each block: a block a tick. The text's
  // own slice counts the first block; a slice of budget 1 counts the
  // second, and has eight left, which take eight ticks at its pace.
  const lines = [];
  for (let n = 0; n < 40; n += 1) lines.push(`hit ${String(n).padStart(11, '0')}`);
  const cases = [{ finish: 0, done: false, count: 8 }, { finish: 7, done: false, count: 8 },
    { finish: 8, done: true, count: 40 }, { finish: 100, done: true, count: 40 }];
  for (const { finish, done, count } of cases) {
    let ticks = 0;
    const store = listingStore(lines, { keepBytes: 64 * KiB, chunkBytes: 64 });
    const search = createSearch(store, { clock: () => ticks++, budgets: { updateMs: 0, firstCountMs: 0, frameMs: 0 } });
    search.setText('hit');
    assert.equal(search.count(), 4, 'the text\'s own slice: the first block');
    assert.equal(search.work(1, finish), done, `finish ${finish}: done`);
    assert.equal(search.count(), count, `finish ${finish}: the matches counted`);
  }
});

test('a first match far after the place is taken once the counting comes to it, not looked for in the key\'s time', { timeout: 10000 }, () => {
  // Blocks of four lines of 16 bytes; the key looks 40 bytes after the
  // place (the rest of its line and two more). Matches in lines 2 and 13:
  // from line 1 the first is near; from line 3 the next is in the fourth
  // block, which the key's slice has not counted.
  const lines = [];
  for (let n = 0; n < 16; n += 1) lines.push(n === 2 || n === 13 ? 'x hit 000000000' : `line ${String(n).padStart(10, '0')}`);
  const store = listingStore(lines, { keepBytes: 64 * KiB, chunkBytes: 64 });
  const budgets = { updateMs: 0, firstCountMs: 0, frameMs: 0, lookBytes: 40 };
  const near = createFindSteps(createSearch(store, { clock: stillClock, budgets }), { cap: 100 });
  assert.equal(near.setText('hit', store.lineStart(1)).start, store.lineStart(2) + 2, 'within the look: at once');

  const search = createSearch(store, { clock: stillClock, budgets });
  const steps = createFindSteps(search, { cap: 100 });
  assert.equal(steps.setText('hit', store.lineStart(3)), null, 'beyond the look, not counted: not yet');
  for (const counted of [1, 2, 3]) {
    assert.equal(steps.current(), null, `${counted} blocks counted`);
    assert.equal(steps.countText(), COUNTING, `${counted} blocks counted: the current match is not known yet`);
    search.work(0);
  }
  assert.equal(steps.current().start, store.lineStart(13) + 2, 'the first after the place, once the counting is there');
  assert.equal(steps.countText(), '2 von 2');

  // Counted already: looked up at once, however far.
  assert.equal(steps.setText('hit', store.lineStart(3)), null);
  while (!search.work(0));
  assert.equal(steps.goFrom(store.lineStart(3)).start, store.lineStart(13) + 2, 'all counted: found at once');
  // Nothing after the place: the first of all once the count is done.
  assert.equal(steps.goFrom(store.lineStart(14)).start, store.lineStart(2) + 2);
  assert.equal(steps.setText('hit', store.lineStart(14)).start, store.lineStart(2) + 2,
    'past the last: the first of all, counted in the key\'s slice');
});

test('past the last match, the first of all is taken once counted, not looked for in the key\'s time', { timeout: 10000 }, () => {
  // Blocks of four lines; the only match in the third block, the view's
  // top in the fourth: nothing after it, and the first slice counts only
  // the first block.
  const lines = [];
  for (let n = 0; n < 16; n += 1) lines.push(n === 9 ? 'x hit 000000000' : `line ${String(n).padStart(10, '0')}`);
  const store = listingStore(lines, { keepBytes: 64 * KiB, chunkBytes: 64 });
  const search = createSearch(store, blockAtATime);
  const steps = createFindSteps(search, { cap: 100 });
  assert.equal(steps.setText('hit', store.lineStart(14)), null, 'nothing after the place, nothing counted before it');
  assert.equal(steps.countText(), COUNTING);
  search.work(0);
  assert.equal(steps.current(), null);
  search.work(0);
  assert.equal(steps.current().start, store.lineStart(9) + 2, 'the first of all, once counted');
  assert.equal(steps.countText(), '1 von 1+');
  while (!search.work(0));
  assert.equal(steps.countText(), '1 von 1');
  // A text with no match at all: counted to its end, then "keine Treffer".
  assert.equal(steps.setText('nowhere', store.lineStart(14)), null);
  assert.equal(steps.countText(), COUNTING);
  while (!search.work(0));
  assert.equal(steps.current(), null);
  assert.equal(steps.countText(), 'keine Treffer');
});
