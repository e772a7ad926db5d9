// The subgrade-reaction soil of the studio: layers on each side of the wall as
// springs between the active and the passive pressure. The engine's generator
// (the worker's module, as for Python) writes them into the deck the rest of
// the forms write; this module holds the form, its checks and that hand-over.
import { el } from "../draw.js";
import { SUBGRADE_COEFFICIENTS, SUBGRADE_SURCHARGE_MODES } from "../../wasm/korven.mjs";
import { checkField, deckText, validate } from "./wall.js";

// Codes are the positions of the interface's words.
export const SOURCES = [
  { code: 0, name: "Given KA, KP, K0", uses: ["ka", "kp", "k0", "c"] },
  { code: 1, name: "Rankine from φ", uses: ["phi", "k0", "c"] },
  { code: 2, name: "Coulomb from φ and δ", uses: ["phi", "delta", "k0", "c"] },
];
export const SURCHARGE_MODES = [
  { code: 0, name: "In the vertical stress of the springs" },
  { code: 1, name: "As KA·q on the wall, springs unchanged" },
];

export const SIDES = [
  { key: "retained", title: "Retained side (from its ground down)" },
  { key: "excavation", title: "Excavation side (from the excavation level of each stage down)" },
];

// Units are the deck's: inches and pounds, or metres and kilonewtons.
export const SUBGRADE_FIELDS = {
  soil: [
    { key: "retained_ground", label: "Retained ground depth", unit: "modelLength", min: 0 },
    { key: "width", label: "Width the springs act on", unit: "modelLength", min: 0, exclusive: true },
    { key: "surcharge_mode", label: "Surcharge", kind: "select", options: SURCHARGE_MODES },
  ],
  side: [
    { key: "water_table", label: "Water table", kind: "bool", rerender: true },
    { key: "water", label: "at depth", unit: "modelLength", min: 0, when: (side) => side.water_table },
    { key: "surcharge", label: "Uniform surcharge q", unit: "stress", min: 0 },
  ],
  layer: [
    { key: "top", label: "Top", unit: "modelLength", min: 0 },
    { key: "bottom", label: "Bottom", unit: "modelLength", min: 0 },
    { key: "gamma", label: "γ", unit: "unitWeight", min: 0, exclusive: true },
    { key: "gamma_saturated", label: "γ saturated (0: γ)", unit: "unitWeight", min: 0 },
    { key: "modulus", label: "Modulus k", unit: "subgrade", min: 0 },
    { key: "modulus_gradient", label: "k per depth", unit: "subgradeGradient" },
    { key: "coefficients", label: "Coefficients", kind: "select", options: SOURCES, rerender: true },
    { key: "ka", label: "KA", unit: "none", min: 0 },
    { key: "kp", label: "KP", unit: "none", min: 0 },
    { key: "k0", label: "K0", unit: "none", min: 0 },
    { key: "phi", label: "φ", unit: "angle", min: 0, max: 89 },
    { key: "delta", label: "δ", unit: "angle", min: 0, max: 89 },
    { key: "c", label: "c", unit: "stress", min: 0 },
  ],
};

// The soil choice: 0 (or none, in sessions before it) the soil layers, 1 the
// subgrade-reaction soil, whose values a wall holds once it was chosen.
export function subgradeChosen(wall) {
  return wall.soilModel === 1;
}

export function ensureSubgrade(wall) {
  if (subgradeChosen(wall) && !wall.subgrade) wall.subgrade = defaultSubgrade(wall);
  return wall;
}

function tipOf(wall) {
  return wall.units === 2 ? wall.length : wall.length * 12;
}

export function newSubgradeLayer(units, top, bottom) {
  const si = units === 2;
  // A medium dense sand: φ 30°, k 10 MN/m³ (about 37 lb/in³).
  return { top, bottom, gamma: si ? 18 : 0.0666, gamma_saturated: si ? 20 : 0.0723, modulus: si ? 10000 : 37, modulus_gradient: 0,
           coefficients: 1, ka: 0.333, kp: 3, k0: 0.5, phi: 30, delta: 0, c: 0 };
}

export function defaultSubgrade(wall) {
  const tip = tipOf(wall);
  const water = +(tip / 2).toPrecision(3);
  const side = () => ({ layers: [newSubgradeLayer(wall.units, 0, tip)], water_table: false, water, surcharge: 0 });
  return { retained_ground: 0, width: wall.units === 2 ? 1 : 12, surcharge_mode: 0, retained: side(), excavation: side() };
}

// The fields a layer shows: those its coefficients' source uses.
export function layerFields(layer) {
  const source = SOURCES.find((s) => s.code === layer.coefficients) || SOURCES[0];
  const extra = ["ka", "kp", "k0", "phi", "delta", "c"];
  return SUBGRADE_FIELDS.layer.filter((f) => !extra.includes(f.key) || source.uses.includes(f.key));
}

function fieldErrors(path, fields, values, errors) {
  for (const f of fields) checkField(errors, path + f.key, f, values[f.key]);
}

// The values the form can judge alone; the layers' order, gaps and
// coefficients are the generator's to judge.
export function validateSubgrade(wall) {
  const s = wall.subgrade;
  const errors = [];
  fieldErrors("subgrade.", SUBGRADE_FIELDS.soil, s, errors);
  for (const { key } of SIDES) {
    const side = s[key];
    fieldErrors("subgrade." + key + ".", SUBGRADE_FIELDS.side.filter((f) => !f.when || f.when(side)), side, errors);
    if (!side.layers.length) errors.push({ path: "subgrade." + key, message: "The " + key + " side needs a layer" });
    side.layers.forEach((layer, i) => fieldErrors("subgrade." + key + ".layers." + i + ".", layerFields(layer), layer, errors));
  }
  return errors;
}

