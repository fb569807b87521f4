// @ts-check
// The screen store at small sizes, against a plain model: every byte ever
// appended in one array, with a mark on each byte that is not standard
// output. Whatever the store keeps must be the model's bytes from the store's
// first kept line on.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createScreenStore } from '../../web/console/screen_store.js';
import { random, sameBytes } from './model_tools.js';

const KiB = 1024;

function createModel() {
  return { bytes: [], aside: [] };
}

function appendToModel(model, bytes, aside) {
  for (const byte of bytes) {
    model.bytes.push(byte);
    model.aside.push(aside);
  }
}

function lineEndsBefore(model, position) {
  let count = 0;
  for (let at = 0; at < position; at += 1) if (model.bytes[at] === 10) count += 1;
  return count;
}

// Line starts of the model from `from` on, by line number.
function lineStarts(model, from) {
  const starts = new Map();
  let line = lineEndsBefore(model, from);
  starts.set(line, from);
  for (let at = from; at < model.bytes.length; at += 1) {
    if (model.bytes[at] === 10) starts.set(++line, at + 1);
  }
  return starts;
}

// Everything the store says, checked against the model.
function checkAgainstModel(store, model, next, longLines) {
  const total = model.bytes.length;
  assert.equal(store.totalBytes(), total, 'total bytes');
  assert.equal(store.totalLines(), lineEndsBefore(model, total), 'total lines');
  const kept = store.keptStart();
  assert.ok(kept >= 0 && kept <= total, `kept start ${kept} of ${total}`);
  // A chunk with no line end in it is kept from its start, in the middle
  // of a line longer than the chunk.
  assert.ok(kept === 0 || model.bytes[kept - 1] === 10 || longLines,
    `kept start ${kept} is not a line start`);
  assert.ok(total - kept <= store.keepBytes + 2 * store.chunkBytes,
    `${total - kept} bytes kept, more than ${store.keepBytes} and two chunks`);
  assert.equal(store.droppedLines(), lineEndsBefore(model, kept), 'dropped lines');
  assert.equal(store.keptLines(), store.totalLines() - store.droppedLines() + 1, 'kept lines');

  const output = [];
  for (let at = kept; at < total; at += 1) if (!model.aside[at]) output.push(model.bytes[at]);
  const outputString = store.outputString();
  sameBytes(Uint8Array.from(outputString, (c) => c.charCodeAt(0)), output, 'output()');
  const saved = Buffer.concat(store.outputPieces());
  sameBytes(saved, output, 'the saved bytes');

  // Every line of a small store; a sample of a large one, with its first
  // and last lines.
  const starts = lineStarts(model, kept);
  const every = Math.max(1, Math.floor(starts.size / 100));
  const last = store.totalLines();
  for (const [line, start] of starts) {
    if ((line - store.droppedLines()) % every !== 0 && line !== last) continue;
    assert.equal(store.lineStart(line), start, `start of line ${line}`);
    let end = start;
    while (end < total && model.bytes[end] !== 10) end += 1;
    assert.deepEqual(store.lineRange(line), [start, end], `range of line ${line}`);
    assert.equal(store.lineAt(start), line, `the line at byte ${start}`);
    if (end > start) assert.equal(store.lineAt(end - 1), line, `the line at byte ${end - 1}`);
  }
  assert.equal(store.lineStart(store.droppedLines() - 1), kept, 'a dropped line starts at the kept start');

  for (let n = 0; n < 8; n += 1) {
    const start = kept + Math.floor(next() * (total - kept + 1));
    const end = start + Math.floor(next() * (total - start + 1));
    sameBytes(store.bytes(start, end), model.bytes.slice(start, end), `bytes(${start}, ${end})`);
    let position = start;
    store.forEachPiece(start, end, (piece, at) => {
      assert.equal(at, position, 'pieces come in order, without a gap');
      position += piece.length;
    });
    if (end > start) assert.equal(position, end, `forEachPiece(${start}, ${end}) reaches the end`);
  }
  sameBytes(store.bytes(0, total), model.bytes.slice(kept), 'bytes before the kept start are gone');
}

