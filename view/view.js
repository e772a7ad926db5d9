// The page of one run (korven view, korven run --html): the data the korven
// binary inlined, in the form of the structured results, drawn by draw.js.
import { drawResults, el } from "./draw.js";
import { drawEnvelope } from "./envelope.js";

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
  source: (data.input ? "Input data file " : "Plot data file ") + data.file + (data.report ? ", report " + data.report : "") + " · " + unitWords,
  units: { ...(data.units || {}), slope: "rad" },
  problems: data.problems.map((p) => ({ ...p, label: stageLabel(p, data.problems.length) })),
});
// A staged run: the envelope of its stages over the stage curves.
if (data.envelope) {
  const count = data.problems.length;
  const stages = data.problems
    .filter((p) => p.tables && p.tables.stations && p.tables.stations.depth && p.tables.stations.depth.length)
    .map((p) => ({ label: stageLabel(p, count), stations: p.tables.stations }));
  const box = el("div");
  root.append(el("section", { id: "envelope" }, el("h2", {}, "Envelope of the stages"), box));
  try {
    drawEnvelope(box, { name: data.file.replace(/\.[^.]*$/, ""), envelope: data.envelope, stages, unit_system: data.unit_system, units: data.units || {} });
  } catch (e) {
    box.append(el("p", { class: "missing render-error" }, "This part could not be drawn: " + e.message));
  }
}
document.body.setAttribute("data-ready", "1");
document.body.setAttribute("data-stages", String(result.drawn));
