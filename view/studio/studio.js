// The studio: forms for a whole wall, the deck they write, the deck editor and
// the analysis of every change in a worker, drawn with the result pages' code.
import { el, num, drawResults, downloadText, extremes, depthScale, chartQueue } from "../draw.js";
import { wallFromRecords } from "./import.js";
import { createDesignPanel } from "./design-panel.js";
import { subgradeChosen, soilGroups, checkWall, deckJob, showSubgradeNote, sketchWall } from "./subgrade-form.js";
import {
  FIELDS, UNITS, SOIL_MODELS, SOIL_VALUES, EARTH_PRESSURE, ENVELOPES, PY_OPTIONS,
  defaultWall, newRow, suggestedIncrement, discretise, supportId, validate,
} from "./wall.js";

const STORAGE_KEY = "korven-studio-session";
const DEBOUNCE_MS = 120;

const page = JSON.parse(document.getElementById("korven-studio-data").textContent);
const preloaded = JSON.parse(document.getElementById("korven-studio-deck").textContent);

const state = {
  wall: defaultWall(1),
  // "forms": the deck follows the forms; "deck": the deck was edited by hand.
  mode: "forms",
  deck: "",
  name: "wall",
  lastGood: null, // { result, deck, ms }
  runId: 0,
  shownId: 0,
  vocabulary: null,
  timings: [],
  writing: 0, // the change whose subgrade soil the worker is writing
  // The engine's method options; off is the standard method.
  method: { activeLoadOnce: false, supportsOnDeflectedWall: false },
};

// ------------------------------------------------------------------ helpers

function unitOf(kind) {
  return kind ? UNITS[kind][state.wall.units === 2 ? 1 : 0] : "";
}

function getPath(obj, path) {
  return path.split(".").reduce((o, k) => (o == null ? o : o[k]), obj);
}
function setPath(obj, path, value) {
  const keys = path.split(".");
  const last = keys.pop();
  const target = keys.reduce((o, k) => o[k], obj);
  target[last] = value;
}

function parseNumber(text) {
  const t = text.trim();
  if (t === "") return NaN;
  return /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(t) ? Number(t) : NaN;
}

// ------------------------------------------------------------------ forms

const formsRoot = document.getElementById("forms");

function input(path, field) {
  const value = getPath(state.wall, path);
  let control;
  if (field.kind === "text") {
    control = el("input", { type: "text", value: value ?? "", maxLength: 70 });
  } else if (field.kind === "bool") {
    control = el("input", { type: "checkbox", checked: !!value });
  } else if (field.kind === "select") {
    control = el("select");
    for (const o of field.options) control.append(el("option", { value: String(o.code), selected: o.code === value }, o.name));
  } else {
    control = el("input", { type: "text", inputMode: "decimal", value: value == null || Number.isNaN(value) ? "" : String(value), size: 9 });
  }
  control.setAttribute("data-path", path);
  control.addEventListener(field.kind === "bool" || field.kind === "select" ? "change" : "input", () => {
    let v;
    if (field.kind === "text") v = control.value;
    else if (field.kind === "bool") v = control.checked;
    else if (field.kind === "select") v = Number(control.value);
    else v = parseNumber(control.value);
    setPath(state.wall, path, v);
    if (field.rerender) renderForms();
    changed();
  });
  // Units and meaning from the deck's description, for fields the deck holds.
  const described = field.deck && page.deckFields ? page.deckFields[field.deck[0]]?.fields[field.deck[1]] : null;
  const unit = described ? (state.wall.units === 2 ? described.si : described.english) : unitOf(field.unit);
  const label = el("label", { class: "field", "data-field": path }, el("span", { class: "name" }, field.label), control, unit ? el("span", { class: "unit" }, unit) : null, el("span", { class: "error" }));
  if (described) label.title = field.deck.join(" ").replace("_", " ") + ": " + described.meaning;
  return label;
}

