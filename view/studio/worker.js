// The analysis worker: the engine's module is instantiated once from the bytes
// the page hands over; each run message analyses a deck, each read message
// reads one into records. Runs that a newer message has made stale are dropped
// before they start. A run may carry a design request: its design checks run
// after it, unless a newer run or design came in meanwhile. A subgrade message
// writes subgrade-reaction soil into the forms' deck.
/* global createKorvenEngine, latin1Bytes, engineOptions, designRequest, subgradeSoil */

let engine = null;
let pending = null;
let pendingDesign = null;

function queueDesign(job) {
  pendingDesign = job;
  setTimeout(runDesign, 0);
}

function runDesign() {
  // A newer analysis is queued: its own design follows it.
  if (!pendingDesign || !engine || pending) return;
  const job = pendingDesign;
  pendingDesign = null;
  const started = performance.now();
  try {
    const result = engine.design(latin1Bytes(job.deck), designRequest(job.request));
    if (result.internal_error !== undefined) throw new Error(result.internal_error);
    postMessage({ type: "design", id: job.id, result, ms: performance.now() - started });
  } catch (e) {
    postMessage({ type: "design", id: job.id, error: String(e && e.message ? e.message : e) });
  }
}

// The result's typed arrays move to the page rather than being copied.
function buffersOf(result) {
  const buffers = new Set();
  for (const p of result.problems) {
    for (const table of Object.values(p.tables || {})) for (const column of Object.values(table)) buffers.add(column.buffer);
    for (const c of p.py_curves || []) buffers.add(c.y.buffer).add(c.p.buffer);
  }
  return [...buffers];
}

function runLatest() {
  if (!pending || !engine) return;
  const job = pending;
  pending = null;
  const started = performance.now();
  try {
    const options = engineOptions({ clock: job.clock || undefined, inputName: job.inputName, reportName: job.reportName, plotName: job.plotName, version: job.version, ...(job.method || {}) });
    const result = engine.analyse(latin1Bytes(job.deck), options);
    if (result.internal_error !== undefined) throw new Error(result.internal_error);
    postMessage({ type: "result", id: job.id, result, ms: performance.now() - started }, buffersOf(result));
    if (job.design) queueDesign({ ...job.design, deck: job.deck });
  } catch (e) {
    postMessage({ type: "failure", id: job.id, message: String(e && e.message ? e.message : e) });
  }
}

function read(job) {
  // An engine without the deck reader leaves the import to the deck editor.
  const deck = typeof engine.read_deck === "function" ? engine.read_deck(latin1Bytes(job.deck)) : null;
  postMessage({ type: "records", id: job.id, deck });
}

function writeSubgrade(job) {
  let written;
  try {
    const soil = subgradeSoil(job.soil);
    written = { ...engine.subgrade(latin1Bytes(job.deck), soil, 0), maxCurves: soil.max_curves };
  } catch (e) {
    written = { error: { message: String(e && e.message ? e.message : e), problem: 0 } };
  }
  postMessage({ type: "subgrade", id: job.id, ...written });
}

self.onmessage = async (event) => {
  const m = event.data;
  if (m.type === "init") {
    try {
      engine = await createKorvenEngine({ wasmBinary: m.wasm });
      const vocabulary = typeof engine.outcome_names === "function" ? engine.outcome_names() : null;
      postMessage({ type: "ready", vocabulary, reader: typeof engine.read_deck === "function" });
      runLatest();
    } catch (e) {
      postMessage({ type: "failure", id: 0, message: "The engine could not start: " + (e && e.message ? e.message : e) });
    }
  } else if (m.type === "run") {
    pending = m;
    // Let messages already queued replace this one before it runs.
    setTimeout(runLatest, 0);
  } else if (m.type === "design") {
    queueDesign(m);
  } else if (m.type === "subgrade") {
    if (engine) writeSubgrade(m);
    else setTimeout(() => self.onmessage(event), 20);
  } else if (m.type === "read") {
    if (engine) read(m);
    else setTimeout(() => self.onmessage(event), 20);
  }
};
