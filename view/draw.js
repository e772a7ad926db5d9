// The drawing code of every result page (korven view, korven run --html and the
// studio): charts and summary from the structured results, whose tables are
// keyed by the column names of the engine's column description. Plot and d3
// are the vendored UMD globals. Text from files is only ever set as text.

// Problem fields beside the tables (all optional):
//   number, label, outcome (slug), failure, iterations, excavation, water_backfill,
//   water_excavation (lengths), held (results of an earlier run kept on screen).
// data: { file, title, unit_system, units {kind: label}, outcomes {slug: words},
//         missing [], notes [], problems [] }

export function el(tag, attrs, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) {
    if (k === "class") e.className = v;
    else if (k.startsWith("data-") || k === "style" || k === "for") e.setAttribute(k, v);
    else e[k] = v;
  }
  for (const c of children) {
    if (c == null) continue;
    e.append(c instanceof Node ? c : document.createTextNode(String(c)));
  }
  return e;
}

// One number format everywhere: four significant digits, grouped thousands,
// exponent only outside [1e-3, 1e7). The formatter is made once: toLocaleString
// makes one per call, which was half the time of drawing a page.
const FOUR_DIGITS = new Intl.NumberFormat("en-US", { maximumSignificantDigits: 4 });
export function num(v) {
  if (v == null || !isFinite(v)) return "–";
  if (v === 0) return "0";
  const a = Math.abs(v);
  if (a >= 1e-3 && a < 1e7) return FOUR_DIGITS.format(v);
  return v.toExponential(3).replace("e+", "e");
}

// Axis ticks: at most three significant digits and short exponents, so that
// neighbouring labels of narrow panels do not run into each other.
export function tick(v) {
  if (v === 0) return "0";
  const a = Math.abs(v);
  if (a >= 1e4 || a < 1e-2) {
    const [m, e] = v.toExponential(1).split("e");
    return (+m).toString() + "e" + +e;
  }
  return String(+v.toPrecision(3));
}

// Depths are shown in the unit of support depths (ft or m); tables hold lengths.
export function depthScale(unitSystem) {
  return unitSystem === 1 ? 1 / 12 : 1;
}

