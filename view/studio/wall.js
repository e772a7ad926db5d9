// A whole wall as the studio's forms hold it, and the deck it stands for.
// Values are in the units the deck takes (English or SI, per field below), so
// that a deck read into the forms writes back the same numbers.

export const STATION_LIMIT = 408;

// [English, SI] unit labels of the deck's fields.
export const UNITS = {
  wallLength: ["ft", "m"],
  modelLength: ["in", "m"],
  supportLength: ["ft", "m"],
  sectionLength: ["in", "mm"],
  inertia: ["in^4", "mm^4"],
  stress: ["lb/in^2", "kN/m^2"],
  area: ["in^2", "m^2"],
  sectionModulus: ["in^3", "m^3"],
  force: ["lb", "kN"],
  unitWeight: ["lb/in^3", "kN/m^3"],
  subgrade: ["lb/in^3", "kN/m^3"],
  subgradeGradient: ["lb/in^4", "kN/m^4"],
  angle: ["deg", "deg"],
  none: ["", ""],
};

// The seven soil models and the values each uses; the deck's other values of a
// layer are zero. Value order is the deck's: gamma, c, phi, e50, k, f6.
export const SOIL_VALUES = [
  { key: "gamma", label: "Unit weight γ", unit: "unitWeight", deck: ["layer_top", "GAMMA"] },
  { key: "c", label: "Cohesion / strength c", unit: "stress", deck: ["layer_top", "C"] },
  { key: "phi", label: "Friction angle φ", unit: "angle", deck: ["layer_top", "PHI"] },
  { key: "e50", label: "ε50 / modulus parameter", unit: "none", deck: ["layer_top", "E50"] },
  { key: "k", label: "Subgrade modulus k", unit: "subgrade", deck: ["layer_top", "K"] },
  { key: "f6", label: "K0 / RQD (%)", unit: "none", deck: ["layer_top", "F6"] },
];
export const SOIL_MODELS = [
  { code: 1, name: "Soft clay", uses: ["gamma", "c", "e50", "f6"] },
  { code: 2, name: "Stiff clay with free water", uses: ["gamma", "c", "e50", "k", "f6"] },
  { code: 3, name: "Stiff clay without free water", uses: ["gamma", "c", "e50", "f6"] },
  { code: 4, name: "Sand", uses: ["gamma", "phi", "k", "f6"] },
  { code: 5, name: "Silt (cemented c-φ soil)", uses: ["gamma", "c", "phi", "e50", "k", "f6"] },
  { code: 6, name: "Rock", uses: ["gamma", "c", "f6"] },
  { code: 7, name: "Weak rock", uses: ["gamma", "c", "e50", "k", "f6"] },
];

export const EARTH_PRESSURE = [
  { code: 0, name: "None" },
  { code: 2, name: "Generated (active)" },
  { code: 4, name: "Soil-movement springs above the cut" },
];
export const ENVELOPES = [
  { code: 0, name: "None" },
  { code: 3, name: "Anchored wall, trapezoid from the computed thrust" },
  { code: 5, name: "Anchored wall in uniform clay" },
  { code: 6, name: "Trapezoid from averaged soil properties" },
];
export const PY_OPTIONS = [
  { code: 2, name: "Generated from the soil layers" },
  { code: 3, name: "None" },
];

