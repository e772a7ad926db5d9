// The korven engine in WebAssembly: `analyse(text, options)` runs every problem
// of an input data text in memory, as korven::analyse does natively.
//
//   const korven = await createKorven(createKorvenEngine, wasmBytes);
//   const result = korven.analyse(deckText, { clock: new Date(2024, 2, 5, 9, 7, 3) });
//
// `createKorvenEngine` is the factory that korven-engine.js defines and
// `wasmBytes` the contents of korven-engine.wasm: the module is instantiated
// from those bytes and never fetches anything (a page's content security
// policy needs 'wasm-unsafe-eval' only). In node, loadKorven() in node.mjs
// does both.
//
// Options (all optional):
//   report, plot, monitor      texts to produce (default true)
//   handoffs                   the p-y and earth-pressure hand-off texts (default false)
//   results                    the structured results (default true)
//   activeLoadOnce             the method options of korven::MethodOptions
//   supportsOnDeflectedWall    (default false, the engine's standard method)
//   clock                      the report frame's date and time: a Date (its local
//                              time) or [year, month 1-12, day, hour, minute, second];
//                              default the machine's clock
//   version, inputName, reportName, plotName   what the report frame prints
//
// The result mirrors korven::Analysis, with names as in C++:
//   run_stopped, stop_code, input_error, message, error_line, error_group
//   report, plot, monitor, py_handoff, pressure_handoff   strings, or null when
//                              not asked for (each character one Latin-1 byte, CRLF lines)
//   problems: [{ problem, title, outcome (the slug of korven/outcomes.h: "completed", "not-closed", ...), failure,
//               iterations, unit_system, units {kind: label}, increments,
//               increment_length, max_deflection, max_deflection_depth, ...,
//               stations_exceeded, excavation, water_backfill, water_excavation
//               (lengths from the wall information record; absent without one),
//               tables: {stations: {depth: Float64Array, ...}, supports, restraints,
//                        node_reactions, earth_pressure, monitor},
//               column_units: {table: {column: label}}, py_curves: [{source, station,
//               depth, y, p}] }]
// The tables' columns are those of include/korven/columns.h. The columns and
// the curves' y and p of a problem are views into two buffers, one of its reals
// and one of its integers; a transfer list names each buffer once.
//
// `design(text, request)` runs the design checks of korven::design (one
// analysis at a time: the module has no threads). `request` has the keys of a
// design request file (docs/design.md), all optional; a request that is not
// one throws a RangeError naming what is wrong. The result has the keys of
// `korven design --json` but `deck`, the envelopes' columns as typed arrays.

// `subgrade(text, soil, problem)` writes subgrade-reaction layers into a deck
// with korven/subgrade.h, as the Python deck builder does: user p-y curves and
// a specified pressure table in problem `problem` (default every problem).
// `soil` has the keys of korven.deck.SubgradeSoil, the choices as words
// (coefficients "given", "rankine" or "coulomb"; surcharge_mode "overburden"
// or "active pressure"); a soil object that is not one throws a RangeError.
// The result is {deck, problems: [{problem, curves, pressure_rows, spacing}]},
// or {error: {message, line, group, problem}} for a deck the engine refuses or
// soil that cannot be written (a gap between layers, more curves than fit).

// The input's characters as Latin-1 bytes, the engine's encoding; a character
// beyond Latin-1 cannot be in a deck and reads as '?'.
const ASCII = /^[\x00-\x7f]*$/;
const UTF8 = new TextEncoder();

export function latin1Bytes(text) {
  if (text instanceof Uint8Array) return text;
  // Most decks are ASCII, which is its own UTF-8: the platform's encoder is
  // many times faster than the loop below.
  if (ASCII.test(text)) return UTF8.encode(text);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    bytes[i] = c < 256 ? c : 63;
  }
  return bytes;
}

export function clockFields(clock) {
  if (clock instanceof Date) {
    return [clock.getFullYear(), clock.getMonth() + 1, clock.getDate(), clock.getHours(),
            clock.getMinutes(), clock.getSeconds()];
  }
  return clock;
}

