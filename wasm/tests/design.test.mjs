// The design checks in WebAssembly against `korven design --json` of the
// native command: the same keys and the same numbers, bit for bit, for the
// staged tied-back example with its request; a request that is not one and a
// deck the engine refuses come back as the command reports them.
//
// KORVEN_WASM_BUILD: the folder of korven-engine.js/.wasm (build/wasm);
// KORVEN_BINARY: the native command (build/release/korven).

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { loadKorven } from '../node.mjs';
import { expectSame } from './same.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = process.env.KORVEN_WASM_BUILD ?? join(root, 'build/wasm');
const binary = process.env.KORVEN_BINARY ?? join(root, 'build/release/korven');
const korven = await loadKorven(buildDir);

const DECK = join(root, 'examples/staged-tied-back.dat');
const REQUEST = join(root, 'examples/staged-tied-back.request.json');

// The command writes its summaries beside the deck: a copy keeps examples/ clean.
// One job, as in the module: the searches' rounds, and so the number of
// analyses, depend on the jobs.
function nativeDesign(text, requestPath) {
  const dir = mkdtempSync(join(tmpdir(), 'korven-design-'));
  const deck = join(dir, 'deck.dat');
  writeFileSync(deck, Buffer.from(text, 'latin1'));
  const args = ['design', deck, '--json', '--jobs', '1'];
  if (requestPath) args.push('--request', requestPath);
  try {
    return { status: 0, json: JSON.parse(execFileSync(binary, args, { encoding: 'utf8', maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'pipe'] })) };
  } catch (e) {
    if (typeof e.status !== 'number' || !e.stdout) throw e;
    return { status: e.status, json: JSON.parse(e.stdout), stderr: String(e.stderr) };
  }
}

const text = readFileSync(DECK).toString('latin1');
const request = JSON.parse(readFileSync(REQUEST, 'utf8'));

test('the staged tied-back example with its request: every key and number of the native command', () => {
  const wasm = korven.design(text, request);
  const { status, json } = nativeDesign(text, REQUEST);
  assert.equal(status, 0);
  delete json.deck;
  expectSame(wasm, json, 'design');
  // What the panel shows is there: three stages, every combination complete,
  // the governing values named, both searches and both checks run.
  assert.equal(wasm.stages, 3);
  assert.deepEqual(wasm.combinations.map((c) => [c.name, c.completed]),
                   [['characteristic', true], ['DA1-1', true], ['DA1-2', true]]);
  assert.ok(['DA1-1', 'DA1-2'].includes(wasm.design_values.moment.combination));
  assert.ok(wasm.embedment.searched && wasm.strength_reduction.searched);
  assert.equal(wasm.sections.length, 1);
  assert.equal(wasm.supports.length, 1);
  // M / (fy·W) with the request's fy and W and the governing moment.
  const g = wasm.sections[0].governing;
  assert.ok(Math.abs(g.ratio - Math.abs(g.effect) / (50000 * 18.1)) <= 1e-12 * g.ratio);
});

test('a nonlinear section without fy and W: its moment-curvature table, as the native command', () => {
  const deck = readFileSync(join(root, 'examples/soldier-pile-sections.dat')).toString('latin1');
  const nonlinear = { sections: [{ section: 4 }, { section: 1 }], embedment: false, strength_reduction: false };
  const file = join(mkdtempSync(join(tmpdir(), 'korven-request-')), 'request.json');
  writeFileSync(file, JSON.stringify(nonlinear));
  const wasm = korven.design(deck, nonlinear);
  const { json } = nativeDesign(deck, file);
  delete json.deck;
  expectSame(wasm, json, 'nonlinear');
  // Set 1 of the shaft's generated tables ends at 18 500 000 lb-in.
  assert.equal(wasm.sections[0].capacity, 18.5e6);
  assert.equal(wasm.sections[1].governing, null);
});

test('the characteristic envelope bounds every stage of the analysis and is one of them', () => {
  const d = korven.design(text, { embedment: false, strength_reduction: false });
  const env = d.combinations[0].envelope;
  const stages = korven.analyse(text, { report: false, plot: false, monitor: false }).problems.map((p) => p.tables.stations);
  assert.equal(stages.length, 3);
  for (const key of ['deflection', 'moment', 'shear']) {
    const c = env[key];
    for (let i = 0; i < env.depth.length; ++i) {
      const values = stages.map((s) => s[key][i]);
      assert.equal(c.max[i], Math.max(...values), `${key} max at station ${i}`);
      assert.equal(c.min[i], Math.min(...values), `${key} min at station ${i}`);
      assert.equal(values[c.max_stage[i] - 1], c.max[i], `${key} max stage at station ${i}`);
      assert.equal(values[c.min_stage[i] - 1], c.min[i], `${key} min stage at station ${i}`);
    }
  }
});

test('requests the command refuses are refused by name; the module designs on', () => {
  for (const [bad, words] of [
    [{ sections: [{ section: 1, fy: 0, modulus: 18 }] }, /fy/],
    [{ supports: [{ kind: 'anchor', number: 1, capacity: 1 }] }, /kind/],
    [{ variable_surcharges: ['wind'] }, /variable_surcharges/],
    [{ reduction_limit: 1 }, /reduction_limit/],
    [{ jobs: 2 }, /unknown/],
  ]) {
    assert.throws(() => korven.design(text, bad), (e) => e instanceof RangeError && words.test(e.message), JSON.stringify(bad));
  }
  const after = korven.design(text, { embedment: false, strength_reduction: false });
  assert.equal(after.combinations[0].completed, true);
});

test('a deck the engine refuses gives the engine error, as the command does', () => {
  // An integer field of the first control record written with a decimal point.
  const lines = text.split('\n');
  lines[1] = '1 0 1 1 0 2 1.0 44 3 0 0 0 0 0 0';
  const broken = lines.join('\n');
  const wasm = korven.design(broken, {});
  const { status, json } = nativeDesign(broken, null);
  assert.equal(status, 1);
  delete json.deck;
  assert.equal(wasm.refused, true);
  assert.equal(wasm.error.line, 2);
  expectSame(wasm, json, 'refused');
});