function select(label, options, rerender) {
  return { label, kind: "select", options, rerender };
}

function group(title, id, ...children) {
  return el("fieldset", { id }, el("legend", {}, title), ...children);
}

function rowsGroup(title, key, fieldsKey, extra) {
  const box = group(title, "group-" + key);
  state.wall[key].forEach((row, i) => {
    const line = el("div", { class: "row-item", "data-row": key + "." + i });
    line.append(el("span", { class: "row-name" }, (key === "tieBacks" || key === "struts" ? supportId(key, i) : "#" + (i + 1))));
    for (const f of FIELDS[fieldsKey]) line.append(input(key + "." + i + "." + f.key, f));
    if (extra) extra(line, row, i);
    const remove = el("button", { type: "button", class: "remove", title: "Remove" }, "×");
    remove.addEventListener("click", () => {
      state.wall[key].splice(i, 1);
      if (key === "tieBacks" || key === "struts") renumberSupports(key, i);
      renderForms();
      changed();
    });
    line.append(remove);
    box.append(line);
  });
  const add = el("button", { type: "button", class: "add", "data-add": key }, "Add");
  add.addEventListener("click", () => {
    state.wall[key].push(newRow(key, state.wall.units, state.wall));
    renderForms();
    changed();
  });
  box.append(add);
  return box;
}

// Removing support k renames those after it; stages follow.
function renumberSupports(key, removed) {
  for (const stage of state.wall.stages) {
    stage.supports = stage.supports
      .map((id) => {
        if ((key === "tieBacks") !== id.startsWith("T")) return id;
        const n = Number(id.slice(1)) - 1;
        if (n === removed) return null;
        return n > removed ? supportId(key, n - 1) : id;
      })
      .filter(Boolean);
  }
}

function layerExtra(line, layer, i) {
  const model = SOIL_MODELS.find((m) => m.code === layer.type);
  const values = el("div", { class: "soil-values" });
  for (const v of SOIL_VALUES) {
    if (!model || !model.uses.includes(v.key)) continue;
    values.append(
      input("layers." + i + "." + v.key + ".0", { label: v.label + " top", unit: v.unit, deck: v.deck }),
      input("layers." + i + "." + v.key + ".1", { label: "bottom", unit: v.unit, deck: ["layer_bottom", v.deck[1]] })
    );
  }
  line.insertBefore(input("layers." + i + ".type", select("Soil model", SOIL_MODELS.map((m) => ({ code: m.code, name: m.name })), true)), line.children[1]);
  line.append(values);
}

function stageExtra(line, stage, i) {
  const box = el("span", { class: "supports" }, "Supports: ");
  const all = [...state.wall.tieBacks.map((_, k) => supportId("tieBacks", k)), ...state.wall.struts.map((_, k) => supportId("struts", k))];
  if (!all.length) box.append("none defined");
  for (const id of all) {
    const box2 = el("input", { type: "checkbox", checked: stage.supports.includes(id) });
    box2.setAttribute("data-path", "stages." + i + ".supports." + id);
    box2.addEventListener("change", () => {
      stage.supports = box2.checked ? [...new Set([...stage.supports, id])] : stage.supports.filter((s) => s !== id);
      changed();
    });
    box.append(el("label", { class: "support" }, box2, id));
  }
  line.append(box);
}

