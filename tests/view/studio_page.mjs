// The studio page driven as a person drives it, for its browser test and its
// benchmark: typing, choosing, clicking, files, and waiting for the analysis.

import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { Browser, withTimeout } from "./devtools.mjs";

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A studio test's arguments: KORVEN_BINARY PAGE SOURCE_DIR WORK_DIR.
export function studioTestArguments(script) {
  const args = process.argv.slice(2, 6);
  if (args.length < 4 || args.some((a) => !a)) {
    console.error(`usage: node ${script} KORVEN_BINARY PAGE SOURCE_DIR WORK_DIR`);
    process.exit(2);
  }
  return args;
}

// Failed checks are printed and counted; `finish` exits 1 when any failed.
export function checks(passed) {
  let failures = 0;
  return {
    check(ok, message) {
      if (!ok) {
        failures++;
        console.log("  FAIL " + message);
      }
      return ok;
    },
    finish() {
      console.log(failures ? `${failures} check(s) failed` : passed);
      process.exit(failures ? 1 : 0);
    },
  };
}

// Chromium with a fresh profile under `workDir` and the page opened and
// settled; the process ends with 77 (skipped) when Chromium cannot start.
export async function openStudio(pageFile, workDir, check) {
  const browser = new Browser(fs.mkdtempSync(path.join(workDir, "profile-")));
  try {
    await withTimeout(browser.send("Browser.getVersion"), 30000, "starting Chromium");
  } catch (e) {
    console.log(`SKIP: Chromium cannot start here (${browser.spawnError?.message || e.message})`);
    browser.proc.kill();
    process.exit(77);
  }
  const page = new Page(browser, check);
  await page.open(pageFile);
  await page.settled();
  return { browser, page };
}

