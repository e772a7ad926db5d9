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
// The tables' columns are those of include/korven/columns.h.

// The input's characters as Latin-1 bytes, the engine's encoding; a character
// beyond Latin-1 cannot be in a deck and reads as '?'.
export function latin1Bytes(text) {
  if (text instanceof Uint8Array) return text;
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
  };
}