function renderForms() {
  const w = state.wall;
  const { n, h } = discretise(w);
  const units = input("units", select("Unit system", [{ code: 1, name: "English (lb, in, ft)" }, { code: 2, name: "SI (kN, m)" }], true));
  units.querySelector("select").addEventListener("change", () => {
    // A new unit system starts from its own defaults; the title stays.
    const title = w.title;
    state.wall = defaultWall(Number(units.querySelector("select").value));
    state.wall.title = title;
    state.wall.soilModel = w.soilModel;
    renderForms();
    changed();
  }, { capture: true });
  const suggest = el("button", { type: "button", id: "suggest-increment" }, "Suggest");
  suggest.addEventListener("click", () => {
    w.increment = suggestedIncrement(w.length, w.units);
    renderForms();
    changed();
  });
  const wallGroup = group("Wall", "group-wall", units, ...FIELDS.wall.map((f) => input(f.key, f)), suggest,
    el("p", { class: "hint", id: "increments" }, isFinite(n) && isFinite(h) ? n + " increments of " + num(h) + " " + unitOf("modelLength") + " (at most 408)" : ""));
  const options = group("Options", "group-options",
    input("earthPressure", select("Earth pressure", EARTH_PRESSURE, true)),
    w.earthPressure === 2 ? input("envelope", select("Envelope", ENVELOPES)) : null,
    input("pyOption", select("p-y curves", PY_OPTIONS)),
    input("loading", select("Loading", [{ code: 1, name: "Static" }, { code: 0, name: "Cyclic" }], true)),
    w.loading === 0 ? input("cycles", { label: "Load cycles", unit: "none" }) : null);
  const site = group("Water, widths and surcharge", "group-site", ...FIELDS.site.map((f) => input("site." + f.key, f)));
  const soil = soilGroups(w, { input, group, refresh: () => (renderForms(), changed()) }, [rowsGroup("Soil layers", "layers", "layer", layerExtra), site, rowsGroup("Surcharge loads", "loads", "load")]);
  formsRoot.replaceChildren(
    wallGroup,
    rowsGroup("Wall sections (elastic E·I)", "sections", "section"),
    ...soil,
    rowsGroup("Tie backs", "tieBacks", "tieBack"),
    rowsGroup("Struts and rakers", "struts", "strut"),
    rowsGroup("Stages", "stages", "stage", stageExtra),
    ...(subgradeChosen(w) ? [] : [options])
  );
  drawSketch();
}

// ------------------------------------------------------------------ sketch

const SVG = "http://www.w3.org/2000/svg";
function svgEl(tag, attrs, text) {
  const e = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
  if (text != null) e.textContent = text;
  return e;
}

