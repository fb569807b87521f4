// @ts-check
// A count as the page's German texts write it: its thousands separated by
// points (590.000), the same in every engine and locale.
//
//   germanNumber(n)    the number as text

/**
 * @param {number} n
 * @returns {string}
 */
export function germanNumber(n) {
  return n.toLocaleString('de-DE');
}
