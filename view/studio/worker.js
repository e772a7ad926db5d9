// The analysis worker: the engine's module is instantiated once from the bytes
// the page hands over; each run message analyses a deck. Runs that a newer
// message has made stale are dropped before they start.
/* global createKorven, createKorvenEngine */

let engine = null;
let pending = null;

function runLatest() {
  if (!pending || !engine) return;
  const job = pending;
  pending = null;
  const started = performance.now();
  try {
    const result = engine.analyse(job.deck, { clock: job.clock, inputName: job.inputName, reportName: job.reportName, plotName: job.plotName, version: job.version });
    postMessage({ type: "result", id: job.id, result, ms: performance.now() - started });
  } catch (e) {
    postMessage({ type: "failure", id: job.id, message: String(e && e.message ? e.message : e) });
  }
}

self.onmessage = async (event) => {
  const m = event.data;
  if (m.type === "init") {
    try {
      engine = await createKorven(createKorvenEngine, m.wasm);
      postMessage({ type: "ready", vocabulary: engine.vocabulary ? engine.vocabulary() : null });
      runLatest();
    } catch (e) {
      postMessage({ type: "failure", id: 0, message: "The engine could not start: " + (e && e.message ? e.message : e) });
    }
  } else if (m.type === "run") {
    pending = m;
    // Let messages already queued replace this one before it runs.
    setTimeout(runLatest, 0);
  }
};