// The forms' fields: key, label, the deck field it writes (record id and field
// name of include/korven/deck_fields.h, whose units and meanings the page shows),
// a unit kind for values that are no deck field, and bounds an input must keep.
export const FIELDS = {
  wall: [
    { key: "title", deck: ["title", "TITLE"], label: "Title", kind: "text" },
    { key: "length", label: "Wall length", unit: "wallLength", min: 0, exclusive: true },
    { key: "increment", deck: ["second_control", "H"], label: "Increment", unit: "modelLength", min: 0, exclusive: true },
    { key: "maxDeflection", deck: ["second_control", "MAX_ALLOWABLE_DEFLECTION"], label: "Largest allowed deflection", unit: "modelLength", min: 0, exclusive: true },
    { key: "tolerance", deck: ["second_control", "CLOSURE_TOLERANCE"], label: "Closure tolerance", unit: "modelLength", min: 0, exclusive: true },
    { key: "maxIterations", deck: ["second_control", "KMAXIT"], label: "Most iterations", kind: "int", min: 1 },
  ],
  section: [
    { key: "top", deck: ["wall_section", "TOP"], label: "Top", unit: "supportLength", min: 0 },
    { key: "bottom", deck: ["wall_section", "BOTTOM"], label: "Bottom", unit: "supportLength", min: 0 },
    { key: "name", deck: ["section_name", "NAME"], label: "Name", kind: "text" },
    { key: "width", deck: ["elastic_dimensions", "D1"], label: "Width D1", unit: "sectionLength", min: 0 },
    { key: "inertia", deck: ["elastic_properties", "P4"], label: "Moment of inertia I", unit: "inertia", min: 0, exclusive: true },
    { key: "modulus", deck: ["elastic_properties", "P9"], label: "Elastic modulus E", unit: "stress", min: 0, exclusive: true },
  ],
  site: [
    { key: "wa", deck: ["wall_information", "WA"], label: "Width for earth pressure", unit: "modelLength", min: 0, exclusive: true },
    { key: "wp", deck: ["wall_information", "WP"], label: "Width for soil resistance", unit: "modelLength", min: 0, exclusive: true },
    { key: "waterBackfill", deck: ["wall_information", "XW"], label: "Water table, backfill side", unit: "modelLength", min: 0 },
    { key: "waterExcavation", deck: ["wall_information", "XWE"], label: "Water table, excavation side", unit: "modelLength", min: 0 },
    { key: "waterPressure", deck: ["wall_information", "IWAT"], label: "Water pressure on the backfill side", kind: "bool" },
    { key: "fmod", deck: ["wall_information", "FMOD"], label: "Active pressure factor", unit: "none", min: 0 },
    { key: "beta", deck: ["wall_information", "BETA"], label: "Backfill slope", unit: "angle", min: -89, max: 89 },
    { key: "surcharge", deck: ["surcharge", "QU"], label: "Uniform surcharge", unit: "stress", min: 0 },
  ],
  tieBack: [
    { key: "depth", deck: ["tie_back", "DEPTH"], label: "Depth", unit: "supportLength", min: 0 },
    { key: "area", deck: ["tie_back", "AREA"], label: "Area", unit: "area", min: 0, exclusive: true },
    { key: "modulus", deck: ["tie_back", "MODULUS"], label: "E", unit: "stress", min: 0, exclusive: true },
    { key: "length", deck: ["tie_back", "UNBONDED_LENGTH"], label: "Unbonded length", unit: "supportLength", min: 0, exclusive: true },
    { key: "angle", deck: ["tie_back", "ANGLE"], label: "Angle", unit: "angle", min: -89, max: 89 },
    { key: "spacing", deck: ["tie_back", "SPACING"], label: "Spacing", unit: "supportLength", min: 0, exclusive: true },
    { key: "prestress", deck: ["tie_back", "PRESTRESS"], label: "Prestress", unit: "force", min: 0 },
  ],
  strut: [
    { key: "depth", deck: ["strut", "DEPTH"], label: "Depth", unit: "supportLength", min: 0 },
    { key: "area", deck: ["strut", "AREA"], label: "Area", unit: "area", min: 0, exclusive: true },
    { key: "modulus", deck: ["strut", "MODULUS"], label: "E", unit: "stress", min: 0, exclusive: true },
    { key: "length", deck: ["strut", "UNBONDED_LENGTH"], label: "Length", unit: "supportLength", min: 0, exclusive: true },
    { key: "angle", deck: ["strut", "ANGLE"], label: "Angle (0 strut, else raker)", unit: "angle", min: -89, max: 89 },
    { key: "spacing", deck: ["strut", "SPACING"], label: "Spacing", unit: "supportLength", min: 0, exclusive: true },
  ],
  load: [
    { key: "type", deck: ["surcharge_load", "TYPE"], label: "Kind", kind: "select", options: [{ code: 1, name: "Point" }, { code: 2, name: "Line" }, { code: 3, name: "Strip" }] },
    { key: "magnitude", deck: ["surcharge_load", "MAG"], label: "Magnitude", unit: "none" },
    { key: "hdist", deck: ["surcharge_load", "HDIST"], label: "Distance from the wall", unit: "sectionLength", min: 0 },
    { key: "width", deck: ["surcharge_load", "WIDTH"], label: "Width (strip)", unit: "sectionLength", min: 0 },
    { key: "vdist", deck: ["surcharge_load", "VDIST"], label: "Along the wall (point)", unit: "sectionLength", min: 0 },
    { key: "factor", deck: ["surcharge_load", "FACTOR"], label: "Factor", unit: "none", min: 0 },
  ],
  layer: [
    { key: "top", deck: ["layer", "X_TOP"], label: "Top", unit: "modelLength", min: 0 },
    { key: "bottom", deck: ["layer", "X_BOTTOM"], label: "Bottom", unit: "modelLength", min: 0 },
  ],
  stage: [{ key: "excavation", deck: ["wall_information", "H"], label: "Excavation depth", unit: "modelLength", min: 0 }],
};

