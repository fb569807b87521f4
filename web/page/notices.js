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
//                                what the notice of dropped output says:
//                                how to go on while the view holds the
//                                program, else how many lines are dropped
//                                (with the thousands separated, as in
//                                German), '' for none

const HELD_NOTICE = 'Das Programm wartet, bis die Ansicht ans Ende geht: ' +
  'Ende oder Strg-Ende setzt fort, Strg-C bricht ab.';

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
  if (held) return HELD_NOTICE;
  let text = droppedLines === 0 ? '' :
    'Ältere Ausgabe verworfen: die Seite behält die letzten ' + sizeWords(keepBytes) + ', ' +
    droppedLines.toLocaleString('de-DE') + ' frühere Zeilen sind nicht mehr da.';
  if (topDropped) text += ' Die Zeilen, die hier standen, sind verworfen: die Ansicht zeigt die älteste behaltene.';
  return text;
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
