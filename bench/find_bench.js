// How quick the console's find is over a long listing (589,824 lines, about
// 40 MiB, as the listing of a 16-bit timer prints them): the time from a new
// text to its first count, to its full count, and of a step and of a look
// at a line by its number. Not a test: run it with node and read the figures.
import { createScreenStore } from '../web/console/screen_store.js';
import { createSearch } from '../web/console/search.js';
import { createFindSteps } from '../web/console/find_steps.js';

const LINES = 589824;
const encoder = new TextEncoder();
const store = createScreenStore();
const batch = [];
for (let n = 0; n < LINES; n += 1) {
  const toggle = 76 + (n % 1000);
  batch.push(`f_Toggle= ${toggle}, Presc= ${1 + (n >> 16)}, Cntr= ${n % 65536}, ` +
    `Cntr_preset= ${65535 - (n % 65536)}, Postsc= 1\n`);
  if (batch.length === 1024) {
    store.append(encoder.encode(batch.join('')), false);
    batch.length = 0;
  }
}
if (batch.length > 0) store.append(encoder.encode(batch.join('')), false);

const milliseconds = (start) => (Number(process.hrtime.bigint() - start) / 1e6).toFixed(1);
const now = () => process.hrtime.bigint();
console.log(`${store.totalLines()} lines, ${(store.totalBytes() / 1048576).toFixed(1)} MiB`);

const search = createSearch(store);
const steps = createFindSteps(search);
let start = now();
search.prepare();
console.log(`prepare: ${milliseconds(start)} ms`);
const middle = store.lineStart(157279);

const cases = [
  ['Cntr= 1000,', {}],
  ['Toggle', {}],
  ['toggle', {}],
  ['0', {}],
  ['Cntr', { wholeWord: true }],
  ['f_Toggle= 99[0-9],', { regex: true }],
  ['cntr= \\d+5,', { regex: true }],
];
for (const [text, options] of cases) {
  search.setOptions(options);
  start = now();
  steps.setText(text, middle);
  const first = steps.countText();
  const firstTime = milliseconds(start);
  while (!search.work(16));
  const fullTime = milliseconds(start);
  start = now();
  for (let k = 0; k < 100; k += 1) steps.step(1);
  const stepTime = milliseconds(start);
  start = now();
  const lines = search.lineCount();
  for (let k = 0; k < 100; k += 1) search.lineStart(Math.floor(lines * k / 100));
  const lookTime = milliseconds(start);
  console.log(`${JSON.stringify(text)} ${JSON.stringify(options)}: first count "${first}" in ${firstTime} ms; ` +
    `all ${search.count()} in ${fullTime} ms; 100 steps ${stepTime} ms; 100 lines by number ${lookTime} ms`);
}
