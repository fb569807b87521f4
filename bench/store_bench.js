// @ts-check
// How quick the screen store takes the long listing: the console program's
// real output for a 16-bit timer (589,824 lines, about 40 MB), made by
// running the built program once, appended in the pieces the page gets
// (the program's output buffer of 64 KiB, handed over before a line that
// no longer fits in it), against a plain Uint8Array.set copy of the same
// pieces into 256 KiB chunks; the append both as the store counts the
// line ends and with their count handed over, as the page's program hands
// it with each write (counted here beforehand, outside the time). Then a
// line look-up in every chunk, which
// indexes the line ends. Not a test: run it with node and read the
// figures (the median of RUNS runs, and the fastest).
//
//   node --expose-gc bench/store_bench.js [PROGRAM] [RUNS]
//     PROGRAM   the built console program (default build/timerrechner)
import { execFileSync } from 'node:child_process';
import { createScreenStore } from '../web/console/screen_store.js';

const program = process.argv[2] || 'build/timerrechner';
const runs = Number(process.argv[3] || 15);
const LONG_LISTING = 'y\n5000000\n1\n65536\n1\n';
const OUTPUT_BUFFER = 65536;
const CHUNK = 256 * 1024;

const output = new Uint8Array(execFileSync(program, { input: LONG_LISTING, maxBuffer: 1 << 27 }));

// The pieces as the program's output buffer hands them over: as full as
// whole lines leave it (a line longer than the buffer goes in parts).
/** @type {Uint8Array[]} */
const pieces = [];
for (let at = 0; at < output.length;) {
  let end = Math.min(output.length, at + OUTPUT_BUFFER);
  if (end < output.length) {
    const lastEnd = output.lastIndexOf(10, end - 1);
    if (lastEnd >= at) end = lastEnd + 1;
  }
  pieces.push(output.subarray(at, end));
  at = end;
}

const now = () => Number(process.hrtime.bigint()) / 1e6;

// The floor: the same pieces copied into chunks of new memory, kept as the
// store keeps them, a new chunk when a piece does not fit.
function plainCopy() {
  const started = now();
  let chunk = new Uint8Array(CHUNK);
  const chunks = [chunk];
  let used = 0;
  let kept = 0;
  for (const piece of pieces) {
    if (CHUNK - used < piece.length) {
      chunk = new Uint8Array(CHUNK);
      chunks.push(chunk);
      used = 0;
    }
    chunk.set(piece, used);
    used += piece.length;
    kept += piece.length;
  }
  const took = now() - started;
  if (kept !== output.length || chunks.length < kept / CHUNK) throw new Error('the copy lost bytes');
  return took;
}

// Each piece's line ends, as the program counts them.
const pieceLineEnds = pieces.map((piece) => {
  let count = 0;
  for (let at = piece.indexOf(10); at !== -1; at = piece.indexOf(10, at + 1)) count += 1;
  return count;
});

let lines = 0;
function storeAppend() {
  const store = createScreenStore();
  const started = now();
  for (const piece of pieces) store.append(piece, false);
  const took = now() - started;
  lines = store.totalLines();
  return took;
}

function storeAppendCounted() {
  const store = createScreenStore();
  const started = now();
  for (let index = 0; index < pieces.length; index += 1) store.append(pieces[index], false, pieceLineEnds[index]);
  const took = now() - started;
  if (store.totalLines() !== lines) throw new Error('the counts handed over differ from the store\'s');
  return took;
}

function storeLookUp() {
  const store = createScreenStore();
  for (const piece of pieces) store.append(piece, false);
  const started = now();
  let reached = 0;
  for (let line = 0; line <= store.totalLines(); line += 512) reached = store.lineStart(line);
  const took = now() - started;
  if (reached <= 0) throw new Error('no line found');
  return took;
}

// The copy and the append in turns, each run after a collection of the
// garbage where node gives one (--expose-gc), so that neither pays for
// the other's memory.
const gc = /** @type {undefined | (() => void)} */ (globalThis.gc);
/** @type {Record<string, number[]>} */
const times = { copy: [], append: [], counted: [], lookUp: [] };
/** @type {[string, () => number][]} */
const measures = [['copy', plainCopy], ['append', storeAppend], ['counted', storeAppendCounted], ['lookUp', storeLookUp]];
for (let run = -1; run < runs; run += 1) {   // run -1 warms up
  for (const [name, measure] of measures) {
    if (gc) gc();
    const took = measure();
    if (run >= 0) times[name].push(took);
  }
}
/** @param {number[]} values */
function show(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return `median ${sorted[sorted.length >> 1].toFixed(1)} ms, fastest ${sorted[0].toFixed(1)} ms`;
}
const median = (/** @type {number[]} */ values) => values.slice().sort((a, b) => a - b)[values.length >> 1];
console.log(`${output.length.toLocaleString('en')} bytes, ${lines.toLocaleString('en')} line ends, ` +
  `${pieces.length} pieces; ${runs} runs each${gc ? '' : ' (without --expose-gc)'}`);
console.log(`plain copy into chunks: ${show(times.copy)}`);
console.log(`store.append:           ${show(times.append)} ` +
  `(${(median(times.append) / median(times.copy)).toFixed(2)} x the copy)`);
console.log(`store.append, its line ends handed over: ${show(times.counted)} ` +
  `(${(median(times.counted) / median(times.copy)).toFixed(2)} x the copy)`);
console.log(`a look-up in every chunk (indexes every line end): ${show(times.lookUp)}`);
