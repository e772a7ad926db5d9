// The studio's figures: the size of the page and, for every example, the time
// from an edit (a keystroke in the deck) to the repainted charts and summary,
// the median of nine edits. Figures only; nothing here passes or fails.
//
// The page is scrolled so that the charts along the wall are in view, as for a
// person who types and watches them; the time ends in the animation frame
// after the summary and the charts in view are drawn (before that frame's
// layout and paint). Charts out of view (earth pressure, p-y curve, the design
// panel's envelope) are drawn when the page is idle after that and are not in
// the figure; each edit waits for them before the next one.
//
//   node bench/studio_repaint.mjs [PAGE]   (default build/web/korven-studio.html)

import fs from "node:fs";
import path from "node:path";
import { Browser, withTimeout } from "../tests/view/devtools.mjs";
import { Page } from "../tests/view/studio_page.mjs";

const pageFile = process.argv[2] || "build/web/korven-studio.html";
const EDITS = 9;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const work = fs.mkdtempSync(path.join(process.env.TMPDIR || "/tmp", "korven-studio-bench-"));
const browser = new Browser(path.join(work, "profile"));
await withTimeout(browser.send("Browser.getVersion"), 30000, "starting Chromium");
const page = new Page(browser);
await page.open(pageFile);
await page.settled();
console.log(`page ${pageFile}: ${fs.statSync(pageFile).size} bytes`);
const medians = [];
const examples = fs.readdirSync("examples", { recursive: true }).filter((e) => e.endsWith(".dat")).sort();
for (const e of examples) {
  const before = await page.eval("window.korvenStudio.state.runId");
  await page.setFile("#import-deck", path.join("examples", e));
  await page.until(`window.korvenStudio.state.runId > ${before}`, "the import of " + e);
  await page.settled();
  const times = [];
  for (let k = 0; k < EDITS; k++) {
    await page.eval(`(() => { window.scrollTo(0, document.getElementById("panels").getBoundingClientRect().top + scrollY - 60); const d = document.getElementById("deck"); d.focus({ preventScroll: true }); const at = d.value.indexOf("\\n"); d.setSelectionRange(at, at); })()`);
    await browser.send("Input.insertText", { text: "x" }, page.session);
    await page.settled();
    const t = await page.eval("window.korvenStudio.state.timings.at(-1)");
    if (t) times.push(t);
  }
  if (!times.length) {
    console.log(`${e}: no results to draw`);
    continue;
  }
  const m = median(times.map((t) => t.edit));
  medians.push(m);
  // A page from before charts were put off draws them all at once.
  const charts = times.at(-1).charts;
  const split = charts ? `; charts in view ${charts.now}, later ${charts.later}` : "";
  console.log(`${e}: edit to repaint ${m.toFixed(1)} ms (analysis ${median(times.map((t) => t.analyse)).toFixed(1)} ms, drawing ${median(times.map((t) => t.draw)).toFixed(1)} ms${split})`);
}
console.log(`median over the examples: ${median(medians).toFixed(1)} ms (target: under 50 ms)`);
await page.close();
await browser.close();
fs.rmSync(work, { recursive: true, force: true, maxRetries: 5 }); // Chromium may still be writing its profile
