// A deck read by the engine (the records of korven::read_deck) into the forms'
// wall, or the record groups that the forms cannot hold.
import { SOIL_MODELS, SOIL_VALUES, supportId, defaultWall } from "./wall.js";

// Records the forms write, with the values they must have to be written back
// as they were (fields not named here are free).
const FIXED = {
  first_control: { NDEFL: 0, NPYMF: 0, NUSERPY: 0, NUSEREI: 0, HINGE_OPTION: 0, WALE_FLAG: 0, WALE_SUPPORT_CODE: 0 },
  second_control: { UNUSED_9: 0, UNUSED_10: 0, EI_SCALING: 0 },
  section_kind: { UNUSED_1: 0, UNUSED_2: 0, ELASTIC_TYPE: 0, KIND: 0 },
  elastic_dimensions: { D2: 0, D3: 0, D4: 0, D5: 0, D6: 0, D7: 0, D8: 0 },
  elastic_properties: { P1: 0, P2: 0, P3: 0, P5: 0, P6: 0, P7: 0, P8: 0, P10: 0, UNUSED_11: 0, TAPERED_FLAG: 0 },
  elastic_catalogue: { AISC_SHAPE: 0, UNUSED_2: 0, AISC_PIPE_THICKNESS: 0, EXTERNAL_DIAMETER_FLAG: 0, UNUSED_5: 0, UNUSED_6: 0, SHEET_PILE_SOURCE: 0, SHEET_PILE_TYPE: 0, UNUSED_9: 0 },
  catalogue_name: { NAME: "NONE" },
  generated_sets: { UNUSED_1: 0, COUNT: 0 },
  load_count: { COUNT: 0 },
  restraint_count: { RESTRAINTS: 0 },
};
const COVERED = new Set(["title", "end_of_problem", "wall_section", "section_name", "surcharge", "tie_back", "strut", "wall_information", "surcharge_count", "surcharge_load", "soil", "layer", "layer_top", "layer_bottom", ...Object.keys(FIXED)]);

const EARTH_PRESSURE_CODES = new Set([0, 2, 3, 4, 5, 6]);

function value(record, name) {
  const f = record.fields[name];
  return f ? f.value : undefined;
}

function sameValues(a, b) {
  return Object.keys(a).every((k) => a[k] === b[k]);
}