export function downloadText(text, name, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const a = el("a", { href: url, download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

export function svgText(svg) {
  const clone = svg.cloneNode(true);
  clone.setAttribute("xmlns", "http://www.w3.org/2000/svg");
  return new XMLSerializer().serializeToString(clone);
}

export function chartBox(kind, title, svg, fileName) {
  const box = el("div", { class: "chart", "data-chart": kind });
  const button = el("button", { class: "svg", type: "button", title: "Save this chart as an SVG file" }, "SVG");
  button.addEventListener("click", () => downloadText(svgText(svg), fileName, "image/svg+xml"));
  box.append(el("div", { class: "tools" }, button), el("div", { class: "chart-title" }, title), svg);
  return box;
}

function guarded(section, draw, failed) {
  try {
    draw();
  } catch (e) {
    if (failed) failed();
    section.append(el("p", { class: "missing render-error" }, "This part could not be drawn: " + e.message));
  }
}

// Charts on screen now, the others when the page is idle, nearest first: a
// page of results holds a dozen charts, most of them below the fold, and each
// costs milliseconds that an edit would otherwise wait for. `add(slot, draw)`
// queues a drawing that fills `slot`; `start(done)` draws what is in view and
// calls `done` once the queue is empty; `reset()` drops what is left.
export function chartQueue(margin = 100) {
  let queue = [];
  let finished = null;
  let handle = null;
  const idle = globalThis.requestIdleCallback
    ? (f) => requestIdleCallback(f, { timeout: 1000 })
    : (f) => setTimeout(() => f(null), 0);
  const cancel = globalThis.cancelIdleCallback || clearTimeout;
  // How far a slot lies outside the viewport; one hidden from view counts as far.
  const distance = (slot) => {
    const r = slot.getBoundingClientRect();
    if (!slot.isConnected || (r.width === 0 && r.height === 0)) return Infinity;
    return Math.max(0, r.top - innerHeight, -r.bottom);
  };
  function finish() {
    const f = finished;
    finished = null;
    if (f) f();
  }
  function drain(deadline) {
    handle = null;
    do {
      queue.shift().draw();
    } while (queue.length && (!deadline || deadline.timeRemaining() > 8));
    if (queue.length) handle = idle(drain);
    else finish();
  }
  return {
    add(slot, draw) {
      queue.push({ slot, draw });
    },
    start(done) {
      finished = done || null;
      const order = queue.map((q) => ({ ...q, far: distance(q.slot) })).sort((a, b) => a.far - b.far);
      const now = order.filter((q) => q.far <= margin);
      queue = order.filter((q) => q.far > margin);
      for (const q of now) q.draw();
      if (queue.length) handle = idle(drain);
      else finish();
    },
    reset() {
      if (handle != null) cancel(handle);
      handle = null;
      queue = [];
      finished = null;
    },
    get pending() {
      return queue.length;
    },
  };
}

// A tip's title written only for the point it shows: Plot formats the title of
// the focused point alone, while a title channel of text writes every point's
// at each drawing.
export function lazyTitle(data, text) {
  return { title: (d, i) => i, format: { title: (i) => text(data[i]) } };
}

// Linear interpolation in a table, the end segments extended.
export function interpolate(xs, ys, x) {
  const n = xs.length;
  if (n === 0) return null;
  if (n === 1) return ys[0];
  let i = 1;
  while (i < n - 1 && x > xs[i]) i++;
  const dx = xs[i] - xs[i - 1];
  if (dx === 0) return ys[i];
  return ys[i - 1] + ((ys[i] - ys[i - 1]) * (x - xs[i - 1])) / dx;
}

// The stations of a problem as rows for the charts.
export function stationRows(p, scale) {
  const t = p.tables && p.tables.stations;
  if (!t || !t.depth || !t.depth.length) return [];
  const h = p.increment_length || (t.depth.length > 1 ? t.depth[1] - t.depth[0] : 0);
  return Array.from(t.depth, (x, i) => ({
    stage: p.label,
    station: t.station ? t.station[i] : i,
    x,
    depth: x * scale,
    deflection: t.deflection[i],
    slope: t.slope[i],
    moment: t.moment[i],
    shear: t.shear[i],
    soil: t.soil_reaction[i],
    pressure: h > 0 && t.net_force ? t.net_force[i] / h : null,
    ei: t.ei ? t.ei[i] : null,
  }));
}

export function extremeOf(rows, key) {
  let best = null;
  for (const s of rows) {
    const v = s[key];
    if (v == null || !isFinite(v)) continue;
    if (best === null || Math.abs(v) > Math.abs(best[key])) best = s;
  }
  return best;
}

const SUMMARY_FIELDS = { deflection: "max_deflection", moment: "max_moment", shear: "max_shear", soil: "max_soil_reaction" };

// The largest values of a problem, as the summary shows them: the engine's own
// (absolute values, depths in lengths) where the results carry them; a page of
// a plot data file finds them in its station rows.
export function extremes(p, scale, rows = stationRows(p, scale)) {
  const out = {};
  for (const [key, field] of Object.entries(SUMMARY_FIELDS)) {
    if (p[field] != null) {
      out[key] = rows.length ? { value: p[field], depth: p[field + "_depth"] * scale, x: p[field + "_depth"] } : null;
      continue;
    }
    const s = extremeOf(rows, key);
    out[key] = s ? { value: s[key], depth: s.depth, x: s.x } : null;
  }
  return out;
}

function supportsOf(p) {
  const t = p.tables && p.tables.supports;
  if (!t || !t.kind) return [];
  return Array.from(t.kind, (kind, i) => ({
    stage: p.label,
    kind: kind === 1 ? "tie back" : "strut",
    n: t.number[i],
    depth: t.depth[i],
    angle: t.angle[i],
    horizontal: t.horizontal_force[i],
    perSupport: t.force_per_support[i],
    waleReaction: t.wale_reaction ? t.wale_reaction[i] : null,
    waleMoment: t.wale_moment ? t.wale_moment[i] : null,
  }));
}

// `later(slot, draw)` may put off the drawing of a chart (chartQueue's add);
// without it every chart is drawn at once.
export function drawResults(root, data, { later = (slot, draw) => draw() } = {}) {
  const scale = depthScale(data.unit_system);
  const u = data.units || {};
  const U = {
    depth: u.support_length || "",
    length: u.length || "",
    moment: u.moment || "",
    force: u.force || "",
    perLength: u.force_per_length || "",
    slope: u.slope || "rad",
  };
  const outcomes = data.outcomes || {};
  const depthText = (d) => d.toFixed(2) + " " + U.depth;
  const baseName = (data.file || "run").replace(/\.[^.]*$/, "");
  const PANELS = [
    { key: "deflection", title: "Deflection", unit: U.length },
    { key: "slope", title: "Slope", unit: U.slope },
    { key: "moment", title: "Bending moment", unit: U.moment },
    { key: "shear", title: "Shear", unit: U.force },
    { key: "soil", title: "Soil reaction", unit: U.perLength },
    { key: "pressure", title: "Net pressure on wall", unit: U.perLength },
  ];

  const problems = data.problems.map((p, i) => ({ ...p, label: p.label || "Problem " + (i + 1), color: d3.schemeTableau10[i % 10] }));
  for (const p of problems) {
    p.stations = stationRows(p, scale);
    p.extremes = extremes(p, scale, p.stations);
  }
  const drawn = problems.filter((p) => p.stations.length > 0);
  const wallLength = Math.max(0, ...drawn.map((p) => p.stations[p.stations.length - 1].depth));
  const depthDomain = [0, wallLength || 1];
  const colorScale = { domain: problems.map((p) => p.label), range: problems.map((p) => p.color) };

  function drawHeader() {
    if (data.title) root.append(el("h1", {}, data.title));
    if (data.source) root.append(el("p", { class: "source" }, data.source));
    if (data.missing && data.missing.length) {
      const box = el("div", { class: "missing", "data-missing": String(data.missing.length) }, el("strong", {}, "Not everything could be drawn:"));
      const list = el("ul");
      for (const m of data.missing) list.append(el("li", {}, m));
      box.append(list);
      root.append(box);
    }
    for (const n of data.notes || []) root.append(el("p", { class: "note" }, n));
    if (!problems.length) root.append(el("p", { class: "missing", "data-empty": "1" }, "There is nothing to draw."));
  }

  function outcomeCell(p) {
    const badge = el("span", { class: "outcome " + p.outcome, "data-outcome": p.outcome }, outcomes[p.outcome] || p.outcome);
    const detail = [];
    if (p.outcome === "deflection-exceeded" && p.stations_exceeded != null) detail.push("at " + p.stations_exceeded + " stations");
    if (p.failure) detail.push(p.failure);
    if (p.errors && p.errors.length) detail.push(p.errors.join("; "));
    if (!p.stations.length && !detail.length) detail.push("no results");
    return el("td", {}, badge, detail.length ? " " + detail.join(", ") : null);
  }

  function extremeCell(p, key, unit) {
    const s = p.extremes[key];
    if (!s) return el("td", {}, "–");
    return el("td", { "data-summary": key, "data-value": String(s.value), "data-depth": String(s.x) }, num(s.value) + " " + unit + " at " + depthText(s.depth));
  }

  function supportLines(p) {
    const list = supportsOf(p);
    const lines = list.map(
      (s) => (s.kind === "tie back" ? "Tie back " : "Strut ") + s.n + " at " + depthText(s.depth) + ": " + num(s.horizontal) + " " + U.force + "/station horizontal, " + num(s.perSupport) + " " + U.force + " per " + s.kind
    );
    for (const s of list) {
      if (s.waleReaction != null && isFinite(s.waleReaction)) lines.push("Wale at " + s.kind + " " + s.n + ": reaction " + num(s.waleReaction) + " " + U.force + ", max. moment " + num(s.waleMoment) + " " + U.force + "-" + U.depth);
    }
    return lines;
  }

  function drawSummary() {
    const section = el("section", { id: "summary" }, el("h2", {}, "Summary"));
    root.append(section);
    if (!problems.length) return;
    const head = el("tr", {}, ...["", "Outcome", "Iterations", "Max. deflection", "Max. moment", "Max. shear", "Max. soil reaction", "Supports"].map((t) => el("th", {}, t)));
    const body = el("tbody");
    for (const p of problems) {
      const supports = supportLines(p);
      body.append(
        el(
          "tr",
          { "data-problem": String(p.number ?? "") },
          el("td", {}, el("span", { class: "swatch", style: "background:" + p.color }), p.label),
          outcomeCell(p),
          el("td", { "data-iterations": String(p.iterations ?? "") }, p.iterations != null ? String(p.iterations) : "–"),
          extremeCell(p, "deflection", U.length),
          extremeCell(p, "moment", U.moment),
          extremeCell(p, "shear", U.force),
          extremeCell(p, "soil", U.perLength),
          el("td", {}, ...(supports.length ? supports.flatMap((s, i) => (i ? [el("br"), s] : [s])) : ["none"]))
        )
      );
    }
    section.append(el("table", { class: "summary" }, el("thead", {}, head), body));
  }

  const PANEL_HEIGHT = 600;
  const CHART_HEAD = 38; // the tools and title rows above a chart's SVG
  const MARGIN = { top: 46, bottom: 24 };

  function legend() {
    const box = el("div", { class: "legend" });
    for (const p of drawn) box.append(el("span", { "data-stage": p.label }, el("span", { class: "swatch", style: "background:" + p.color }), p.label));
    return box;
  }

  function excavationLevels() {
    return drawn.filter((p) => p.excavation != null).map((p) => ({ stage: p.label, depth: p.excavation * scale }));
  }

  function panel(def, width, first) {
    const all = drawn.flatMap((p) => p.stations.filter((s) => s[def.key] != null));
    const ext = drawn.map((p) => extremeOf(p.stations, def.key)).filter(Boolean);
    const byStation = d3.groups(all, (s) => s.station).map(([station, list]) => ({
      station,
      depth: list[0].depth,
      value: list[0][def.key],
      list,
    }));
    const stationText = ({ station, list }) => "Station " + station + ", depth " + depthText(list[0].depth) + "\n" + list.map((s) => s.stage + ": " + num(s[def.key]) + " " + def.unit).join("\n");
    const plotWidth = width - (first ? 52 : 14) - 14;
    const svg = Plot.plot({
      width,
      height: PANEL_HEIGHT,
      marginTop: MARGIN.top,
      marginBottom: MARGIN.bottom,
      marginLeft: first ? 52 : 14,
      marginRight: 14,
      style: { fontSize: "11px", overflow: "visible" },
      // About one tick per 60 pixels: labels of narrow panels stay apart.
      x: { axis: "top", label: def.unit, nice: true, grid: true, ticks: Math.max(2, Math.floor(plotWidth / 60)), tickFormat: tick, inset: 8 },
      y: { domain: depthDomain, reverse: true, grid: true, label: first ? "Depth (" + U.depth + ")" : null, axis: first ? "left" : null },
      color: colorScale,
      marks: [
        Plot.ruleX([0], { stroke: "#888" }),
        Plot.ruleY(excavationLevels(), { y: "depth", stroke: "stage", strokeDasharray: "4,3", strokeOpacity: 0.6 }),
        Plot.line(all, { x: def.key, y: "depth", z: "stage", stroke: "stage", strokeWidth: 1.8 }),
        Plot.dot(ext, { x: def.key, y: "depth", fill: "stage", r: 3.5 }),
        Plot.text(ext, {
          x: def.key,
          y: "depth",
          text: (s) => num(s[def.key]),
          fill: "stage",
          textAnchor: "middle",
          lineAnchor: "bottom",
          fontWeight: 600,
          stroke: "white",
          strokeWidth: 3,
          paintOrder: "stroke",
        }),
        Plot.tip(byStation, Plot.pointerY({ x: "value", y: "depth", ...lazyTitle(byStation, stationText), fontSize: 11 })),
      ],
    });
    svg.querySelectorAll('g[aria-label="text"] text').forEach((t, i) => {
      const s = ext[i];
      t.classList.add("extreme");
      t.setAttribute("data-panel", def.key);
      t.setAttribute("data-stage", s.stage);
      t.setAttribute("data-value", String(s[def.key]));
      t.setAttribute("data-depth", String(s.depth));
      t.setAttribute("transform", (t.getAttribute("transform") || "") + " translate(0," + (-6 - 13 * i) + ")");
    });
    const box = chartBox("panel", def.title, svg, baseName + "-" + def.key + ".svg");
    box.setAttribute("data-panel", def.key);
    box.setAttribute("data-series", String(svg.querySelectorAll('g[aria-label="line"] path').length));
    return box;
  }

  function sketch(width) {
    const tip = wallLength;
    const marks = [
      Plot.rect([{}], { x1: -0.05, x2: 0.05, y1: 0, y2: tip, fill: "#7a8288" }),
      Plot.ruleY([0], { x1: -1, x2: -0.05, stroke: "#8d6e63", strokeWidth: 2 }),
      Plot.text([{ y: 0 }], { x: 0.08, y: "y", text: () => "top 0.00 " + U.depth, textAnchor: "start", lineAnchor: "bottom", dy: -3 }),
      Plot.text([{ y: tip }], { x: 0.08, y: "y", text: () => "tip " + depthText(tip), textAnchor: "start", lineAnchor: "top", dy: 3 }),
    ];
    const exc = excavationLevels();
    marks.push(Plot.ruleY(exc, { y: "depth", x1: 0.05, x2: 1, stroke: "stage", strokeWidth: 2 }));
    const water = [];
    for (const p of drawn) {
      if (p.water_backfill != null && p.water_backfill * scale <= tip) water.push({ side: -0.55, depth: p.water_backfill * scale });
      if (p.water_excavation != null && p.water_excavation * scale <= tip) water.push({ side: 0.55, depth: p.water_excavation * scale });
    }
    // The water-table triangles sit on their lines, about 13 pixels high. An
    // excavation label goes under its line, or over it when an excavation-side
    // triangle would lie under the label and not over it.
    const perDepth = (PANEL_HEIGHT - MARGIN.top - MARGIN.bottom) / (depthDomain[1] || 1);
    const hits = (d, from, to) => water.some((w) => w.side > 0 && (w.depth - d.depth) * perDepth - 13 < to && (w.depth - d.depth) * perDepth > from);
    const above = (d) => hits(d, 2, 16) && !hits(d, -16, -2);
    marks.push(Plot.text(exc.filter((d) => !above(d)), { y: "depth", x: 1, text: (d) => "exc. " + d.depth.toFixed(2), fill: "stage", textAnchor: "end", lineAnchor: "top", dy: 3 }));
    marks.push(Plot.text(exc.filter(above), { y: "depth", x: 1, text: (d) => "exc. " + d.depth.toFixed(2), fill: "stage", textAnchor: "end", lineAnchor: "bottom", dy: -3 }));
    const uniqueWater = d3.groups(water, (w) => w.side + ":" + w.depth).map(([, l]) => l[0]);
    marks.push(Plot.ruleY(uniqueWater, { y: "depth", x1: (d) => (d.side < 0 ? -1 : 0.05), x2: (d) => (d.side < 0 ? -0.05 : 1), stroke: "#1e88e5", strokeDasharray: "2,2" }));
    marks.push(Plot.dot(uniqueWater, { x: "side", y: "depth", symbol: "triangle", rotate: 180, fill: "#1e88e5", r: 5, dy: -8 }));
    const supports = drawn.flatMap(supportsOf);
    const drop = (tip || 1) * 0.08;
    marks.push(
      Plot.link(supports, {
        x1: (d) => (d.kind === "tie back" ? -0.05 : 0.05),
        x2: (d) => (d.kind === "tie back" ? -0.9 : 0.9),
        y1: "depth",
        y2: (d) => d.depth + (d.kind === "tie back" ? drop * Math.min(1, Math.tan((Math.abs(d.angle) * Math.PI) / 180) * 3 + 0.2) : 0),
        stroke: "stage",
        strokeWidth: 2.5,
      })
    );
    const supportLabels = d3.groups(supports, (d) => d.kind + d.depth).map(([, l]) => l[l.length - 1]);
    marks.push(
      Plot.text(supportLabels, {
        x: (d) => (d.kind === "tie back" ? -0.95 : 0.95),
        y: "depth",
        text: (d) => (d.kind === "tie back" ? "TB" : "S") + d.n + " " + d.depth.toFixed(2),
        textAnchor: (d) => (d.kind === "tie back" ? "start" : "end"),
        lineAnchor: "bottom",
        dy: -3,
        fill: "stage",
      })
    );
    const svg = Plot.plot({
      width,
      height: PANEL_HEIGHT,
      marginTop: MARGIN.top,
      marginBottom: MARGIN.bottom,
      marginLeft: 44,
      marginRight: 6,
      style: { fontSize: "10px", overflow: "visible" },
      x: { domain: [-1, 1], axis: null },
      y: { domain: depthDomain, reverse: true, label: "Depth (" + U.depth + ")", grid: true },
      color: colorScale,
      marks: [Plot.text([{}], { x: -0.5, y: 0, text: () => "backfill", frameAnchor: "top", dy: -30, fill: "#666" }), Plot.text([{}], { x: 0.55, y: 0, text: () => "excavation", dy: -30, fill: "#666" }), ...marks],
    });
    const box = chartBox("sketch", "Wall", svg, baseName + "-wall.svg");
    box.setAttribute("data-supports", String(supportLabels.length));
    return box;
  }

  function drawPanels() {
    const section = el("section", { id: "panels" }, el("h2", {}, "Along the wall"));
    root.append(section);
    if (!drawn.length) {
      section.append(el("p", { class: "missing", "data-no-results": "1" }, "No problem of this run has station results to draw."));
      return;
    }
    section.append(legend());
    const row = el("div", { class: "panels", "data-panels": String(PANELS.length) });
    section.append(row);
    const available = Math.max(1100, (root.clientWidth || 1560) - 40);
    const sketchWidth = 170;
    const width = Math.max(170, Math.floor((available - sketchWidth - 52 - 4 * (PANELS.length + 1)) / PANELS.length));
    placed(section, row, sketchWidth, PANEL_HEIGHT, () => sketch(sketchWidth));
    PANELS.forEach((def, i) => placed(section, row, width + (i === 0 ? 52 : 0), PANEL_HEIGHT, () => panel(def, width + (i === 0 ? 52 : 0), i === 0)));
  }

  // A chart box in `parent`, drawn now or later into a slot of about its size,
  // so that the page does not jump when it comes.
  function placed(section, parent, width, height, make) {
    const slot = el("div", { class: "chart pending", style: `width:${width}px;height:${height + CHART_HEAD}px` });
    parent.append(slot);
    later(slot, () => guarded(section, () => slot.replaceWith(make()), () => slot.remove()));
  }

  const PRESSURE_SERIES = [
    { name: "net load on the wall", value: (t, i) => t.pressure[i], color: "#000000", always: true },
    { name: "active (soil)", value: (t, i) => t.soil[i] + t.uniform_surcharge[i], color: "#8d6e63" },
    { name: "water", value: (t, i) => t.water[i], color: "#1e88e5" },
    { name: "surcharge", value: (t, i) => t.surcharge[i], color: "#43a047" },
    { name: "envelope", value: (t, i) => t.envelope[i], color: "#f57c00" },
    { name: "cohesion", value: (t, i) => t.cohesion[i], color: "#8e24aa" },
  ];

  function drawPressure() {
    const section = el("section", { id: "pressure" }, el("h2", {}, "Earth pressure"));
    root.append(section);
    const withRows = problems.filter((p) => p.tables && p.tables.earth_pressure && p.tables.earth_pressure.depth.length);
    if (!withRows.length) {
      section.append(el("p", { class: "note" }, "No problem of this run has an earth pressure table."));
      return;
    }
    const row = el("div", { class: "row" });
    section.append(row);
    for (const p of withRows) {
      placed(section, row, 380, 440 + 24, () => {
        const t = p.tables.earth_pressure;
        const points = [];
        const shown = [];
        for (const s of PRESSURE_SERIES) {
          const values = Array.from(t.depth, (_, i) => s.value(t, i));
          if (!s.always && values.every((v) => !(Math.abs(v) >= 1e-6))) continue;
          shown.push(s);
          values.forEach((v, i) => points.push({ series: s.name, depth: t.depth[i] * scale, value: v }));
        }
        const maxDepth = Math.max(wallLength, ...points.map((d) => d.depth));
        const svg = Plot.plot({
          width: 380,
          height: 440,
          marginTop: 40,
          style: { fontSize: "11px" },
          x: { axis: "top", label: U.perLength, grid: true, nice: true, ticks: 5, tickFormat: tick },
          y: { domain: [0, maxDepth || 1], reverse: true, label: "Depth (" + U.depth + ")", grid: true },
          color: { domain: shown.map((s) => s.name), range: shown.map((s) => s.color), legend: false },
          marks: [
            Plot.ruleX([0], { stroke: "#888" }),
            Plot.line(points, { x: "value", y: "depth", z: "series", stroke: "series", strokeWidth: 1.6 }),
            Plot.tip(points, Plot.pointerY({ x: "value", y: "depth", stroke: "series", ...lazyTitle(points, (d) => d.series + ": " + num(d.value) + " " + U.perLength + "\ndepth " + depthText(d.depth)) })),
          ],
        });
        const box = chartBox("pressure", p.label, svg, baseName + "-pressure-" + (p.number ?? 1) + ".svg");
        box.setAttribute("data-series", String(shown.length));
        const key = el("div", { class: "legend" });
        for (const s of shown) key.append(el("span", {}, el("span", { class: "swatch", style: "background:" + s.color }), s.name));
        box.append(key);
        return box;
      });
    }
  }

  function drawCurves() {
    const section = el("section", { id: "py" }, el("h2", {}, "p-y curves"));
    root.append(section);
    const withCurves = problems.filter((p) => p.py_curves && p.py_curves.some((c) => c.y.length));
    if (!withCurves.length) {
      section.append(el("p", { class: "note" }, "No problem of this run has p-y curves."));
      return;
    }
    const stageSelect = el("select", { id: "py-stage" });
    withCurves.forEach((p, i) => stageSelect.append(el("option", { value: String(i) }, p.label)));
    const curveSelect = el("select", { id: "py-depth" });
    const holder = el("div", { class: "row" });
    section.append(el("div", {}, el("label", { class: "select" }, "Stage ", stageSelect), el("label", { class: "select" }, "Curve at depth ", curveSelect)), holder);

    function fillCurves() {
      const p = withCurves[+stageSelect.value];
      curveSelect.replaceChildren();
      p.py_curves.forEach((c, i) => {
        if (c.y.length) curveSelect.append(el("option", { value: String(i) }, c.depth == null ? "curve " + (i + 1) : depthText(c.depth * scale)));
      });
      curveSelect.setAttribute("data-curves", String(curveSelect.options.length));
    }
    function draw() {
      holder.replaceChildren();
      const p = withCurves[+stageSelect.value];
      const c = p.py_curves[+curveSelect.value];
      if (!c) return;
      guarded(holder, () => {
        const points = Array.from(c.y, (y, i) => ({ y, p: c.p[i] }));
        const marks = [Plot.ruleX([0], { stroke: "#888" }), Plot.ruleY([0], { stroke: "#888" }), Plot.line(points, { x: "y", y: "p", stroke: p.color, strokeWidth: 1.8 }), Plot.dot(points, { x: "y", y: "p", r: 2, fill: p.color })];
        let caption = "No station results for this stage, so no operating point.";
        let extended = false;
        const solved = p.stations.length > 0 && c.depth != null;
        if (solved) {
          const yOp = interpolate(p.stations.map((s) => s.x), p.stations.map((s) => s.deflection), c.depth);
          const pOp = interpolate(c.y, c.p, yOp);
          const ys = Array.from(c.y);
          const yLast = Math.max(...ys);
          const yFirst = Math.min(...ys);
          extended = yOp > yLast || yOp < yFirst;
          const op = [{ y: yOp, p: pOp }];
          if (extended) {
            // The curve's end segment carried on to the operating point, dashed.
            const end = yOp > yLast ? points[points.length - 1] : points[0];
            marks.push(Plot.line([end, op[0]], { x: "y", y: "p", stroke: p.color, strokeDasharray: "5,4", strokeWidth: 1.4 }));
          }
          // Label on the side of the point that faces the middle of the chart, so
          // a point near the right edge does not push its label out of the frame.
          const xs = [...ys, yOp, 0];
          const mid = (Math.min(...xs) + Math.max(...xs)) / 2;
          marks.push(Plot.dot(op, { x: "y", y: "p", r: 6, stroke: "#c62828", strokeWidth: 2, fill: "white" }));
          marks.push(
            Plot.text(op, {
              x: "y",
              y: "p",
              text: () => "y = " + num(yOp) + ", p = " + num(pOp),
              textAnchor: yOp > mid ? "end" : "start",
              dx: yOp > mid ? -10 : 10,
              dy: -14,
              fill: "#c62828",
              fontWeight: 600,
              stroke: "white",
              strokeWidth: 3,
              paintOrder: "stroke",
            })
          );
          caption = "Operating point (final deflection): y = " + num(yOp) + " " + U.length + ", p = " + num(pOp) + " " + U.perLength;
          if (extended) caption += ". The deflection lies beyond the curve's last point (y = " + num(yOp > yLast ? yLast : yFirst) + " " + U.length + "): the curve is extended along its end segment (dashed).";
        }
        marks.push(Plot.tip(points, Plot.pointer({ x: "y", y: "p", ...lazyTitle(points, (d) => "y = " + num(d.y) + " " + U.length + "\np = " + num(d.p) + " " + U.perLength) })));
        const svg = Plot.plot({
          width: 720,
          height: 420,
          marginLeft: 70,
          marginRight: 20,
          style: { fontSize: "11px" },
          x: { label: "Deflection y (" + U.length + ")", grid: true, tickFormat: tick },
          y: { label: "Soil force p (" + U.perLength + ")", grid: true, tickFormat: tick },
          marks,
        });
        const where = c.depth == null ? "curve " + (+curveSelect.value + 1) : "depth " + depthText(c.depth * scale);
        const box = chartBox("py", p.label + ", " + where, svg, baseName + "-py-" + (p.number ?? 1) + "-" + (+curveSelect.value + 1) + ".svg");
        box.append(el("p", { class: "source", "data-operating": solved ? "1" : "0", "data-extended": extended ? "1" : "0" }, caption));
        holder.append(box);
      });
    }
    stageSelect.addEventListener("change", () => {
      fillCurves();
      draw();
    });
    curveSelect.addEventListener("change", draw);
    fillCurves();
    holder.style.minHeight = 420 + CHART_HEAD + 40 + "px";
    later(holder, () => {
      draw();
      holder.style.minHeight = "";
    });
  }

  root.replaceChildren();
  drawHeader();
  const times = {};
  for (const part of [drawSummary, drawPanels, drawPressure, drawCurves]) {
    const t0 = performance.now();
    guarded(root, part);
    times[part.name] = performance.now() - t0;
  }
  return { drawn: drawn.length, times };
}
