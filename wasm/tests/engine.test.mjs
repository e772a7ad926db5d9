// The WebAssembly engine against the native one: every example gives the same
// texts byte for byte and the same structured results bit for bit; input
// errors and run stops come back as values and leave the module working.
//
// KORVEN_WASM_BUILD: the folder of korven-engine.js/.wasm (build/wasm);
// KORVEN_NATIVE_ANALYSE: the native helper (build/release/wasm/korven_native_analyse).

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { loadKorven } from '../node.mjs';
import { expectSame } from './same.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = process.env.KORVEN_WASM_BUILD ?? join(root, 'build/wasm');
const nativeHelper =
  process.env.KORVEN_NATIVE_ANALYSE ?? join(root, 'build/release/wasm/korven_native_analyse');

// What wasm/native_analyse.cpp fixes on its side.
const fixed = {
  clock: [2024, 3, 5, 9, 7, 3],
  version: '1.0',
  inputName: 'deck.dat',
  reportName: 'deck.out',
  plotName: 'deck.plt',
  handoffs: true,
};

const korven = await loadKorven(buildDir);

function examples(dir = join(root, 'examples')) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    if (e.isDirectory()) return examples(path);
    return e.name.endsWith('.dat') ? [path] : [];
  }).sort();
}

function latin1(path) {
  return readFileSync(path).toString('latin1');
}

function nativeAnalysis(path) {
  return JSON.parse(execFileSync(nativeHelper, ['json', path, '--handoffs'],
                                 { maxBuffer: 1 << 28, encoding: 'utf8' }));
}

const SAND = latin1(join(root, 'examples/cantilever-sand.dat'));

function replaceLine(text, number, line) {
  const lines = text.split('\n');
  lines[number - 1] = line;
  return lines.join('\n');
}

test('every example: texts byte for byte and results bit for bit as the native engine', () => {
  const paths = examples();
  assert.ok(paths.length >= 15, 'the examples are found');
  let withTables = 0;
  for (const path of paths) {
    const where = relative(root, path);
    const wasm = korven.analyse(latin1(path), fixed);
    const native = nativeAnalysis(path);
    for (const text of ['report', 'plot', 'monitor', 'py_handoff', 'pressure_handoff']) {
      assert.equal(typeof wasm[text], 'string', `${where}: ${text} produced`);
      assert.ok(wasm[text] === native[text], `${where}: ${text} differs from the native text`);
    }
    expectSame(wasm, native, where);
    if (wasm.problems.some((p) => p.tables.stations.depth.length > 0)) ++withTables;
  }
  assert.ok(withTables >= 10, 'most examples have station tables to compare');
});

test('texts not asked for are null and the numbers do not change', () => {
  const all = korven.analyse(SAND, fixed);
  const numbers = korven.analyse(SAND, { report: false, plot: false, monitor: false });
  assert.equal(numbers.report, null);
  assert.equal(numbers.plot, null);
  assert.equal(numbers.monitor, null);
  assert.equal(numbers.py_handoff, null);
  assert.deepEqual(numbers.problems[0].tables, all.problems[0].tables);
  assert.equal(all.problems[0].column_units.stations.moment, 'lb-in');
  assert.equal(all.problems[0].units.support_length, 'ft');
});

test('the clock as a Date prints its local date and time in the report frame', () => {
  const a = korven.analyse(SAND, { ...fixed, clock: new Date(2024, 2, 5, 9, 7, 3) });
  const b = korven.analyse(SAND, fixed);
  assert.equal(a.report, b.report);
});

test('an input error comes back with its message, line and record group', () => {
  // An integer field of the first control record written with a decimal point.
  const text = replaceLine(SAND, 2, '1 0 1 1 0 2 2.0 0 1 0 0 0 0 0 0');
  const a = korven.analyse(text, fixed);
  assert.equal(a.input_error, true);
  assert.equal(a.run_stopped, false);
  assert.equal(a.error_line, 2);
  assert.match(a.error_group, /first control record/);
  assert.match(a.message.toUpperCase(), /2\.0/);
  assert.match(a.report, /END OF ANALYSIS/);
  // The native engine says the same.
  const dir = mkdtempSync(join(tmpdir(), 'korven-wasm-'));
  writeFileSync(join(dir, 'deck.dat'), Buffer.from(text, 'latin1'));
  expectSame(a, nativeAnalysis(join(dir, 'deck.dat')), 'input error');
});

test('a run stop comes back with its code and the module analyses on', () => {
  // The soil ends above the excavation level: no sublayer there, stop code 1.
  const text = SAND.replace('4 0.0 240.0', '4 0.0 100.0').replace('2 1 0.0', '1 1 0.0');
  assert.notEqual(text, SAND);
  const a = korven.analyse(text, fixed);
  assert.equal(a.run_stopped, true);
  assert.equal(a.stop_code, '1');
  assert.doesNotMatch(a.report, /END OF ANALYSIS/);
  const after = korven.analyse(SAND, fixed);
  assert.equal(after.problems[0].outcome, 'completed');
  assert.equal(after.report, korven.analyse(SAND, fixed).report);
});

test('bytes beyond ASCII cross as Latin-1 both ways', () => {
  // A degree sign and an e acute (one byte each in the deck), and a byte of
  // 0x80..0x9F, which a windows-1252 decoder would read differently.
  for (const title of ['Wall at 45\u00b0, caf\u00e9 site', 'Wall \u0096 control byte \u00ff']) {
    const text = SAND.replace(/^[^\n]*/, title);
    const a = korven.analyse(text, fixed);
    assert.equal(a.problems[0].title.trimEnd(), title);
    assert.ok(a.report.includes(title), title);
    assert.deepEqual(a.problems[0].tables, korven.analyse(SAND, fixed).problems[0].tables);
  }
});
