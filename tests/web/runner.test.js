// @ts-check
// The runner with a stand-in for the program's module: its turns, its
// reads and writes, its slices by its clock, the output reported to be
// drawn at most so often, the pacing by draws, an interrupt, a
// fault and a restart, each run with callbacks of its own; a view scrolled
// back that holds the program before its lines would be dropped. Its clock
// is the test's, which stands still unless a test moves it, and its waits
// count turns of the event loop, not time: a slow machine gives the same
// turns.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createLineDiscipline } from '../../web/console/line_discipline.js';
import { createScreenStore } from '../../web/console/screen_store.js';
import { createRunner } from '../../web/program/runner.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// A console around `program(io)`, an async function that writes and reads
// as the module's program does, and returns its exit status. `clock.now`
// is the runner's time.
function console_(program, { keepBytes = 1 << 16, refused = false, view = { heldFrom: null }, clock = { now: 0 } } = {}) {
  const store = createScreenStore({ keepBytes, chunkBytes: 1024 });
  /** @type {{ states: string[], output: string, fresh: number, wrote: number, frames: (() => void)[], turns: number }} */
  const said = { states: [], output: '', fresh: 0, wrote: 0, frames: [], turns: 0 };
  let runner = null;
  const line = createLineDiscipline({
    echo: (bytes) => store.append(bytes, true),
    handedOver: () => runner.inputCame(),
  });
  let runs = 0;
  const instantiate = (callbacks) => {
    if (refused) throw new WebAssembly.CompileError('refused by the policy');
    runs += 1;
    const heap = new Uint8Array(1 << 16);
    const io = {
      run: runs,
      // The page's answer to a write: 1 when the program is to wait for its turn.
      send(text) {
        const bytes = encoder.encode(text);
        heap.set(bytes, 0);
        return callbacks.pageWrite(1, 0, bytes.length);
      },
      // A write as the program's: true when it had to wait for its turn.
      async write(text) {
        if (io.send(text) === 0) return false;
        await callbacks.pageYield();
        return true;
      },
      async read() {
        const count = await callbacks.pageRead(1024, 4096);
        return decoder.decode(heap.subarray(1024, 1024 + count));
      },
    };
    return { HEAPU8: heap, ccall: () => program(io) };
  };
  runner = createRunner({
    store, line, instantiate, now: () => clock.now, nextTurn: (callback) => { said.turns += 1; setImmediate(callback); },
    requestFrame: (callback) => said.frames.push(callback),
    visible: () => true,
    heldFrom: () => view.heldFrom,
    fresh: () => { said.fresh += 1; },
    state: (state, status) => said.states.push(status === null ? state : state + ' ' + status),
    wrote: () => { said.wrote += 1; },
    output: (start, end) => { said.output += decoder.decode(store.bytes(start, end)); },
  });
  const screen = () => decoder.decode(store.bytes(store.keptStart(), store.totalBytes()));
  return { store, line, runner, said, screen };
}

// The most turns of the event loop a wait lets go by.
const MOST_TURNS = 10000;

// A turn of the event loop: the promises before it settle, the turns the
// runner asked for before it come.
const turn = () => new Promise((resolve) => setImmediate(resolve));

// Lets the runner's promises and turns go on until `done()`.
async function until(done, what) {
  for (let turns = 0; !done(); turns += 1) {
    assert.ok(turns < MOST_TURNS, `no ${what} within ${MOST_TURNS} turns`);
    await turn();
  }
}

test('a run writes, waits for a line, reads it and ends with its status', { timeout: 5000 }, async () => {
  const c = console_(async (io) => {
    await io.write('Takt? ');
    const answer = await io.read();
    await io.write('gelesen: ' + answer);
    return answer === '16\n' ? 0 : 1;
  });
  c.runner.start();
  await until(() => c.runner.state() === 'waiting', 'the read');
  c.line.type('16\n');
  await until(() => c.runner.state() === 'ended', 'the end');
  assert.equal(c.runner.exitStatus(), 0);
  assert.equal(c.said.output, 'Takt? gelesen: 16\n');
  assert.equal(c.screen(), 'Takt? 16\ngelesen: 16\n');
  assert.deepEqual(c.said.states, ['running', 'waiting', 'running', 'ended 0']);
});