// The wall as the forms describe it: sections, layers, water, supports and the
// excavation of every stage, in the unit of support depths.
function drawSketch() {
  const w = sketchWall(state.wall);
  const holder = document.getElementById("sketch");
  const toDepth = w.units === 2 ? 1 : 1 / 12; // model lengths to ft
  const length = w.length;
  const W = 240;
  const H = 320;
  const top = 20;
  const scale = length > 0 && isFinite(length) ? (H - top - 20) / Math.max(length, ...w.layers.map((l) => l.bottom * toDepth).filter(isFinite)) : 1;
  const y = (d) => top + d * scale;
  const svg = svgEl("svg", { width: W, height: H, viewBox: `0 0 ${W} ${H}`, "data-sketch": "1" });
  // Soft clay, stiff clays, sand, silt, rock, weak rock: earth tones, none of them water blue.
  const colors = ["#bcaaa4", "#a1887f", "#d7ccc8", "#ffe082", "#c5e1a5", "#90a4ae", "#b0bec5"];
  w.layers.forEach((l, i) => {
    if (!isFinite(l.top) || !isFinite(l.bottom)) return;
    svg.append(svgEl("rect", { x: 10, y: y(l.top * toDepth), width: W - 60, height: Math.max(0, (l.bottom - l.top) * toDepth * scale), fill: colors[(((l.type - 1) % 7) + 7) % 7], opacity: 0.8 }));
    const model = SOIL_MODELS.find((m) => m.code === l.type);
    svg.append(svgEl("text", { x: 14, y: y(l.top * toDepth) + 12, "font-size": 10, fill: "#444" }, model ? model.name : l.name || "type " + l.type));
  });
  const cx = (W - 50) / 2 + 10;
  const lastStage = w.stages[w.stages.length - 1];
  w.stages.forEach((s, i) => {
    const d = s.excavation * toDepth;
    if (!isFinite(d)) return;
    // Excavated ground on the right of the wall is drawn white.
    if (i === w.stages.length - 1) svg.append(svgEl("rect", { x: cx + 3, y: top, width: W - 60 - (cx - 10) - 3, height: d * scale, fill: "#fff" }));
    svg.append(svgEl("line", { x1: cx, x2: W - 50, y1: y(d), y2: y(d), stroke: "#c62828", "stroke-dasharray": "4 3" }));
    svg.append(svgEl("text", { x: W - 48, y: y(d) + 10, "font-size": 10, fill: "#c62828" }, "S" + (i + 1) + " " + num(d)));
  });
  for (const [depth, x1, x2] of [[w.site.waterBackfill, 10, cx], [w.site.waterExcavation, cx, W - 50]]) {
    const d = depth * toDepth;
    if (!isFinite(d) || d > length) continue;
    svg.append(svgEl("line", { x1, x2, y1: y(d), y2: y(d), stroke: "#1e88e5", "stroke-dasharray": "2 2" }));
    svg.append(svgEl("path", { d: `M${(x1 + x2) / 2 - 5},${y(d) - 9} h10 l-5,8 z`, fill: "#1e88e5" }));
  }
  w.sections.forEach((s) => {
    if (!isFinite(s.top) || !isFinite(s.bottom)) return;
    svg.append(svgEl("rect", { x: cx - 3, y: y(s.top), width: 6, height: Math.max(0, (s.bottom - s.top) * scale), fill: "#455a64" }));
  });
  const active = new Set(lastStage ? lastStage.supports : []);
  const drawSupport = (t, id, tie) => {
    if (!isFinite(t.depth)) return;
    const a = ((tie ? t.angle : t.angle) * Math.PI) / 180;
    const len = 60;
    const x2 = tie ? cx - len * Math.cos(a) : cx + len * Math.cos(a);
    const y2 = y(t.depth) + len * Math.sin(a) * (tie ? 1 : 1);
    svg.append(svgEl("line", { x1: cx, y1: y(t.depth), x2, y2, stroke: tie ? "#6d4c41" : "#2e7d32", "stroke-width": 2.5, opacity: active.has(id) ? 1 : 0.35 }));
    svg.append(svgEl("text", { x: tie ? x2 : x2 - 14, y: y2 - 3, "font-size": 10 }, id));
  };
  w.tieBacks.forEach((t, i) => drawSupport(t, supportId("tieBacks", i), true));
  w.struts.forEach((t, i) => drawSupport(t, supportId("struts", i), false));
  svg.append(svgEl("text", { x: 12, y: 12, "font-size": 10, fill: "#666" }, "backfill"));
  svg.append(svgEl("text", { x: cx + 8, y: 12, "font-size": 10, fill: "#666" }, "excavation"));
  svg.append(svgEl("text", { x: cx + 6, y: Math.min(H - 4, y(length) + 12), "font-size": 10 }, "tip " + num(length) + " " + unitOf("supportLength")));
  holder.replaceChildren(svg);
}

// ------------------------------------------------------------------ deck panel

const deckArea = document.getElementById("deck");
const gutter = document.getElementById("deck-lines");
const deckNote = document.getElementById("deck-note");

function showDeck(text, errorLine) {
  if (deckArea.value !== text) deckArea.value = text;
  markLines(errorLine);
}

// The gutter is rebuilt only when its lines change, not at every keystroke.
let gutterShows = "";
function markLines(errorLine) {
  let count = 1;
  for (let at = deckArea.value.indexOf("\n"); at >= 0; at = deckArea.value.indexOf("\n", at + 1)) count++;
  if (gutterShows !== count + ":" + errorLine) {
    gutterShows = count + ":" + errorLine;
    gutter.replaceChildren(...Array.from({ length: count }, (_, i) => el("div", { class: i + 1 === errorLine ? "error-line" : "" }, String(i + 1))));
  }
  gutter.scrollTop = deckArea.scrollTop;
}
deckArea.addEventListener("scroll", () => (gutter.scrollTop = deckArea.scrollTop));

