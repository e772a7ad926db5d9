// A WebAssembly result against the native JSON of the same numbers.

import assert from 'node:assert/strict';

// JSON carries a double as text that reads back to it; a value that is not
// finite as null.
export function sameNumber(a, b) {
  if (b === null) return !Number.isFinite(a);
  return Object.is(a, b);
}

// Key by key; typed arrays element by element.
export function expectSame(wasm, native, where) {
  if (ArrayBuffer.isView(wasm)) {
    assert.equal(wasm.length, native.length, `${where}: length`);
    for (let i = 0; i < wasm.length; ++i) {
      if (!sameNumber(wasm[i], native[i])) {
        assert.fail(`${where}[${i}]: ${wasm[i]} (WebAssembly) against ${native[i]} (native)`);
      }
    }
  } else if (Array.isArray(wasm)) {
    assert.equal(wasm.length, native.length, `${where}: length`);
    wasm.forEach((v, i) => expectSame(v, native[i], `${where}[${i}]`));
  } else if (wasm !== null && typeof wasm === 'object') {
    assert.deepEqual(Object.keys(wasm).sort(), Object.keys(native).sort(), `${where}: keys`);
    for (const key of Object.keys(wasm)) expectSame(wasm[key], native[key], `${where}.${key}`);
  } else if (typeof wasm === 'number') {
    assert.ok(sameNumber(wasm, native), `${where}: ${wasm} against ${native}`);
  } else {
    assert.equal(wasm, native, where);
  }
}
