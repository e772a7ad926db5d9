// Opens the HTML view of every example in headless Chromium, driven over the
// DevTools protocol on a pipe (no packages needed), and checks what a person
// would see: no console error, no network request, the panels, series and
// stages the plot data file holds, the labelled extremes equal to the report's,
// and the outcome of a failed problem.
//
//   node tests/view/browser_test.mjs KORVEN_BINARY SOURCE_DIR WORK_DIR
//
// Exit status: 0 all checks passed, 1 a check failed, 77 Chromium cannot start.

import { execFileSync } from "node:child_process";
import { Browser, withTimeout } from "./devtools.mjs";
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const [korven, sourceDir, workDir] = process.argv.slice(2);
if (!korven || !sourceDir || !workDir) {
  console.error("usage: node browser_test.mjs KORVEN_BINARY SOURCE_DIR WORK_DIR");
  process.exit(2);
}

// --- expected values, read independently of the page ------------------------

// Station rows are the 7(1X,1P,E13.4) lines: seven values in 98 characters.
// Each maximal run of them is the result block of one stage with results.
function stationRuns(plotText) {
  const runs = [];
  let current = null;
  for (const line of plotText.split(/\r?\n/)) {
    const isRow = line.length === 98 && line.trim().split(/\s+/).length === 7;
    if (isRow) {
      if (!current) runs.push((current = []));
      current.push(line.trim().split(/\s+/).map(Number));
    } else {
      current = null;
    }
  }
  return runs;
}

// The station tables of the report: one per problem that closed.
function reportTables(reportText) {
  const tables = [];
  const lines = reportText.split(/\r?\n/);
  for (let i = 0; i < lines.length; i++) {
    if (!lines[i].startsWith("   STA I      X         DEFL.")) continue;
    const rows = [];
    for (let j = i + 3; j < lines.length && lines[j].trim() !== ""; j++) rows.push(lines[j].trim().split(/\s+/).map(Number));
    tables.push(rows);
  }
  return tables;
}

// Column of the report's station table for each panel; the net pressure is the
// net force per station over the increment length.
const REPORT_COLUMN = { deflection: 2, slope: 3, moment: 4, shear: 5, soil: 6, pressure: 7 };

function largestOf(rows, column, scale) {
  let best = 0;
  for (const r of rows) if (Math.abs(r[column]) > Math.abs(best)) best = r[column];
  return best * scale;
}

// --- checks -------------------------------------------------------------------

let failures = 0;
function check(ok, message) {
  if (!ok) {
    failures++;
    console.log("  FAIL " + message);
  }
}