deckArea.addEventListener("input", () => {
  if (state.mode !== "deck") setMode("deck", "The deck was edited by hand; the forms no longer write it.");
  state.deck = deckArea.value;
  markLines(0);
  saveSession();
  schedule();
});

function setMode(mode, note) {
  state.mode = mode;
  document.body.setAttribute("data-mode", mode);
  deckNote.textContent = note || "";
  deckNote.hidden = !note;
  document.getElementById("back-to-forms").hidden = mode === "forms";
}
document.getElementById("back-to-forms").addEventListener("click", () => {
  setMode("forms");
  changed();
});

// ------------------------------------------------------------------ errors

const errorBox = document.getElementById("errors");

function showFieldErrors(errors) {
  for (const f of formsRoot.querySelectorAll(".field.invalid")) {
    f.classList.remove("invalid");
    f.querySelector(".error").textContent = "";
  }
  for (const e of errors) {
    const f = formsRoot.querySelector(`.field[data-field="${CSS.escape(e.path)}"]`) || formsRoot.querySelector(`[id="group-${CSS.escape(e.path)}"]`);
    if (f && f.classList.contains("field")) {
      f.classList.add("invalid");
      f.querySelector(".error").textContent = e.message;
    }
  }
}

function showErrors(list, kind) {
  errorBox.replaceChildren(...list.map((t) => el("li", {}, t)));
  errorBox.hidden = !list.length;
  errorBox.setAttribute("data-kind", kind || "");
}

function markStale(stale, why) {
  const results = document.getElementById("results");
  results.classList.toggle("stale", stale);
  document.getElementById("stale-note").hidden = !stale;
  document.getElementById("stale-note").textContent = stale ? "Out of date: " + why + " These results are from the last deck that ran." : "";
  document.body.setAttribute("data-stale", stale ? "1" : "0");
}

// ------------------------------------------------------------------ analysis

let worker = null;
let timer = 0;

