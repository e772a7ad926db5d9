// Subgrade-reaction layers written by the WebAssembly module: the same deck as
// the native generator writes, byte for byte, and the same curves as the
// Python deck builder wrote into examples/subgrade-anchored-wall.dat; soil
// that cannot be written comes back as the generator's message, and the
// module goes on working.
//
// KORVEN_WASM_BUILD: the folder of korven-engine.js/.wasm (build/wasm);
// KORVEN_NATIVE_ANALYSE: the native helper (build/release/wasm/korven_native_analyse).

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { SUBGRADE_COEFFICIENTS, SUBGRADE_SURCHARGE_MODES, subgradeSoil } from '../korven.mjs';
import { loadKorven } from '../node.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = process.env.KORVEN_WASM_BUILD ?? join(root, 'build/wasm');
const nativeHelper =
  process.env.KORVEN_NATIVE_ANALYSE ?? join(root, 'build/release/wasm/korven_native_analyse');
const korven = await loadKorven(buildDir);

const read = (name) => readFileSync(join(root, 'examples', name)).toString('latin1');

// The soil of examples/python/subgrade_wall.py.
function sand() {
  return { top: 0, bottom: 11.15, gamma: 18, gamma_saturated: 20, modulus: 10000,
           modulus_gradient: 2000, ka: 0.23, kp: 6.51, k0: 0.4264 };
}
const DUBLIN = {
  retained: { layers: [sand()], water: 4.7, surcharge: 11 },
  excavation: { layers: [sand()], water: 5.0 },
  surcharge_mode: 'active pressure',
};

// Sand over clay in English units, both computed sources, water on one side
// only and a surcharge in the vertical stress.
const LAYERED = {
  retained: {
    layers: [
      { top: 0, bottom: 240, gamma: 0.0666, gamma_saturated: 0.0723, modulus: 25, modulus_gradient: 0.2, coefficients: 'rankine', phi: 32 },
      { top: 240, bottom: 360, gamma: 0.0723, modulus: 150, coefficients: 'coulomb', phi: 36, delta: 12, k0: 0.45, c: 1.5 },
    ],
    water: 180,
    surcharge: 2.0,
  },
  excavation: {
    layers: [{ top: 0, bottom: 360, gamma: 0.0723, modulus: 60, coefficients: 'coulomb', phi: 34, delta: 17 }],
    water: null,
  },
};

function native(deck, soil) {
  const dir = mkdtempSync(join(tmpdir(), 'korven-subgrade-'));
  const file = join(dir, 'deck.dat');
  writeFileSync(file, Buffer.from(deck, 'latin1'));
  return execFileSync(nativeHelper, ['subgrade', file, JSON.stringify(subgradeSoil(soil))], { maxBuffer: 1 << 26 }).toString('latin1');
}

// Two decks that hold the same values: line by line, numbers as numbers
// ("1.0" and "1"), anything else as written.
function sameValues(a, b) {
  const la = a.split(/\r?\n/), lb = b.split(/\r?\n/);
  assert.equal(la.length, lb.length, 'line count');
  la.forEach((line, i) => {
    const ta = line.trim().split(/\s+/), tb = lb[i].trim().split(/\s+/);
    const same = ta.length === tb.length && ta.every((t, k) => {
      const x = Number(t.replace(/[dD]/, 'E')), y = Number(tb[k].replace(/[dD]/, 'E'));
      return Number.isNaN(x) || Number.isNaN(y) ? t === tb[k] : x === y;
    });
    assert.ok(same, `line ${i + 1}: "${line}" against "${lb[i]}"`);
  });
}

test('the Dublin wall: the curves and pressure table of the Python deck builder', () => {
  const example = read('subgrade-anchored-wall.dat');
  const out = korven.subgrade(example, DUBLIN);
  assert.equal(out.error, undefined, JSON.stringify(out.error));
  sameValues(out.deck, example);
  // 223 increments outrun the 200 curves in both stages: below the cut a
  // curve every other station (stage 2: 169 above the cut, 29 below).
  assert.deepEqual(out.problems.map((p) => [p.problem, p.curves, p.spacing]), [[1, 133, 2], [2, 198, 2]]);
  assert.ok(out.problems.every((p) => p.pressure_rows === 6));
  // One problem alone leaves the other as it was.
  const second = korven.subgrade(example, DUBLIN, 2);
  assert.deepEqual(second.problems.map((p) => p.problem), [2]);
  sameValues(second.deck, example);
});

