// The studio's wall outside the browser: the deck it writes and a deck's
// records read back into it. Run with `node --test tests/view/`.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { deckText, defaultWall, discretise, suggestedIncrement, validate } from "../../view/studio/wall.js";
import { wallFromRecords } from "../../view/studio/import.js";

const here = new URL("../../", import.meta.url);
const example = (name) => fs.readFileSync(new URL("examples/" + name, here), "latin1");

// The records of examples/cantilever-sand.dat as the engine's reader names
// them (include/korven/deck_fields.h), written out from the deck's layout.
function cantileverSandRecords() {
  const records = [];
  const add = (id, group, fields) => records.push({ id, group, problem: 1, line: records.length + 1, fields: Object.fromEntries(Object.entries(fields).map(([k, v]) => [k, { value: v }])) });
  add("title", "the title record", { TITLE: "Cantilever sheet pile wall in sand, 12 ft cut, generated earth pressur" });
  add("first_control", "the first control record", { UNIT_SYSTEM: 1, NDEFL: 0, NWSEC: 1, NXSEC: 1, NPYMF: 0, EARTH_PRESSURE_OPTION: 2, PY_OPTION: 2, NUSERPY: 0, STAGE_COUNT: 1, NUSEREI: 0, NTB: 0, HINGE_OPTION: 0, WALE_FLAG: 0, WALE_SUPPORT_CODE: 0, NST: 0 });
  add("second_control", "the second control record", { N: 30, H: 12, MAX_ALLOWABLE_DEFLECTION: 10, CLOSURE_TOLERANCE: 0.0001, EXCAVATION_DEPTH: 144, STRIP_WIDTH: 12, WALL_HEIGHT: 360, KMAXIT: 100, UNUSED_9: 0, UNUSED_10: 0, EI_SCALING: 0 });
  add("wall_section", "the wall sections", { TOP: 0, BOTTOM: 30, SECTION: 1 });
  add("section_kind", "the cross sections", { UNUSED_1: 0, UNUSED_2: 0, ELASTIC_TYPE: 0, KIND: 0 });
  add("section_name", "the cross sections", { NAME: "PZ-27 SHEET PILE" });
  add("elastic_dimensions", "the cross sections", { D1: 18, D2: 0, D3: 0, D4: 0, D5: 0, D6: 0, D7: 0, D8: 0 });
  add("elastic_properties", "the cross sections", { P1: 0, P2: 0, P3: 0, P4: 184.2, P5: 0, P6: 0, P7: 0, P8: 0, P9: 29e6, P10: 0, UNUSED_11: 0, TAPERED_FLAG: 0 });
  add("elastic_catalogue", "the cross sections", { AISC_SHAPE: 0, UNUSED_2: 0, AISC_PIPE_THICKNESS: 0, EXTERNAL_DIAMETER_FLAG: 0, UNUSED_5: 0, UNUSED_6: 0, SHEET_PILE_SOURCE: 0, SHEET_PILE_TYPE: 0, UNUSED_9: 0 });
  add("catalogue_name", "the cross sections", { NAME: "NONE" });
  add("generated_sets", "the generated nonlinear EI tables", { UNUSED_1: 0, COUNT: 0 });
  add("load_count", "the stiffness and load data", { COUNT: 0 });
  add("restraint_count", "the restraints, tie backs and struts", { RESTRAINTS: 0 });
  add("wall_information", "the wall information record", { H: 144, WA: 12, WP: 12, XW: 180, XWE: 180, FMOD: 1, IWAT: 1, BETA: 0, SLOPEX: 0 });
  add("surcharge", "the surcharge record", { QU: 0, X0: 0, P0: 0, QL0: 0, QS0: 0, B0: 0 });
  add("surcharge_count", "the number of surcharge loads", { COUNT: 0 });
  add("soil", "the soil layers", { NLAYER: 2, LOADING: 1, NCYCLES: 0 });
  for (const [top, bottom, gamma, phi] of [[0, 240, 0.0666, 32], [240, 480, 0.0723, 36]]) {
    add("layer", "the soil layers", { TYPE: 4, X_TOP: top, X_BOTTOM: bottom });
    for (const id of ["layer_top", "layer_bottom"]) add(id, "the soil layers", { GAMMA: gamma, C: 0, PHI: phi, E50: 0, K: 0, F6: 0 });
  }
  add("end_of_problem", "the end-of-problem record", { END_OF_PROBLEM: 0 });
  return { records, error: null };
}

// Two decks are the same when every line holds the same values.
function values(deck) {
  return deck.trimEnd().split("\n").map((line) => line.trim().split(/\s+/).map((t) => (Number.isNaN(Number(t)) ? t : Number(t))));
}

test("the records of cantilever-sand fill the forms, which write the example's values back", () => {
  const { wall, uncovered } = wallFromRecords(cantileverSandRecords());
  assert.equal(uncovered, undefined);
  assert.deepEqual(validate(wall), []);
  const written = values(deckText(wall));
  const original = values(example("cantilever-sand.dat"));
  // The title line is the deck's text, read as one field.
  assert.equal(deckText(wall).split("\n")[0], example("cantilever-sand.dat").split("\n")[0].slice(0, 70));
  assert.deepEqual(written.slice(1), original.slice(1));
});

