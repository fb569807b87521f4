// @ts-check
// The copy of the console's selection through the browser's copy command:
// the copy event it raises carries the selection, a browser that raised
// none is asked through its clipboard, and a copy done or refused leaves
// nothing behind for the next copy event, the find field's among them.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createCopier } from '../../web/page/clipboard.js';

// A copier over the selection [10, 20) of a text of its own, with a copy
// command that behaves as `browser` says: 'copies' raises the copy event
// and copies, 'refuses' raises nothing and copies nothing, 'no event'
// copies nothing and says so.
function copierOf(browser) {
  const seen = { events: [], written: [] };
  let range = [10, 20];
  const copier = createCopier({
    range: () => /** @type {[number, number]} */ (range),
    text: (start, end) => `text ${start}-${end}`,
    command: () => {
      if (browser !== 'copies') return false;
      seen.events.push(copier.eventText(false));
      return true;
    },
    writeText: (text) => { seen.written.push(text); },
  });
  return { copier, seen, select: (start, end) => { range = [start, end]; } };
}

test('a copy goes by the copy event, or else by the clipboard', () => {
  const cases = [
    // the browser's command, the copy events' texts, the clipboard's
    ['copies', ['text 10-20'], []],
    ['refuses', [], ['text 10-20']],
  ];
  for (const [browser, events, written] of cases) {
    const { copier, seen } = copierOf(browser);
    copier.copy();
    assert.deepEqual(seen, { events, written }, `a browser that ${browser}`);
  }
  const { copier, seen, select } = copierOf('copies');
  select(5, 5);
  copier.copy();
  assert.deepEqual(seen, { events: [], written: [] }, 'nothing selected, nothing copied');
});

test('after a copy, done or refused, a copy event of the find field is left to the browser', () => {
  for (const browser of ['copies', 'refuses']) {
    const { copier, select } = copierOf(browser);
    copier.copy();
    select(30, 40);
    assert.equal(copier.eventText(true), null, `after a browser that ${browser}: the find field's copy`);
    // The browser's own copy (its menu) of the console copies the selection now.
    assert.equal(copier.eventText(false), 'text 30-40', `after a browser that ${browser}: the menu's copy`);
    select(0, 0);
    assert.equal(copier.eventText(false), null, `after a browser that ${browser}: nothing selected`);
  }
});