test('the deck is the native generator\'s, byte for byte, and the engine analyses it', () => {
  for (const [name, soil] of [['subgrade-anchored-wall.dat', DUBLIN], ['cantilever-sand.dat', LAYERED],
                              ['staged-tied-back.dat', LAYERED]]) {
    const deck = read(name);
    const out = korven.subgrade(deck, soil);
    assert.equal(out.error, undefined, `${name}: ${JSON.stringify(out.error)}`);
    assert.ok(out.deck === native(deck, soil), `${name}: the module and the native generator write different decks`);
    const result = korven.analyse(out.deck, { report: false, plot: false, monitor: false });
    assert.ok(!result.input_error, `${name}: ${result.message}`);
    assert.ok(result.problems.every((p) => p.outcome === 'completed'), `${name}: ${result.problems.map((p) => p.outcome)}`);
  }
});

test('soil the generator cannot write gives its message; the module works on', () => {
  const deck = read('cantilever-sand.dat');
  const gap = structuredClone(LAYERED);
  gap.retained.layers[1].top = 250;
  const cases = [
    [gap, /retained side: no layer from 240 to the tip at 360/],
    [{ ...LAYERED, excavation: { layers: [{ top: 0, bottom: 360, gamma: 0.07, modulus: 50, ka: 0.5, k0: 0.4, kp: 3 }] } },
     /excavation layer at 0: needs 0 <= KA <= K0 <= KP/],
    // 12 stations above the cut leave none of 12 curves for those below it.
    [{ ...LAYERED, max_curves: 12 }, /need 12 p-y curves above the excavation level and at least 4 below it, more than the 12 user p-y curves a deck holds/],
  ];
  for (const [soil, message] of cases) {
    const out = korven.subgrade(deck, soil);
    assert.equal(out.deck, undefined);
    assert.match(out.error.message, message);
    assert.equal(out.error.problem, 1);
  }
  // Room for 8 of the 19 stations below the cut (12 to 30): the end pairs
  // 12, 13 and 29, 30 and between them every third (9 curves) is too many,
  // every fourth (17, 21, 25) fits.
  const spaced = korven.subgrade(deck, { ...LAYERED, max_curves: 20 });
  assert.deepEqual(spaced.problems.map((p) => [p.curves, p.spacing]), [[12 + 7, 4]]);
  const refused = korven.subgrade('a title\n1 0 x\n', LAYERED);
  assert.ok(refused.error.line > 0 && refused.error.message, JSON.stringify(refused.error));
  assert.ok(korven.subgrade(deck, LAYERED).deck);
});

test('a soil object that is not one is refused by name before the module sees it', () => {
  const deck = read('cantilever-sand.dat');
  const layer = LAYERED.retained.layers[0];
  for (const [soil, words] of [
    [{ ...LAYERED, depth: 3 }, /unknown key 'depth' in the subgrade soil/],
    [{ ...LAYERED, surcharge_mode: 'vertical' }, /surcharge_mode is "overburden", "active pressure", not "vertical"/],
    [{ ...LAYERED, retained: { layers: [{ ...layer, coefficients: 'Rankine' }] } }, /retained layer 1: coefficients is "given"/],
    [{ ...LAYERED, excavation: { layers: [{ ...layer, modulus: undefined }] } }, /excavation layer 1: modulus must be a number/],
    [{ ...LAYERED, retained: { ...LAYERED.retained, water: '5' } }, /the retained side's water must be a number/],
    [{ ...LAYERED, max_curves: 0 }, /max_curves must be a whole number from 1/],
    [null, /the subgrade soil is not an object/],
  ]) {
    assert.throws(() => korven.subgrade(deck, soil), (e) => e instanceof RangeError && words.test(e.message), JSON.stringify(soil));
  }
  assert.throws(() => korven.subgrade(deck, LAYERED, -1), RangeError);
});

test("the interface's words for the soil's choices are the engine's", () => {
  assert.deepEqual(korven.subgradeWords(), { coefficients: SUBGRADE_COEFFICIENTS, surcharge_mode: SUBGRADE_SURCHARGE_MODES });
});