export class Page {
  constructor(browser, check = (ok) => ok) {
    this.browser = browser;
    this.check = check;
    this.errors = [];
    this.requests = [];
  }
  async open(file) {
    const b = this.browser;
    const { targetId } = await b.send("Target.createTarget", { url: "about:blank" });
    this.targetId = targetId;
    const { sessionId } = await b.send("Target.attachToTarget", { targetId, flatten: true });
    this.session = sessionId;
    let loaded;
    const loadedPromise = new Promise((resolve) => (loaded = resolve));
    this.url = pathToFileURL(file).href;
    b.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === "Runtime.consoleAPICalled" && (m.params.type === "error" || m.params.type === "assert")) this.errors.push("console." + m.params.type + ": " + m.params.args.map((a) => a.value ?? a.description).join(" "));
      if (m.method === "Runtime.exceptionThrown") this.errors.push("exception: " + (m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
      if (m.method === "Log.entryAdded" && m.params.entry.level === "error") this.errors.push("log: " + m.params.entry.text);
      if (m.method === "Network.requestWillBeSent") this.requests.push(m.params.request.url);
      if (m.method === "Page.loadEventFired") loaded();
    });
    // The worker's own console and requests count too.
    await b.send("Target.setAutoAttach", { autoAttach: true, waitForDebuggerOnStart: false, flatten: true }, sessionId);
    b.on((m) => {
      if (m.method === "Target.attachedToTarget" && m.sessionId === sessionId) {
        const worker = m.params.sessionId;
        b.on((w) => {
          if (w.sessionId !== worker) return;
          if (w.method === "Runtime.exceptionThrown") this.errors.push("worker exception: " + (w.params.exceptionDetails.exception?.description || w.params.exceptionDetails.text));
          if (w.method === "Runtime.consoleAPICalled" && w.params.type === "error") this.errors.push("worker console.error: " + w.params.args.map((a) => a.value ?? a.description).join(" "));
          if (w.method === "Network.requestWillBeSent") this.requests.push(w.params.request.url);
        });
        for (const domain of ["Runtime", "Network"]) b.send(domain + ".enable", {}, worker).catch(() => {});
      }
    });
    for (const domain of ["Runtime", "Log", "Network", "Page", "DOM"]) await b.send(domain + ".enable", {}, sessionId);
    await b.send("Emulation.setDeviceMetricsOverride", { width: 1600, height: 1100, deviceScaleFactor: 1, mobile: false }, sessionId);
    await b.send("Page.navigate", { url: this.url }, sessionId);
    await withTimeout(loadedPromise, 30000, "loading the studio");
    await this.until("document.body.dataset.ready === '1' && document.body.dataset.engine === 'ready'", "the engine to start");
  }
  async eval(expression) {
    const r = await this.browser.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true }, this.session);
    if (r.exceptionDetails) throw new Error("in page: " + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }
  async until(expression, what, ms = 20000) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      // A page being reloaded has no body for a moment.
      if (await this.eval(expression).catch(() => false)) return true;
      await sleep(25);
    }
    throw new Error("timed out waiting for " + what + (this.errors.length ? "; page errors: " + this.errors.join(" | ") : ""));
  }
  // The latest change analysed and drawn, or refused.
  async settled() {
    await this.until("document.body.dataset.settled === String(window.korvenStudio.state.runId)", "the analysis", 20000);
    await sleep(30);
  }
  // Focus a field, select what it holds and type over it, as a person does.
  async type(selector, text) {
    const ok = await this.eval(`(() => { const e = document.querySelector(${JSON.stringify(selector)}); if (!e) return false; e.scrollIntoView({ block: "center" }); e.focus(); e.select(); return true; })()`);
    if (!this.check(ok, "no field " + selector)) return;
    await this.browser.send("Input.insertText", { text }, this.session);
  }
  async field(pathName, text) {
    await this.type(`[data-path="${pathName}"]`, text);
  }
  async choose(pathName, value) {
    await this.eval(`(() => { const e = document.querySelector('[data-path="${pathName}"]'); e.value = ${JSON.stringify(String(value))}; e.dispatchEvent(new Event("change", { bubbles: true })); })()`);
  }
  async click(selector) {
    const box = await this.eval(`(() => { const e = document.querySelector(${JSON.stringify(selector)}); if (!e) return null; e.scrollIntoView({ block: "center" }); const r = e.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
    if (!this.check(box, "nothing to click at " + selector)) return;
    for (const type of ["mousePressed", "mouseReleased"]) await this.browser.send("Input.dispatchMouseEvent", { type, x: box.x, y: box.y, button: "left", clickCount: 1 }, this.session);
  }
  async setFile(selector, file) {
    const { root } = await this.browser.send("DOM.getDocument", {}, this.session);
    const { nodeId } = await this.browser.send("DOM.querySelector", { nodeId: root.nodeId, selector }, this.session);
    await this.browser.send("DOM.setFileInputFiles", { nodeId, files: [path.resolve(file)] }, this.session);
  }
  async summary() {
    return this.eval(`(() => [...document.querySelectorAll("#summary tbody tr")].map((tr) => ({
      outcome: tr.querySelector("[data-outcome]")?.dataset.outcome,
      iterations: tr.querySelector("[data-iterations]")?.dataset.iterations,
      ...Object.fromEntries(["deflection", "moment", "shear", "soil"].flatMap((k) => {
        const cell = tr.querySelector('[data-summary="' + k + '"]');
        return [[k, cell ? +cell.dataset.value : null], [k + "Depth", cell ? +cell.dataset.depth : null]];
      })),
    })))()`);
  }
  async facts() {
    return this.eval(`(() => ({
      charts: document.querySelectorAll("#results .chart svg").length,
      stale: document.getElementById("results").classList.contains("stale"),
      staleNote: document.getElementById("stale-note").textContent,
      errors: [...document.querySelectorAll("#errors li")].map((e) => e.textContent),
      errorLine: +document.body.dataset.errorLine,
      marked: document.querySelector("#deck-lines .error-line")?.textContent || null,
      invalid: [...document.querySelectorAll(".field.invalid")].map((f) => ({ field: f.dataset.field, message: f.querySelector(".error").textContent })),
      deck: document.getElementById("deck").value,
      moments: [...document.querySelectorAll('text.extreme[data-panel="moment"]')].map((t) => +t.dataset.value),
      note: document.getElementById("deck-note").textContent,
      mode: document.body.dataset.mode,
    }))()`);
  }
  async screenshot(file) {
    await this.eval("window.scrollTo(0, 0)");
    const shot = await this.browser.send("Page.captureScreenshot", { format: "png", captureBeyondViewport: false }, this.session);
    fs.writeFileSync(file, Buffer.from(shot.data, "base64"));
  }
  // One element, wherever it is on the page.
  async screenshotOf(selector, file) {
    const r = await this.eval(`(() => { const b = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect(); return { x: b.x + scrollX, y: b.y + scrollY, width: b.width, height: b.height }; })()`);
    const shot = await this.browser.send("Page.captureScreenshot", { format: "png", captureBeyondViewport: true, clip: { ...r, scale: 1 } }, this.session);
    fs.writeFileSync(file, Buffer.from(shot.data, "base64"));
  }
  // Nothing went wrong on the page or in its worker, and nothing was fetched
  // (the worker's blob: URL is the page's own memory, not the network).
  checkQuiet(label = "") {
    this.check(this.errors.length === 0, `${label}console errors: ${this.errors.join(" | ")}`);
    const foreign = this.requests.filter((u) => u !== this.url && !u.startsWith("blob:"));
    this.check(foreign.length === 0, `${label}network requests: ${foreign.join(", ")}`);
  }
  async close() {
    await this.browser.send("Target.closeTarget", { targetId: this.targetId });
  }
}