// Lines of varied lengths, some of them the echo (aside), in appends of
// varied sizes: one byte, a few lines, more than a chunk at once; with
// `counted`, each with the count of its line ends, as the program hands
// it over.
function feed(store, model, next, count, lineLength, counted = false) {
  for (let n = 0; n < count; n += 1) {
    const size = [1, 7, 40, 300, store.chunkBytes + 100][Math.floor(next() * 5)];
    const bytes = new Uint8Array(size);
    for (let at = 0; at < size; at += 1) {
      bytes[at] = next() < 1 / lineLength ? 10 : 32 + Math.floor(next() * 200);
    }
    const aside = next() < 0.3;
    if (counted) store.append(bytes, aside, bytes.filter((byte) => byte === 10).length);
    else store.append(bytes, aside);
    appendToModel(model, bytes, aside);
  }
}

// Sizes of the store, and the mean lengths of the lines fed to it.
const CASES = [
  { sizes: { keepBytes: 4 * KiB, chunkBytes: 1 * KiB }, lineLengths: [3, 60, 700] },
  { sizes: { keepBytes: 3 * KiB, chunkBytes: 1 * KiB }, lineLengths: [3, 60, 700] },
  // output() turns its bytes into a string 32 KiB at a time
  { sizes: { keepBytes: 96 * KiB, chunkBytes: 40 * KiB }, lineLengths: [60] },
];

test('the store keeps the model\'s bytes from its first kept line on, its line ends counted or handed over', () => {
  for (const counted of [false, true]) for (const { sizes, lineLengths } of CASES) {
    for (const lineLength of lineLengths) {
      const next = random(sizes.keepBytes + lineLength);
      const store = createScreenStore(sizes);
      const model = createModel();
      const appends = sizes.keepBytes > 64 * KiB ? 6 : 2;
      for (let round = 0; round < 12; round += 1) {
        feed(store, model, next, appends, lineLength, counted);
        checkAgainstModel(store, model, next, lineLength > store.chunkBytes / 2);
      }
      assert.ok(store.droppedLines() > 0 || lineLength > 600, `${JSON.stringify(sizes)}: nothing dropped`);
    }
  }
});

// Bytes near a line end's value, and the bits a count of four bytes at a
// time could mix up: 0x0A itself, its neighbours, with the top bit set,
// 0 and 255.
const TRICKY_BYTES = [10, 10, 11, 9, 0, 0x8a, 0x0a + 0x100 - 0x80, 255, 32, 0x0b, 0x2a];

test('line ends are counted exactly at every place in a chunk, in pieces of every size', () => {
  const most = 40;
  for (let size = 1; size <= most; size += 1) {
    const next = random(size);
    // Chunks of 64 bytes: pieces start at every offset in a word and end
    // at and across chunk edges; the store drops as well.
    const store = createScreenStore({ keepBytes: 512, chunkBytes: 64 });
    const model = createModel();
    for (let piece = 0; piece < 60; piece += 1) {
      const bytes = new Uint8Array(size);
      for (let at = 0; at < size; at += 1) bytes[at] = TRICKY_BYTES[Math.floor(next() * TRICKY_BYTES.length)];
      store.append(bytes, false);
      appendToModel(model, bytes, false);
      assert.equal(store.totalLines(), lineEndsBefore(model, model.bytes.length), `pieces of ${size}: total lines`);
    }
    checkAgainstModel(store, model, next, true);
  }
  // Runs of nothing but line ends, longer than a count of four bytes at a
  // time adds up in one go, from every offset in a word.
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 8 * KiB });
  let total = 0;
  for (const size of [1, 2, 3, 5, 1007, 1008, 1009, 1011, 4000, 5 * KiB + 3]) {
    store.append(new Uint8Array(size).fill(10), false);
    total += size;
    assert.equal(store.totalLines(), total, `a run of ${size} line ends`);
    assert.deepEqual(store.lineRange(total - 1), [total - 1, total - 1], `the last empty line of ${size}`);
  }
});

