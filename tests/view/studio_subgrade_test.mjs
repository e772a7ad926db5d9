// The studio's subgrade-reaction soil in headless Chromium, used as a person
// uses it: the anchored wall of examples/subgrade-anchored-wall.dat typed into
// the forms writes the Python deck builder's deck and the native CLI's
// results; the coefficients' source shows its own fields; a gap between
// layers is named at the form with the charts kept out of date; a reload
// restores the form; a uniform layer's curves are those of the springs.
//
//   node tests/view/studio_subgrade_test.mjs KORVEN_BINARY PAGE SOURCE_DIR WORK_DIR
//
// Exit status: 0 all checks passed, 1 a check failed, 77 Chromium cannot start.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { checks, openStudio, sleep, studioTestArguments } from "./studio_page.mjs";

const [korven, pageFile, sourceDir, workDir] = studioTestArguments("studio_subgrade_test.mjs");
const { check, finish } = checks("all studio subgrade checks passed");

const close = (a, b, tol = 1e-9) => Math.abs(a - b) <= tol * Math.max(1, Math.abs(a), Math.abs(b));

// Lines that hold the same values: numbers as numbers ("1.0" and "1"), quoted
// names as written; the titles, the deck's own words, are not compared.
function differentLine(a, b) {
  const la = a.trimEnd().split("\n"), lb = b.trimEnd().split("\n");
  if (la.length !== lb.length) return `${la.length} lines against ${lb.length}`;
  for (let i = 0; i < la.length; ++i) {
    const ta = la[i].trim().split(/\s+/), tb = lb[i].trim().split(/\s+/);
    const title = Number.isNaN(Number(ta[0])) && !ta[0].startsWith("'");
    const same = title || (ta.length === tb.length && ta.every((t, k) => (Number.isNaN(Number(t)) ? t === tb[k] : Number(t) === Number(tb[k]))));
    if (!same) return `line ${i + 1}: "${la[i]}" against "${lb[i]}"`;
  }
  return null;
}

