// @ts-check
// A queue of bytes: what was handed over to a program and not read yet.
// It is one buffer with a read offset: a push copies its bytes in at the
// end, a read copies them out from the front, and neither touches the
// rest, so a read costs what it takes whatever still waits. The read part
// at the front is given back by moving the waiting bytes to the start
// once they fit in the half already read, or by growing the buffer: a
// byte is moved at most once for each time it was read past, and all the
// work stays linear in the bytes pushed.
//
//   const queue = createByteQueue();
//   queue.push(bytes)        bytes (a Uint8Array) at the end
//   queue.pushByte(byte)     one byte at the end
//   queue.readInto(target)   fills the Uint8Array `target` from the front,
//                            at most to its length; returns the count
//   queue.length()           how many bytes wait
//   queue.clear()            nothing waits (at once, whatever waited)
//   queue.copied()           how many bytes the queue has copied so far, in
//                            and out and to its buffer's start: its work

/**
 * @typedef {object} ByteQueue
 * @property {(bytes: Uint8Array) => void} push
 * @property {(byte: number) => void} pushByte
 * @property {(target: Uint8Array) => number} readInto
 * @property {() => number} length
 * @property {() => void} clear
 * @property {() => number} copied
 */

const FIRST_BYTES = 4096;
// A buffer grown for a long paste is given back once it is empty.
const KEPT_BYTES = 1 << 20;

/** @returns {ByteQueue} */
export function createByteQueue() {
  let buffer = new Uint8Array(FIRST_BYTES);
  let start = 0;   // the first byte that waits
  let end = 0;     // after the last
  let copied = 0;

  // Room for `more` bytes after `end`.
  function makeRoom(more) {
    if (end + more <= buffer.length) return;
    const waiting = end - start;
    if (waiting + more <= buffer.length && start >= waiting) {
      buffer.copyWithin(0, start, end);
    } else {
      const grown = new Uint8Array(Math.max(2 * buffer.length, 2 * (waiting + more)));
      grown.set(buffer.subarray(start, end));
      buffer = grown;
    }
    copied += waiting;
    start = 0;
    end = waiting;
  }

  function push(bytes) {
    makeRoom(bytes.length);
    buffer.set(bytes, end);
    end += bytes.length;
    copied += bytes.length;
  }

  function pushByte(byte) {
    makeRoom(1);
    buffer[end] = byte;
    end += 1;
    copied += 1;
  }

  function clear() {
    start = 0;
    end = 0;
    if (buffer.length > KEPT_BYTES) buffer = new Uint8Array(FIRST_BYTES);
  }

  function readInto(target) {
    const n = Math.min(target.length, end - start);
    target.set(buffer.subarray(start, start + n));
    start += n;
    copied += n;
    if (start === end) clear();
    return n;
  }

  return Object.freeze({ push, pushByte, readInto, length: () => end - start, clear, copied: () => copied });
}
