// @ts-check
// A press in the view, as a drag that selects makes it: the view stays on
// the rows drawn under the press while output streams on (so the runner,
// told the byte it holds, holds the program as for a view scrolled back),
// also when the drag scrolls it to the end; a release with nothing
// selected lets a view that followed follow again, a release with a
// selection leaves it held until it is moved to the end.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createViewport } from '../../web/console/viewport.js';

const encoder = new TextEncoder();

// A screen of `count` numbered lines, 4 rows in sight.
function streaming(count) {
  const store = createScreenStore({ keepBytes: 1 << 20, chunkBytes: 64 });
  const viewport = createViewport({ store, editing: () => null });
  viewport.setGeometry(20, 4);
  let written = 0;
  const write = (lines) => {
    for (let n = 0; n < lines; n += 1) store.append(encoder.encode('line ' + (written++) + '\n'), false);
  };
  write(count);
  viewport.settle();
  return { store, viewport, write };
}

test('a press holds the view where it was drawn while output streams, at the end too', () => {
  const { store, viewport, write } = streaming(20);
  assert.equal(viewport.heldFrom(), null, 'following: nothing held');
  write(5);                    // came after the last draw: not yet in sight
  const drawnTop = viewport.topPosition();
  viewport.press();
  assert.equal(viewport.heldFrom(), drawnTop, 'pressed: the runner holds from the rows drawn');
  write(50);
  viewport.settle();
  assert.equal(viewport.topPosition(), drawnTop, 'output moved the pressed view');
  // The drag scrolls past the bottom edge, row by row, to the end and on
  // with the output: the view never moves with the output on its own.
  viewport.moveRows(1000);
  const end = viewport.topPosition();
  write(3);
  viewport.settle();
  assert.equal(viewport.topPosition(), end, 'the output moved the pressed view at the end');
  assert.equal(viewport.heldFrom(), end, 'pressed at the end: the runner holds from its top');
  viewport.moveRows(1);
  assert.ok(viewport.topPosition() > end, 'the drag scrolls on with the output');
  assert.ok(viewport.topPosition() < store.totalBytes());
});

test('a release follows again only with nothing selected and the view not moved since it followed', () => {
  // [what happens, whether the view follows afterwards]
  /** @type {[string, (v: ReturnType<typeof createViewport>) => void, boolean][]} */
  const cases = [
    ['a click at the end', (v) => { v.press(); v.release(false); }, true],
    ['a drag that selected', (v) => { v.press(); v.release(true); }, false],
    ['a drag that selected, then a click', (v) => { v.press(); v.release(true); v.press(); v.release(false); }, true],
    ['a drag that selected, a scroll back, then a click',
      (v) => { v.press(); v.release(true); v.moveRows(-2); v.press(); v.release(false); }, false],
    ['a click scrolled back', (v) => { v.moveRows(-2); v.press(); v.release(false); }, false],
    ['a click that scrolled back by the edge', (v) => { v.press(); v.moveRows(-1); v.release(false); }, false],
    ['a drag that selected, then End', (v) => { v.press(); v.release(true); v.toEnd(); }, true],
  ];
  for (const [what, steps, follows] of cases) {
    const { viewport, write } = streaming(20);
    steps(viewport);
    const top = viewport.topPosition();
    write(10);
    viewport.settle();
    assert.equal(viewport.following(), follows, what);
    assert.equal(viewport.heldFrom() === null, follows, what + ': held');
    assert.equal(viewport.topPosition() !== top, follows, what + ': the view ' + (follows ? 'stayed' : 'moved'));
  }
});

test('a selection made at the end leaves the view following until output comes below it', () => {
  const { viewport, write } = streaming(20);
  viewport.press();
  viewport.release(true);
  viewport.settle();
  const top = viewport.topPosition();
  assert.deepEqual([viewport.following(), viewport.heldFrom()], [true, top], 'at rest: at the end, its top held');
  write(1);
  viewport.settle();
  assert.deepEqual([viewport.following(), viewport.topPosition()], [false, top], 'output came: held where it was');
});
