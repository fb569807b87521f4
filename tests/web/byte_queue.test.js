// @ts-check
// The waiting input: the byte queue against a plain model, and the work of
// reading a paste through the line discipline, counted in bytes copied,
// growing with the paste's size and not with its square.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createByteQueue } from '../../web/console/byte_queue.js';
import { createLineDiscipline } from '../../web/console/line_discipline.js';
import { random } from './model_tools.js';

test('the byte queue gives back what was pushed, in order, across its compactions and growth', () => {
  for (const seed of [1, 2, 3, 4, 5]) {
    const next = random(seed);
    const queue = createByteQueue();
    const model = [];
    let counter = 0;
    for (let step = 0; step < 3000; step += 1) {
      const choice = next();
      if (choice < 0.45) {
        // Pushes of up to 9 KiB: more than the first buffer holds.
        const bytes = new Uint8Array(Math.floor(next() * next() * 9000));
        for (let k = 0; k < bytes.length; k += 1) bytes[k] = (counter += 1) & 255;
        queue.push(bytes);
        model.push(...bytes);
      } else if (choice < 0.5) {
        queue.pushByte((counter += 1) & 255);
        model.push(counter & 255);
      } else if (choice < 0.98) {
        const target = new Uint8Array(Math.floor(next() * 6000));
        const n = queue.readInto(target);
        const expected = model.splice(0, target.length);
        assert.equal(n, expected.length, `seed ${seed}, step ${step}: the count read`);
        assert.ok(expected.every((byte, at) => target[at] === byte), `seed ${seed}, step ${step}: the bytes read`);
      } else {
        queue.clear();
        model.length = 0;
      }
      assert.equal(queue.length(), model.length, `seed ${seed}, step ${step}: the length`);
    }
  }
});

// The bytes the queue copies while `dialogues` pasted passes are handed
// over and read, `readSize` bytes at a read, as the program reads them.
function workOfPaste(dialogues, readSize) {
  const input = createByteQueue();
  const line = createLineDiscipline({ echo: () => {}, handedOver: () => {}, input });
  const pass = 'n\n8000000\n3\n4\n1\n';
  line.paste(pass.repeat(dialogues));
  const target = new Uint8Array(readSize);
  let read = 0;
  for (let n = line.readInto(target); n > 0; n = line.readInto(target)) read += n;
  assert.equal(read, pass.length * dialogues, `${dialogues} passes: the bytes read`);
  return { work: input.copied(), bytes: read };
}

test('reading a paste costs what is read, not what still waits', () => {
  for (const readSize of [1, 7, 4096]) {
    const small = workOfPaste(3000, readSize);
    const large = workOfPaste(30000, readSize);
    // Each byte copied in, out, and moved or grown over at most twice more.
    for (const { work, bytes } of [small, large]) {
      assert.ok(work <= 5 * bytes, `reads of ${readSize}: ${work} bytes copied for ${bytes} read`);
    }
    assert.ok(large.work <= 11 * small.work,
      `reads of ${readSize}: ${large.work} bytes copied for 30,000 passes, ${small.work} for 3,000`);
  }
});

test('reads between the pushes move each waiting byte at most once for each byte read past', () => {
  const queue = createByteQueue();
  const line = new Uint8Array(100);
  const target = new Uint8Array(99);
  // The queue never runs empty: it is never simply reset.
  for (let k = 0; k < 100000; k += 1) {
    queue.push(line);
    queue.readInto(target);
  }
  assert.equal(queue.length(), 100000);
  const moved = queue.copied() - 100000 * (line.length + target.length);
  assert.ok(moved <= 3 * 100000 * line.length, `${moved} bytes moved for ${100000 * line.length} pushed`);
});