const ENGLISH_WALL = {
  title: "Cantilever sheet pile wall",
  units: 1,
  length: 30,
  increment: 12,
  maxDeflection: 10,
  tolerance: 0.0001,
  maxIterations: 100,
  earthPressure: 2,
  envelope: 0,
  pyOption: 2,
  loading: 1,
  cycles: 0,
  sections: [{ top: 0, bottom: 30, name: "SHEET PILE", width: 18, inertia: 184.2, modulus: 29e6 }],
  site: { wa: 12, wp: 12, waterBackfill: 180, waterExcavation: 180, waterPressure: true, fmod: 1, beta: 0, surcharge: 0 },
  loads: [],
  layers: [{ type: 4, top: 0, bottom: 480, gamma: [0.0666, 0.0666], c: [0, 0], phi: [32, 32], e50: [0, 0], k: [0, 0], f6: [0, 0] }],
  tieBacks: [],
  struts: [],
  stages: [{ excavation: 144, supports: [] }],
};

const SI_WALL = {
  ...ENGLISH_WALL,
  units: 2,
  length: 9,
  increment: 0.1,
  maxDeflection: 0.5,
  tolerance: 0.0000001,
  sections: [{ top: 0, bottom: 9, name: "SHEET PILE", width: 400, inertia: 2.5e8, modulus: 2.1e8 }],
  site: { wa: 1, wp: 1, waterBackfill: 5, waterExcavation: 5, waterPressure: true, fmod: 1, beta: 0, surcharge: 0 },
  layers: [{ type: 4, top: 0, bottom: 15, gamma: [18, 18], c: [0, 0], phi: [30, 30], e50: [0, 0], k: [0, 0], f6: [0, 0] }],
  stages: [{ excavation: 3.5, supports: [] }],
};

export function defaultWall(units = 1) {
  return structuredClone(units === 2 ? SI_WALL : ENGLISH_WALL);
}

export function newRow(group, units, wall) {
  const si = units === 2;
  const deep = wall ? wall.length / 3 : si ? 2 : 6;
  switch (group) {
    case "sections":
      return { top: 0, bottom: wall ? wall.length : 0, name: "SECTION", width: si ? 400 : 18, inertia: si ? 2.5e8 : 184.2, modulus: si ? 2.1e8 : 29e6 };
    case "layers": {
      const last = wall && wall.layers.length ? wall.layers[wall.layers.length - 1] : null;
      const top = last ? last.bottom : 0;
      const g = si ? 18 : 0.0666;
      return { type: 4, top, bottom: top + (si ? 5 : 120), gamma: [g, g], c: [0, 0], phi: [30, 30], e50: [0, 0], k: [0, 0], f6: [0, 0] };
    }
    case "tieBacks":
      return { depth: +deep.toFixed(2), area: si ? 0.001 : 1.5, modulus: si ? 2e8 : 29e6, length: si ? 6 : 20, angle: 15, spacing: si ? 2.5 : 8, prestress: si ? 90 : 20000 };
    case "struts":
      return { depth: +deep.toFixed(2), area: si ? 0.01 : 15, modulus: si ? 2e8 : 29e6, length: si ? 6 : 20, angle: 0, spacing: si ? 3 : 10 };
    case "loads":
      return { type: 2, magnitude: si ? 10 : 100, hdist: si ? 1000 : 36, width: 0, vdist: 0, factor: 1 };
    case "stages": {
      const last = wall && wall.stages.length ? wall.stages[wall.stages.length - 1] : null;
      return { excavation: last ? last.excavation : 0, supports: last ? [...last.supports] : [] };
    }
  }
  return {};
}

