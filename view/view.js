// The page of one run: reads the data the korven binary inlined and draws it
// with Observable Plot. Text from the files is only ever set as text content.
(function () {
  "use strict";

  const root = document.getElementById("view");
  const data = JSON.parse(document.getElementById("korven-data").textContent);

  const UNITS = {
    1: { depth: "FT", depthScale: 1 / 12, length: "IN", moment: "LBS-IN", force: "LBS", perLength: "LBS/IN" },
    2: { depth: "M", depthScale: 1, length: "M", moment: "KN-M", force: "KN", perLength: "KN/M" },
  };
  const U = UNITS[data.unit] || { depth: "internal", depthScale: 1, length: "internal", moment: "internal", force: "internal", perLength: "internal" };

  const OUTCOME_WORDS = {
    completed: "Completed",
    "not-closed": "Not closed",
    "deflection-exceeded": "Deflection exceeded",
    failed: "Failed",
    stopped: "Stopped",
  };

  const PANELS = [
    { key: "deflection", title: "Deflection", unit: U.length },
    { key: "slope", title: "Slope", unit: "RAD" },
    { key: "moment", title: "Bending moment", unit: U.moment },
    { key: "shear", title: "Shear", unit: U.force },
    { key: "soil", title: "Soil reaction", unit: U.perLength },
    { key: "pressure", title: "Net pressure on wall", unit: U.perLength },
  ];

  // --- small helpers -------------------------------------------------------

  function el(tag, attrs, ...children) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) {
      if (k === "class") e.className = v;
      else if (k.startsWith("data-")) e.setAttribute(k, v);
      else e[k] = v;
    }
    for (const c of children) {
      if (c == null) continue;
      e.append(c instanceof Node ? c : document.createTextNode(String(c)));
    }
    return e;
  }

  // Four significant digits, as the report prints its results.
  function num(v) {
    if (v == null || !isFinite(v)) return "–";
    if (v === 0) return "0";
    const a = Math.abs(v);
    if (a >= 1e-2 && a < 1e5) return String(+v.toPrecision(4));
    return v.toExponential(3);
  }
  const siTick = d3.format("~s");
  function tick(v) {
    const a = Math.abs(v);
    if (v === 0) return "0";
    if (a >= 1e4) return siTick(v).replace("\u2212", "-");
    if (a < 1e-3) return v.toExponential(1);
    return String(+v.toPrecision(3));
  }
  function depthText(d) {
    return d.toFixed(2) + " " + U.depth;
  }

  function downloadSvg(svg, name) {
    const clone = svg.cloneNode(true);
    clone.setAttribute("xmlns", "http://www.w3.org/2000/svg");
    const text = new XMLSerializer().serializeToString(clone);
    const url = URL.createObjectURL(new Blob([text], { type: "image/svg+xml" }));
    const a = el("a", { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // A chart with its title and a button that saves it as SVG.
  function chartBox(kind, title, svg, fileName) {
    const box = el("div", { class: "chart", "data-chart": kind });
    const button = el("button", { class: "svg", type: "button", title: "Save this chart as an SVG file" }, "SVG");
    button.addEventListener("click", () => downloadSvg(svg, fileName));
    box.append(el("div", { class: "tools" }, button), el("div", { class: "chart-title" }, title), svg);
    return box;
  }

  function guarded(section, draw) {
    try {
      draw();
    } catch (e) {
      section.append(el("p", { class: "missing render-error" }, "This part could not be drawn: " + e.message));
    }
  }

  const baseName = (data.file || "run").replace(/\.[^.]*$/, "");

  // --- the problems and their stations --------------------------------------

  function stageLabel(p) {
    const h = p.heading || "";
    let m = /^Stage No :\s*(\d+)/.exec(h);
    if (m) return "Stage " + m[1];
    if (/^Long Term :/.test(h)) return "Long term " + p.number;
    if (p.result && p.result.stage > 1) return "Stage " + p.number;
    return "Problem " + p.number;
  }

  const problems = data.problems.map((p, i) => ({ ...p, label: stageLabel(p), color: d3.schemeTableau10[i % 10] }));
  const drawn = problems.filter((p) => p.result && !p.failed && !p.result.failed && p.result.rows.length > 0);

  function stationsOf(p) {
    const rows = p.result.rows;
    const h = rows.length > 1 ? rows[1][0] - rows[0][0] : 0;
    const n = rows.length;
    return rows.map((r, i) => {
      let slope = null;
      if (h > 0 && n > 1) {
        const a = rows[Math.max(0, i - 1)];
        const b = rows[Math.min(n - 1, i + 1)];
        slope = (b[1] - a[1]) / (b[0] - a[0]);
      }
      return {
        stage: p.label,
        station: i,
        x: r[0],
        depth: r[0] * U.depthScale,
        deflection: r[1],
        slope,
        moment: r[2],
        shear: r[3],
        soil: r[6],
        pressure: h > 0 ? r[4] / h : null,
        ei: r[5],
      };
    });
  }
  for (const p of drawn) p.stations = stationsOf(p);

  function extremeOf(stations, key) {
    let best = null;
    for (const s of stations) {
      const v = s[key];
      if (v == null || !isFinite(v)) continue;
      if (best === null || Math.abs(v) > Math.abs(best[key])) best = s;
    }
    return best;
  }

  const wallLength = Math.max(0, ...drawn.map((p) => p.stations[p.stations.length - 1].depth));
  const depthDomain = [0, wallLength || 1];
  const colorScale = { domain: problems.map((p) => p.label), range: problems.map((p) => p.color) };

  // --- header, missing parts and summary -------------------------------------

  function drawHeader() {
    const first = problems.find((p) => p.heading);
    const title = first ? first.heading.replace(/^(Stage No :\s*\d+|Long Term :)\s*/, "") : data.file;
    root.append(el("h1", {}, title));
    const units = data.unit === 1 ? "English units (pound, inch; depths in feet)" : data.unit === 2 ? "SI units (kilonewton, metre)" : "units not known";
    root.append(el("p", { class: "source" }, "Plot data file " + data.file + (data.report ? ", report " + data.report : "") + " · " + units));
    if (data.missing.length) {
      const box = el("div", { class: "missing", "data-missing": String(data.missing.length) }, el("strong", {}, "Not everything could be drawn:"));
      const list = el("ul");
      for (const m of data.missing) list.append(el("li", {}, m));
      box.append(list);
      root.append(box);
    }
    for (const n of data.notes) root.append(el("p", { class: "note" }, n));
    if (!problems.length) root.append(el("p", { class: "missing", "data-empty": "1" }, "There is nothing to draw."));
  }

  function outcomeCell(p) {
    let words = OUTCOME_WORDS[p.outcome] || p.outcome;
    const badge = el("span", { class: "outcome " + p.outcome, "data-outcome": p.outcome }, words);
    const detail = [];
    if (p.outcome === "deflection-exceeded" && p.stationsExceeded != null) detail.push("at " + p.stationsExceeded + " stations");
    if (p.outcome === "failed" && p.outcomeLine) detail.push(p.outcomeLine);
    if (p.outcome === "failed" && !p.outcomeLine && !data.report) detail.push("not closed or deflection exceeded (no report to say which)");
    if (p.errors && p.errors.length) detail.push(p.errors.join("; "));
    if (!p.result && p.outcome === "stopped" && !(p.errors && p.errors.length)) detail.push("no results");
    return el("td", {}, badge, detail.length ? " " + detail.join(", ") : null);
  }

  function extremeCell(p, key, unit) {
    if (!p.stations) return el("td", {}, "–");
    const s = extremeOf(p.stations, key);
    if (!s) return el("td", {}, "–");
    return el("td", { "data-summary": key }, num(s[key]) + " " + unit + " at " + depthText(s.depth));
  }

  function supportLines(p) {
    const lines = [];
    if (!p.result) return lines;
    const h = p.stations && p.stations.length > 1 ? p.stations[1].x - p.stations[0].x : 0;
    const add = (rows, name, per) =>
      rows.forEach((r) => {
        const depth = h > 0 ? depthText(r[1] * h * U.depthScale) : "station " + r[1];
        lines.push(name + " " + r[0] + " at " + depth + ": " + num(r[6]) + " " + U.force + "/station horizontal, " + num(r[8]) + " " + U.force + " per " + per);
      });
    add(p.result.tieBacks, "Tie back", "tie back");
    add(p.result.struts, "Strut", "strut");
    const wales = (rows, name) =>
      rows.forEach((w) => lines.push("Wale at " + name + " " + w[0] + ": reaction " + num(w[2]) + " " + U.force + ", max. moment " + num(w[4]) + " " + U.force + "-" + U.depth));
    wales(p.result.tieBackWales, "tie back");
    wales(p.result.strutWales, "strut");
    return lines;
  }

  function drawSummary() {
    const section = el("section", { id: "summary" }, el("h2", {}, "Summary"));
    root.append(section);
    if (!problems.length) return;
    const head = el("tr", {}, ...["", "Outcome", "Iterations", "Max. deflection", "Max. moment", "Max. shear", "Max. soil reaction", "Supports"].map((t) => el("th", {}, t)));
    const table = el("table", { class: "summary" }, el("thead", {}, head));
    const body = el("tbody");
    for (const p of problems) {
      const supports = supportLines(p);
      body.append(
        el(
          "tr",
          { "data-problem": String(p.number) },
          el("td", {}, el("span", { class: "swatch", style: "background:" + p.color }), p.label),
          outcomeCell(p),
          el("td", {}, p.iterations != null ? String(p.iterations) : "–"),
          extremeCell(p, "deflection", U.length),
          extremeCell(p, "moment", U.moment),
          extremeCell(p, "shear", U.force),
          extremeCell(p, "soil", U.perLength),
          el("td", {}, ...(supports.length ? supports.flatMap((s, i) => (i ? [el("br"), s] : [s])) : ["none"]))
        )
      );
    }
    table.append(body);
    section.append(table);
  }

  // --- depth panels and the wall sketch ---------------------------------------

  const PANEL_HEIGHT = 600;
  const MARGIN = { top: 46, bottom: 24 };

  function legend() {
    const box = el("div", { class: "legend" });
    for (const p of drawn) box.append(el("span", { "data-stage": p.label }, el("span", { class: "swatch", style: "background:" + p.color }), p.label));
    return box;
  }

  function excavationMarks(x1, x2) {
    const levels = drawn.filter((p) => p.excavation != null).map((p) => ({ stage: p.label, depth: p.excavation * U.depthScale }));
    return Plot.ruleY(levels, { y: "depth", x1, x2, stroke: "stage", strokeDasharray: "4,3", strokeOpacity: 0.6 });
  }

  function panel(def, width, first) {
    const all = drawn.flatMap((p) => p.stations.filter((s) => s[def.key] != null));
    const extremes = drawn.map((p) => extremeOf(p.stations, def.key)).filter(Boolean);
    const byStation = d3.groups(all, (s) => s.station).map(([station, list]) => ({
      station,
      depth: list[0].depth,
      value: list[0][def.key],
      text: "Station " + station + ", depth " + depthText(list[0].depth) + "\n" + list.map((s) => s.stage + ": " + num(s[def.key]) + " " + def.unit).join("\n"),
    }));
    const svg = Plot.plot({
      width,
      height: PANEL_HEIGHT,
      marginTop: MARGIN.top,
      marginBottom: MARGIN.bottom,
      marginLeft: first ? 52 : 14,
      marginRight: 14,
      style: { fontSize: "11px", overflow: "visible" },
      x: { axis: "top", label: def.unit, nice: true, grid: true, ticks: 4, tickFormat: tick, inset: 8 },
      y: { domain: depthDomain, reverse: true, grid: true, label: first ? "Depth (" + U.depth + ")" : null, axis: first ? "left" : null },
      color: colorScale,
      marks: [
        Plot.ruleX([0], { stroke: "#888" }),
        excavationMarks(undefined, undefined),
        Plot.line(all, { x: def.key, y: "depth", z: "stage", stroke: "stage", strokeWidth: 1.8 }),
        Plot.dot(extremes, { x: def.key, y: "depth", fill: "stage", r: 3.5 }),
        Plot.text(extremes, {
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
        Plot.tip(byStation, Plot.pointerY({ x: "value", y: "depth", title: "text", fontSize: 11 })),
      ],
    });
    // Labels of the extremes: spread apart vertically when stages share a depth,
    // and marked for whoever reads the page programmatically.
    const labels = svg.querySelectorAll('g[aria-label="text"] text');
    labels.forEach((t, i) => {
      const s = extremes[i];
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
    const exc = drawn.filter((p) => p.excavation != null).map((p, i) => ({ stage: p.label, depth: p.excavation * U.depthScale, i }));
    marks.push(Plot.ruleY(exc, { y: "depth", x1: 0.05, x2: 1, stroke: "stage", strokeWidth: 2 }));
    marks.push(Plot.text(exc, { y: "depth", x: 1, text: (d) => "exc. " + d.depth.toFixed(2), fill: "stage", textAnchor: "end", lineAnchor: "bottom", dy: -2 }));
    const water = [];
    for (const p of drawn) {
      if (p.waterBackfill != null && p.waterBackfill * U.depthScale <= tip) water.push({ side: -0.55, depth: p.waterBackfill * U.depthScale });
      if (p.waterExcavation != null && p.waterExcavation * U.depthScale <= tip) water.push({ side: 0.55, depth: p.waterExcavation * U.depthScale });
    }
    const uniqueWater = d3.groups(water, (w) => w.side + ":" + w.depth).map(([, l]) => l[0]);
    marks.push(Plot.ruleY(uniqueWater, { y: "depth", x1: (d) => (d.side < 0 ? -1 : 0.05), x2: (d) => (d.side < 0 ? -0.05 : 1), stroke: "#1e88e5", strokeDasharray: "2,2" }));
    marks.push(Plot.dot(uniqueWater, { x: "side", y: "depth", symbol: "triangle", rotate: 180, fill: "#1e88e5", r: 5, dy: -5 }));
    // Supports of every stage; a later stage redraws those it keeps.
    const supports = [];
    for (const p of drawn) {
      const h = p.stations.length > 1 ? p.stations[1].x - p.stations[0].x : 0;
      if (!(h > 0)) continue;
      p.result.tieBacks.forEach((r) => supports.push({ stage: p.label, kind: "tie back", n: r[0], depth: r[1] * h * U.depthScale, angle: r[5] }));
      p.result.struts.forEach((r) => supports.push({ stage: p.label, kind: "strut", n: r[0], depth: r[1] * h * U.depthScale, angle: r[5] }));
    }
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
    guarded(section, () => row.append(sketch(sketchWidth)));
    PANELS.forEach((def, i) => guarded(section, () => row.append(panel(def, width + (i === 0 ? 52 : 0), i === 0))));
  }

  // --- earth pressure ------------------------------------------------------------

  const PRESSURE_SERIES = [
    { name: "net load on the wall", column: 2, color: "#000000" },
    { name: "active (soil)", column: (r) => r[3] + r[4], color: "#8d6e63" },
    { name: "water", column: 7, color: "#1e88e5" },
    { name: "surcharge", column: 6, color: "#43a047" },
    { name: "cohesion", column: 8, color: "#8e24aa" },
  ];

  function drawPressure() {
    const section = el("section", { id: "pressure" }, el("h2", {}, "Earth pressure"));
    root.append(section);
    const withRows = problems.filter((p) => p.pressure && p.pressure.rows.length);
    if (!withRows.length) {
      section.append(el("p", { class: "note" }, "No problem of this run has an earth pressure table."));
      return;
    }
    const row = el("div", { class: "row" });
    section.append(row);
    for (const p of withRows) {
      guarded(section, () => {
        const points = [];
        const shown = [];
        for (const s of PRESSURE_SERIES) {
          const value = typeof s.column === "function" ? s.column : (r) => r[s.column];
          if (s.column !== 2 && p.pressure.rows.every((r) => Math.abs(value(r)) < 1e-6)) continue;
          shown.push(s);
          for (const r of p.pressure.rows) points.push({ series: s.name, depth: r[0] * U.depthScale, value: value(r) });
        }
        const maxDepth = Math.max(wallLength, ...points.map((d) => d.depth));
        const svg = Plot.plot({
          width: 380,
          height: 440,
          marginTop: 40,
          style: { fontSize: "11px" },
          x: { axis: "top", label: U.perLength, grid: true, nice: true, tickFormat: tick },
          y: { domain: [0, maxDepth || 1], reverse: true, label: "Depth (" + U.depth + ")", grid: true },
          color: { domain: shown.map((s) => s.name), range: shown.map((s) => s.color), legend: false },
          marks: [
            Plot.ruleX([0], { stroke: "#888" }),
            Plot.line(points, { x: "value", y: "depth", z: "series", stroke: "series", strokeWidth: 1.6 }),
            Plot.tip(points, Plot.pointerY({ x: "value", y: "depth", stroke: "series", title: (d) => d.series + ": " + num(d.value) + " " + U.perLength + "\ndepth " + depthText(d.depth) })),
          ],
        });
        const box = chartBox("pressure", p.label, svg, baseName + "-pressure-" + p.number + ".svg");
        box.setAttribute("data-series", String(shown.length));
        const key = el("div", { class: "legend" });
        for (const s of shown) key.append(el("span", {}, el("span", { class: "swatch", style: "background:" + s.color }), s.name));
        box.append(key);
        row.append(box);
      });
    }
  }

  // --- p-y curves ----------------------------------------------------------------------

  // Linear interpolation in a table, the end segments extended.
  function interpolate(xs, ys, x) {
    const n = xs.length;
    if (n === 0) return null;
    if (n === 1) return ys[0];
    let i = 1;
    while (i < n - 1 && x > xs[i]) i++;
    const dx = xs[i] - xs[i - 1];
    if (dx === 0) return ys[i];
    return ys[i - 1] + ((ys[i] - ys[i - 1]) * (x - xs[i - 1])) / dx;
  }

  function drawCurves() {
    const section = el("section", { id: "py" }, el("h2", {}, "p-y curves"));
    root.append(section);
    const withCurves = problems.filter((p) => p.curves && p.curves.curves.some((c) => c.y.length));
    if (!withCurves.length) {
      section.append(el("p", { class: "note" }, "No problem of this run has p-y curves in the plot data file."));
      return;
    }
    const stageSelect = el("select", { id: "py-stage" });
    withCurves.forEach((p, i) => stageSelect.append(el("option", { value: String(i) }, p.label)));
    const curveSelect = el("select", { id: "py-depth" });
    const holder = el("div", { class: "row" });
    section.append(el("div", {}, el("label", { class: "select" }, "Stage ", stageSelect), el("label", { class: "select" }, "Curve at depth ", curveSelect)), holder);

    function curvesOf(p) {
      return p.curves.curves.map((c, i) => ({ ...c, index: i })).filter((c) => c.y.length);
    }
    function fillCurves() {
      const p = withCurves[+stageSelect.value];
      curveSelect.replaceChildren();
      for (const c of curvesOf(p)) curveSelect.append(el("option", { value: String(c.index) }, c.x == null ? "curve " + (c.index + 1) : depthText(c.x * U.depthScale)));
      curveSelect.setAttribute("data-curves", String(curveSelect.options.length));
    }
    function draw() {
      holder.replaceChildren();
      const p = withCurves[+stageSelect.value];
      const c = p.curves.curves[+curveSelect.value];
      if (!c) return;
      guarded(holder, () => {
        const points = c.y.map((y, i) => ({ y, p: c.p[i] }));
        const marks = [Plot.ruleX([0], { stroke: "#888" }), Plot.ruleY([0], { stroke: "#888" }), Plot.line(points, { x: "y", y: "p", stroke: p.color, strokeWidth: 1.8 }), Plot.dot(points, { x: "y", y: "p", r: 2, fill: p.color })];
        let caption = "No station results for this stage, so no operating point.";
        const solved = drawn.includes(p) && c.x != null;
        if (solved) {
          const yOp = interpolate(p.stations.map((s) => s.x), p.stations.map((s) => s.deflection), c.x);
          const pOp = interpolate(c.y, c.p, yOp);
          const op = [{ y: yOp, p: pOp }];
          marks.push(Plot.dot(op, { x: "y", y: "p", r: 6, stroke: "#c62828", strokeWidth: 2, fill: "white" }));
          marks.push(Plot.text(op, { x: "y", y: "p", text: () => "y = " + num(yOp) + ", p = " + num(pOp), dy: -14, fill: "#c62828", fontWeight: 600, stroke: "white", strokeWidth: 3, paintOrder: "stroke" }));
          caption = "Operating point (final deflection): y = " + num(yOp) + " " + U.length + ", p = " + num(pOp) + " " + U.perLength;
        }
        marks.push(Plot.tip(points, Plot.pointer({ x: "y", y: "p", title: (d) => "y = " + num(d.y) + " " + U.length + "\np = " + num(d.p) + " " + U.perLength })));
        const svg = Plot.plot({
          width: 720,
          height: 420,
          marginLeft: 70,
          style: { fontSize: "11px" },
          x: { label: "Deflection y (" + U.length + ")", grid: true, tickFormat: tick },
          y: { label: "Soil force p (" + U.perLength + ")", grid: true, tickFormat: tick },
          marks,
        });
        const where = c.x == null ? "curve " + (c.index + 1) : "depth " + depthText(c.x * U.depthScale);
        const box = chartBox("py", p.label + ", " + where, svg, baseName + "-py-" + p.number + "-" + (+curveSelect.value + 1) + ".svg");
        box.append(el("p", { class: "source", "data-operating": solved ? "1" : "0" }, caption));
        holder.append(box);
      });
    }
    stageSelect.addEventListener("change", () => {
      fillCurves();
      draw();
    });
    curveSelect.addEventListener("change", draw);
    fillCurves();
    draw();
  }

  root.replaceChildren();
  drawHeader();
  for (const part of [drawSummary, drawPanels, drawPressure, drawCurves]) guarded(root, part);
  document.body.setAttribute("data-ready", "1");
  document.body.setAttribute("data-stages", String(drawn.length));
})();