export function engineOptions(options = {}) {
  const o = { ...options };
  if (o.clock !== undefined) o.clock = clockFields(o.clock);
  return o;
}

// A decoder of bytes 0x00..0x7F and 0xA0..0xFF as Latin-1 (the engine uses it
// for texts without bytes 0x80..0x9F), or undefined where there is none.
export function latin1Decoder() {
  try {
    return new TextDecoder('latin1');
  } catch {
    return undefined;
  }
}

const REQUEST_KEYS = ['variable_surcharges', 'sections', 'supports', 'embedment',
                      'strength_reduction', 'reduction_limit'];

function positive(value, what) {
  if (typeof value !== 'number' || !(value > 0)) throw new RangeError(`${what} must be a number above 0`);
  return value;
}

function counting(value, what) {
  if (!Number.isInteger(value) || value < 1) throw new RangeError(`${what} must be a whole number from 1`);
  return value;
}

// A design request with every key, checked as `korven design` checks a request file.
export function designRequest(request = {}) {
  if (request === null || typeof request !== 'object' || Array.isArray(request)) {
    throw new RangeError('the design request is not an object');
  }
  for (const key of Object.keys(request)) {
    if (!REQUEST_KEYS.includes(key)) throw new RangeError(`unknown design request key '${key}'`);
  }
  let variable = request.variable_surcharges ?? 'all';
  if (variable === 'all') {
    variable = null;
  } else if (Array.isArray(variable)) {
    for (const v of variable) {
      if (v !== 'uniform' && v !== 'single' && !(Number.isInteger(v) && v >= 1)) {
        throw new RangeError(`variable_surcharges: ${JSON.stringify(v)} is not "uniform", "single" or a load number from 1`);
      }
    }
  } else {
    throw new RangeError('variable_surcharges is "all" or a list');
  }
  // Without fy and modulus, a nonlinear section's own moment-curvature table.
  const sections = (request.sections ?? []).map((s) => {
    const strength = s.fy !== undefined || s.modulus !== undefined;
    return {
      section: counting(s.section, 'a section\'s number'),
      fy: strength ? positive(s.fy, 'a section\'s fy') : 0,
      modulus: strength ? positive(s.modulus, 'a section\'s modulus') : 0,
    };
  });
  const supports = (request.supports ?? []).map((s) => {
    if (s.kind !== 'tie back' && s.kind !== 'strut') throw new RangeError('a support\'s kind is "tie back" or "strut"');
    return { kind: s.kind, number: counting(s.number, 'a support\'s number'), capacity: positive(s.capacity, 'a support\'s capacity') };
  });
  const limit = request.reduction_limit ?? 3.0;
  if (typeof limit !== 'number' || !(limit > 1)) throw new RangeError('reduction_limit must be above 1');
  return {
    variable_surcharges: variable,
    sections,
    supports,
    embedment: request.embedment ?? true,
    strength_reduction: request.strength_reduction ?? true,
    reduction_limit: limit,
  };
}

const SOIL_KEYS = ['retained', 'excavation', 'retained_ground', 'width', 'unit_weight_water',
                   'surcharge_mode', 'max_curves'];
const SIDE_KEYS = ['layers', 'water', 'surcharge'];
const LAYER_NUMBERS = ['top', 'bottom', 'gamma', 'gamma_saturated', 'modulus', 'modulus_gradient',
                       'ka', 'kp', 'k0', 'phi', 'delta', 'c'];
// The page draws its form before the module starts, so it keeps these words;
// a test holds them to the engine's (subgradeWords).
export const SUBGRADE_COEFFICIENTS = ['given', 'rankine', 'coulomb'];
export const SUBGRADE_SURCHARGE_MODES = ['overburden', 'active pressure'];

function plainObject(value, what) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) throw new RangeError(`${what} is not an object`);
  return value;
}

function knownKeys(object, keys, what) {
  for (const key of Object.keys(object)) {
    if (!keys.includes(key)) throw new RangeError(`unknown key '${key}' in ${what}`);
  }
}

