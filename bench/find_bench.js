// @ts-check
// How quick the console's find is over a long listing (589,824 lines, about
// 40 MiB, as the listing of a 16-bit timer prints them): the time from a new
// text to its first count, to its full count, and of a step and of a look
// at a line by its number, and of the marks of a screenful of rows found by
// the range query the renderer asks. Not a test: run it with node and read
// the figures. The search counts by the page's clock and budgets: the key's
// own slice, then a slice a frame (FIND_BUDGETS.frameMs) until the count
// shows the current match's number.
import { listingStore } from './listing_store.js';
import { createSearch } from '../web/console/search.js';
import { COUNTING, createFindSteps } from '../web/console/find_steps.js';
import { FIND_BUDGETS } from '../web/console/find_budgets.js';
import { marksIn } from '../web/console/match_marks.js';

const LINES = 589824;
const store = listingStore(LINES);

const milliseconds = (start) => (Number(process.hrtime.bigint() - start) / 1e6).toFixed(1);
const now = () => process.hrtime.bigint();
console.log(`${store.totalLines()} lines, ${(store.totalBytes() / 1048576).toFixed(1)} MiB`);

const search = createSearch(store, { clock: () => performance.now(), budgets: FIND_BUDGETS });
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
  let frames = 0;
  while (steps.countText() === COUNTING && !search.done()) {
    search.work(FIND_BUDGETS.frameMs);
    frames += 1;
  }
  const numbered = steps.countText();
  const numberedTime = milliseconds(start);
  while (!search.work(16));
  const fullTime = milliseconds(start);
  start = now();
  for (let k = 0; k < 100; k += 1) steps.step(1);
  const stepTime = milliseconds(start);
  start = now();
  const lines = search.lineCount();
  for (let k = 0; k < 100; k += 1) search.lineStart(Math.floor(lines * k / 100));
  const lookTime = milliseconds(start);
  // 100 screens of 40 rows of 80 bytes, spread over the listing.
  start = now();
  let marks = 0;
  for (let k = 0; k < 100; k += 1) {
    const top = store.lineStart(Math.floor(store.totalLines() * k / 100));
    for (let row = 0; row < 40; row += 1) marks += marksIn(search, null, top + row * 80, top + row * 80 + 80).length;
  }
  const marksTime = milliseconds(start);
  console.log(`${JSON.stringify(text)} ${JSON.stringify(options)}: the key "${first}" in ${firstTime} ms, ` +
    `"${numbered}" after ${frames} frames' slices (${numberedTime} ms); ` +
    `all ${search.count()} in ${fullTime} ms; 100 steps ${stepTime} ms; 100 lines by number ${lookTime} ms; ` +
    `marks of 100 screens (${marks}) ${marksTime} ms`);
}
