// The WebAssembly engine against the native one on the same inputs, in one run:
// the 408-station wall of analysis_bench.cpp (bench/wall-408.dat) with numbers
// only and with every text, and examples/cantilever-sand.dat. Median times of
// korven::analyse natively and of analyse() in node (texts and typed arrays
// handed to JavaScript included), measured in alternating rounds so that both
// see the same load on a shared machine, after the module has warmed up (below;
// KORVEN_WASM_WARM_UP=0 shows a cold module). Target: WebAssembly within 2x of native.
//
//   cmake --workflow --preset wasm
//   cmake --build build/release --target korven_native_analyse
//   node bench/wasm_vs_native.mjs [RUNS]

import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';
import { loadKorven } from '../wasm/node.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const runs = Number(process.argv[2] ?? 200);
const warmUp = Math.max(5, Math.floor(runs / 10));
const nativeHelper =
  process.env.KORVEN_NATIVE_ANALYSE ?? join(root, 'build/release/wasm/korven_native_analyse');
const korven = await loadKorven(process.env.KORVEN_WASM_BUILD ?? join(root, 'build/wasm'));

const cases = [
  { name: '408-station wall, numbers only', deck: 'bench/wall-408.dat', numbersOnly: true },
  { name: '408-station wall, all texts', deck: 'bench/wall-408.dat', numbersOnly: false },
  { name: 'cantilever-sand, numbers only', deck: 'examples/cantilever-sand.dat', numbersOnly: true },
  { name: 'cantilever-sand, all texts', deck: 'examples/cantilever-sand.dat', numbersOnly: false },
];

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

const rounds = 10;

function nativeTimes(deck, numbersOnly, count) {
  const args = ['time', join(root, deck), String(count + warmUp)];
  if (numbersOnly) args.push('--numbers-only');
  return JSON.parse(execFileSync(nativeHelper, args, { encoding: 'utf8' })).slice(warmUp);
}

function wasmTimes(deck, numbersOnly, count) {
  const text = readFileSync(join(root, deck)).toString('latin1');
  const options = numbersOnly
    ? { report: false, plot: false, monitor: false, clock: [2024, 3, 5, 9, 7, 3] }
    : { clock: [2024, 3, 5, 9, 7, 3] };
  const times = [];
  for (let i = 0; i < count + warmUp; ++i) {
    const start = performance.now();
    const result = korven.analyse(text, options);
    times.push(performance.now() - start);
    if (result.problems.length === 0) throw new Error(`${deck}: no problem analysed`);
  }
  return times.slice(warmUp);
}

// V8 starts a module on its baseline compiler and optimises hot functions in
// the background over the first few hundred analyses; a page that analyses on
// every keystroke lives in the optimised state, so that is what is compared.
const moduleWarmUp = Number(process.env.KORVEN_WASM_WARM_UP ?? 1000);

const rows = cases.map(({ name, deck, numbersOnly }) => {
  const native = [];
  const wasm = [];
  const count = Math.ceil(runs / rounds);
  wasmTimes(deck, numbersOnly, moduleWarmUp);
  for (let r = 0; r < rounds; ++r) {
    native.push(...nativeTimes(deck, numbersOnly, count));
    wasm.push(...wasmTimes(deck, numbersOnly, count));
  }
  const [n, w] = [median(native), median(wasm)];
  return { case: name, 'native ms': n.toFixed(3), 'WebAssembly ms': w.toFixed(3),
           ratio: (w / n).toFixed(2), 'native min': Math.min(...native).toFixed(3),
           'WebAssembly min': Math.min(...wasm).toFixed(3) };
});
console.log(`median of ${rounds} x ${Math.ceil(runs / rounds)} analyses each ` +
            `(after ${warmUp} to warm up in each round), node ${process.version}`);
console.table(rows);
