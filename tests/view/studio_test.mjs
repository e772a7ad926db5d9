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
import { Browser, withTimeout } from "./devtools.mjs";
import { Page, sleep } from "./studio_page.mjs";

const [korven, pageFile, sourceDir, workDir] = process.argv.slice(2);
if (!korven || !pageFile || !sourceDir || !workDir) {
  console.error("usage: node studio_test.mjs KORVEN_BINARY PAGE SOURCE_DIR WORK_DIR");
  process.exit(2);
}

let failures = 0;
function check(ok, message) {
  if (!ok) {
    failures++;
    console.log("  FAIL " + message);
  }
  return ok;
}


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
function nativeLine(deck, outDir) {
  let out;
  try {
    out = execFileSync(korven, ["run", deck, "--out", outDir, "--quiet"], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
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

async function main() {
  fs.mkdirSync(workDir, { recursive: true });
  const outDir = path.join(workDir, "runs");
  fs.mkdirSync(outDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(workDir, "profile-"));
  const browser = new Browser(profile);
  try {
    await withTimeout(browser.send("Browser.getVersion"), 30000, "starting Chromium");
  } catch (e) {
    console.log(`SKIP: Chromium cannot start here (${browser.spawnError?.message || e.message})`);
    browser.proc.kill();
    process.exit(77);
  }

  const page = new Page(browser, check);
  await page.open(pageFile);
  await page.settled();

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
  check(second.errors.length === 0, `korven studio page: console errors ${second.errors.join(" | ")}`);
  const secondForeign = second.requests.filter((u) => u !== second.url && !u.startsWith("blob:"));
  check(secondForeign.length === 0, `korven studio page: network requests ${secondForeign.join(", ")}`);
  await second.close();

  // 9. Nothing went wrong on the way and nothing was fetched.
  check(page.errors.length === 0, `console errors: ${page.errors.join(" | ")}`);
  // The worker's blob: URL is the page's own memory, not the network.
  const foreign = page.requests.filter((u) => u !== page.url && !u.startsWith("blob:"));
  check(foreign.length === 0, `network requests: ${foreign.join(", ")}`);
  await page.close();
  await browser.close();
  console.log(failures ? `${failures} check(s) failed` : "all studio checks passed");
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log("FAIL " + (e.stack || e));
  process.exit(1);
});
