// The bar's notices: the program's state, and the output dropped from the
// screen.
//
//   const notices = createNotices({ stateText, droppedText, keepBytes });
//   notices.showState(state, status, interrupted)
//   notices.showDropped(droppedLines, topDropped, held)

// A size as the notice says it: 64 MiB.
function sizeWords(bytes) {
  const MiB = 1024 * 1024;
  return bytes % MiB === 0 ? bytes / MiB + ' MiB' : Math.round(bytes / 1024) + ' KiB';
}

export function createNotices({ stateText, droppedText, keepBytes }) {
  const keepWords = sizeWords(keepBytes);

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
    if (held) {
      const text = 'Das Programm wartet, bis die Ansicht ans Ende geht: Ende oder Strg-Ende setzt fort, Strg-C bricht ab.';
      if (droppedText.textContent !== text) droppedText.textContent = text;
      return;
    }
    let text = droppedLines === 0 ? '' :
      'Ältere Ausgabe verworfen: die Seite behält die letzten ' + keepWords + ', ' +
      droppedLines.toLocaleString('de-DE') + ' frühere Zeilen sind nicht mehr da.';
    if (topDropped) text += ' Die Zeilen, die hier standen, sind verworfen: die Ansicht zeigt die älteste behaltene.';
    if (droppedText.textContent !== text) droppedText.textContent = text;
  }

  return Object.freeze({ showState, showDropped });
}
