// @ts-check
// How quick a paste goes through the line discipline: 3,000, 30,000 and
// 300,000 passes of the worked example pasted at once, handed over a piece
// at a turn, and read as the program reads its input, 4 KiB at a read,
// after each piece. It times the paste's pieces (the lines cut, echoed
// and kept) and the reads apart; a read that cost what still waits would
// make the reads grow with the square of the paste. Not a test: run it
// with node and read the figures (the median of RUNS runs).
//
//   node bench/paste_bench.js [RUNS]
import { createLineDiscipline } from '../web/console/line_discipline.js';

const runs = Number(process.argv[2] || 5);
const PASS = 'n\n8000000\n3\n4\n1\n';
const READ_SIZE = 4096;

function once(passes) {
  /** @type {(() => void)[]} */
  const turns = [];
  const line = createLineDiscipline({ echo: () => {}, handedOver: () => {}, later: (f) => turns.push(f) });
  const text = PASS.repeat(passes);
  const target = new Uint8Array(READ_SIZE);
  let handing = 0;
  let reading = 0;
  let read = 0;
  let started = performance.now();
  line.paste(text);
  for (;;) {
    const handed = performance.now();
    handing += handed - started;
    for (let n = line.readInto(target); n > 0; n = line.readInto(target)) read += n;
    started = performance.now();
    reading += started - handed;
    const turn = turns.shift();
    if (!turn) break;
    turn();
  }
  if (read !== text.length) throw new Error(`${read} bytes read of ${text.length}`);
  return { handing, reading };
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const passes of [3000, 30000, 300000]) {
  const results = Array.from({ length: runs }, () => once(passes));
  const handing = median(results.map((r) => r.handing));
  const reading = median(results.map((r) => r.reading));
  const megabytes = (passes * PASS.length) / 1e6;
  console.log(`${passes.toLocaleString('en')} passes (${megabytes.toFixed(2)} MB): ` +
    `handed over ${handing.toFixed(1)} ms, read ${reading.toFixed(1)} ms ` +
    `(${(megabytes / ((handing + reading) / 1000)).toFixed(1)} MB/s)`);
}
