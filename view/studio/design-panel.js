// The studio's design panel: the design checks of the deck (korven::design in
// the worker, after each analysis) and the request they run with, which the
// session keeps. The request has the keys of a design request file
// (docs/design.md); the worker checks it as `korven design` does.
import { el, num, chartQueue } from "../draw.js";
import { drawEnvelope } from "../envelope.js";
import { UNITS } from "./wall.js";

const DEBOUNCE_MS = 120;

export function defaultDesignRequest() {
  return { variable_surcharges: "all", sections: [], supports: [], embedment: true, strength_reduction: true, reduction_limit: 3 };
}

// A stored request made whole; anything that is not one gives the default.
export function designRequestOf(stored) {
  const r = defaultDesignRequest();
  if (!stored || typeof stored !== "object") return r;
  for (const key of Object.keys(r)) if (stored[key] !== undefined) r[key] = stored[key];
  r.sections = Array.isArray(r.sections) ? r.sections.map((s) => ({ ...s })) : [];
  r.supports = Array.isArray(r.supports) ? r.supports.map((s) => ({ ...s })) : [];
  return r;
}

// "1, 3" and the two named kinds to the request's list; "all" stays.
export function variableList(all, uniform, single, loads) {
  if (all) return "all";
  const numbers = loads.split(/[\s,;]+/).filter(Boolean).map(Number);
  return [...(uniform ? ["uniform"] : []), ...(single ? ["single"] : []), ...numbers];
}

function copy(request) {
  return JSON.parse(JSON.stringify(request));
}

function parseNumber(text) {
  const t = String(text).trim();
  return /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(t) ? Number(t) : NaN;
}

function unitOf(kind, unitSystem) {
  return UNITS[kind][unitSystem === 2 ? 1 : 0];
}

// The design value of a governed effect, or why there is none.
function valueCells(v, unit, depthUnit) {
  if (!v) return [el("td", {}, "–"), el("td", {}, "–"), el("td", {}, "no ULS combination completed")];
  return [el("td", {}, num(v.value) + " " + unit), el("td", {}, v.depth == null ? "–" : num(v.depth) + " " + depthUnit), el("td", {}, v.combination)];
}