test('Ctrl-C ends the run at once, and nothing of it counts after, nor after a restart', { timeout: 5000 }, async () => {
  /** @type {any} */
  let later = null;
  const c = console_(async (io) => {
    if (io.run === 1) later = io;
    await io.write('Takt? ');
    await io.read();
    await io.write('never');
    return 0;
  });
  c.runner.start();
  await until(() => c.runner.state() === 'waiting', 'the read');
  c.line.type('12');
  c.runner.interrupt();
  assert.deepEqual([c.runner.state(), c.runner.exitStatus(), c.runner.interrupted()], ['ended', 130, true]);
  assert.equal(c.screen(), 'Takt? 12^C\n');
  assert.equal(later.send('late'), 1, 'the old run is told to wait, for ever');
  assert.equal(c.screen(), 'Takt? 12^C\n');
  c.runner.start();
  assert.equal(c.said.fresh, 2);
  await until(() => c.runner.state() === 'waiting', 'the second run');
  later.send('late');
  assert.equal(c.screen(), 'Takt? ', 'the screen of the second run only');
});

test('half of the kept screen written since the last draw is reported at once; after three quarters, the program waits for a draw', { timeout: 5000 }, async () => {
  const keepBytes = 4096;
  let yielded = 0;
  const reported = [];
  let c = null;
  c = console_(async (io) => {
    for (let n = 0; n < 15; n += 1) {
      if (await io.write('x'.repeat(255) + '\n')) yielded += 1;
      reported.push(c.said.wrote);
    }
    return 0;
  }, { keepBytes });
  c.runner.start();
  // The clock stands still: only the bytes count. After 3072 bytes, three
  // quarters, the turn waits for the next frame, however many turns pass.
  await until(() => c.store.totalBytes() === 3 * keepBytes / 4, 'three quarters of the kept screen');
  for (let n = 0; n < 50; n += 1) await turn();
  assert.deepEqual([c.store.totalBytes(), c.runner.state()], [3 * keepBytes / 4, 'running']);
  assert.deepEqual(reported.slice(0, 8), [0, 0, 0, 0, 0, 0, 0, 1], 'reported first at half');
  c.runner.drawn();
  for (const frame of c.said.frames.splice(0)) frame();
  await until(() => c.runner.state() === 'ended', 'the end');
  assert.equal(yielded, 1);
  assert.equal(c.store.totalBytes(), 15 * keepBytes / 16);
});

test('after the wait for a draw, the program goes on at a turn after the frame, not within it', { timeout: 5000 }, async () => {
  const c = console_(async (io) => {
    await io.write('x'.repeat(3071) + '\n');
    await io.write('y');
    return 0;
  }, { keepBytes: 4096 });
  c.runner.start();
  await until(() => c.said.frames.length > 0, 'the wait for a draw');
  c.runner.drawn();
  for (const frame of c.said.frames.splice(0)) frame();
  // Whatever the frame's own promises do, the program has not run yet.
  for (let n = 0; n < 20; n += 1) await null;
  assert.equal(c.store.totalBytes(), 3072, 'nothing written within the frame');
  await until(() => c.runner.state() === 'ended', 'the end');
  assert.equal(c.store.totalBytes(), 3073);
});

test('the program runs in slices of 12 ms, each followed by a turn that needs no frame', { timeout: 5000 }, async () => {
  const clock = { now: 0 };
  /** @type {[number, boolean][]} */
  const steps = [
    // the clock at a write, whether the write waits for a turn
    [5, false],
    [11.9, false],
    [12, true],       // 12 ms since the start; the slice after it starts at 12
    [20, false],
    [23.9, false],
    [24, true],
    [100, true],      // a long write: its slice is over
    [105, false],
  ];
  const waited = [];
  const c = console_(async (io) => {
    for (const [at] of steps) {
      clock.now = at;
      waited.push(await io.write('x'));
    }
    return 0;
  }, { clock });
  c.runner.start();
  await until(() => c.runner.state() === 'ended', 'the end');
  assert.deepEqual(waited, steps.map((step) => step[1]));
});