// { wall } when the forms hold every record, else { uncovered: [groups] }.
export function wallFromRecords(deck) {
  const uncovered = new Set();
  const refuse = (record) => uncovered.add(record.group);
  if (deck.error) return { uncovered: [deck.error.group || "the record where the engine stopped"] };
  const problems = new Map();
  for (const r of deck.records) {
    if (!problems.has(r.problem)) problems.set(r.problem, []);
    problems.get(r.problem).push(r);
    if (!COVERED.has(r.id)) refuse(r);
    const fixed = FIXED[r.id];
    if (fixed && Object.entries(fixed).some(([k, v]) => value(r, k) !== v)) refuse(r);
  }
  const wall = defaultWall(1);
  wall.sections = [];
  wall.layers = [];
  wall.loads = [];
  wall.tieBacks = [];
  wall.struts = [];
  wall.stages = [];
  const shape = [];
  [...problems.values()].forEach((records, index) => {
    const one = (id) => records.find((r) => r.id === id);
    const all = (id) => records.filter((r) => r.id === id);
    const first = one("first_control");
    const second = one("second_control");
    const info = one("wall_information");
    if (!first || !second) return;
    const units = value(first, "UNIT_SYSTEM");
    const ep = value(first, "EARTH_PRESSURE_OPTION");
    const py = value(first, "PY_OPTION");
    if (!EARTH_PRESSURE_CODES.has(ep)) refuse(first);
    if (py < 2) refuse(first); // user curves only: the deck editor's
    const n = value(second, "N");
    const h = value(second, "H");
    if (value(second, "STRIP_WIDTH") !== (info ? value(info, "WA") : value(second, "STRIP_WIDTH")) || Math.abs(value(second, "WALL_HEIGHT") - n * h) > 1e-9 * n * h) refuse(second);
    if (info && value(info, "H") !== value(second, "EXCAVATION_DEPTH")) refuse(info);
    const sections = all("wall_section").map((r, i) => ({
      top: value(r, "TOP"),
      bottom: value(r, "BOTTOM"),
      section: value(r, "SECTION"),
      name: value(all("section_name")[i] || r, "NAME") ?? "",
      width: value(all("elastic_dimensions")[i] || r, "D1"),
      inertia: value(all("elastic_properties")[i] || r, "P4"),
      modulus: value(all("elastic_properties")[i] || r, "P9"),
    }));
    if (sections.some((s, i) => s.section !== i + 1) || all("section_name").length !== sections.length) all("wall_section").forEach(refuse);
    const supports = (id, keys) => all(id).map((r) => Object.fromEntries(keys.map(([k, f]) => [k, value(r, f)])));
    const strutKeys = [["depth", "DEPTH"], ["area", "AREA"], ["modulus", "MODULUS"], ["length", "UNBONDED_LENGTH"], ["angle", "ANGLE"], ["spacing", "SPACING"]];
    const tieBacks = supports("tie_back", [...strutKeys, ["prestress", "PRESTRESS"]]);
    const struts = supports("strut", strutKeys);
    const soil = one("soil");
    const layers = all("layer").map((r, i) => {
      const top = all("layer_top")[i];
      const bottom = all("layer_bottom")[i];
      const layer = { type: value(r, "TYPE"), top: value(r, "X_TOP"), bottom: value(r, "X_BOTTOM") };
      for (const v of SOIL_VALUES) layer[v.key] = [value(top, v.key.toUpperCase()), value(bottom, v.key.toUpperCase())];
      const model = SOIL_MODELS.find((m) => m.code === layer.type);
      if (!model || SOIL_VALUES.some((v) => !model.uses.includes(v.key) && (layer[v.key][0] !== 0 || layer[v.key][1] !== 0))) refuse(r);
      return layer;
    });
    const surcharge = one("surcharge");
    if (surcharge && ["X0", "P0", "QL0", "QS0", "B0"].some((k) => value(surcharge, k) !== 0)) refuse(surcharge);
    const loads = all("surcharge_load").map((r) => ({ type: value(r, "TYPE"), magnitude: value(r, "MAG"), hdist: value(r, "HDIST"), width: value(r, "WIDTH"), vdist: value(r, "VDIST"), factor: value(r, "FACTOR") }));
    const common = {
      units,
      length: +(units === 2 ? n * h : (n * h) / 12).toPrecision(12),
      increment: h,
      maxDeflection: value(second, "MAX_ALLOWABLE_DEFLECTION"),
      tolerance: value(second, "CLOSURE_TOLERANCE"),
      maxIterations: value(second, "KMAXIT"),
      earthPressure: ep >= 3 && ep !== 4 ? 2 : ep,
      envelope: ep >= 3 && ep !== 4 ? ep : 0,
      pyOption: py,
      loading: soil ? value(soil, "LOADING") : 1,
      cycles: soil ? value(soil, "NCYCLES") : 0,
      sections: sections.map(({ section, ...s }) => s),
      site: info
        ? { wa: value(info, "WA"), wp: value(info, "WP"), waterBackfill: value(info, "XW"), waterExcavation: value(info, "XWE"), waterPressure: value(info, "IWAT") === 1, fmod: value(info, "FMOD"), beta: value(info, "BETA"), surcharge: surcharge ? value(surcharge, "QU") : 0 }
        : wall.site,
      loads,
      layers,
    };
    if (info && (value(info, "SLOPEX") !== 0 || ![0, 1].includes(value(info, "IWAT")))) refuse(info);
    shape.push(JSON.stringify(common));
    if (index === 0) Object.assign(wall, common, { title: value(one("title"), "TITLE") ?? "" });
    // A support of a stage is one of the wall's supports with the same values.
    const ids = [];
    for (const [list, key] of [[tieBacks, "tieBacks"], [struts, "struts"]]) {
      for (const s of list) {
        let k = wall[key].findIndex((t) => sameValues(t, s));
        if (k < 0) k = wall[key].push(s) - 1;
        ids.push(supportId(key, k));
      }
    }
    wall.stages.push({ excavation: value(second, "EXCAVATION_DEPTH"), supports: ids, title: value(one("title"), "TITLE") ?? "" });
  });
  // The forms hold one wall: every stage must repeat it.
  if (new Set(shape).size > 1) uncovered.add("the stages (they differ in more than the cut and the supports)");
  // Supports must keep their order within a stage for the deck to read the same.
  wall.stages.forEach((st) => {
    const order = (p) => wall.tieBacks.map((_, i) => supportId("tieBacks", i)).concat(wall.struts.map((_, i) => supportId("struts", i))).indexOf(p);
    if (st.supports.some((s, i) => i > 0 && order(s) < order(st.supports[i - 1]))) uncovered.add("the restraints, tie backs and struts");
  });
  if (uncovered.size) return { uncovered: [...uncovered] };
  return { wall };
}