export function createDesignPanel(root, { post, analysis, saved }) {
  let request = defaultDesignRequest();
  let deck = null;
  let latest = 0;
  let timer = 0;
  let unitSystem = 1;
  const timings = [];
  let last = null;

  const inputs = el("div", { id: "design-inputs" });
  const status = el("p", { class: "hint", id: "design-status" }, "The design checks run after the first analysis.");
  const results = el("div", { id: "design-results" });
  const envelope = el("div", { id: "envelope" });
  // Below the fold most of the time: drawn when the page is idle.
  const envelopeCharts = chartQueue();
  root.replaceChildren(el("h2", {}, "Design checks"), inputs, status, results, el("h2", {}, "Envelope of the stages"), envelope);

  // The id is taken at once, so that the panel is not settled while it waits.
  function changed() {
    saved();
    if (deck == null) return;
    clearTimeout(timer);
    const id = ++latest;
    timer = setTimeout(() => post({ type: "design", id, request: copy(request), deck }), DEBOUNCE_MS);
  }

  function field(label, value, path, kind, onValue, unitKind) {
    const control = el("input", { type: "text", inputMode: "decimal", size: 8, value: value == null ? "" : String(value) });
    control.setAttribute("data-design-path", path);
    const unit = el("span", { class: "unit" });
    if (unitKind) unit.setAttribute("data-unit-kind", unitKind);
    const box = el("label", { class: "field" }, el("span", { class: "name" }, label), control, unit, el("span", { class: "error" }));
    control.addEventListener("input", () => {
      // fy and W may both be left empty: a nonlinear section's own table.
      if (kind === "optional" && control.value.trim() === "") {
        box.classList.remove("invalid");
        onValue(undefined);
        changed();
        return;
      }
      const v = parseNumber(control.value);
      const ok = kind === "count" ? Number.isInteger(v) && v >= 1 : v > 0;
      box.classList.toggle("invalid", !ok);
      box.querySelector(".error").textContent = ok ? "" : kind === "count" ? "a whole number from 1" : "above 0";
      if (!ok) return;
      onValue(v);
      changed();
    });
    return box;
  }

  function check(label, checked, path, onValue) {
    const box = el("input", { type: "checkbox", checked });
    box.setAttribute("data-design-path", path);
    box.addEventListener("change", () => {
      onValue(box.checked);
      changed();
    });
    return el("label", { class: "field" }, box, el("span", { class: "name" }, label));
  }

  function remover(list, i) {
    const b = el("button", { type: "button", class: "remove", title: "Remove" }, "×");
    b.addEventListener("click", () => {
      list.splice(i, 1);
      renderInputs();
      changed();
    });
    return b;
  }

  function adder(key, make) {
    const b = el("button", { type: "button", class: "add", "data-design-add": key }, "Add");
    b.addEventListener("click", () => {
      request[key].push(make());
      renderInputs();
      changed();
    });
    return b;
  }

  function renderInputs() {
    const r = request;
    const all = r.variable_surcharges === "all";
    const list = all ? [] : r.variable_surcharges;
    let loads = list.filter((v) => typeof v === "number").join(", ");
    const setVariable = (a, u, s, l) => {
      r.variable_surcharges = variableList(a, u, s, l);
      renderInputs();
    };
    const loadsBox = el("input", { type: "text", size: 8, value: loads, disabled: all });
    loadsBox.setAttribute("data-design-path", "variable.loads");
    loadsBox.addEventListener("input", () => {
      loads = loadsBox.value;
      if (!/^[\s,;]*(\d+[\s,;]*)*$/.test(loads)) return;
      r.variable_surcharges = variableList(false, list.includes("uniform"), list.includes("single"), loads);
      changed();
    });
    const variable = el("fieldset", { id: "design-variable" }, el("legend", {}, "Variable surcharges"),
      check("all", all, "variable.all", (v) => setVariable(v, !v, false, "")),
      all ? null : check("uniform (QU)", list.includes("uniform"), "variable.uniform", (v) => setVariable(false, v, list.includes("single"), loads)),
      all ? null : check("single (P0, QL0, QS0)", list.includes("single"), "variable.single", (v) => setVariable(false, list.includes("uniform"), v, loads)),
      all ? null : el("label", { class: "field" }, el("span", { class: "name" }, "loads"), loadsBox, el("span", { class: "unit" }, "numbers within each stage")));
    const sections = el("fieldset", { id: "design-sections" }, el("legend", {}, "Cross sections: M / (fy·W)"),
      el("p", { class: "hint" }, "fy and W left empty: a nonlinear section's largest moment from its moment-curvature table."));
    r.sections.forEach((s, i) => {
      sections.append(el("div", { class: "row-item", "data-design-row": "sections." + i },
        field("section", s.section, "sections." + i + ".section", "count", (v) => (s.section = v)),
        field("fy", s.fy, "sections." + i + ".fy", "optional", (v) => (s.fy = v), "stress"),
        field("W", s.modulus, "sections." + i + ".modulus", "optional", (v) => (s.modulus = v), "sectionModulus"),
        remover(r.sections, i)));
    });
    sections.append(adder("sections", () => ({ section: r.sections.length + 1, fy: unitSystem === 2 ? 355000 : 50000, modulus: unitSystem === 2 ? 0.001 : 20 })));
    const supports = el("fieldset", { id: "design-supports" }, el("legend", {}, "Supports: force / capacity"));
    r.supports.forEach((s, i) => {
      const kind = el("select", {}, ...["tie back", "strut"].map((k) => el("option", { value: k, selected: s.kind === k }, k)));
      kind.setAttribute("data-design-path", "supports." + i + ".kind");
      kind.addEventListener("change", () => {
        s.kind = kind.value;
        changed();
      });
      supports.append(el("div", { class: "row-item", "data-design-row": "supports." + i },
        el("label", { class: "field" }, el("span", { class: "name" }, "kind"), kind),
        field("number", s.number, "supports." + i + ".number", "count", (v) => (s.number = v)),
        field("capacity", s.capacity, "supports." + i + ".capacity", "positive", (v) => (s.capacity = v), "force"),
        remover(r.supports, i)));
    });
    supports.append(adder("supports", () => ({ kind: "tie back", number: r.supports.length + 1, capacity: unitSystem === 2 ? 500 : 100000 })));
    const searches = el("fieldset", { id: "design-searches" }, el("legend", {}, "Searches"),
      check("critical embedment", r.embedment, "embedment", (v) => (r.embedment = v)),
      check("strength-reduction factor", r.strength_reduction, "strength_reduction", (v) => (r.strength_reduction = v)),
      field("up to F =", r.reduction_limit, "reduction_limit", "positive", (v) => (r.reduction_limit = v)));
    inputs.replaceChildren(variable, sections, supports, searches);
    showUnits();
  }

  function showUnits() {
    for (const u of inputs.querySelectorAll("[data-unit-kind]")) u.textContent = unitOf(u.dataset.unitKind, unitSystem);
  }

  // A new design for `text`: its id and request, to go to the worker.
  function job(text) {
    deck = text;
    clearTimeout(timer);
    return { id: ++latest, request: copy(request) };
  }

  function drawResult(d, ms) {
    const u = d.units;
    const depth = u.support_length;
    const lengthUnit = u.length;
    const toDepth = d.unit_system === 1 ? 1 / 12 : 1;
    const stationDepth = (v) => (v == null ? null : v * toDepth);
    const out = [];
    // Governing values.
    // Depths of the wall's effects are of stations; a support's is its own.
    const rows = [
      ["moment", "Moment", d.design_values.moment, u.moment, true],
      ["shear", "Shear", d.design_values.shear, u.force, true],
      ...d.design_values.support_forces.map((s) => [s.kind + " " + s.number, (s.kind === "tie back" ? "Tie back " : "Strut ") + s.number + " force", s.force, u.force, false]),
    ];
    const body = el("tbody");
    for (const [key, name, v, unit, atStation] of rows) {
      const shown = v && { ...v, depth: atStation ? stationDepth(v.depth) : null };
      const tr = el("tr", { "data-design-value": key }, el("td", {}, name), ...valueCells(shown, unit, depth));
      if (v) {
        tr.setAttribute("data-value", String(v.value));
        tr.setAttribute("data-governing", v.combination);
        if (v.depth != null) tr.setAttribute("data-depth", String(v.depth));
      }
      body.append(tr);
    }
    out.push(el("h3", {}, "Design values (the larger of the ULS combinations)"),
      el("table", { class: "summary", id: "design-values" }, el("thead", {}, el("tr", {}, ...["", "Design value", "Depth", "Governing combination"].map((t) => el("th", {}, t)))), body));
    // Every combination, completed or not.
    const combos = el("tbody");
    for (const c of d.combinations) {
      const outcome = c.completed
        ? el("span", { class: "outcome completed" }, "completed")
        : el("span", {}, el("span", { class: "outcome failed" }, "did not complete"), " " + c.finding);
      combos.append(el("tr", { "data-combination": c.name, "data-completed": c.completed ? "1" : "0" },
        el("td", {}, c.name + (c.ultimate ? "" : " (serviceability)")),
        el("td", {}, "× " + num(c.surcharge_factor)),
        el("td", {}, "× " + num(c.effect_factor)),
        el("td", {}, outcome),
        el("td", {}, c.completed ? num(c.max_moment.value) + " " + u.moment + " at " + num(stationDepth(c.max_moment.depth)) + " " + depth : "–"),
        el("td", {}, c.completed ? num(c.max_shear.value) + " " + u.force : "–"),
        el("td", {}, c.completed ? num(c.max_deflection.value) + " " + lengthUnit : "–")));
    }
    out.push(el("h3", {}, "Combinations"),
      el("table", { class: "summary", id: "design-combinations" }, el("thead", {}, el("tr", {}, ...["Combination", "Variable surcharges", "Effects", "Outcome", "Largest moment", "Largest shear", "Largest deflection"].map((t) => el("th", {}, t)))), combos));
    // Embedment and strength reduction.
    const e = d.embedment;
    const s = d.strength_reduction;
    const facts = el("ul", { id: "design-searches-found" });
    if (e.searched) {
      const item = el("li", { "data-embedment": "1", "data-critical-toe": String(e.critical_toe_depth), "data-ratio": String(e.ratio) },
        "Critical embedment: toe at " + num(stationDepth(e.critical_toe_depth)) + " " + depth + " (wall toe " + num(stationDepth(e.toe_depth)) + " " + depth + ", final excavation " + num(stationDepth(e.final_excavation)) + " " + depth + "); embedment ratio " + num(e.ratio) + ". Limited by " + e.limited_by + ". Criterion: " + e.criterion);
      facts.append(item);
    }
    if (s.searched) {
      facts.append(el("li", { "data-reduction": "1", "data-factor": String(s.factor), "data-at-limit": s.at_limit ? "1" : "0" },
        "Strength-reduction factor of safety: F " + (s.at_limit ? "≥ " : "= ") + s.factor.toFixed(2) + ". Criterion: " + s.criterion));
    }
    if (facts.children.length) out.push(el("h3", {}, "Embedment and factor of safety"), facts);
    // Use ratios.
    const use = el("tbody");
    const useRow = (key, name, capacity, check) => {
      const g = check.governing;
      const cells = d.combinations.map((_, i) => {
        const c = check.combinations[i];
        return el("td", {}, !c ? "–" : c.completed ? num(c.ratio) : "did not complete");
      });
      const tr = el("tr", { "data-use": key }, el("td", {}, name), el("td", {}, capacity), ...cells,
        el("td", { class: g && g.ratio > 1 ? "over" : "" }, g ? num(g.ratio) + " (" + g.combination + ")" : "–"));
      if (g) {
        tr.setAttribute("data-ratio", String(g.ratio));
        tr.setAttribute("data-governing", g.combination);
      }
      use.append(tr);
    };
    const sectionCapacity = (c) =>
      c.fy > 0 ? "fy " + num(c.fy) + " " + unitOf("stress", d.unit_system) + ", W " + num(c.modulus) + " " + unitOf("sectionModulus", d.unit_system)
        : c.capacity_from ? num(c.capacity) + " " + u.moment + " (" + c.capacity_from + ")"
        : "no fy and W, and no moment-curvature table";
    for (const c of d.sections) useRow("section " + c.section, "Section " + c.section, sectionCapacity(c), c);
    for (const c of d.supports) useRow(c.kind + " " + c.number, (c.kind === "tie back" ? "Tie back " : "Strut ") + c.number, num(c.capacity) + " " + u.force, c);
    if (use.children.length) {
      out.push(el("h3", {}, "Use ratios"),
        el("table", { class: "summary", id: "design-use" }, el("thead", {}, el("tr", {}, ...["", "Capacity", ...d.combinations.map((c) => c.name), "Governing"].map((t) => el("th", {}, t)))), use));
    }
    results.replaceChildren(...out);
    status.textContent = d.analyses + " analyses in " + Math.round(ms) + " ms.";
    drawStageEnvelope(d);
  }

  function drawStageEnvelope(d) {
    const a = analysis();
    const characteristic = d.combinations[0];
    if (!characteristic || !characteristic.completed || !a) {
      envelope.replaceChildren(el("p", { class: "note" }, "The envelope needs every stage of the deck as it is to complete."));
      return;
    }
    if (d.stages < 2) {
      envelope.replaceChildren(el("p", { class: "note" }, "One stage: its curves are the envelope."));
      return;
    }
    const stages = a.problems.map((p) => ({ label: "Stage " + p.problem, stations: p.tables.stations }));
    envelopeCharts.add(envelope, () => drawEnvelope(envelope, { envelope: characteristic.envelope, stages, unit_system: d.unit_system, units: d.units }));
  }

  // A message of the worker: the design `id` done, or failed.
  function show(m) {
    if (m.id !== latest) return; // a newer design is on its way
    envelopeCharts.reset();
    root.setAttribute("data-design", m.error ? "error" : m.result.refused ? "refused" : "shown");
    if (m.error) {
      status.textContent = "The design checks could not run: " + m.error;
      last = null;
    } else if (m.result.refused) {
      const r = m.result.error;
      status.textContent = "The engine refused the deck" + (r.line ? " at line " + r.line : "") + ": " + r.message;
      results.replaceChildren();
      envelope.replaceChildren();
      last = null;
    } else {
      last = m.result;
      unitSystem = m.result.unit_system;
      showUnits();
      timings.push(m.ms);
      drawResult(m.result, m.ms);
    }
    envelopeCharts.start(() => root.setAttribute("data-shown", String(m.id)));
  }

  renderInputs();
  return {
    request: () => copy(request),
    setRequest(stored) {
      request = designRequestOf(stored);
      renderInputs();
    },
    job,
    show,
    settled: () => root.getAttribute("data-shown") === String(latest),
    last: () => last,
    timings,
  };
}