async function openPage(browser, file, { screenshot, download } = {}) {
  const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
  const problems = [];
  const requests = [];
  let loaded;
  const loadedPromise = new Promise((resolve) => (loaded = resolve));
  browser.on((m) => {
    if (m.sessionId !== sessionId) return;
    if (m.method === "Runtime.consoleAPICalled" && (m.params.type === "error" || m.params.type === "assert")) problems.push("console." + m.params.type + ": " + m.params.args.map((a) => a.value ?? a.description).join(" "));
    if (m.method === "Runtime.exceptionThrown") problems.push("exception: " + (m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
    if (m.method === "Log.entryAdded" && m.params.entry.level === "error") problems.push("log: " + m.params.entry.text);
    if (m.method === "Network.requestWillBeSent") requests.push(m.params.request.url);
    if (m.method === "Page.loadEventFired") loaded();
  });
  for (const domain of ["Runtime", "Log", "Network", "Page"]) await browser.send(domain + ".enable", {}, sessionId);
  await browser.send("Emulation.setDeviceMetricsOverride", { width: 1600, height: 1000, deviceScaleFactor: 1, mobile: false }, sessionId);
  const url = pathToFileURL(file).href;
  await browser.send("Page.navigate", { url }, sessionId);
  await withTimeout(loadedPromise, 20000, "loading " + file);
  const evaluate = async (expression) => (await browser.send("Runtime.evaluate", { expression, returnByValue: true }, sessionId)).result.value;
  for (let i = 0; i < 100 && (await evaluate("document.body.dataset.ready")) !== "1"; i++) await new Promise((r) => setTimeout(r, 100));
  const facts = await evaluate(`(() => {
    const q = (s) => [...document.querySelectorAll(s)];
    return {
      ready: document.body.dataset.ready,
      stages: q("#panels .legend [data-stage]").map((e) => e.dataset.stage),
      panels: q("#panels .chart[data-panel]").map((e) => ({ key: e.dataset.panel, series: +e.dataset.series, svg: !!e.querySelector("svg") })),
      sketch: !!document.querySelector('#panels [data-chart="sketch"] svg'),
      supports: +(document.querySelector('#panels [data-chart="sketch"]')?.dataset.supports || 0),
      extremes: q("text.extreme").map((t) => ({ panel: t.dataset.panel, stage: t.dataset.stage, text: t.textContent })),
      outcomes: q("[data-outcome]").map((e) => ({ key: e.dataset.outcome, text: e.textContent })),
      missing: q(".missing li").map((e) => e.textContent),
      renderErrors: q(".render-error").map((e) => e.textContent),
      svgButtons: q("button.svg").length,
      charts: q(".chart svg").length,
      pyCurves: +(document.querySelector("#py-depth")?.dataset.curves || 0),
      operating: document.querySelector("[data-operating]")?.dataset.operating,
      pressureCharts: q('#pressure [data-chart="pressure"]').length,
      text: document.body.innerText,
      // What a reader found hard to read: labels running into each other or
      // out of their chart, and numbers of one table in two formats.
      tickOverlaps: q("#panels .chart[data-panel]").flatMap((c) => {
        const boxes = [...c.querySelectorAll('g[aria-label="x-axis tick label"] text')].map((t) => t.getBoundingClientRect());
        return boxes.slice(1).filter((b, i) => b.left < boxes[i].right + 1).map(() => c.dataset.panel);
      }),
      excOverWater: (() => {
        const sketch = document.querySelector('#panels [data-chart="sketch"] svg');
        if (!sketch) return 0;
        const labels = [...sketch.querySelectorAll("text")].filter((t) => t.textContent.startsWith("exc.")).map((t) => t.getBoundingClientRect());
        const marks = [...sketch.querySelectorAll('g[aria-label="dot"] path')].map((t) => t.getBoundingClientRect());
        return labels.filter((l) => marks.some((m) => l.left < m.right && m.left < l.right && l.top < m.bottom && m.top < l.bottom)).length;
      })(),
      operatingOutside: (() => {
        const svg = document.querySelector('#py [data-chart="py"] svg');
        if (!svg) return false;
        const frame = svg.getBoundingClientRect();
        return [...svg.querySelectorAll("text")].filter((t) => t.textContent.startsWith("y = ")).some((t) => {
          const b = t.getBoundingClientRect();
          return b.left < frame.left - 0.5 || b.right > frame.right + 0.5;
        });
      })(),
      extended: document.querySelector("[data-extended]")?.dataset.extended,
      caption: document.querySelector("[data-operating]")?.textContent || "",
      envelope: q("#envelope [data-envelope]").map((c) => ({ key: c.dataset.envelope, curves: +c.dataset.curves, sides: +c.dataset.sides, labels: [...c.querySelectorAll("text[data-side]")].map((t) => ({ side: t.dataset.side, value: +t.dataset.value })) })),
      summaryNumbers: q("#summary [data-summary]").map((td) => ({ text: td.textContent.split(" ")[0], value: +td.dataset.value, key: td.dataset.summary, depth: +td.dataset.depth, problem: td.closest("tr").dataset.problem })),
    };
  })()`);
  facts.hover = null;
  if (facts.panels.length) {
    // Hover the middle of the moment panel: the tip names the nearest station.
    const box = await evaluate(`(() => { const r = document.querySelector('[data-panel="moment"] svg').getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
    await browser.send("Input.dispatchMouseEvent", { type: "mouseMoved", x: box.x, y: box.y }, sessionId);
    await new Promise((r) => setTimeout(r, 200));
    facts.hover = await evaluate(`document.querySelector('[data-panel="moment"] g[aria-label="tip"]')?.textContent || ""`);
    await browser.send("Input.dispatchMouseEvent", { type: "mouseMoved", x: 1, y: 1 }, sessionId);
  }
  const requestsBeforeDownload = requests.slice();
  if (download) {
    // Save the moment panel as a person does, with its SVG button.
    fs.mkdirSync(download, { recursive: true });
    let done;
    const finished = new Promise((resolve) => (done = resolve));
    browser.on((m) => {
      if (m.method === "Browser.downloadProgress" && m.params.state !== "inProgress") done(m.params.state);
      if (m.method === "Browser.downloadWillBegin") facts.downloadName = m.params.suggestedFilename;
    });
    await browser.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: download, eventsEnabled: true });
    await evaluate(`document.querySelector('[data-panel="moment"] button.svg').click()`);
    facts.downloadState = await withTimeout(finished, 10000, "saving a chart");
  }
  if (screenshot) {
    await evaluate("window.scrollTo(0, 0)");
    const shot = await browser.send("Page.captureScreenshot", { format: "png" }, sessionId);
    fs.writeFileSync(screenshot, Buffer.from(shot.data, "base64"));
  }
  await browser.send("Target.closeTarget", { targetId });
  facts.problems = problems;
  facts.requests = requestsBeforeDownload.filter((u) => u !== url);
  return facts;
}

function runKorven(args) {
  try {
    execFileSync(korven, args, { stdio: ["ignore", "pipe", "pipe"] });
    return 0;
  } catch (e) {
    if (typeof e.status === "number") return e.status;
    throw e;
  }
}

function num(text) {
  return Number(text.replace("\u2212", "-").replace(/,/g, ""));
}

// Within one unit of the fourth significant digit: the page rounds the plot
// data file's five digits, the report the full value.
function sameToFourDigits(a, b) {
  const scale = Math.max(Math.abs(a), Math.abs(b));
  return scale === 0 || Math.abs(a - b) <= scale * 1.01e-3;
}

async function checkExample(browser, example, outDir, screenshots) {
  const name = path.basename(example, ".dat");
  const summaryFile = path.join(outDir, name + ".json");
  const status = runKorven(["run", example, "--out", outDir, "--html", "--summary", summaryFile]);
  const html = path.join(outDir, name + ".html");
  console.log(`${name} (run status ${status})`);
  check(fs.existsSync(html), `${name}: no page was written`);
  if (!fs.existsSync(html)) return;
  const plot = fs.readFileSync(path.join(outDir, name + ".plt"), "utf8");
  const report = fs.readFileSync(path.join(outDir, name + ".out"), "utf8");
  const shot = screenshots.includes(name) ? path.join(path.dirname(outDir), name + ".png") : null;
  const saved = name === "staged-tied-back" ? path.join(path.dirname(outDir), "saved") : null;
  const f = await openPage(browser, html, { screenshot: shot, download: saved });
  check(f.ready === "1", `${name}: the page did not finish drawing`);
  check(f.problems.length === 0, `${name}: console errors: ${f.problems.join(" | ")}`);
  check(f.requests.length === 0, `${name}: network requests: ${f.requests.join(", ")}`);
  check(f.renderErrors.length === 0, `${name}: parts not drawn: ${f.renderErrors.join(" | ")}`);
  check(f.charts === f.svgButtons, `${name}: ${f.charts} charts but ${f.svgButtons} SVG buttons`);
  check(f.tickOverlaps.length === 0, `${name}: axis labels run into each other on ${f.tickOverlaps.join(", ")}`);
  check(f.excOverWater === 0, `${name}: an excavation label lies over a water-table marker`);
  check(!f.operatingOutside, `${name}: the operating-point label runs out of its chart`);
  if (f.extended === "1") console.log(`  ${name}: its first p-y curve is extended to the operating point`);
  check(f.extended !== "1" || /beyond the curve's last point/.test(f.caption), `${name}: an extended p-y curve is not said to be extended`);
  // One format for every number: plain digits (grouped) between 1e-3 and 1e7,
  // an exponent outside.
  for (const n of f.summaryNumbers) {
    const plain = n.value === 0 || (Math.abs(n.value) >= 1e-3 && Math.abs(n.value) < 1e7);
    check(plain ? /^-?[\d,]+(\.\d+)?$/.test(n.text) : /^-?\d\.\d{3}e-?\d+$/.test(n.text), `${name}: summary number ${n.text} for ${n.value}`);
  }

  // The summary shows the engine's extremes, the very numbers of the JSON summary.
  const summary = JSON.parse(fs.readFileSync(summaryFile, "utf8")).inputs[0];
  for (const p of summary.problems) {
    for (const [key, field] of Object.entries({ deflection: "max_deflection", moment: "max_moment", shear: "max_shear", soil: "max_soil_reaction" })) {
      const cell = f.summaryNumbers.find((n) => n.problem === String(p.problem) && n.key === key);
      const want = p[field];
      check(want ? cell && cell.value === want.value && cell.depth === want.depth : !cell, `${name}: problem ${p.problem} ${key} on the page ${JSON.stringify(cell)}, JSON summary ${JSON.stringify(want)}`);
    }
  }

  let runs = stationRuns(plot);
  const tables = reportTables(report);
  // A run that ends on an input error writes its last result block again from
  // the rows held from the last problem with results: no stage of its own.
  if (/ERROR STOP/.test(report) && runs.length === tables.length + 1) {
    const [held, again] = runs.slice(-2).map((r) => JSON.stringify(r));
    check(held === again, `${name}: the block after the error is not the held rows of the last problem`);
    runs = runs.slice(0, -1);
  }
  if (saved) {
    const file = path.join(saved, f.downloadName || "none");
    const svg = f.downloadState === "completed" && fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "";
    check(f.downloadName === name + "-moment.svg" && /^<svg[^>]*xmlns="http:\/\/www.w3.org\/2000\/svg"/.test(svg), `${name}: saving the moment chart gave ${f.downloadName} (${f.downloadState})`);
    check((svg.match(/<path/g) || []).length >= runs.length && svg.includes("lb-in"), `${name}: the saved SVG lacks the moment lines or their unit`);
  }
  check(f.stages.length === runs.length, `${name}: ${f.stages.length} stages on the page, ${runs.length} result blocks with rows in the plot data file`);
  if (runs.length > 0) {
    check(f.panels.length === 6, `${name}: ${f.panels.length} panels, expected 6`);
    check(f.sketch, `${name}: no wall sketch`);
    for (const p of f.panels) check(p.series === runs.length, `${name}: panel ${p.key} has ${p.series} series, expected ${runs.length}`);
    check(/Station \d+, depth/.test(f.hover || ""), `${name}: hovering the moment panel shows no station values (${JSON.stringify(f.hover)})`);
  }
  // A staged run: the envelope over its stage curves, whose largest value is
  // the largest of the stages' (the report's tables).
  check(f.envelope.length === (runs.length > 1 ? 3 : 0), `${name}: ${f.envelope.length} envelope charts for ${runs.length} stages`);
  for (const c of f.envelope) {
    check(c.curves === runs.length && c.sides === 2, `${name}: envelope of ${c.key} has ${c.curves} stage curves and ${c.sides} sides`);
    if (c.key !== "moment") continue;
    const largest = Math.max(...tables.map((rows) => Math.max(...rows.map((r) => r[REPORT_COLUMN.moment]))));
    const smallest = Math.min(...tables.map((rows) => Math.min(...rows.map((r) => r[REPORT_COLUMN.moment]))));
    const top = c.labels.find((l) => l.side === "max");
    const bottom = c.labels.find((l) => l.side === "min");
    // Each side is labelled at its largest magnitude: the larger of the two is the stages' largest.
    const labelled = top && bottom ? Math.max(Math.abs(top.value), Math.abs(bottom.value)) : NaN;
    check(sameToFourDigits(labelled, Math.max(largest, -smallest)), `${name}: envelope labels ${JSON.stringify(c.labels)}, stages from ${smallest} to ${largest}`);
  }
  check(tables.length === runs.length, `${name}: ${tables.length} station tables in the report, ${runs.length} in the plot data file`);
  const labelled = new Map(f.extremes.map((e) => [e.panel + "|" + e.stage, num(e.text)]));
  for (let s = 0; s < Math.min(tables.length, runs.length); s++) {
    const rows = tables[s];
    const h = (runs[s][1]?.[0] ?? 0) - runs[s][0][0];
    for (const [panel, column] of Object.entries(REPORT_COLUMN)) {
      const expected = largestOf(rows, column, panel === "pressure" ? 1 / h : 1);
      const label = labelled.get(panel + "|" + f.stages[s]);
      // The plot data file holds no slope: the page takes it from deflections of
      // five significant digits, so it can be off by their rounding over 2h.
      const rounding = panel === "slope" ? (1e-4 * largestOf(rows, 2, 1)) / h : 0;
      const close = label !== undefined && (sameToFourDigits(label, expected) || Math.abs(label - expected) <= rounding);
      check(close, `${name}: ${f.stages[s]} ${panel} labelled ${label}, report gives ${expected}`);
    }
  }
  const completed = (report.match(/\*\*\*\*\* ANALYSIS COMPLETED \*\*\*\*\*/g) || []).length;
  check(f.outcomes.filter((o) => o.key === "completed").length === completed, `${name}: ${completed} completed problems in the report, page shows ${f.outcomes.map((o) => o.key)}`);
  return f;
}

async function main() {
  fs.rmSync(workDir, { recursive: true, force: true });
  const outDir = path.join(workDir, "runs");
  fs.mkdirSync(outDir, { recursive: true });
  const browser = new Browser(fs.mkdtempSync(path.join(workDir, "profile-")));
  try {
    await withTimeout(browser.send("Browser.getVersion"), 30000, "starting Chromium");
  } catch (e) {
    console.log(`SKIP: Chromium cannot start here (${browser.spawnError?.message || e.message}) ${browser.stderr.split("\n").slice(-3).join(" ")}`);
    browser.proc.kill();
    process.exit(77);
  }

  const examples = fs.readdirSync(path.join(sourceDir, "examples"), { recursive: true }).filter((f) => f.endsWith(".dat")).sort();
  for (const e of examples) await checkExample(browser, path.join(sourceDir, "examples", e), outDir, ["staged-tied-back", "anchored-fhwa"]);

  // A problem that exceeds the allowable deflection: the page says so in words.
  const sand = fs.readFileSync(path.join(sourceDir, "examples", "cantilever-sand.dat"), "utf8").split("\n");
  const controls = sand[2].trim().split(/\s+/);
  controls[2] = "0.001";
  sand[2] = controls.join(" ");
  const failedInput = path.join(workDir, "exceeded.dat");
  fs.writeFileSync(failedInput, sand.join("\n"));
  const status = runKorven(["run", failedInput, "--out", outDir, "--html"]);
  console.log(`exceeded (run status ${status})`);
  check(status === 2, `exceeded: run status ${status}, expected 2`);
  let f = await openPage(browser, path.join(outDir, "exceeded.html"));
  check(f.problems.length === 0 && f.requests.length === 0, `exceeded: console errors or requests: ${f.problems} ${f.requests}`);
  check(f.outcomes.length === 1 && f.outcomes[0].key === "deflection-exceeded" && /deflection exceeded/i.test(f.outcomes[0].text), `exceeded: outcome ${JSON.stringify(f.outcomes)}`);
  check(/no problem of this run has station results/i.test(f.text), "exceeded: the page does not say there are no station results");

  // Without the report beside it the page still shows the failure.
  fs.rmSync(path.join(outDir, "exceeded.out"));
  check(runKorven(["view", path.join(outDir, "exceeded.plt")]) === 0, "exceeded: view without report did not succeed");
  f = await openPage(browser, path.join(outDir, "exceeded.html"));
  check(f.outcomes.length === 1 && f.outcomes[0].key === "failed", `exceeded without report: outcome ${JSON.stringify(f.outcomes)}`);

  // A plot data file cut off inside a result block: the page lists what is missing.
  const staged = fs.readFileSync(path.join(outDir, "staged-tied-back.plt"), "utf8").split("\n");
  const cut = path.join(workDir, "cut.plt");
  fs.writeFileSync(cut, staged.slice(0, Math.floor(staged.length * 0.8)).join("\n") + "\n");
  check(runKorven(["view", cut]) === 65, "cut: view of a truncated file did not exit 65");
  f = await openPage(browser, path.join(workDir, "cut.html"));
  check(f.problems.length === 0 && f.renderErrors.length === 0, `cut: errors ${f.problems} ${f.renderErrors}`);
  check(f.missing.some((m) => /file ends before/.test(m)), `cut: missing parts not listed: ${JSON.stringify(f.missing)}`);

  await browser.close();
  console.log(failures ? `${failures} check(s) failed` : "all browser checks passed");
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log("FAIL " + (e.stack || e));
  process.exit(1);
});
