// @ts-check
// The program's module from each kind of factory that Emscripten's
// releases make: the page's callbacks handed to it, the module given back.
import test from 'node:test';
import assert from 'node:assert/strict';
import { instantiate } from '../../web/program/emscripten_factory.js';

test('every release\'s factory gives the module, made with the page\'s callbacks', async () => {
  const callbacks = { pageRead: () => 0, pageWrite: () => 0, pageYield: () => Promise.resolve() };
  const module = { HEAPU8: new Uint8Array(4), ccall: () => Promise.resolve(0) };
  /** @type {[string, () => any][]} */
  const cases = [
    // release, its factory
    ['3.1.6: the module with a promise of itself', () => ({ ...module, ready: Promise.resolve(module) })],
    ['later, compiling asynchronously: a promise of the module', () => Promise.resolve(module)],
    ['later, compiling at once: the module', () => module],
  ];
  for (const [release, make] of cases) {
    let given = null;
    const made = instantiate((passed) => { given = passed; return make(); }, callbacks);
    assert.equal(given, callbacks, `${release}: the callbacks handed over`);
    assert.equal(await made, module, release);
  }
});