test('the clock is read at few of many quick writes; each slice still ends on time, within 16 quick writes', { timeout: 5000 }, async () => {
  const cases = [
    // what the program does: the time before each write, how many writes,
    // the bytes of each; how far past its 12 ms a slice may end (strictly
    // less than), and whether most writes go without a reading
    { name: 'quick writes', gap: () => 0.01, writes: 5000, size: 1, late: 17 * 0.01, fewReadings: true },
    { name: 'seldom writes', gap: () => 3, writes: 40, size: 1, late: 3, fewReadings: false },
    { name: 'quick writes, then seldom ones', gap: (n) => (n < 300 ? 0.01 : 5), writes: 400, size: 1, late: 17 * 5, fewReadings: false },
    { name: 'quick large writes', gap: () => 0.01, writes: 3000, size: 20000, late: 0.01, fewReadings: false },
  ];
  for (const { name, gap, writes, size, late, fewReadings } of cases) {
    let time = 0;
    let readings = 0;
    const clock = { get now() { readings += 1; return time; } };
    /** @type {number[]} */
    const yields = [];
    const text = 'x'.repeat(size);
    const c = console_(async (io) => {
      for (let n = 0; n < writes; n += 1) {
        time += gap(n);
        if (await io.write(text)) yields.push(time);
      }
      return 0;
    }, { clock, keepBytes: 1 << 30 });
    c.runner.start();
    await until(() => c.runner.state() === 'ended', `the end (${name})`);
    assert.ok(yields.length >= 2, `${name}: slices ended`);
    // The clock stands still over a turn: a slice starts where the last ended.
    let start = 0;
    for (const at of yields) {
      assert.ok(at - start >= 12 && at - start < 12 + late, `${name}: a slice of ${at - start} ms`);
      start = at;
    }
    if (fewReadings) assert.ok(readings < writes / 8, `${name}: ${readings} readings for ${writes} writes`);
  }
});

test('output is reported at once 48 ms after the last report, else at the first frame once 48 ms have passed, however often the page draws, or at a read', { timeout: 5000 }, async () => {
  const clock = { now: 0 };
  const seen = [];
  let c = null;
  // A frame that the page draws, as it does at each while the find counts.
  const frames = (at) => {
    clock.now = at;
    for (const frame of c.said.frames.splice(0)) frame();
    c.runner.drawn();
    seen.push(c.said.wrote);
  };
  c = console_(async (io) => {
    clock.now = 100;
    await io.write('a');          // 100 ms since the last report (none)
    seen.push(c.said.wrote);
    c.runner.drawn();
    clock.now = 110;
    await io.write('b');          // 10 ms since the report: at a frame
    seen.push(c.said.wrote);
    frames(120);
    frames(136);
    frames(147.9);
    frames(148);
    clock.now = 150;
    await io.write('c');
    seen.push(c.said.wrote);
    await io.read();              // reported before the wait
    frames(200);                  // and not again
    return 0;
  }, { clock });
  c.runner.start();
  await until(() => c.runner.state() === 'waiting', 'the read');
  assert.deepEqual(seen, [1, 1, 1, 1, 1, 2, 2]);
  // The state's report and the output's come together; the output is
  // on the screen before the program waits.
  assert.equal(c.said.wrote, 3);
  assert.equal(c.screen(), 'abc');
  c.line.type('\n');
  await until(() => c.runner.state() === 'ended', 'the end');
  assert.deepEqual(seen, [1, 1, 1, 1, 1, 2, 2, 3]);
});

test('a program that reads a long input without writing gives the page its turn every 12 ms; Ctrl-C meanwhile ends it', { timeout: 5000 }, async () => {
  const clock = { now: 0 };
  const line = 'x'.repeat(4095) + '\n';
  /** @type {boolean[]} */
  const turned = [];
  let read = '';
  let resumed = false;
  let c = null;
  c = console_(async (io) => {
    read += await io.read();
    for (const at of [5, 10, 17, 20, 34]) {
      clock.now = at;
      const turns = c.said.turns;
      read += await io.read();
      turned.push(c.said.turns > turns);
    }
    clock.now = 60;
    const reading = io.read();
    c.runner.interrupt();
    await reading;
    resumed = true;
    return 0;
  }, { clock });
  c.runner.start();
  await until(() => c.runner.state() === 'waiting', 'the first read');
  c.line.type(line.repeat(8));
  await until(() => c.runner.state() === 'ended', 'the interrupt');
  assert.deepEqual(turned, [false, false, true, false, true], 'a turn once 12 ms of reading have passed');
  assert.equal(read, line.repeat(6));
  for (let k = 0; k < 10; k += 1) await turn();
  assert.equal(resumed, false, 'the interrupted read never comes back');
  assert.equal(c.runner.exitStatus(), 130);
});

