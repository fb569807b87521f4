// The find bar: a text looked for in the whole kept screen, its matches
// marked and gone through one by one, and the view of only the lines that
// hold one ("nur Trefferzeilen"). Output that comes is searched once a
// turn of the program, after the turn.
//
//   const findBar = createFindBar({ store, viewport, renderer, page, focusKeys });
//     page: the bar's elements by name
//   findBar.open()              opens it, its text selected
//   findBar.next(step)          the next (1) or the previous (-1) match
//   findBar.outputCame()        the screen grew or dropped lines
//   findBar.forget()            a fresh screen: the search starts afresh
import { createSearch } from '../console/search.js';
import { everyLine, matchingLines } from '../console/viewport.js';

export function createFindBar({ store, viewport, renderer, page, focusKeys }) {
  const { bar, text, count, filter, previous, next: nextButton, close: closeButton, opener } = page;
  const search = createSearch(store);
  let currentMatch = -1;
  let filtered = false;
  let updatePending = false;

  function showCount() {
    const found = search.count();
    let said = '';
    if (search.text() !== '') {
      const total = found.toLocaleString('de-DE') + (search.complete() ? '' : '+');
      said = found === 0 ? 'keine Treffer' : (currentMatch + 1).toLocaleString('de-DE') + ' von ' + total;
    }
    if (count.textContent !== said) count.textContent = said;
  }

  // Only the lines with a match, while the switch is on and there is a
  // text to match.
  function applyFilter() {
    const wanted = filter.checked && search.text() !== '';
    if (wanted === filtered) return;
    filtered = wanted;
    viewport.setSource(wanted ? matchingLines(store, search) : everyLine(store));
  }

  function open() {
    if (bar.hidden) search.prepare();
    bar.hidden = false;
    text.focus();
    text.select();
  }

  function close() {
    bar.hidden = true;
    filter.checked = false;
    search.setText('');
    applyFilter();
    currentMatch = -1;
    renderer.setMarks(null, -1);
    showCount();
    focusKeys();
  }

  function outputCame() {
    if (search.text() === '' || updatePending) return;
    updatePending = true;
    queueMicrotask(() => {
      updatePending = false;
      search.update();
      showCount();
    });
  }

  // A fresh screen: the search goes on over it from its start, with no
  // match of the old one current.
  function forget() {
    search.update();
    currentMatch = -1;
    if (!bar.hidden) renderer.setMarks(search, -1);
    showCount();
  }

  function goToMatch(index) {
    currentMatch = index;
    renderer.setMarks(search, index);
    if (index >= 0) viewport.showPosition(search.matchStart(index));
    showCount();
  }

  // A new text: its first match from the top of the view on (from the
  // first line while the view follows the end), or the first of all.
  function searchChanged() {
    search.setText(text.value);
    applyFilter();
    const found = search.count();
    if (found === 0) {
      currentMatch = -1;
      renderer.setMarks(search, -1);
      showCount();
      return;
    }
    const index = search.firstFrom(viewport.following() ? store.keptStart() : viewport.topPosition());
    goToMatch(index < found ? index : 0);
  }

  function next(step) {
    if (search.text() === '' || search.count() === 0) {
      if (bar.hidden) open();
      return;
    }
    const found = search.count();
    goToMatch(currentMatch < 0 ? 0 : (currentMatch + step + found) % found);
  }

  text.addEventListener('input', searchChanged);
  text.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') next(event.shiftKey ? -1 : 1);
    else if (event.key === 'Escape') close();
    else if (event.ctrlKey && (event.key === 'f' || event.key === 'F')) text.select();
    else if (event.ctrlKey && (event.key === 'g' || event.key === 'G')) next(event.shiftKey ? -1 : 1);
    else return;
    event.preventDefault();
  });
  filter.addEventListener('change', () => {
    applyFilter();
    if (currentMatch >= 0) viewport.showPosition(search.matchStart(currentMatch));
  });
  previous.addEventListener('click', () => next(-1));
  nextButton.addEventListener('click', () => next(1));
  closeButton.addEventListener('click', close);
  opener.addEventListener('click', open);

  return Object.freeze({ open, next, outputCame, forget, field: text });
}
