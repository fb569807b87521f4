// @ts-check
// The bar's notices: the program's state, and the output dropped from the
// screen.
//
//   const notices = createNotices({ stateText, droppedText, keepBytes });
//   notices.showState(state, status, interrupted)
//   notices.showDropped(droppedLines, topDropped, held)
//
// The texts, without the page (a Node test checks them):
//   sizeWords(bytes)             a size as the notice says it: 64 MiB
//   droppedNotice(droppedLines, topDropped, held, keepBytes)
//                                what the notice says: how to go on while
//                                the view holds the program, and how many
//                                lines are dropped (with the thousands
//                                separated, as in German), both where both
//                                are so; '' for neither
//
// The notice stands in a row of the bar that is there from the start, of
// a height that holds the longest state and notice at every width
// (page.css), so that nothing moves when it comes or changes.
import { germanNumber } from '../console/german_number.js';

const HELD_NOTICE = 'Das Programm wartet: Ende setzt fort, Strg-C bricht ab.';

/**
 * @param {number} bytes
 * @returns {string}
 */
export function sizeWords(bytes) {
  const MiB = 1024 * 1024;
  return bytes % MiB === 0 ? bytes / MiB + ' MiB' : Math.round(bytes / 1024) + ' KiB';
}

/**
 * @param {number} droppedLines
 * @param {boolean} topDropped
 * @param {boolean} held
 * @param {number} keepBytes
 * @returns {string}
 */
export function droppedNotice(droppedLines, topDropped, held, keepBytes) {
  const said = [];
  if (held) said.push(HELD_NOTICE);
  if (droppedLines > 0) {
    said.push(germanNumber(droppedLines) + ' ältere Zeilen verworfen, behalten: die letzten ' +
      sizeWords(keepBytes) + '.');
  }
  if (topDropped) said.push('Die Ansicht zeigt die älteste behaltene Zeile.');
  return said.join(' ');
}

export function createNotices({ stateText, droppedText, keepBytes }) {
  function showState(state, status, interrupted) {
    stateText.dataset.state = state;   // its colour (page.css)
    stateText.textContent = state === 'waiting' ? 'Wartet auf Eingabe' :
      state === 'running' ? 'Läuft' :
      state === 'held' ? 'Angehalten: Ansicht zurückgescrollt' :
      state === 'failed' ? 'Fehler: das Programm läuft nicht' :
      interrupted ? 'Abgebrochen mit Strg-C, Exit-Status ' + status :
      'Programm beendet, Exit-Status ' + status;
  }

  // While the view holds the program, the notice says how to go on.
  function showDropped(droppedLines, topDropped, held) {
    const text = droppedNotice(droppedLines, topDropped, held, keepBytes);
    if (droppedText.textContent !== text) droppedText.textContent = text;
  }

  return Object.freeze({ showState, showDropped });
}