// The module's bytes, stored gzipped in base64 inside the page.
async function engineBytes() {
  const packed = Uint8Array.from(atob(document.getElementById("korven-wasm").textContent.trim()), (c) => c.charCodeAt(0));
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function startWorker() {
  const source = document.getElementById("korven-worker").textContent;
  const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
  worker = new Worker(url);
  worker.onmessage = onWorkerMessage;
  worker.onerror = (e) => showErrors(["The analysis worker failed: " + e.message], "engine");
  engineBytes().then(
    (bytes) => worker.postMessage({ type: "init", wasm: bytes }, [bytes.buffer]),
    (e) => showErrors(["The engine could not be unpacked: " + e.message], "engine")
  );
}

function changed() {
  saveSession();
  drawSketch();
  if (state.mode === "deck") return;
  const errors = checkWall(state.wall);
  showFieldErrors(errors);
  const { n, h } = discretise(state.wall);
  const hint = document.getElementById("increments");
  if (hint) hint.textContent = isFinite(n) && isFinite(h) ? n + " increments of " + num(h) + " " + unitOf("modelLength") + " (at most 408)" : "";
  if (errors.length) {
    showErrors(errors.map((e) => e.message + " (" + e.path + ")"), "form");
    markStale(true, "a value in the forms is not valid.");
    clearTimeout(timer);
    state.runId++; // a run already on its way is stale now
    settle(state.runId);
    return;
  }
  const job = deckJob(state.wall);
  if (job.soil) {
    // The worker's module writes the subgrade soil into the deck; the run waits for it.
    clearTimeout(timer);
    state.writing = ++state.runId;
    worker.postMessage({ type: "subgrade", id: state.writing, deck: job.deck, soil: job.soil });
    return;
  }
  state.deck = job.deck;
  showDeck(state.deck, 0);
  schedule();
}

function subgradeWritten(m) {
  if (m.id !== state.runId || state.mode !== "forms") return;
  state.writing = 0;
  const note = showSubgradeNote(formsRoot, m, state.wall.stages.length);
  if (m.error) {
    showErrors([note], "form");
    markStale(true, "the subgrade-reaction soil cannot be written.");
    settle(m.id);
    return;
  }
  state.deck = m.deck;
  showDeck(state.deck, 0);
  schedule();
}

function schedule() {
  if (state.mode === "forms" && state.writing && state.writing === state.runId) return; // runs once written
  clearTimeout(timer);
  const id = ++state.runId;
  state.editAt = performance.now();
  timer = setTimeout(() => {
    worker.postMessage({ type: "run", id, deck: state.deck, clock: page.clock || undefined, inputName: state.name + ".dat", reportName: state.name + ".out", plotName: state.name + ".plt", version: page.version, method: state.method, design: designPanel.job(state.deck) });
    document.body.setAttribute("data-busy", "1");
  }, DEBOUNCE_MS);
}

// The change `id` has been dealt with: drawn, refused or found invalid.
function settle(id) {
  document.body.setAttribute("data-busy", "0");
  document.body.setAttribute("data-settled", String(id));
}

function structured(result) {
  // The excavation and water levels come with the results, as the engine read them.
  const problems = result.problems.map((p) => ({
    ...p,
    number: p.problem,
    label: result.problems.length > 1 ? "Stage " + p.problem : "Problem " + p.problem,
  }));
  const first = result.problems[0];
  return {
    file: state.name,
    unit_system: first ? first.unit_system : state.wall.units,
    units: first ? first.units : {},
    outcomes: state.vocabulary || {},
    problems,
  };
}

function onWorkerMessage(event) {
  const m = event.data;
  if (m.type === "design") return designPanel.show(m);
  if (m.type === "subgrade") return subgradeWritten(m);
  if (m.type === "records") {
    imported(m.id, m.deck);
    return;
  }
  if (m.type === "ready") {
    if (m.vocabulary) state.vocabulary = Object.fromEntries(m.vocabulary.map((o) => [o.slug, o.words]));
    document.body.setAttribute("data-engine", "ready");
    document.body.setAttribute("data-reader", m.reader ? "1" : "0");
    return;
  }
  if (m.type === "failure" && m.id === 0) {
    showErrors([m.message], "engine");
    document.body.setAttribute("data-engine", "failed");
    return;
  }
  if (m.id !== state.runId) return; // a newer change is on its way
  document.body.setAttribute("data-busy", "0");
  if (m.type === "failure") {
    showErrors([m.message], "engine");
    markStale(true, "the engine failed.");
    settle(m.id);
    return;
  }
  const r = m.result;
  if (r.input_error || (r.run_stopped && !r.problems.some((p) => p.tables.stations.depth.length))) {
    const where = r.error_line ? "Line " + r.error_line + (r.error_group ? " (" + r.error_group + ")" : "") + ": " : "";
    showErrors([where + r.message], "deck");
    if (state.mode === "deck" || r.error_line) markLines(r.error_line);
    markStale(true, "the engine refused the deck.");
    document.body.setAttribute("data-error-line", String(r.error_line || 0));
    settle(m.id);
    return;
  }
  showErrors([]);
  document.body.setAttribute("data-error-line", "0");
  state.lastGood = { result: r, deck: state.deck };
  const t0 = performance.now();
  const charts = drawCharts(r);
  markStale(false);
  const paint = performance.now();
  // Edit-to-repaint time: from the last change to the charts in view drawn;
  // the change is settled once the charts out of view are drawn too.
  requestAnimationFrame(() => {
    state.timings.push({ analyse: m.ms, draw: paint - t0, edit: performance.now() - state.editAt - DEBOUNCE_MS, charts });
    document.body.setAttribute("data-shown", String(m.id));
    chartsDone.then(() => settle(m.id));
  });
}

// The charts of a result: those in view at once, the rest when the page is idle.
const resultCharts = chartQueue();
let chartsDone = Promise.resolve();
function drawCharts(result) {
  resultCharts.reset();
  drawResults(document.getElementById("results"), structured(result), { later: resultCharts.add });
  const queued = resultCharts.pending;
  chartsDone = new Promise((resolve) => resultCharts.start(resolve));
  return { now: queued - resultCharts.pending, later: resultCharts.pending };
}

// ------------------------------------------------------------------ exports

function jsonSummary(result) {
  const scale = depthScale(result.problems[0] ? result.problems[0].unit_system : 1);
  return {
    schema: "korven-studio-summary/1",
    problems: result.problems.map((p) => {
      const e = extremes(p, 1);
      const pick = (k) => (e[k] ? { value: e[k].value, depth: e[k].depth } : null);
      return {
        problem: p.problem,
        title: p.title,
        outcome: p.outcome,
        iterations: p.iterations,
        max_deflection: pick("deflection"),
        max_moment: pick("moment"),
        max_shear: pick("shear"),
        max_soil_reaction: pick("soil"),
        depth_unit_scale: scale,
        units: p.units,
      };
    }),
  };
}

function exportButton(id, make) {
  document.getElementById(id).addEventListener("click", () => {
    const made = make();
    if (made) downloadText(made.text, made.name, made.type);
  });
}
exportButton("export-deck", () => ({ text: state.deck, name: state.name + ".dat", type: "text/plain" }));
exportButton("export-report", () => state.lastGood && { text: state.lastGood.result.report, name: state.name + ".out", type: "text/plain" });
exportButton("export-plot", () => state.lastGood && { text: state.lastGood.result.plot, name: state.name + ".plt", type: "text/plain" });
exportButton("export-json", () => state.lastGood && { text: JSON.stringify(jsonSummary(state.lastGood.result), null, 2) + "\n", name: state.name + ".json", type: "application/json" });

// ------------------------------------------------------------------ method

const METHOD_SWITCHES = { activeLoadOnce: "method-active-load-once", supportsOnDeflectedWall: "method-supports-on-deflected-wall" };

function showMethod() {
  for (const [key, id] of Object.entries(METHOD_SWITCHES)) document.getElementById(id).checked = !!state.method[key];
}

for (const [key, id] of Object.entries(METHOD_SWITCHES)) {
  document.getElementById(id).addEventListener("change", (event) => {
    state.method = { ...state.method, [key]: event.target.checked };
    saveSession();
    schedule();
  });
}

// ------------------------------------------------------------------ session

function session() {
  return { format: "korven-studio-session/1", name: state.name, mode: state.mode, wall: state.wall, deck: state.deck, design: designPanel.request(), method: state.method };
}

function saveSession() {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify(session()));
  } catch {
    // Storage may be turned off for file:// pages; the session file still works.
  }
}