// The soil as the engine's interface takes it (korven.mjs, subgradeSoil).
export function soilOf(subgrade) {
  const side = (s) => ({
    layers: s.layers.map((l) => {
      const source = SOURCES.find((x) => x.code === l.coefficients) || SOURCES[0];
      const value = (key) => (source.uses.includes(key) ? l[key] : 0);
      return { top: l.top, bottom: l.bottom, gamma: l.gamma, gamma_saturated: l.gamma_saturated, modulus: l.modulus, modulus_gradient: l.modulus_gradient,
               coefficients: SUBGRADE_COEFFICIENTS[source.code], ka: value("ka"), kp: value("kp"), k0: value("k0"), phi: value("phi"), delta: value("delta"), c: value("c") };
    }),
    water: s.water_table ? s.water : null,
    surcharge: s.surcharge,
  });
  return { retained: side(subgrade.retained), excavation: side(subgrade.excavation), retained_ground: subgrade.retained_ground, width: subgrade.width,
           surcharge_mode: SUBGRADE_SURCHARGE_MODES[subgrade.surcharge_mode] ?? SUBGRADE_SURCHARGE_MODES[0] };
}

// The wall the other forms describe without its generated soil: no earth
// pressure, no curves, the springs' width as the width one analysis represents.
export function baseWall(wall) {
  return { ...wall, earthPressure: 0, envelope: 0, pyOption: 3, layers: [], loads: [], site: { ...wall.site, wa: wall.subgrade.width } };
}

export function checkWall(wall) {
  ensureSubgrade(wall);
  return subgradeChosen(wall) ? [...validate(baseWall(wall)), ...validateSubgrade(wall)] : validate(wall);
}

// What the forms write: the deck, and the soil the worker writes into it.
export function deckJob(wall) {
  if (!subgradeChosen(wall)) return { deck: deckText(wall), soil: null };
  return { deck: deckText(baseWall(wall)), soil: soilOf(wall.subgrade) };
}

// What the page says of a written soil: the generator's message, or the curve
// spacing of stages whose stations outrun the curves a deck holds.
export function subgradeNote(written, stages) {
  const name = (p) => (stages > 1 ? "Stage " + p : "The wall");
  if (written.error) return (written.error.problem ? name(written.error.problem) + ": " : "") + written.error.message;
  return written.problems
    .filter((p) => p.spacing > 1)
    .map((p) => name(p.problem) + " has more stations than the " + written.maxCurves + " p-y curves a deck holds: below the excavation level a curve every " + p.spacing + " increments, the engine interpolating between them.")
    .join(" ");
}

// The sketch shows the retained side's layers and each side's water.
export function sketchWall(wall) {
  if (!subgradeChosen(wall)) return wall;
  const s = wall.subgrade;
  const water = (side) => (side.water_table ? side.water : NaN);
  return { ...wall, layers: s.retained.layers.map((l, i) => ({ type: 0, name: "subgrade #" + (i + 1), top: l.top, bottom: l.bottom })), site: { ...wall.site, waterBackfill: water(s.retained), waterExcavation: water(s.excavation) } };
}

// ------------------------------------------------------------------ the form

// `ui`: the studio's input(path, field) and group(title, id, ...children),
// and refresh() after a row is added or removed. `otherGroups` are the forms
// of the soil layers, shown when they are the soil.
export function soilGroups(wall, ui, otherGroups) {
  ensureSubgrade(wall);
  const chosen = subgradeChosen(wall);
  const choice = ui.input("soilModel", { label: "Soil", kind: "select", rerender: true, options: [{ code: 0, name: "Soil layers: generated pressures and p-y curves" }, { code: 1, name: "Subgrade-reaction soil" }] });
  const head = ui.group("Soil", "group-soil", choice);
  if (!chosen) return [head, ...otherGroups];
  const s = wall.subgrade;
  const box = ui.group("Subgrade-reaction soil", "group-subgrade",
    ...SUBGRADE_FIELDS.soil.map((f) => ui.input("subgrade." + f.key, f)),
    el("p", { class: "hint", id: "subgrade-message", "data-state": "" }));
  for (const { key, title } of SIDES) {
    const side = s[key];
    const part = el("fieldset", { class: "subgrade-side", "data-side": key }, el("legend", {}, title));
    for (const f of SUBGRADE_FIELDS.side) if (!f.when || f.when(side)) part.append(ui.input("subgrade." + key + "." + f.key, f));
    side.layers.forEach((layer, i) => {
      const path = "subgrade." + key + ".layers." + i;
      const line = el("div", { class: "row-item", "data-row": path }, el("span", { class: "row-name" }, "#" + (i + 1)));
      for (const f of layerFields(layer)) line.append(ui.input(path + "." + f.key, f));
      const remove = el("button", { type: "button", class: "remove", title: "Remove" }, "×");
      remove.addEventListener("click", () => {
        side.layers.splice(i, 1);
        ui.refresh();
      });
      part.append(line);
      line.append(remove);
    });
    const add = el("button", { type: "button", class: "add", "data-add": "subgrade." + key }, "Add layer");
    add.addEventListener("click", () => {
      const last = side.layers[side.layers.length - 1];
      const top = last ? last.bottom : 0;
      side.layers.push(newSubgradeLayer(wall.units, top, Math.max(top, tipOf(wall))));
      ui.refresh();
    });
    part.append(add);
    box.append(part);
  }
  return [head, box];
}

export function showSubgradeNote(root, written, stages) {
  const text = subgradeNote(written, stages);
  const note = root.querySelector("#subgrade-message");
  if (!note) return text;
  note.textContent = text;
  note.classList.toggle("error", !!written.error);
  note.setAttribute("data-state", written.error ? "error" : text ? "spacing" : "");
  return text;
}