test('lines are cut only at line ends, and the count of dropped lines is exact', () => {
  // Lines of 100 bytes: 1 KiB chunks hold 10.24 of them, so the cut falls
  // inside a line and the kept part starts at the next one.
  const store = createScreenStore({ keepBytes: 2 * KiB, chunkBytes: KiB });
  const line = new Uint8Array(100).fill(120);
  line[99] = 10;
  for (let n = 0; n < 60; n += 1) store.append(line, false);
  assert.equal(store.keptStart() % 100, 0);
  assert.equal(store.droppedLines(), store.keptStart() / 100);
  assert.ok(store.droppedLines() >= 30, `only ${store.droppedLines()} lines dropped`);
  assert.equal(store.outputString(), 'x'.repeat(99).concat('\n').repeat(60 - store.droppedLines()));
  assert.equal(store.lineAt(store.totalBytes()), 60, 'the empty last line');
});

test('a long line over a reused chunk is kept from the chunk\'s start, not from a line end of its old bytes', () => {
  // Lines of 16 bytes fill whole chunks, so the memory of a dropped chunk
  // holds a line end at every 16th byte. A long line is then appended in
  // pieces that leave the end of each chunk unused: a reused chunk that
  // becomes the first kept one has no line end of its own, only old ones
  // past what it holds.
  for (const pieceBytes of [600, 1000, 1023]) {
    const next = random(pieceBytes);
    const store = createScreenStore({ keepBytes: 3 * KiB, chunkBytes: KiB });
    const model = createModel();
    const append = (text) => {
      const bytes = typeof text === 'string' ? new TextEncoder().encode(text) : text;
      store.append(bytes, false);
      appendToModel(model, bytes, false);
    };
    const line = (n) => `${String(n).padStart(5, '0')} f_Toggle=\n`;
    for (let n = 0; n < 512; n += 1) append(line(n));
    const longStart = store.totalBytes();
    let keptInside = false;
    for (let n = 0; n < 12; n += 1) {
      append(new Uint8Array(pieceBytes).fill(120));
      if (store.keptStart() > longStart) {
        keptInside = true;
        assert.equal(store.droppedLines(), 512, `${pieceBytes}: the first kept line is the long one`);
      }
      checkAgainstModel(store, model, next, true);
    }
    assert.ok(keptInside, `${pieceBytes}: the kept screen never started inside the long line`);
    append('\n');
    for (let n = 0; n < 400; n += 1) {
      append(line(n));
      if (n % 40 === 0) checkAgainstModel(store, model, next, true);
    }
    assert.ok(store.droppedLines() > 513, `${pieceBytes}: the long line is still kept`);
    checkAgainstModel(store, model, next, false);
  }
});

test('a fresh program after clear() writes into the cleared chunks\' memory and keeps only its own bytes', () => {
  const store = createScreenStore({ keepBytes: 3 * KiB, chunkBytes: KiB });
  const line = (n) => new TextEncoder().encode(`${String(n).padStart(5, '0')} f_Toggle=\n`);
  const buffersOf = () => {
    const buffers = new Set();
    store.forEachPiece(store.keptStart(), store.totalBytes(), (piece) => { buffers.add(piece.buffer); });
    return buffers;
  };
  // One run: lines of 16 bytes (the memory then holds a line end at every
  // 16th byte), a long line in pieces that leave each chunk's end unused,
  // and short lines again; each append's chunks noted in `seen`.
  const run = (model, seen) => {
    const append = (bytes) => {
      store.append(bytes, false);
      if (model) appendToModel(model, bytes, false);
      for (const buffer of buffersOf()) seen.add(buffer);
    };
    for (let n = 0; n < 512; n += 1) append(line(n));
    for (let n = 0; n < 4; n += 1) append(new Uint8Array(1000).fill(120));
    for (let n = 0; n < 40; n += 1) append(line(n));
  };
  const old = new Set();
  run(null, old);
  store.clear();
  assert.equal(store.totalBytes(), 0);
  const model = createModel();
  const now = new Set();
  run(model, now);
  checkAgainstModel(store, model, random(7), true);
  const fresh = [...now].filter((buffer) => !old.has(buffer)).length;
  assert.equal(fresh, 0, `${fresh} of the ${now.size} chunks of the run after the clear in new memory`);
});