function restore(s) {
  if (!s || s.format !== "korven-studio-session/1") return false;
  state.name = s.name || "wall";
  if (s.wall) state.wall = { ...defaultWall(s.wall.units), ...s.wall };
  designPanel.setRequest(s.design);
  state.method = { activeLoadOnce: false, supportsOnDeflectedWall: false, ...(s.method || {}) };
  showMethod();
  renderForms();
  if (s.mode === "deck") {
    setMode("deck", "The deck was edited by hand; the forms no longer write it.");
    state.deck = s.deck || "";
    showDeck(state.deck, 0);
    schedule();
  } else {
    setMode("forms");
    changed();
  }
  return true;
}

exportButton("save-session", () => ({ text: JSON.stringify(session(), null, 1) + "\n", name: state.name + ".korven-studio.json", type: "application/json" }));

function readFile(inputId, use) {
  const inp = document.getElementById(inputId);
  inp.addEventListener("change", async () => {
    const file = inp.files[0];
    if (!file) return;
    const text = await file.text();
    use(text, file.name);
    inp.value = "";
  });
}

readFile("open-session", (text) => {
  try {
    if (!restore(JSON.parse(text))) showErrors(["This file is not a studio session."], "session");
  } catch (e) {
    showErrors(["This file is not a studio session: " + e.message], "session");
  }
});

