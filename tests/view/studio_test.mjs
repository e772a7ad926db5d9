// The studio page in headless Chromium, used as a person uses it: typing a wall
// into the forms, changing it, importing decks, entering wrong values and a
// broken deck. Expected values come from the native CLI on the same decks.
//
//   node tests/view/studio_test.mjs KORVEN_BINARY PAGE SOURCE_DIR WORK_DIR
//
// Exit status: 0 all checks passed, 1 a check failed, 77 Chromium cannot start.
// Screenshots land in WORK_DIR; bench/studio_repaint.mjs measures the page.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { Page, checks, openStudio, sleep, studioTestArguments } from "./studio_page.mjs";

const [korven, pageFile, sourceDir, workDir] = studioTestArguments("studio_test.mjs");
const { check, finish } = checks("all studio checks passed");


// --- the native CLI ----------------------------------------------------------------

function native(deck, outDir) {
  let stdout = "";
  let status = 0;
  try {
    stdout = execFileSync(korven, ["run", deck, "--out", outDir, "--quiet", "--json"], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  } catch (e) {
    if (typeof e.status !== "number") throw e;
    stdout = e.stdout;
    status = e.status;
  }
  return { status, summary: JSON.parse(stdout) };
}

// The summary lines as the CLI prints them: "max deflection 1.476 in at 0 ft,
// max moment 2.336e+05 lb-in at 17 ft".
function nativeLine(deck, outDir, flags = []) {
  let out;
  try {
    out = execFileSync(korven, ["run", deck, "--out", outDir, "--quiet", ...flags], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  } catch (e) {
    out = e.stdout || "";
  }
  const m = /max deflection (\S+) (\S+) at .*max moment (\S+) (\S+) at/.exec(out);
  return m ? { deflection: Number(m[1]), deflectionUnit: m[2], moment: Number(m[3]), momentUnit: m[4], line: out.split("\n")[0] } : null;
}

// Equal to the printed digits: within half a unit of the fourth significant digit.
function asPrinted(value, printed) {
  const scale = Math.max(Math.abs(printed), 1e-300);
  return Math.abs(value - printed) <= scale * 5.01e-4;
}

// `korven design --json` of a deck with a request, with one job as in the page
// (the searches' rounds depend on the jobs). The summaries go beside a copy.
function nativeDesign(text, request, outDir) {
  const deck = path.join(outDir, "design-deck.dat");
  fs.writeFileSync(deck, text, "latin1");
  let stdout;
  try {
    stdout = execFileSync(korven, ["design", deck, "--request", request, "--json", "--jobs", "1"], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  } catch (e) {
    if (typeof e.status !== "number") throw e;
    stdout = e.stdout;
  }
  return JSON.parse(stdout);
}

function close(a, b) {
  return Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(a), Math.abs(b));
}

// --- the checks -----------------------------------------------------------------------

// Types the wall of examples/cantilever-sand.dat into the forms.
async function typeCantileverSand(page) {
  await page.field("title", "Cantilever sheet pile wall in sand, 12 ft cut, generated earth pressure and p-y curves");
  await page.choose("units", 1);
  await page.field("length", "30");
  await page.field("increment", "12");
  await page.field("maxDeflection", "10");
  await page.field("tolerance", "0.0001");
  await page.field("maxIterations", "100");
  await page.field("sections.0.top", "0");
  await page.field("sections.0.bottom", "30");
  await page.field("sections.0.name", "PZ-27 SHEET PILE");
  await page.field("sections.0.width", "18");
  await page.field("sections.0.inertia", "184.2");
  await page.field("sections.0.modulus", "29.0E6");
  await page.choose("layers.0.type", 4);
  await page.field("layers.0.top", "0");
  await page.field("layers.0.bottom", "240");
  await page.field("layers.0.gamma.0", "0.0666");
  await page.field("layers.0.gamma.1", "0.0666");
  await page.field("layers.0.phi.0", "32");
  await page.field("layers.0.phi.1", "32");
  await page.click('[data-add="layers"]');
  await page.choose("layers.1.type", 4);
  await page.field("layers.1.top", "240");
  await page.field("layers.1.bottom", "480");
  await page.field("layers.1.gamma.0", "0.0723");
  await page.field("layers.1.gamma.1", "0.0723");
  await page.field("layers.1.phi.0", "36");
  await page.field("layers.1.phi.1", "36");
  await page.field("site.wa", "12");
  await page.field("site.wp", "12");
  await page.field("site.waterBackfill", "180");
  await page.field("site.waterExcavation", "180");
  await page.field("stages.0.excavation", "144");
  await page.choose("earthPressure", 2);
  await page.choose("pyOption", 2);
}

// What the design panel shows, as numbers.
async function designFacts(page) {
  return page.eval(`(() => {
    const root = document.getElementById("design");
    const row = (sel) => { const r = root.querySelector(sel); return r ? { value: r.dataset.value === undefined ? null : +r.dataset.value, depth: r.dataset.depth === undefined ? null : +r.dataset.depth, combination: r.dataset.governing ?? null, ratio: r.dataset.ratio === undefined ? null : +r.dataset.ratio } : null; };
    const e = root.querySelector("[data-embedment]");
    const f = root.querySelector("[data-reduction]");
    return {
      state: root.dataset.design,
      moment: row('tr[data-design-value="moment"]'),
      shear: row('tr[data-design-value="shear"]'),
      tie: row('tr[data-design-value="tie back 1"]'),
      section: row('tr[data-use="section 1"]'),
      support: row('tr[data-use="tie back 1"]'),
      combinations: [...root.querySelectorAll("tr[data-combination]")].map((r) => [r.dataset.combination, r.dataset.completed === "1", r.textContent]),
      criticalToe: e ? +e.dataset.criticalToe : null,
      ratio: e ? +e.dataset.ratio : null,
      factor: f ? +f.dataset.factor : null,
      status: document.getElementById("design-status").textContent,
      envelopes: [...root.querySelectorAll("[data-envelope]")].map((c) => ({ key: c.dataset.envelope, curves: +c.dataset.curves, sides: +c.dataset.sides, extremes: [...c.querySelectorAll("text[data-side]")].map((t) => { const a = t.getBoundingClientRect(), b = t.ownerSVGElement.getBoundingClientRect(); return { side: t.dataset.side, value: +t.dataset.value, depth: +t.dataset.depth, inside: a.top >= b.top && a.bottom <= b.bottom }; }) })),
    };
  })()`);
}

async function designSettled(page) {
  await page.until("window.korvenStudio.design.settled() && document.body.dataset.settled === String(window.korvenStudio.state.runId)", "the design checks", 60000);
}

// The staged tied-back example with its design request typed into the panel:
// the panel's numbers are those of `korven design`; a change of fy moves the
// section's use as M / (fy·W) does; the envelope bounds every stage curve.
async function checkDesign(page, outDir) {
  console.log("design panel: staged-tied-back with its request");
  const deckFile = path.join(sourceDir, "examples", "staged-tied-back.dat");
  const requestFile = path.join(sourceDir, "examples", "staged-tied-back.request.json");
  const before = await page.eval("window.korvenStudio.state.runId");
  await page.setFile("#import-deck", deckFile);
  await page.until(`window.korvenStudio.state.runId > ${before}`, "the import of staged-tied-back");
  await page.settled();
  // The request of examples/staged-tied-back.request.json, as a person enters
  // it in place of the one the panel holds from the session before.
  while (await page.eval('document.querySelector("[data-design-row] button.remove") !== null')) await page.click("[data-design-row] button.remove");
  if (await page.eval('document.querySelector("[data-design-path=\'variable.all\']").checked')) await page.click('[data-design-path="variable.all"]');
  await page.click('[data-design-add="sections"]');
  await page.type('[data-design-path="sections.0.section"]', "1");
  await page.type('[data-design-path="sections.0.fy"]', "50000");
  await page.type('[data-design-path="sections.0.modulus"]', "18.1");
  await page.click('[data-design-add="supports"]');
  await page.type('[data-design-path="supports.0.number"]', "1");
  await page.type('[data-design-path="supports.0.capacity"]', "243000");
  await designSettled(page);
  const typed = await page.eval("window.korvenStudio.design.request()");
  check(JSON.stringify(typed) === JSON.stringify({ ...JSON.parse(fs.readFileSync(requestFile, "utf8")), supports: [{ kind: "tie back", number: 1, capacity: 243000 }] }), `design: the panel's request ${JSON.stringify(typed)} is not the example's`);
  const text = fs.readFileSync(deckFile, "latin1");
  const native = nativeDesign(text, requestFile, outDir);
  let d = await designFacts(page);
  check(d.state === "shown", `design: panel state ${d.state}, status ${d.status}`);
  const v = native.design_values;
  for (const [name, shown, want] of [["moment", d.moment, v.moment], ["shear", d.shear, v.shear], ["tie back 1", d.tie, v.support_forces[0].force]]) {
    check(shown && shown.value === want.value && shown.combination === want.combination, `design: ${name} ${JSON.stringify(shown)}, korven design ${JSON.stringify(want)}`);
  }
  check(d.moment && d.moment.depth === v.moment.depth && d.shear.depth === v.shear.depth, `design: depths ${d.moment?.depth}, ${d.shear?.depth}; korven design ${v.moment.depth}, ${v.shear.depth}`);
  check(JSON.stringify(d.combinations.map((c) => [c[0], c[1]])) === JSON.stringify(native.combinations.map((c) => [c.name, c.completed])), `design: combinations ${JSON.stringify(d.combinations)}`);
  check(d.criticalToe === native.embedment.critical_toe_depth && d.ratio === native.embedment.ratio, `design: critical toe ${d.criticalToe}, ratio ${d.ratio}; korven design ${native.embedment.critical_toe_depth}, ${native.embedment.ratio}`);
  check(d.factor === native.strength_reduction.factor, `design: strength-reduction factor ${d.factor}, korven design ${native.strength_reduction.factor}`);
  check(d.section && d.section.ratio === native.sections[0].governing.ratio && d.section.combination === native.sections[0].governing.combination, `design: section use ${JSON.stringify(d.section)}, korven design ${JSON.stringify(native.sections[0].governing)}`);
  check(d.support && d.support.ratio === native.supports[0].governing.ratio, `design: tie back use ${JSON.stringify(d.support)}, korven design ${JSON.stringify(native.supports[0].governing)}`);
  const ms = await page.eval("window.korvenStudio.design.timings.at(-1)");
  console.log(`design panel: ${native.analyses} analyses in ${Math.round(ms)} ms in the page`);

  // The envelope against the stage curves the page drew: at every depth the
  // largest is at least every stage's value and is one of them, likewise the smallest.
  const env = await page.eval(`(() => {
    const d = window.korvenStudio.design.last();
    const e = d.combinations[0].envelope;
    const plain = (c) => ({ max: [...c.max], min: [...c.min], max_stage: [...c.max_stage], min_stage: [...c.min_stage] });
    return { depth: [...e.depth], deflection: plain(e.deflection), moment: plain(e.moment), shear: plain(e.shear),
             stages: window.korvenStudio.state.lastGood.result.problems.map((p) => ({ depth: [...p.tables.stations.depth], deflection: [...p.tables.stations.deflection], moment: [...p.tables.stations.moment], shear: [...p.tables.stations.shear] })) };
  })()`);
  check(env.stages.length === 3 && env.depth.length > 0, `envelope: ${env.stages.length} stages, ${env.depth.length} depths`);
  for (const key of ["deflection", "moment", "shear"]) {
    let bad = null;
    env.depth.forEach((depth, i) => {
      const values = env.stages.map((s) => s[key][i]);
      const c = env[key];
      const ok = env.stages.every((s) => s.depth[i] === depth) && values.every((x) => c.max[i] >= x && c.min[i] <= x) && values[c.max_stage[i] - 1] === c.max[i] && values[c.min_stage[i] - 1] === c.min[i];
      if (!ok && !bad) bad = { depth, values, max: c.max[i], min: c.min[i] };
    });
    check(!bad, `envelope of ${key} at ${JSON.stringify(bad)}`);
    const chart = d.envelopes.find((c) => c.key === key);
    check(chart && chart.curves === 3 && chart.sides === 2, `envelope chart of ${key}: ${JSON.stringify(chart)}`);
    const largest = env[key].max.reduce((b, x, i) => (Math.abs(x) > Math.abs(env[key].max[b]) ? i : b), 0);
    check(chart && chart.extremes[0]?.value === env[key].max[largest] && chart.extremes[0]?.depth === env.depth[largest] && chart.extremes.every((e) => e.inside), `envelope chart of ${key}: labelled ${JSON.stringify(chart?.extremes)}, largest ${env[key].max[largest]}`);
  }
  await page.screenshotOf("#design", path.join(workDir, "studio-design.png"));

  // Half the yield strength: the same moment, twice the use.
  console.log("design panel: fy halved");
  await page.type('[data-design-path="sections.0.fy"]', "25000");
  await designSettled(page);
  const half = await designFacts(page);
  check(half.moment.value === d.moment.value && Math.abs(half.section.ratio - 2 * d.section.ratio) <= 1e-12 * d.section.ratio, `fy 25000: use ${half.section?.ratio}, was ${d.section?.ratio} at fy 50000`);

  // A deflection limit that the characteristic stages meet and DA1-2's weaker
  // soil does not: DA1-2 is shown as not completed, DA1-1 governs.
  const limit = (native.combinations[0].max_deflection.value + native.combinations[2].max_deflection.value) / 2;
  console.log(`design panel: deflection limit ${limit.toFixed(3)} in`);
  const lines = (await page.facts()).deck.split("\n");
  const limited = lines.map((l) => l.replace(/^60 6\.0 12\.0 /, "60 6.0 " + limit.toFixed(3) + " ")).join("\n");
  check(limited !== lines.join("\n"), "design: no deflection limit to change in the deck");
  await page.type("#deck", limited);
  await page.settled();
  await designSettled(page);
  d = await designFacts(page);
  const da12 = d.combinations.find((c) => c[0] === "DA1-2");
  check(da12 && !da12[1] && /did not complete/.test(da12[2]), `limit: DA1-2 ${JSON.stringify(da12)}`);
  check(d.combinations.find((c) => c[0] === "characteristic")?.[1] === true && d.moment?.combination === "DA1-1", `limit: combinations ${JSON.stringify(d.combinations.map((c) => c.slice(0, 2)))}, moment from ${d.moment?.combination}`);
  await page.screenshotOf("#design-results", path.join(workDir, "studio-design-limit.png"));
}

async function main() {
  fs.mkdirSync(workDir, { recursive: true });
  const outDir = path.join(workDir, "runs");
  fs.mkdirSync(outDir, { recursive: true });
  const { browser, page } = await openStudio(pageFile, workDir, check);

  // 1. The wall of cantilever-sand typed into the forms.
  console.log("forms: cantilever-sand typed in");
  await typeCantileverSand(page);
  await page.settled();
  const expected = nativeLine(path.join(sourceDir, "examples", "cantilever-sand.dat"), outDir);
  check(expected, "the CLI printed no largest deflection and moment for cantilever-sand");
  let rows = await page.summary();
  check(rows.length === 1 && rows[0].outcome === "completed", `forms: summary ${JSON.stringify(rows)}`);
  if (expected && rows.length) {
    check(asPrinted(rows[0].deflection, expected.deflection), `forms: largest deflection ${rows[0].deflection}, the CLI prints ${expected.deflection}`);
    check(asPrinted(rows[0].moment, expected.moment), `forms: largest moment ${rows[0].moment}, the CLI prints ${expected.moment}`);
  }
  let f = await page.facts();
  check(f.charts >= 7 && !f.stale, `forms: ${f.charts} charts, stale ${f.stale}`);
  // The generated deck runs natively to the same numbers.
  const typedDeck = path.join(workDir, "typed-cantilever-sand.dat");
  fs.writeFileSync(typedDeck, f.deck);
  const typed = nativeLine(typedDeck, outDir);
  check(typed && expected && typed.line.replace(/^.*?:/, "") === expected.line.replace(/^.*?:/, ""), `forms: the generated deck prints "${typed?.line}", the example "${expected?.line}"`);
  await page.screenshot(path.join(workDir, "studio-forms.png"));

  // 2. A deeper cut: charts and summary follow.
  console.log("forms: excavation depth changed");
  const before = { rows, moments: f.moments };
  await page.field("stages.0.excavation", "156");
  await page.settled();
  rows = await page.summary();
  f = await page.facts();
  check(rows.length === 1 && Math.abs(rows[0].moment) > Math.abs(before.rows[0].moment) * 1.05, `excavation 13 ft: largest moment ${rows[0]?.moment}, was ${before.rows[0].moment}`);
  check(f.moments.length === 1 && f.moments[0] !== before.moments[0] && close(Math.abs(f.moments[0]), Math.abs(rows[0].moment)), `excavation 13 ft: moment chart labels ${f.moments}, summary ${rows[0]?.moment}`);
  const deeper = path.join(workDir, "deeper.dat");
  fs.writeFileSync(deeper, f.deck);
  const deeperLine = nativeLine(deeper, outDir);
  check(deeperLine && asPrinted(rows[0].moment, deeperLine.moment), `excavation 13 ft: page ${rows[0].moment}, CLI ${deeperLine?.moment}`);

  // 2b. The method switches: the active load counted once below the cut takes
  // load off the wall, as the CLI's flag does; switched off, the moment is back.
  console.log("forms: active load counted once");
  await page.click("#method-active-load-once");
  await page.settled();
  rows = await page.summary();
  const once = nativeLine(deeper, outDir, ["--active-load-once"]);
  check(once && rows.length === 1 && asPrinted(rows[0].moment, once.moment) && Math.abs(rows[0].moment) < Math.abs(deeperLine.moment), `active load once: page ${rows[0]?.moment}, CLI ${once?.moment}, counted twice ${deeperLine?.moment}`);
  const report = await page.eval("window.korvenStudio.state.lastGood.result.report");
  check(/ACTIVE LOAD/i.test(report || ""), "active load once: the report does not say so under the heading");
  await page.click("#method-active-load-once");
  await page.settled();
  rows = await page.summary();
  check(rows.length === 1 && asPrinted(rows[0].moment, deeperLine.moment), `active load once switched off: page ${rows[0]?.moment}, CLI ${deeperLine?.moment}`);

  // 3. An impossible value: the field says so, the charts stay, out of date.
  console.log("forms: impossible value");
  await page.field("length", "-30");
  await sleep(300);
  f = await page.facts();
  check(f.invalid.some((e) => e.field === "length" && /above 0/.test(e.message)), `negative length: field errors ${JSON.stringify(f.invalid)}`);
  check(f.stale && f.charts >= 7 && /out of date/i.test(f.staleNote), `negative length: stale ${f.stale}, ${f.charts} charts, note "${f.staleNote}"`);
  await page.screenshot(path.join(workDir, "studio-invalid.png"));
  await page.field("length", "30");
  await page.settled();
  f = await page.facts();
  check(!f.stale && f.invalid.length === 0, `length back to 30 ft: stale ${f.stale}, errors ${JSON.stringify(f.invalid)}`);

  // 4. A broken deck: the error at its line with the engine's message and group.
  console.log("deck editor: broken deck");
  const lines = f.deck.split("\n");
  const broken = lines.findIndex((l) => /^\d+ 12 12 180 180 /.test(l)); // the wall information record
  lines[broken] = "144 12 twelve 180 180 1 1 0 0";
  await page.type("#deck", lines.join("\n"));
  await page.settled();
  f = await page.facts();
  check(f.mode === "deck", "broken deck: the page did not switch to the deck editor");
  check(f.errorLine === broken + 1 && f.marked === String(broken + 1), `broken deck: error at line ${f.errorLine} (marked ${f.marked}), expected ${broken + 1}`);
  check(f.errors.length === 1 && f.errors[0].startsWith("Line " + (broken + 1)) && /wall information/i.test(f.errors[0]), `broken deck: errors ${JSON.stringify(f.errors)}`);
  check(f.stale && f.charts >= 7, `broken deck: stale ${f.stale}, ${f.charts} charts`);
  await page.screenshot(path.join(workDir, "studio-broken-deck.png"));

  // 5. Reloading restores the session.
  console.log("session: reload");
  await page.eval("location.reload()");
  await sleep(300);
  await page.until("document.body.dataset.ready === '1' && document.body.dataset.engine === 'ready'", "the reloaded studio");
  await page.settled();
  f = await page.facts();
  check(f.mode === "deck" && f.deck.includes("144 12 twelve"), `reload: mode ${f.mode}, deck restored ${f.deck.includes("144 12 twelve")}`);
  await page.click("#back-to-forms");
  await page.settled();
  f = await page.facts();
  check(f.mode === "forms" && !f.stale && f.moments.length === 1, `back to the forms: mode ${f.mode}, stale ${f.stale}`);

  const reader = (await page.eval("document.body.dataset.reader")) === "1";
  console.log(reader ? "the engine reads decks into records: imports fill the forms" : "this engine has no deck reader: imports go to the deck editor");

  // 6. The example session opened from its file: the forms hold the wall and
  // the deck they write is the example's deck, byte for byte.
  console.log("session: examples/studio-tied-back.korven-studio.json");
  let runBefore = await page.eval("window.korvenStudio.state.runId");
  await page.setFile("#open-session", path.join(sourceDir, "examples", "studio-tied-back.korven-studio.json"));
  await page.until(`window.korvenStudio.state.runId > ${runBefore}`, "the session to open");
  await page.settled();
  f = await page.facts();
  check(f.mode === "forms" && f.deck === fs.readFileSync(path.join(sourceDir, "examples", "studio-tied-back.dat"), "latin1"), "session: the forms do not write examples/studio-tied-back.dat");
  rows = await page.summary();
  check(rows.length === 2 && rows.every((r) => r.outcome === "completed"), `session: summary ${JSON.stringify(rows)}`);
  // The session's design request fills the panel, which gives the numbers of
  // `korven design` with that request.
  const sessionFile = path.join(sourceDir, "examples", "studio-tied-back.korven-studio.json");
  const sessionRequest = JSON.parse(fs.readFileSync(sessionFile, "utf8")).design;
  await designSettled(page);
  check(JSON.stringify(await page.eval("window.korvenStudio.design.request()")) === JSON.stringify(sessionRequest), "session: the design panel does not hold the session's request");
  const requestFile = path.join(outDir, "session-request.json");
  fs.writeFileSync(requestFile, JSON.stringify(sessionRequest));
  const sessionNative = nativeDesign(f.deck, requestFile, outDir);
  const sessionDesign = await designFacts(page);
  check(sessionDesign.moment?.value === sessionNative.design_values.moment.value && sessionDesign.section?.ratio === sessionNative.sections[0].governing.ratio && sessionDesign.support?.ratio === sessionNative.supports[0].governing.ratio,
    `session: design moment ${sessionDesign.moment?.value}, section use ${sessionDesign.section?.ratio}, tie back use ${sessionDesign.support?.ratio}; korven design ${sessionNative.design_values.moment.value}, ${sessionNative.sections[0].governing.ratio}, ${sessionNative.supports[0].governing.ratio}`);
  await page.eval("document.getElementById('input').scrollTop = 0");
  await page.screenshot(path.join(workDir, "studio.png"));

  // 7. Every example imported: the page's summary is the CLI's.
  const examples = fs.readdirSync(path.join(sourceDir, "examples"), { recursive: true }).filter((e) => e.endsWith(".dat")).sort();
  for (const e of examples) {
    const deck = path.join(sourceDir, "examples", e);
    const name = path.basename(e, ".dat");
    const { summary } = native(deck, outDir);
    const input = summary.inputs[0];
    const before = await page.eval("window.korvenStudio.state.runId");
    await page.setFile("#import-deck", deck);
    await page.until(`window.korvenStudio.state.runId > ${before}`, "the import of " + name);
    await page.settled();
    f = await page.facts();
    check(/forms cannot show/i.test(f.note) || f.mode === "forms", `${name}: the page neither fills the forms nor says what they cannot show`);
    if (reader) {
      // Walls the forms describe fill them; any other deck names its groups.
      if (["cantilever-sand", "two-sand-layers", "studio-tied-back"].includes(name)) check(f.mode === "forms", `${name}: the forms were not filled: ${f.note}`);
      check(f.mode === "forms" || /forms cannot show the /i.test(f.note), `${name}: the note names no record group: ${f.note}`);
    }
    const solved = input.problems.filter((p) => p.max_moment);
    if (input.input_error || input.run === "stopped") {
      check(f.errors.length > 0 && f.stale, `${name}: the CLI stops on the input, the page shows ${JSON.stringify(f.errors)}`);
      console.log(`${name}: refused as the CLI refuses it`);
      continue;
    }
    rows = await page.summary();
    const ok = check(rows.length === input.problems.length, `${name}: ${rows.length} problems on the page, ${input.problems.length} in the CLI's summary`);
    if (ok) {
      input.problems.forEach((p, i) => {
        check(rows[i].outcome === p.outcome, `${name} problem ${i + 1}: outcome ${rows[i].outcome}, CLI ${p.outcome}`);
        check(rows[i].iterations === String(p.iterations ?? ""), `${name} problem ${i + 1}: ${rows[i].iterations} iterations, CLI ${p.iterations}`);
        // The summary gives each largest value with its sign; the CLI its size.
        for (const [key, cli] of [["deflection", "max_deflection"], ["moment", "max_moment"], ["shear", "max_shear"], ["soil", "max_soil_reaction"]]) {
          if (!p[cli]) continue;
          const same = rows[i][key] !== null && close(Math.abs(rows[i][key]), Math.abs(p[cli].value)) && close(rows[i][key + "Depth"], p[cli].depth);
          check(same, `${name} problem ${i + 1}: ${key} ${rows[i][key]} at ${rows[i][key + "Depth"]}, CLI ${p[cli].value} at ${p[cli].depth}`);
        }
      });
    }
    console.log(`${name}: ${solved.length}/${input.problems.length} problems with results; ${f.mode === "forms" ? "in the forms" : f.note.replace(/^Imported [^.]*\.dat\. /, "")}`);
    if (name === "staged-tied-back") await page.screenshot(path.join(workDir, "studio-staged-tied-back.png"));
  }

  await checkDesign(page, outDir);

  // 8. `korven studio DECK` writes the page with the deck in it; the page opens
  // with that deck analysed, not with the session the browser holds (the last
  // import of step 7).
  const written = path.join(workDir, "cantilever-sand-studio.html");
  fs.rmSync(written, { force: true });
  execFileSync(path.resolve(korven), ["studio", path.resolve(sourceDir, "examples", "cantilever-sand.dat")], { cwd: workDir, stdio: ["ignore", "pipe", "pipe"] });
  const second = new Page(browser, check);
  await second.open(written);
  await second.until("window.korvenStudio.state.runId > 0 && document.body.dataset.settled === String(window.korvenStudio.state.runId)", "the preloaded deck");
  const { summary: sandSummary } = native(path.join(sourceDir, "examples", "cantilever-sand.dat"), outDir);
  rows = await second.summary();
  const sand = sandSummary.inputs[0].problems[0];
  check(rows.length === 1 && close(Math.abs(rows[0].moment), sand.max_moment.value) && close(rows[0].momentDepth, sand.max_moment.depth), `korven studio cantilever-sand.dat: summary ${JSON.stringify(rows)}, CLI moment ${sand.max_moment.value} at ${sand.max_moment.depth}`);
  const opened = await second.facts();
  const openedName = await second.eval("window.korvenStudio.state.name");
  check(opened.mode === "forms" && openedName === "cantilever-sand", `korven studio cantilever-sand.dat: mode ${opened.mode}, name ${openedName}`);
  second.checkQuiet("korven studio page: ");
  await second.close();

  // 9. Nothing went wrong on the way and nothing was fetched.
  page.checkQuiet();
  await page.close();
  await browser.close();
  finish();
}

main().catch((e) => {
  console.log("FAIL " + (e.stack || e));
  process.exit(1);
});