// The increment suggested for a wall length: the smallest round value that keeps
// the model within about 200 stations (and so below the limit).
export function suggestedIncrement(length, units) {
  const modelLength = units === 2 ? length : length * 12;
  if (!(modelLength > 0)) return units === 2 ? 0.1 : 12;
  const steps = units === 2 ? [0.01, 0.02, 0.025, 0.05, 0.1, 0.2, 0.25, 0.5, 1, 2, 5] : [0.5, 1, 2, 3, 4, 6, 12, 24, 48, 96];
  const wanted = modelLength / 200;
  return steps.find((s) => s >= wanted) ?? modelLength / STATION_LIMIT;
}

// N and h of the wall model; h is the length divided evenly.
export function discretise(wall) {
  const modelLength = wall.units === 2 ? wall.length : wall.length * 12;
  const n = Math.max(1, Math.round(modelLength / wall.increment));
  // The increment as given when it divides the length (up to rounding), so that
  // a deck read into the forms writes back its own h.
  const h = Math.abs(n * wall.increment - modelLength) <= 1e-9 * modelLength ? wall.increment : modelLength / n;
  return { n, h, modelLength };
}

export function supportId(kind, index) {
  return (kind === "tieBacks" ? "T" : "S") + (index + 1);
}

// Every value outside its bounds or contradicting another, as
// { path: "layers.0.bottom", message }.
// What is wrong with a form field's value by its description, pushed to `errors`.
export function checkField(errors, path, field, value) {
  if (field.kind === "text" || field.kind === "bool" || field.kind === "select") return;
  if (typeof value !== "number" || !isFinite(value)) {
    errors.push({ path, message: field.label + " must be a number" });
    return;
  }
  if (field.kind === "int" && !Number.isInteger(value)) errors.push({ path, message: field.label + " must be a whole number" });
  if (field.min != null && (field.exclusive ? value <= field.min : value < field.min)) errors.push({ path, message: field.label + " must be " + (field.exclusive ? "above " : "at least ") + field.min });
  if (field.max != null && value > field.max) errors.push({ path, message: field.label + " must be at most " + field.max });
}

export function validate(wall) {
  const errors = [];
  const check = (path, field, value) => checkField(errors, path, field, value);
  for (const f of FIELDS.wall) check(f.key, f, wall[f.key]);
  for (const f of FIELDS.site) check("site." + f.key, f, wall.site[f.key]);
  const groups = { sections: "section", tieBacks: "tieBack", struts: "strut", loads: "load", layers: "layer", stages: "stage" };
  for (const [group, fields] of Object.entries(groups)) {
    wall[group].forEach((row, i) => {
      for (const f of FIELDS[fields]) check(group + "." + i + "." + f.key, f, row[f.key]);
    });
  }
  wall.layers.forEach((layer, i) => {
    const model = SOIL_MODELS.find((m) => m.code === layer.type);
    for (const key of model ? model.uses : []) {
      [0, 1].forEach((end) => {
        const v = layer[key][end];
        if (typeof v !== "number" || !isFinite(v) || v < 0) errors.push({ path: "layers." + i + "." + key + "." + end, message: "must be a number, at least 0" });
      });
    }
    if (layer.bottom <= layer.top) errors.push({ path: "layers." + i + ".bottom", message: "Bottom must be below the top" });
  });
  wall.sections.forEach((s, i) => {
    if (s.bottom <= s.top) errors.push({ path: "sections." + i + ".bottom", message: "Bottom must be below the top" });
  });
  if (errors.some((e) => e.path === "length" || e.path === "increment")) return errors;
  const { n, modelLength } = discretise(wall);
  if (n > STATION_LIMIT) errors.push({ path: "increment", message: "The wall would have " + n + " increments; at most " + STATION_LIMIT + " fit the model" });
  if (!wall.sections.length) errors.push({ path: "sections", message: "The wall needs a section" });
  const generated = wall.earthPressure >= 2 || wall.pyOption === 2;
  if (generated && !wall.layers.length) errors.push({ path: "layers", message: "Generated pressures and p-y curves need a soil layer" });
  if (!wall.stages.length) errors.push({ path: "stages", message: "The wall needs a stage" });
  wall.stages.forEach((st, i) => {
    if (st.excavation >= modelLength) errors.push({ path: "stages." + i + ".excavation", message: "The excavation must end above the wall tip" });
  });
  return errors;
}

