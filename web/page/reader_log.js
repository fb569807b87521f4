// @ts-check
// What a screen reader hears. The log (#said, role "log") takes the
// program's output in pieces: each time the program waits for input or
// ends, what it wrote since, when that is a few lines; for more, how many
// lines it wrote and the last of them, the prompt. The input field is
// named by the prompt that waits.
//
//   const said = createReaderLog({ log, input, store });
//     store                      the screen store (console/screen_store.js)
//   said.hear(start, end, lineEnds)
//                                standard output came: the store's bytes
//                                [start, end), with lineEnds line ends; of
//                                them only the first and last few are read
//   said.stateChanged(state)     the program waits, runs or ended
//   said.forget()                a fresh program: nothing heard yet
//
// The rule of what is said, without the page (a Node test checks it):
//   summedUp(lineEnds, bytes)    whether output of that many line ends and
//                                bytes is summed up rather than said
//   summary(lineEnds, lastLine)  what is said in its place
//   inputName(state, lastLine)   the input's name: the last line heard while
//                                the program waits (its prompt), else Eingabe
import { germanNumber } from '../console/german_number.js';

const SAID_LINES = 24;         // more lines are summed up
const SAID_BYTES = 4096;       // and so is a longer text
const SAID_ENTRIES = 32;       // the log keeps the newest entries only
const TAIL_BYTES = 512;        // enough for the last line, the prompt

export function summedUp(lineEnds, bytes) {
  return lineEnds > SAID_LINES || bytes > SAID_BYTES;
}

export function summary(lineEnds, lastLine) {
  return germanNumber(lineEnds) + (lineEnds === 1 ? ' Zeile' : ' Zeilen') + ' ausgegeben\n' + lastLine;
}

/**
 * @param {string} state
 * @param {string} lastLine
 * @returns {string}
 */
export function inputName(state, lastLine) {
  return (state === 'waiting' && lastLine) || 'Eingabe';
}

/**
 * @param {object} parts
 * @param {HTMLElement} parts.log
 * @param {HTMLElement} parts.input
 * @param {{ keptStart: () => number, pieces: (start: number, end: number) => Uint8Array[] }} parts.store
 */
export function createReaderLog({ log, input, store }) {
  const decoder = new TextDecoder('utf-8');
  const heardHead = new Uint8Array(SAID_BYTES);
  const heardTail = new Uint8Array(TAIL_BYTES);
  let heardBytes = 0;    // standard output since the last entry
  let heardLines = 0;    // its line ends
  let tailUsed = 0;      // the last bytes of standard output, of any entry

  function forget() {
    heardBytes = 0;
    heardLines = 0;
    tailUsed = 0;
    log.textContent = '';
  }

  // Copies the store's bytes [start, end) into `into` at `at`.
  function copy(start, end, into, at) {
    for (const piece of store.pieces(start, end)) {
      into.set(piece, at);
      at += piece.length;
    }
  }

  /**
   * @param {number} start
   * @param {number} end
   * @param {number} lineEnds
   */
  function hear(start, end, lineEnds) {
    // What was dropped before it was heard is not said (it is summed up).
    const from = Math.max(start, store.keptStart());
    if (heardBytes < SAID_BYTES && from === start) {
      copy(start, Math.min(end, start + SAID_BYTES - heardBytes), heardHead, heardBytes);
    }
    heardBytes += end - start;
    heardLines += lineEnds;
    const length = Math.min(Math.max(end - from, 0), TAIL_BYTES);
    const kept = Math.min(tailUsed, TAIL_BYTES - length);
    heardTail.copyWithin(0, tailUsed - kept, tailUsed);
    copy(end - length, end, heardTail, kept);
    tailUsed = kept + length;
  }

  // The last line of the output with something on it.
  function lastLine() {
    const lines = decoder.decode(heardTail.subarray(0, tailUsed)).split('\n');
    for (let at = lines.length - 1; at >= 0; at -= 1) {
      if (lines[at].trim() !== '') return lines[at].trim();
    }
    return '';
  }

  function sayOutput() {
    if (heardBytes === 0) return;
    const text = summedUp(heardLines, heardBytes) ? summary(heardLines, lastLine()) :
      decoder.decode(heardHead.subarray(0, heardBytes));
    heardBytes = 0;
    heardLines = 0;
    const entry = log.ownerDocument.createElement('p');
    entry.textContent = text;
    log.appendChild(entry);
    while (log.childElementCount > SAID_ENTRIES) log.firstElementChild.remove();
  }

  function stateChanged(state) {
    if (state !== 'running') sayOutput();
    input.setAttribute('aria-label', inputName(state, lastLine()));
  }

  return Object.freeze({ hear, stateChanged, forget });
}
