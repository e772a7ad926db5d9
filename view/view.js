// The page of one run (korven view, korven run --html): the data the korven
// binary inlined, in the form of the structured results, drawn by draw.js.
import { drawResults } from "./draw.js";

const root = document.getElementById("view");
const data = JSON.parse(document.getElementById("korven-data").textContent);

function stageLabel(p, count) {
  const h = p.heading || "";
  let m = /^Stage No :\s*(\d+)/.exec(h);
  if (m) return "Stage " + m[1];
  if (/^Long Term :/.test(h)) return "Long term " + p.number;
  return count > 1 && !h ? "Stage " + p.number : "Problem " + p.number;
}

const first = data.problems.find((p) => p.heading);
const unitWords = data.unit_system === 1 ? "English units (pound, inch; depths in feet)" : data.unit_system === 2 ? "SI units (kilonewton, metre)" : "units not known";
const result = drawResults(root, {
  ...data,
  title: first ? first.heading.replace(/^(Stage No :\s*\d+|Long Term :)\s*/, "") : data.file,
  source: "Plot data file " + data.file + (data.report ? ", report " + data.report : "") + " · " + unitWords,
  units: { ...(data.units || {}), slope: "rad" },
  problems: data.problems.map((p) => ({ ...p, label: stageLabel(p, data.problems.length) })),
});
document.body.setAttribute("data-ready", "1");
document.body.setAttribute("data-stages", String(result.drawn));