function finite(value, what) {
  if (typeof value !== 'number' || !Number.isFinite(value)) throw new RangeError(`${what} must be a number`);
  return value;
}

function oneOf(value, words, what) {
  if (!words.includes(value)) throw new RangeError(`${what} is ${words.map((w) => `"${w}"`).join(', ')}, not ${JSON.stringify(value)}`);
  return value;
}

function subgradeSide(side, name) {
  plainObject(side, `the ${name} side`);
  knownKeys(side, SIDE_KEYS, `the ${name} side`);
  if (!Array.isArray(side.layers ?? [])) throw new RangeError(`the ${name} side's layers are not a list`);
  const layers = (side.layers ?? []).map((layer, i) => {
    const what = `${name} layer ${i + 1}`;
    plainObject(layer, what);
    knownKeys(layer, [...LAYER_NUMBERS, 'coefficients'], what);
    const out = { coefficients: oneOf(layer.coefficients ?? 'given', SUBGRADE_COEFFICIENTS, `${what}: coefficients`) };
    for (const key of LAYER_NUMBERS) {
      const required = ['top', 'bottom', 'gamma', 'modulus'].includes(key);
      out[key] = finite(required ? layer[key] : layer[key] ?? 0, `${what}: ${key}`);
    }
    return out;
  });
  const water = side.water ?? null;
  return { layers, water: water === null ? null : finite(water, `the ${name} side's water`), surcharge: finite(side.surcharge ?? 0, `the ${name} side's surcharge`) };
}

// A soil object with every key, its defaults those of korven.deck.SubgradeSoil.
// The soil's sense (layers without gaps, KA <= K0 <= KP) is the generator's to judge.
export function subgradeSoil(soil) {
  plainObject(soil, 'the subgrade soil');
  knownKeys(soil, SOIL_KEYS, 'the subgrade soil');
  const maxCurves = soil.max_curves ?? 200;
  if (!Number.isInteger(maxCurves) || maxCurves < 1) throw new RangeError('max_curves must be a whole number from 1');
  return {
    retained: subgradeSide(soil.retained ?? {}, 'retained'),
    excavation: subgradeSide(soil.excavation ?? {}, 'excavation'),
    retained_ground: finite(soil.retained_ground ?? 0, 'retained_ground'),
    width: finite(soil.width ?? 0, 'width'),
    unit_weight_water: finite(soil.unit_weight_water ?? 0, 'unit_weight_water'),
    surcharge_mode: oneOf(soil.surcharge_mode ?? 'overburden', SUBGRADE_SURCHARGE_MODES, 'surcharge_mode'),
    max_curves: maxCurves,
  };
}

// `moduleOptions` go to the factory beside the bytes (e.g. instantiateWasm, to
// compile the module synchronously).
export async function createKorven(createKorvenEngine, wasmBinary, moduleOptions = {}) {
  const engine = await createKorvenEngine({ ...moduleOptions, wasmBinary });
  const decoder = latin1Decoder();
  return {
    analyse(text, options = {}) {
      const o = { ...engineOptions(options), latin1Decoder: decoder };
      const result = engine.analyse(latin1Bytes(text), o);
      if (result.internal_error !== undefined) {
        throw new Error(`korven engine: ${result.internal_error}`);
      }
      return result;
    },
    // The words of the soil's choices as the engine defines them.
    subgradeWords: () => engine.subgrade_words(),
    subgrade(text, soil, problem = 0) {
      if (!Number.isInteger(problem) || problem < 0) throw new RangeError('the problem is a whole number from 1, or 0 for every problem');
      return engine.subgrade(latin1Bytes(text), subgradeSoil(soil), problem);
    },
    design(text, request = {}) {
      const result = engine.design(latin1Bytes(text), designRequest(request));
      if (result.internal_error !== undefined) {
        throw new Error(`korven engine: ${result.internal_error}`);
      }
      return result;
    },
  };
}
