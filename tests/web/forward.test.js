// @ts-check
// A forward between the page's parts: it calls its target once connected,
// and a call before, or a second connection, is a fault of the wiring that
// says which forward it was.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createForward } from '../../web/page/forward.js';

test('a forward calls its target once connected, and names itself when wired wrong', () => {
  const forward = createForward('the screen drawn');
  assert.throws(() => forward.call(), /the screen drawn called before it was connected/);
  let calls = 0;
  forward.to(() => { calls += 1; return calls * 10; });
  assert.deepEqual([forward.call(), forward.call(), calls], [10, 20, 2]);
  assert.throws(() => forward.to(() => 0), /the screen drawn connected twice/);
  assert.equal(forward.call(), 30, 'the first target kept');
});