// A deck fills the forms when they can hold every record the engine reads from
// it; otherwise it opens in the deck editor, which says what the forms lack.
let readId = 0;
const reads = new Map();

export function importDeck(text, fileName) {
  const id = ++readId;
  const deck = text.replace(/\r\n/g, "\n");
  reads.set(id, { deck, fileName });
  document.body.setAttribute("data-import", "reading");
  worker.postMessage({ type: "read", id, deck });
}

// The record group of a form field, from the deck's description.
function groupOf(path) {
  const whole = { sections: "wall_section", layers: "layer" }[path];
  if (whole && page.deckFields) return page.deckFields[whole].group;
  const parts = path.split(".");
  const groups = { sections: "section", tieBacks: "tieBack", struts: "strut", loads: "load", layers: "layer", stages: "stage", site: "site" };
  const list = parts.length > 1 ? FIELDS[groups[parts[0]]] || SOIL_VALUES : FIELDS.wall;
  const key = parts.length > 2 ? parts[2] : parts[parts.length - 1];
  const field = (list || []).find((f) => f.key === key) || SOIL_VALUES.find((f) => f.key === key);
  const record = field && field.deck && page.deckFields ? page.deckFields[field.deck[0]] : null;
  return record ? record.group : "the values of " + path;
}

function imported(id, records) {
  const job = reads.get(id);
  reads.delete(id);
  if (!job || id !== readId) return;
  const { deck, fileName } = job;
  state.name = (fileName || "deck").replace(/\.[^.]*$/, "");
  const mapped = records ? wallFromRecords(records) : { uncovered: null };
  // A value outside what the forms accept (an iteration limit of -1 for an
  // echo only) leaves the deck to the editor, naming the record it is in.
  const invalid = mapped.wall ? validate(mapped.wall) : [];
  if (invalid.length) mapped.uncovered = [...new Set(invalid.map((e) => groupOf(e.path)))];
  if (mapped.wall && !invalid.length) {
    state.wall = mapped.wall;
    setMode("forms");
    document.body.setAttribute("data-import", "forms");
    renderForms();
    changed();
    return;
  }
  const why = mapped.uncovered
    ? "The forms cannot show " + mapped.uncovered.join(", ") + "."
    : "The forms cannot show it: this engine has no deck reader to fill them from.";
  setMode("deck", "Imported " + (fileName || "a deck") + ". " + why + " Edit the deck here.");
  document.body.setAttribute("data-import", "deck-editor");
  state.deck = deck;
  showDeck(state.deck, 0);
  saveSession();
  schedule();
}
readFile("import-deck", importDeck);

document.getElementById("new-wall").addEventListener("click", () => {
  state.wall = defaultWall(state.wall.units);
  state.name = "wall";
  setMode("forms");
  renderForms();
  changed();
});

// ------------------------------------------------------------------ start

const designPanel = createDesignPanel(document.getElementById("design"), { post: (m) => worker.postMessage(m), analysis: () => state.lastGood && state.lastGood.result, saved: () => saveSession() });
window.korvenStudio = { state, design: designPanel, importDeck, jsonSummary, redraw: () => state.lastGood && drawCharts(state.lastGood.result) };
startWorker();
let restored = false;
if (preloaded) {
  importDeck(preloaded.text, preloaded.name);
  restored = true;
} else {
  try {
    restored = restore(JSON.parse(localStorage.getItem(STORAGE_KEY) || "null"));
  } catch {
    restored = false;
  }
}
if (!restored) {
  setMode("forms");
  renderForms();
  changed();
}
document.body.setAttribute("data-ready", "1");
