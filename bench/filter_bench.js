// @ts-check
// How quick a draw of the find's filter is over a long listing (589,824
// lines, about 40 MiB, as the listing of a 16-bit timer prints them): the
// viewport settled and its rows taken, as the renderer does each draw, for
// texts whose matches lie close together, a few in each of the store's
// chunks and nine in all, with the program waiting (the dialogue below the
// matches) and running, the view at the end and at places spread over the
// listing. For each: the calls into the filter a draw makes, and the time
// of a draw. Not a test: run it with node and read the figures.
import { listingStore } from './listing_store.js';
import { createSearch } from '../web/console/search.js';
import { matchingLines } from '../web/console/filter_lines.js';
import { createViewport } from '../web/console/viewport.js';

const LINES = 589824;
const ROWS = 40;
const DRAWS = 50;
const encoder = new TextEncoder();
const store = listingStore(LINES);
const asked = store.totalBytes();
store.append(encoder.encode('Noch einmal (j/n)? '), false);
console.log(`${store.totalLines()} lines, ${(store.totalBytes() / 1048576).toFixed(1)} MiB`);

const search = createSearch(store, { clock: () => performance.now() });
const cases = [
  ['Toggle', {}],
  ['f_Toggle= 99[0-9],', { regex: true }],
  ['Cntr= \\d*000,', { regex: true }],
  ['Cntr= 1000,', {}],
];
for (const [text, options] of cases) {
  search.setOptions(options);
  search.setText(text);
  while (!search.work(1000));
  for (const state of ['waiting', 'running']) {
    const filter = matchingLines(store, search, { state: () => state, lastRead: () => asked });
    let calls = 0;
    /** @type {any} */
    const counted = {};
    for (const [name, value] of Object.entries(filter)) {
      /** @type {any} */
      const ask = value;
      counted[name] = typeof ask === 'function' ? (...args) => { calls += 1; return ask(...args); } : ask;
    }
    const viewport = createViewport({ store, editing: () => null });
    viewport.setGeometry(80, ROWS);
    viewport.setSource(Object.freeze(counted));
    const lineCount = filter.lineCount();
    const draw = () => {
      viewport.settle();
      return viewport.sight().rows.length;
    };
    // At the end, following, and at places spread over the listing.
    const places = [() => viewport.toEnd()];
    for (let k = 0; k < DRAWS; k += 1) places.push(() => viewport.toStep(Math.floor(lineCount * k / DRAWS)));
    let rowsDrawn = 0;
    calls = 0;
    const start = performance.now();
    for (const place of places) {
      place();
      rowsDrawn += draw();
    }
    const time = (performance.now() - start) / places.length;
    console.log(`${JSON.stringify(text)} ${state}: ${lineCount} lines in the filter; ` +
      `${(calls / places.length).toFixed(0)} calls into it, ${(rowsDrawn / places.length).toFixed(0)} rows ` +
      `a draw; ${time.toFixed(2)} ms a draw`);
  }
}
