// @ts-check
// The benchmarks' long listing: a screen store holding lines shaped as the
// program's result lines, 589,824 of them by default (the long listing's
// count), appended in batches of 1,024 lines as the program's writes come.
//
//   import { listingStore } from './listing_store.js';
//   const store = listingStore();          // or listingStore(lines)

import { createScreenStore } from '../web/console/screen_store.js';

const BATCH_LINES = 1024;

/**
 * @param {number} [lines]
 * @returns {ReturnType<typeof createScreenStore>}
 */
export function listingStore(lines = 589824) {
  const encoder = new TextEncoder();
  const store = createScreenStore();
  const batch = [];
  for (let n = 0; n < lines; n += 1) {
    const toggle = 76 + (n % 1000);
    batch.push(`f_Toggle= ${toggle}, Presc= ${1 + (n >> 16)}, Cntr= ${n % 65536}, ` +
      `Cntr_preset= ${65535 - (n % 65536)}, Postsc= 1\n`);
    if (batch.length === BATCH_LINES) {
      store.append(encoder.encode(batch.join('')), false);
      batch.length = 0;
    }
  }
  if (batch.length > 0) store.append(encoder.encode(batch.join('')), false);
  return store;
}