// ------------------------------------------------------------------ the deck

// The shortest text that reads back as the value, with a Fortran-style exponent.
function numberText(v) {
  if (typeof v === "boolean") return v ? "1" : "0";
  return String(v).replace("e", "E");
}
function rec(...values) {
  return values.map(numberText).join(" ") + "\n";
}
function quoted(s) {
  return s.includes("'") ? '"' + s.replace(/"/g, "") + '"' : "'" + s + "'";
}

function earthPressureCode(wall) {
  if (wall.earthPressure === 2 && wall.envelope) return wall.envelope;
  return wall.earthPressure;
}

// One problem per stage, each with the whole wall and the supports of its stage.
export function deckText(wall) {
  const { n, h } = discretise(wall);
  const stages = wall.stages;
  const ep = earthPressureCode(wall);
  const generated = ep >= 2 || wall.pyOption === 2;
  let out = "";
  stages.forEach((stage, si) => {
    const tieBacks = wall.tieBacks.filter((_, i) => stage.supports.includes(supportId("tieBacks", i)));
    const struts = wall.struts.filter((_, i) => stage.supports.includes(supportId("struts", i)));
    let title = (wall.title || "untitled").replace(/[\r\n]/g, " ");
    if (stage.title) title = stage.title;
    else if (stages.length > 1) title = (title.slice(0, 58) + ": stage " + (si + 1)).slice(0, 70);
    out += title.slice(0, 70) + "\n";
    out += rec(wall.units, 0, wall.sections.length, wall.sections.length, 0, ep, wall.pyOption, 0, stages.length, 0, tieBacks.length, 0, 0, 0, struts.length);
    out += rec(n, h, wall.maxDeflection, wall.tolerance, stage.excavation, wall.site.wa, +(n * h).toPrecision(12), wall.maxIterations, 0, 0, 0);
    wall.sections.forEach((s, i) => (out += rec(s.top, s.bottom, i + 1)));
    for (const s of wall.sections) {
      out += rec(0, 0, 0, 0);
      out += quoted(s.name || "SECTION") + "\n";
      out += rec(s.width, 0, 0, 0, 0, 0, 0, 0);
      out += rec(0, 0, 0, s.inertia, 0, 0, 0, 0, s.modulus, 0, 0, 0);
      out += rec(0, 0, 0, 0, 0, 0, 0, 0, 0);
      out += "'NONE'\n";
    }
    for (const _ of wall.sections) out += rec(0, 0);
    out += rec(0); // stiffness and load records
    out += rec(0); // restraints
    for (const t of tieBacks) out += rec(t.depth, t.area, t.modulus, t.length, t.angle, t.spacing, t.prestress);
    for (const t of struts) out += rec(t.depth, t.area, t.modulus, t.length, t.angle, t.spacing);
    if (generated) {
      const s = wall.site;
      out += rec(stage.excavation, s.wa, s.wp, s.waterBackfill, s.waterExcavation, s.fmod, s.waterPressure ? 1 : 0, s.beta, 0);
      out += rec(s.surcharge, 0, 0, 0, 0, 0);
      out += rec(wall.loads.length);
      for (const l of wall.loads) out += rec(l.type, l.magnitude, l.hdist, l.width, l.vdist, l.factor);
      out += rec(wall.layers.length, wall.loading, wall.cycles);
      for (const layer of wall.layers) {
        const model = SOIL_MODELS.find((m) => m.code === layer.type);
        const uses = model ? model.uses : SOIL_VALUES.map((v) => v.key);
        out += rec(layer.type, layer.top, layer.bottom);
        for (const end of [0, 1]) out += rec(...SOIL_VALUES.map((v) => (uses.includes(v.key) ? layer[v.key][end] : 0)));
      }
    }
    out += rec(stages.length > 1 ? si + 1 : 0);
  });
  return out;
}
