// @ts-check
// The lines handed over before, for the Up and Down keys of the line
// being typed, as a readline console keeps them: the newest last, an
// empty line and a repeat of the newest not kept, at most `cap` lines
// (the oldest go first). It lives as long as the page: a fresh program
// finds the answers of the last one.
//
//   const history = createLineHistory(cap);   cap: 1000 when not given
//   history.add(bytes)     a line handed over (a Uint8Array, without its
//                          line end), kept as it is: not to be changed after
//                          (the line discipline hands it a copy, as the
//                          line's own bytes are typed over by the next line)
//   history.count()        how many lines are kept
//   history.at(index)      line `index`, 0 the oldest and count() - 1 the
//                          newest
//   history.clear()        no lines
//   history.cap()          the most lines it keeps

/**
 * @typedef {object} LineHistory
 * @property {(bytes: Uint8Array) => void} add
 * @property {() => number} count
 * @property {(index: number) => Uint8Array} at
 * @property {() => void} clear
 * @property {() => number} cap
 */

const HISTORY_LINES = 1000;

/**
 * @param {number} [cap]
 * @returns {LineHistory}
 */
export function createLineHistory(cap = HISTORY_LINES) {
  // A ring of `cap` places: the oldest at `first`.
  /** @type {Uint8Array[]} */
  const ring = new Array(cap);
  let first = 0;
  let count = 0;

  const at = (index) => ring[(first + index) % cap];

  function sameAsNewest(bytes) {
    if (count === 0) return false;
    const newest = at(count - 1);
    if (newest.length !== bytes.length) return false;
    for (let k = 0; k < bytes.length; k += 1) if (newest[k] !== bytes[k]) return false;
    return true;
  }

  function add(bytes) {
    if (bytes.length === 0 || sameAsNewest(bytes)) return;
    if (count < cap) {
      ring[(first + count) % cap] = bytes;
      count += 1;
    } else {
      ring[first] = bytes;
      first = (first + 1) % cap;
    }
  }

  function clear() {
    ring.fill(undefined);
    first = 0;
    count = 0;
  }

  return Object.freeze({ add, count: () => count, at, clear, cap: () => cap });
}
