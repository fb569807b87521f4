// @ts-check
// UTF-8 as the console reads it: one rule for every part that cuts bytes
// into characters (the rows, the selection, the typed line, the find).
//
// The rule is the decoder's of the web (TextDecoder's): a well-formed
// sequence is one character; anything else is cut into its maximal invalid
// subsequences (the longest start of a well-formed sequence that is not
// one: a lead byte and the continuation bytes it can take, a lone
// continuation byte, a byte C0, C1 or F5-FF, an overlong or a surrogate's
// lead with its first continuation refused), and each of those is one
// U+FFFD, drawn in one column, copied as its bytes, found as U+FFFD.
//
//   characterLength(bytes, at, end)   the bytes of the character (or the
//                                     one U+FFFD) that starts at `at`, the
//                                     bytes read no further than `end`:
//                                     1 to 4
//   characterStartBefore(bytes, end, lowest)
//                                     where the character that ends at `end`
//                                     starts, when `lowest` (<= end) is a
//                                     character's start: the byte to erase
//                                     back to
//   characterCount(bytes, from, end)  the characters of [from, end)
//   characterCode(bytes, at, length)  the code point of the character of
//                                     `length` bytes (characterLength's)
//                                     at `at`: U+FFFD for a broken one
//   decodeWithOffsets(bytes, from, end)
//                                     [from, end) as a string, as TextDecoder
//                                     gives it, and the byte offset (from
//                                     `from`) of each of its UTF-16 units, the
//                                     end's offset last: { shown, offsets }
//   decode(bytes)                     the bytes as a string (TextDecoder's)

// The byte range a sequence's second byte may take, by its lead; the
// bytes after it are 80-BF. [0, -1] for a byte that leads nothing.
function secondRange(lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 0x80bf;
  if (lead === 0xe0) return 0xa0bf;
  if (lead === 0xed) return 0x809f;
  if (lead >= 0xe1 && lead <= 0xef) return 0x80bf;
  if (lead === 0xf0) return 0x90bf;
  if (lead === 0xf4) return 0x808f;
  if (lead >= 0xf1 && lead <= 0xf3) return 0x80bf;
  return -1;
}

// The bytes a well-formed sequence led by `lead` has (1 for ASCII and for
// a byte that leads nothing).
function sequenceBytes(lead) {
  if (lead < 0xc2 || lead > 0xf4) return 1;
  return lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
}

/**
 * @param {Uint8Array} bytes
 * @param {number} at
 * @param {number} end
 * @returns {number}
 */
export function characterLength(bytes, at, end) {
  const lead = bytes[at];
  if (lead < 0x80) return 1;
  const range = secondRange(lead);
  if (range === -1) return 1;
  const need = sequenceBytes(lead);
  let lower = range >> 8;
  let upper = range & 0xff;
  for (let k = 1; k < need; k += 1) {
    if (at + k >= end) return k;
    const next = bytes[at + k];
    if (next < lower || next > upper) return k;
    lower = 0x80;
    upper = 0xbf;
  }
  return need;
}

/**
 * @param {Uint8Array} bytes
 * @param {number} end
 * @param {number} lowest
 * @returns {number}
 */
export function characterStartBefore(bytes, end, lowest) {
  if (end <= lowest) return lowest;
  // A byte that is no continuation byte always starts a character, and a
  // character is at most four bytes: its lead is among the last four.
  for (let at = end - 1; at >= lowest && at >= end - 4; at -= 1) {
    if ((bytes[at] & 0xc0) !== 0x80) {
      return characterLength(bytes, at, end) === end - at ? at : end - 1;
    }
  }
  return end - 1;
}

/**
 * @param {Uint8Array} bytes
 * @param {number} from
 * @param {number} end
 * @returns {number}
 */
export function characterCount(bytes, from, end) {
  let count = 0;
  for (let at = from; at < end; count += 1) at += bytes[at] < 0x80 ? 1 : characterLength(bytes, at, end);
  return count;
}

/**
 * @param {Uint8Array} bytes
 * @param {number} at
 * @param {number} length
 * @returns {number}
 */
export function characterCode(bytes, at, length) {
  const lead = bytes[at];
  if (length === 1) return lead < 0x80 ? lead : 0xfffd;
  if (length !== sequenceBytes(lead)) return 0xfffd;
  let code = lead & (0xff >> (length + 1));
  for (let k = 1; k < length; k += 1) code = (code << 6) | (bytes[at + k] & 0x3f);
  return code;
}

// Code units gathered before they are made a string, a piece at a time
// (String.fromCharCode takes its arguments from the stack).
const STRING_PIECE = 8192;

/**
 * @param {Uint8Array} bytes
 * @param {number} from
 * @param {number} end
 * @returns {{ shown: string, offsets: number[] }}
 */
export function decodeWithOffsets(bytes, from, end) {
  const codes = [];
  const offsets = [];
  for (let at = from; at < end;) {
    const length = characterLength(bytes, at, end);
    let code = characterCode(bytes, at, length);
    if (code > 0xffff) {
      code -= 0x10000;
      codes.push(0xd800 + (code >> 10), 0xdc00 + (code & 0x3ff));
      offsets.push(at - from, at - from);
    } else {
      codes.push(code);
      offsets.push(at - from);
    }
    at += length;
  }
  offsets.push(end - from);
  let shown = '';
  for (let k = 0; k < codes.length; k += STRING_PIECE) {
    shown += String.fromCharCode.apply(null, codes.slice(k, k + STRING_PIECE));
  }
  return { shown, offsets };
}

const decoder = new TextDecoder('utf-8');

/**
 * Bytes as a string by the same rule, TextDecoder's.
 * @param {Uint8Array} bytes
 * @returns {string}
 */
export function decode(bytes) {
  return decoder.decode(bytes);
}