test('the echo is on the screen but not in the output, also when it is cut', () => {
  const store = createScreenStore({ keepBytes: 2 * KiB, chunkBytes: KiB });
  const encode = (text) => new TextEncoder().encode(text);
  store.append(encode('Prompt: '), false);
  store.append(encode('5\n'), true);
  store.append(encode('^C\n'), true);
  store.append(encode('Ende\n'), false);
  assert.equal(store.outputString(), 'Prompt: Ende\n');
  assert.equal(new TextDecoder().decode(store.bytes(0, store.totalBytes())), 'Prompt: 5\n^C\nEnde\n');
  assert.deepEqual(store.lineRange(1), [10, 12]);
  store.clear();
  assert.equal(store.totalBytes(), 0);
  assert.equal(store.keptLines(), 1);
  assert.equal(store.outputString(), '');
  assert.deepEqual(store.pieces(0, 10), []);
});

test('a piece is whole when it is all of a chunk that no longer grows', () => {
  const store = createScreenStore({ keepBytes: KiB, chunkBytes: 16 });
  const wholes = (start, end) => {
    const found = [];
    store.forEachPiece(start, end, (piece, at, whole) => { found.push([at, piece.length, whole]); });
    return found;
  };
  for (let n = 0; n < 8; n += 1) store.append(new TextEncoder().encode('abcd\n'), false);
  const cases = [
    // [start, end), the pieces: [position, length, whole]
    [0, 40, [[0, 15, true], [15, 15, true], [30, 10, false]]],   // the last one is filling
    [3, 40, [[3, 12, false], [15, 15, true], [30, 10, false]]],
    [0, 20, [[0, 15, true], [15, 5, false]]],
  ];
  for (const [start, end, expected] of cases) assert.deepEqual(wholes(start, end), expected, `[${start}, ${end})`);
});

test('an append that fits the last chunk goes into it, to the chunk\'s last byte', () => {
  // Appends of a size that divides the chunk fill each chunk whole: every
  // chunk that no longer grows holds chunkBytes, and 64 MiB kept are 64
  // MiB of memory, not a third more.
  for (const size of [1, 64, 256, 512, 1024]) {
    const store = createScreenStore({ keepBytes: 4 * KiB, chunkBytes: KiB });
    const bytes = new Uint8Array(size).fill(120);
    bytes[size - 1] = 10;
    for (let n = 0; n < Math.ceil(12 * KiB / size); n += 1) store.append(bytes, false);
    const wholes = [];
    store.forEachPiece(0, store.totalBytes(), (piece, at, whole) => { if (whole) wholes.push(piece.length); });
    assert.ok(wholes.length >= 2, `appends of ${size}: only ${wholes.length} whole chunks`);
    assert.deepEqual(wholes.filter((length) => length !== KiB), [], `appends of ${size}: chunks not filled`);
  }
});

test('the store says what its kept start would be after an append, as the append then makes it', () => {
  const next = random(7);
  for (const chunkBytes of [16, 64]) {
    const store = createScreenStore({ keepBytes: 256, chunkBytes });
    for (let step = 0; step < 2000; step += 1) {
      const length = next() < 0.05 ? 100 + Math.floor(next() * 300) : Math.floor(next() * 24);
      const bytes = Uint8Array.from({ length }, () => (next() < 0.1 ? 10 : 97));
      const said = store.keptStartAfter(bytes);
      store.append(bytes, false);
      assert.equal(said, store.keptStart(), `chunks of ${chunkBytes}, step ${step}, ${length} bytes`);
    }
  }
});