test('a fault stops the run and says why on the screen; a failed start too', { timeout: 5000 }, async () => {
  const c = console_(async (io) => {
    await io.write('halb');
    throw new WebAssembly.RuntimeError('unreachable');
  });
  c.runner.start();
  await until(() => c.runner.state() === 'failed', 'the failure');
  assert.match(c.screen(), /^halb\nDas Programm ist auf einen Fehler gestoßen .*\nDer Browser meldet: RuntimeError: unreachable\n/);
  assert.equal(c.runner.alive(), false);
  c.runner.fault(new Error('once more'));
  assert.equal(c.said.states.filter((state) => state === 'failed').length, 1);

  const refused = console_(async () => 0, { refused: true });
  refused.runner.start();
  await until(() => refused.runner.state() === 'failed', 'the failed start');
  assert.match(refused.screen(), /^Das Programm kann nicht starten: der Browser hat sein WebAssembly abgelehnt\..*\nDer Browser meldet: CompileError: refused by the policy\n/);
});

// An endless listing of numbered lines, 32 bytes each, a millisecond a
// line, on a screen that keeps 4 KiB: a view held at byte `from` is
// dropped after some 4 KiB more.
function endless(view) {
  const clock = { now: 0 };
  const c = console_(async (io) => {
    for (let n = 0; ; n += 1) {
      clock.now += 1;
      await io.write(String(n).padStart(31, '0') + '\n');
    }
  }, { keepBytes: 4096, view, clock });
  c.runner.start();
  return c;
}

async function heldAt(c, view) {
  view.heldFrom = c.store.totalBytes();
  const topLine = c.store.lineAt(view.heldFrom);
  await drawing(c, () => c.runner.state() === 'held', 'the hold');
  assert.equal(c.store.keptStart() <= view.heldFrom, true, 'a line in sight was dropped');
  assert.equal(c.store.lineAt(view.heldFrom), topLine);
  return topLine;
}

// The frames asked for by the pacing, given as the page draws them.
async function drawing(c, done, what) {
  for (let turns = 0; !done(); turns += 1) {
    assert.ok(turns < MOST_TURNS, `no ${what} within ${MOST_TURNS} turns`);
    c.runner.drawn();
    for (const frame of c.said.frames.splice(0)) frame();
    await turn();
  }
}

test('a view scrolled back holds the program before its top line is dropped; following lets it go on', { timeout: 5000 }, async () => {
  const view = { heldFrom: null };
  const c = endless(view);
  await drawing(c, () => c.store.droppedLines() > 0, 'the kept screen filled');
  const topLine = await heldAt(c, view);
  // Held: however many turns and draws pass, nothing is written.
  const total = c.store.totalBytes();
  await drawing(c, (() => { let turns = 0; return () => (turns += 1) > 20; })(), 'turns');
  assert.deepEqual([c.store.totalBytes(), c.runner.state(), c.runner.alive()], [total, 'held', true]);
  // A move that still drops the top line lets nothing go.
  c.runner.viewMoved();
  assert.equal(c.runner.state(), 'held');
  view.heldFrom = null;   // End: the view follows again
  c.runner.viewMoved();
  assert.equal(c.runner.state(), 'running');
  await drawing(c, () => c.store.totalBytes() > total + 8192, 'the output going on');
  assert.ok(c.store.droppedLines() > topLine);
  c.runner.interrupt();
});

test('Ctrl-C while held ends the run at once with 130; a restart while held starts afresh', { timeout: 5000 }, async () => {
  for (const how of ['interrupt', 'restart']) {
    const view = { heldFrom: null };
    const c = endless(view);
    await drawing(c, () => c.store.droppedLines() > 0, 'the kept screen filled');
    await heldAt(c, view);
    if (how === 'interrupt') {
      c.runner.interrupt();
      assert.deepEqual([c.runner.state(), c.runner.exitStatus()], ['ended', 130], how);
      const total = c.store.totalBytes();
      view.heldFrom = null;
      c.runner.viewMoved();
      await drawing(c, (() => { let turns = 0; return () => (turns += 1) > 10; })(), 'turns');
      assert.equal(c.store.totalBytes(), total, 'the interrupted run wrote on once let go');
    } else {
      c.runner.start();
      view.heldFrom = null;
      await drawing(c, () => c.store.totalBytes() > 100, 'the new run');
      assert.equal(c.store.bytes(0, 32).join(','), new TextEncoder().encode('0'.repeat(31) + '\n').join(','),
        'the new run starts with its own first line');
      assert.notEqual(c.runner.state(), 'held');
      c.runner.interrupt();
    }
  }
});
