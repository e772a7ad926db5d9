// The module embedded inline in one HTML file, opened from file:// in headless
// Chromium under a content security policy that allows WebAssembly and nothing
// from the network: the page's report equals the one node gets.
//
// CHROMIUM: the browser (default /usr/bin/chromium).

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { loadKorven } from '../node.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = process.env.KORVEN_WASM_BUILD ?? join(root, 'build/wasm');
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

const CSP = "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'";

// A script's text inside <script>: nothing in it may close the element.
function inline(text) {
  return text.replaceAll('</script', '<\\/script');
}

function page(deck) {
  const factory = readFileSync(join(buildDir, 'korven-engine.js'), 'utf8');
  const wasm = readFileSync(join(buildDir, 'korven-engine.wasm')).toString('base64');
  const korven = readFileSync(join(buildDir, 'korven.mjs'), 'utf8');
  return `<!doctype html>
<html><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="${CSP}">
<script>${inline(factory)}</script>
</head><body><pre id="out">not run</pre>
<script type="module">
${inline(korven)}
const bytes = Uint8Array.from(atob(${JSON.stringify(wasm)}), (c) => c.charCodeAt(0));
const out = document.getElementById('out');
try {
  const korven = await createKorven(createKorvenEngine, bytes);
  const r = korven.analyse(${JSON.stringify(deck)}, { clock: [2024, 3, 5, 9, 7, 3] });
  out.textContent = JSON.stringify({ report: r.report, moment: r.problems[0].max_moment });
} catch (e) {
  out.textContent = 'error: ' + e;
}
</script></body></html>`;
}

test('the module runs inline in a page under a policy with no network and no eval', {
  skip: !existsSync(chromium) && process.env.CI !== 'true' && `no Chromium at ${chromium}`,
}, async () => {
  const deck = readFileSync(join(root, 'examples/cantilever-sand.dat')).toString('latin1');
  const dir = mkdtempSync(join(tmpdir(), 'korven-wasm-page-'));
  try {
    const file = join(dir, 'page.html');
    writeFileSync(file, page(deck));
    const dom = execFileSync(chromium, [
      '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
      '--disable-background-networking', `--user-data-dir=${join(dir, 'profile')}`,
      '--virtual-time-budget=20000', '--dump-dom', pathToFileURL(file).href,
    ], { encoding: 'utf8', maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'ignore'] });
    const text = dom.match(/<pre id="out">([\s\S]*?)<\/pre>/)[1]
      .replaceAll('&lt;', '<').replaceAll('&gt;', '>').replaceAll('&quot;', '"')
      .replaceAll('&amp;', '&');
    assert.ok(text.startsWith('{'), `the page analysed the deck: ${text.slice(0, 200)}`);
    const shown = JSON.parse(text);
    const korven = await loadKorven(buildDir);
    const expected = korven.analyse(deck, { clock: [2024, 3, 5, 9, 7, 3] });
    assert.equal(shown.report, expected.report);
    assert.equal(shown.moment, expected.problems[0].max_moment);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