test('the kept start after an append agrees with the append over appends that fill chunks to the byte', () => {
  // Sizes that fill the last chunk exactly, leave it a byte short or
  // overflow it by one, and lines longer than a chunk, into a store whose
  // chunks are reused: the cut after each append is the one foretold.
  // A store that keeps less than a chunk cuts in its last chunk too, where
  // it may hold no line end yet.
  /** @type {[number, number, number, boolean][]} */
  const cases = [
    // keepBytes, chunkBytes, mean line length, whether the kept start may be inside a line
    [256, 16, 5, false], [256, 16, 40, true], [1024, 64, 20, false], [1024, 64, 200, true], [40, 64, 30, true],
  ];
  for (const [keepBytes, chunkBytes, lineLength, inside] of cases) {
    const next = random(keepBytes + chunkBytes + lineLength);
    const store = createScreenStore({ keepBytes, chunkBytes });
    const model = createModel();
    let room = 0;   // what is free in the last chunk, as this test follows it
    let drops = 0;
    for (let step = 0; step < 1500; step += 1) {
      const length = [room, room, room - 1, room + 1, 1, chunkBytes, 2 * chunkBytes][Math.floor(next() * 7)];
      if (length <= 0) continue;
      const bytes = Uint8Array.from({ length }, () => (next() < 1 / lineLength ? 10 : 97));
      const before = store.keptStart();
      const said = store.keptStartAfter(bytes);
      const aside = next() < 0.2;
      store.append(bytes, aside);
      appendToModel(model, bytes, aside);
      room = length <= room ? room - length : Math.max(0, chunkBytes - length);
      if (store.keptStart() !== before) drops += 1;
      assert.equal(said, store.keptStart(), `${keepBytes}/${chunkBytes}, lines of ${lineLength}, step ${step}: ${length} bytes`);
      if (step % 100 === 0) checkAgainstModel(store, model, next, inside);
    }
    assert.ok(drops > 20, `${keepBytes}/${chunkBytes}: only ${drops} cuts`);
  }
});

test('the kept start after an append, worked out by hand', () => {
  // Chunks of 1 KiB filled by lines of 64 bytes: 79 lines leave the fifth
  // chunk 960 bytes; a chunk is dropped once the chunks after it hold 4
  // KiB, and the kept text starts after the first line end of the chunk
  // that is then the first.
  const store = createScreenStore({ keepBytes: 4 * KiB, chunkBytes: KiB });
  const line = new Uint8Array(64).fill(120);
  line[63] = 10;
  for (let n = 0; n < 79; n += 1) store.append(line, false);
  assert.equal(store.keptStart(), 0);
  /** @type {[Uint8Array, number][]} */
  const cases = [
    // appended, the kept start after it
    [new Uint8Array(0), 0],
    [line.subarray(0, 63), 0],              // 4095 bytes from the second chunk on
    [line, 1088],                           // 4096: the first chunk goes
    [new Uint8Array(65).fill(120), 1088],   // a new chunk after the fifth: the first goes
    [new Uint8Array(1100).fill(10), 2112],  // a new chunk of its own: two go
  ];
  for (const [bytes, kept] of cases) assert.equal(store.keptStartAfter(bytes), kept, `after ${bytes.length} bytes`);
  store.append(line, false);
  assert.equal(store.keptStart(), 1088);
  assert.equal(store.droppedLines(), 17);

  // A store that keeps less than a chunk: the last chunk becomes the
  // first, and the line end that ends its first line may be in what comes.
  const small = createScreenStore({ keepBytes: 512, chunkBytes: KiB });
  small.append(new Uint8Array(1000).fill(120), false);
  small.append(new Uint8Array(100).fill(120), false);   // a second chunk, at 1000
  const coming = new Uint8Array(500).fill(120);
  coming[10] = 10;
  assert.equal(small.keptStartAfter(coming), 1111);
  assert.equal(small.keptStartAfter(coming.subarray(0, 10)), 0, '1110 bytes: nothing goes');
  assert.equal(small.keptStartAfter(new Uint8Array(500).fill(120)), 1000, 'no line end: the chunk\'s start');
  small.append(coming, false);
  assert.equal(small.keptStart(), 1111);
  assert.equal(small.droppedLines(), 1);
});