function nativeSummary(deck, flags) {
  const out = execFileSync(korven, ["run", deck, "--out", path.join(workDir, "runs"), "--quiet", "--json", ...flags], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  return JSON.parse(out).inputs[0].problems;
}

// The user curves of a deck's only problem: {station: [[y, p], ...]}.
function userCurves(deck) {
  const lines = deck.trimEnd().split("\n").map((l) => l.trim().split(/\s+/).map(Number));
  const curves = {};
  for (let i = 0; i < lines.length; ++i) {
    const [station, count, a, b] = lines[i];
    if (lines[i].length !== 4 || a !== 1 || b !== 1 || !(count >= 2)) continue;
    const points = lines.slice(i + 1, i + 1 + count);
    if (points.length !== count || !points.every((p) => p.length === 2)) continue;
    curves[station] = points;
    i += count;
  }
  return curves;
}

function pAt(points, y) {
  for (let i = 1; i < points.length; ++i) {
    if (y <= points[i][0] || i + 1 === points.length) {
      const [y0, p0] = points[i - 1], [y1, p1] = points[i];
      return p0 + ((p1 - p0) * (y - y0)) / (y1 - y0);
    }
  }
  return NaN;
}

// A click lands where its target was when the box was measured: wait for the
// written deck and its run first, as the soil's note may resize the form.
async function clickSettled(page, selector) {
  await page.settled();
  await page.click(selector);
}

async function fields(page, list) {
  for (const [name, value] of list) await page.field(name, String(value));
}

// The wall of examples/python/subgrade_wall.py.
async function typeAnchoredWall(page) {
  await page.choose("units", 2);
  await fields(page, [["title", "Anchored wall on subgrade springs"], ["length", 11.15], ["increment", 0.05], ["maxDeflection", 1], ["tolerance", "1e-6"], ["maxIterations", 200],
    ["sections.0.top", 0], ["sections.0.bottom", 11.15], ["sections.0.name", "SHEET PILE EI 1.0E5 KN-M2 PER M"], ["sections.0.width", 600], ["sections.0.inertia", "5e8"], ["sections.0.modulus", "2e8"]]);
  await page.choose("soilModel", 1);
  await page.choose("subgrade.surcharge_mode", 1);
  await fields(page, [["subgrade.retained_ground", 0], ["subgrade.width", 1]]);
  for (const [side, water, surcharge] of [["retained", 4.7, 11], ["excavation", 5.0, 0]]) {
    await clickSettled(page, `[data-path="subgrade.${side}.water_table"]`);
    await page.choose(`subgrade.${side}.layers.0.coefficients`, 0);
    const layer = `subgrade.${side}.layers.0.`;
    await fields(page, [[`subgrade.${side}.water`, water], [`subgrade.${side}.surcharge`, surcharge], [layer + "top", 0], [layer + "bottom", 11.15], [layer + "gamma", 18], [layer + "gamma_saturated", 20],
      [layer + "modulus", 10000], [layer + "modulus_gradient", 2000], [layer + "ka", 0.23], [layer + "kp", 6.51], [layer + "k0", 0.4264], [layer + "c", 0]]);
  }
  await clickSettled(page, '[data-add="tieBacks"]');
  await fields(page, [["tieBacks.0.depth", 1.5], ["tieBacks.0.area", 0.001], ["tieBacks.0.modulus", "2e8"], ["tieBacks.0.length", 20], ["tieBacks.0.angle", 0], ["tieBacks.0.spacing", 1], ["tieBacks.0.prestress", 0], ["stages.0.excavation", 2]]);
  await clickSettled(page, '[data-add="stages"]');
  await page.field("stages.1.excavation", "8.5");
  await clickSettled(page, '[data-path="stages.1.supports.T1"]');
  await clickSettled(page, "#method-supports-on-deflected-wall");
}

const shownLayerFields = (page, side) => page.eval(`[...document.querySelectorAll('[data-row="subgrade.${side}.layers.0"] [data-path]')].map((e) => e.dataset.path.split(".").pop())`);
const note = (page) => page.eval(`(() => { const n = document.getElementById("subgrade-message"); return n ? { state: n.dataset.state, text: n.textContent } : null; })()`);

async function main() {
  fs.mkdirSync(path.join(workDir, "runs"), { recursive: true });
  const { browser, page } = await openStudio(pageFile, workDir, check);

  // 1. The anchored wall typed in: the Python builder's deck, the CLI's results.
  console.log("subgrade: the anchored wall of examples/subgrade-anchored-wall.dat typed in");
  await typeAnchoredWall(page);
  await page.settled();
  const exampleFile = path.join(sourceDir, "examples", "subgrade-anchored-wall.dat");
  let f = await page.facts();
  fs.writeFileSync(path.join(workDir, "subgrade-typed.dat"), f.deck, "latin1");
  const differs = differentLine(f.deck, fs.readFileSync(exampleFile, "latin1"));
  check(!differs, `the typed wall's deck is not the example's: ${differs}`);
  const native = nativeSummary(exampleFile, ["--supports-on-deflected-wall"]);
  let rows = await page.summary();
  check(rows.length === 2 && rows.every((r, i) => r.outcome === native[i].outcome), `summary ${JSON.stringify(rows)}`);
  for (const [i, p] of native.entries()) {
    for (const [key, cli] of [["deflection", "max_deflection"], ["moment", "max_moment"], ["shear", "max_shear"]]) {
      check(rows[i] && close(Math.abs(rows[i][key]), Math.abs(p[cli].value)) && close(rows[i][key + "Depth"], p[cli].depth), `stage ${i + 1} ${key}: page ${rows[i]?.[key]} at ${rows[i]?.[key + "Depth"]}, CLI ${p[cli].value} at ${p[cli].depth}`);
    }
  }
  // 223 stations outrun the 200 curves in both stages: the page says the spacing.
  let n = await note(page);
  check(n && n.state === "spacing" && /^Stage 1 .*200 p-y curves.*every 2 increments.* Stage 2 .*every 2 increments/.test(n.text), `spacing note: ${JSON.stringify(n)}`);
  check(f.charts >= 7 && !f.stale, `charts ${f.charts}, stale ${f.stale}`);
  await page.screenshot(path.join(workDir, "studio-subgrade.png"));

  // 2. The coefficients' source shows the fields it uses, and only those.
  console.log("subgrade: coefficient sources");
  const coefficientFields = async () => (await shownLayerFields(page, "retained")).filter((k) => ["ka", "kp", "k0", "phi", "delta", "c"].includes(k)).join(" ");
  check((await coefficientFields()) === "ka kp k0 c", `given: ${await coefficientFields()}`);
  await page.choose("subgrade.retained.layers.0.coefficients", 1);
  await page.settled();
  check((await coefficientFields()) === "k0 phi c", `Rankine: ${await coefficientFields()}`);
  await page.choose("subgrade.retained.layers.0.coefficients", 2);
  await page.settled();
  check((await coefficientFields()) === "k0 phi delta c", `Coulomb: ${await coefficientFields()}`);
  await page.choose("subgrade.retained.layers.0.coefficients", 0);
  await page.settled();
  f = await page.facts();
  check(!differentLine(f.deck, fs.readFileSync(exampleFile, "latin1")), "back to the given coefficients: the deck is not the example's");

  // 3. A gap between the retained layers: the generator's message at the form,
  // the charts kept and out of date.
  console.log("subgrade: a gap between layers");
  await page.field("subgrade.retained.layers.0.bottom", "10");
  await page.settled();
  f = await page.facts();
  n = await note(page);
  const gap = /^Stage 1: retained side: no layer from 10 to the tip at 11\.15$/;
  check(n && n.state === "error" && gap.test(n.text), `gap: note ${JSON.stringify(n)}`);
  check(f.errors.length === 1 && gap.test(f.errors[0]), `gap: errors ${JSON.stringify(f.errors)}`);
  check(f.stale && f.charts >= 7 && /out of date/i.test(f.staleNote), `gap: stale ${f.stale}, ${f.charts} charts, "${f.staleNote}"`);
  await page.screenshot(path.join(workDir, "studio-subgrade-gap.png"));

  // 4. A reload restores the form, gap and all.
  console.log("subgrade: reload");
  await page.eval("location.reload()");
  await sleep(300);
  await page.until("document.body.dataset.ready === '1' && document.body.dataset.engine === 'ready'", "the reloaded studio");
  await page.settled();
  const restored = await page.eval(`["soilModel", "subgrade.surcharge_mode", "subgrade.retained.layers.0.bottom", "subgrade.excavation.water", "subgrade.retained.layers.0.kp"].map((p) => document.querySelector('[data-path="' + p + '"]')?.value)`);
  check(JSON.stringify(restored) === JSON.stringify(["1", "1", "10", "5", "6.51"]), `reload: form holds ${JSON.stringify(restored)}`);
  n = await note(page);
  check(n && gap.test(n.text), `reload: note ${JSON.stringify(n)}`);
  await page.field("subgrade.retained.layers.0.bottom", "11.15");
  await page.settled();
  f = await page.facts();
  rows = await page.summary();
  check(!f.stale && rows.length === 2 && close(Math.abs(rows[1].moment), Math.abs(native[1].max_moment.value)), `gap closed: stale ${f.stale}, stage 2 moment ${rows[1]?.moment}`);

  // 5. One uniform layer of constant k on both sides, 2 m wide, no water: the
  // springs of each station from σv' = γz. At z = 1.0 m, above the 3.5 m cut:
  // at rest K0·σv'·b = 0.5·20·2 = 20 kN/m, (K0 − KA)·σv'·b = 10 less toward the
  // cut, (KP − K0)·σv'·b = 140 more toward the soil, slope −k·b. At z = 5 m
  // both sides (σv' 100 and 30 kPa) act: at rest 2·0.5·(100 − 30) = 70,
  // slope −2k·b; toward the cut KA·100 − KP·30 = −95, toward the soil
  // KP·100 − KA·30 = 392.5, both times b. At the cut (station 35) the
  // excavation side has no overburden and so no spring, and the engine halves
  // the first station of a run of curves: the retained spring written twice over.
  console.log("subgrade: a uniform layer against the springs by hand");
  await page.click("#new-wall");
  await page.settled();
  await page.choose("units", 2);
  await page.choose("soilModel", 1);
  await page.field("subgrade.width", "2");
  for (const side of ["retained", "excavation"]) {
    await page.choose(`subgrade.${side}.layers.0.coefficients`, 0);
    const layer = `subgrade.${side}.layers.0.`;
    await fields(page, [[layer + "bottom", 9], [layer + "gamma", 20], [layer + "gamma_saturated", 0], [layer + "modulus", 10000], [layer + "ka", 0.25], [layer + "kp", 4], [layer + "k0", 0.5]]);
  }
  await page.settled();
  f = await page.facts();
  check(!f.stale && f.charts >= 7, `uniform layer: stale ${f.stale}, ${f.charts} charts, errors ${JSON.stringify(f.errors)}`);
  const curves = userCurves(f.deck);
  const k = 10000, b = 2;
  const slope = (c) => (pAt(c, 1e-7) - pAt(c, -1e-7)) / 2e-7;
  const expect = [
    [10, 20, 10, 160, -k * b],
    [50, 70, b * (0.25 * 100 - 4 * 30), b * (4 * 100 - 0.25 * 30), -2 * k * b],
    [35, 2 * b * 0.5 * 70, 2 * b * 0.25 * 70, 2 * b * 4 * 70, -2 * k * b],
  ];
  for (const [station, rest, towardCut, towardSoil, s] of expect) {
    const c = curves[station];
    if (!check(c, `no curve at station ${station}: stations ${Object.keys(curves).join(" ")}`)) continue;
    check(close(pAt(c, 0), rest, 1e-6), `station ${station}: at rest ${pAt(c, 0)}, by hand ${rest}`);
    check(close(pAt(c, 1), towardCut, 1e-6) && close(c.at(-1)[1], towardCut, 1e-6), `station ${station}: toward the cut ${pAt(c, 1)}, by hand ${towardCut}`);
    check(close(pAt(c, -1), towardSoil, 1e-6) && close(c[0][1], towardSoil, 1e-6), `station ${station}: toward the soil ${pAt(c, -1)}, by hand ${towardSoil}`);
    check(close(slope(c), s, 1e-5), `station ${station}: initial slope ${slope(c)}, by hand ${s}`);
  }

  page.checkQuiet();
  await page.close();
  await browser.close();
  finish();
}

main().catch((e) => {
  console.log("FAIL " + (e.stack || e));
  process.exit(1);
});