test("records the forms cannot hold are named by their group", () => {
  const deck = cantileverSandRecords();
  const restraints = deck.records.find((r) => r.id === "restraint_count");
  restraints.fields.RESTRAINTS.value = 1;
  deck.records.push({ id: "restraint", group: "the restraints, tie backs and struts", problem: 1, fields: {} });
  const layer = deck.records.find((r) => r.id === "layer_top");
  layer.fields.C.value = 5; // cohesion is not a value of the sand model
  assert.deepEqual(wallFromRecords(deck).uncovered.sort(), ["the restraints, tie backs and struts", "the soil layers"]);
  assert.deepEqual(wallFromRecords({ records: [], error: { message: "m", line: 4, group: "the wall sections" } }).uncovered, ["the wall sections"]);
});

test("stages repeat the wall with their own cut and the supports acting in them", () => {
  const wall = defaultWall(1);
  wall.tieBacks = [{ depth: 5, area: 1.5, modulus: 29e6, length: 20, angle: 15, spacing: 8, prestress: 20000 }];
  wall.stages = [{ excavation: 96, supports: [] }, { excavation: 144, supports: ["T1"] }];
  const problems = deckText(wall).split(/\n(?=Cantilever)/);
  assert.equal(problems.length, 2);
  // First control record: stage count 2, tie backs 0 then 1; the end-of-problem value is the stage.
  assert.deepEqual(problems.map((p) => values(p)[1].slice(8, 11)), [[2, 0, 0], [2, 0, 1]]);
  assert.deepEqual(problems.map((p) => values(p).at(-1)), [[1], [2]]);
  assert.ok(problems[1].includes("\n5 1.5 29000000 20 15 8 20000\n"));
});

test("the increment: suggested within the station limit, kept when it divides the length", () => {
  for (const [length, units] of [[30, 1], [200, 1], [9, 2], [60, 2]]) {
    const h = suggestedIncrement(length, units);
    const { n } = discretise({ units, length, increment: h });
    assert.ok(n <= 408 && n >= 100, `${length} ${units}: ${n} increments of ${h}`);
  }
  assert.deepEqual(discretise({ units: 2, length: 9, increment: 0.1 }), { n: 90, h: 0.1, modelLength: 9 });
  assert.equal(discretise({ units: 1, length: 10, increment: 7 }).h, 120 / 17);
  assert.deepEqual(validate({ ...defaultWall(1), length: 100, increment: 2 }).map((e) => e.path), ["increment"]); // 600 increments
});

test("every form field writes a field of the deck's description, and every value of a soil layer has one", async () => {
  const { deckFields } = await import("../../view/studio/build.mjs");
  const { FIELDS, SOIL_VALUES } = await import("../../view/studio/wall.js");
  const description = deckFields(fs.readFileSync(new URL("include/korven/deck_fields.h", here), "utf8"));
  const mapped = [...Object.values(FIELDS).flat(), ...SOIL_VALUES].filter((f) => f.deck);
  assert.ok(mapped.length > 40);
  for (const f of mapped) assert.ok(description[f.deck[0]]?.fields[f.deck[1]], `${f.key}: ${f.deck} is not in the deck's description`);
  // The layer values in the deck's order, each a field of the layer records.
  assert.deepEqual(SOIL_VALUES.map((v) => v.deck[1]), Object.keys(description.layer_top.fields));
  assert.deepEqual(Object.keys(description.layer_bottom.fields), Object.keys(description.layer_top.fields));
});

test("the subgrade-reaction soil: the interface's soil object, the fields of each source, the deck beneath it", async () => {
  const { subgradeSoil } = await import("../../wasm/korven.mjs");
  const { checkWall, deckJob, layerFields, soilOf } = await import("../../view/studio/subgrade-form.js");
  const wall = { ...defaultWall(2), soilModel: 1 };
  assert.deepEqual(checkWall(wall), []);
  // A layer shows the values its source uses, and the soil carries only those.
  const shown = (coefficients) => layerFields({ coefficients }).map((f) => f.key).filter((k) => ["ka", "kp", "k0", "phi", "delta", "c"].includes(k));
  assert.deepEqual([0, 1, 2].map(shown), [["ka", "kp", "k0", "c"], ["k0", "phi", "c"], ["k0", "phi", "delta", "c"]]);
  const layer = wall.subgrade.retained.layers[0];
  Object.assign(layer, { coefficients: 2, ka: 0.2, kp: 5, phi: 32, delta: 10 });
  wall.subgrade.excavation.water_table = true;
  wall.subgrade.surcharge_mode = 1;
  const soil = soilOf(wall.subgrade);
  assert.deepEqual(subgradeSoil(soil), { ...soil, unit_weight_water: 0, max_curves: 200 });
  assert.deepEqual([soil.retained.layers[0].coefficients, soil.retained.layers[0].ka, soil.retained.layers[0].delta], ["coulomb", 0, 10]);
  assert.deepEqual([soil.retained.water, soil.excavation.water, soil.surcharge_mode], [null, wall.subgrade.excavation.water, "active pressure"]);
  // Beneath the soil: no earth pressure, no curves, the springs' width per analysis.
  const job = deckJob(wall);
  const v = values(job.deck);
  assert.deepEqual([v[1][5], v[1][6], v[2][5]], [0, 3, 1]);
  // A value that is not a number is the form's to name; a gap is the generator's.
  layer.modulus = NaN;
  wall.subgrade.excavation.water = NaN;
  assert.deepEqual(checkWall(wall).map((e) => e.path), ["subgrade.retained.layers.0.modulus", "subgrade.excavation.water"]);
});
