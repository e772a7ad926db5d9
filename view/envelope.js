// The envelope of a staged deck drawn over its stage curves: at every depth the
// largest and smallest deflection, moment and shear over the stages, as the
// design layer gives them (korven::stage_envelope), beside each stage's own
// curve from the analysis. Plot and d3 are the vendored UMD globals.

import { el, num, tick, depthScale, chartBox } from "./draw.js";

export const ENVELOPE_PANELS = [
  { key: "deflection", title: "Deflection", unit: "length" },
  { key: "moment", title: "Bending moment", unit: "moment" },
  { key: "shear", title: "Shear", unit: "force" },
];

// Plot rows of one quantity: the envelope's two sides and every stage's curve,
// depths in the unit of support depths.
export function envelopeRows(envelope, stages, key, scale) {
  const rows = [];
  const column = envelope[key];
  envelope.depth.forEach((d, i) => {
    rows.push({ series: "largest", depth: d * scale, value: column.max[i], stage: column.max_stage[i] });
    rows.push({ series: "smallest", depth: d * scale, value: column.min[i], stage: column.min_stage[i] });
  });
  for (const s of stages) {
    const t = s.stations;
    for (let i = 0; i < t.depth.length; ++i) rows.push({ series: s.label, depth: t.depth[i] * scale, value: t[key][i] });
  }
  return rows;
}

// The station where a side of the envelope is largest in size.
export function envelopeExtreme(envelope, key, side) {
  const values = envelope[key][side];
  let best = -1;
  for (let i = 0; i < values.length; ++i) if (best < 0 || Math.abs(values[i]) > Math.abs(values[best])) best = i;
  return best < 0 ? null : { index: best, value: values[best], depth: envelope.depth[best], stage: envelope[key][side + "_stage"][best] };
}

// data: { envelope (depth and per quantity max, max_stage, min, min_stage),
//         stages [{ label, stations: { depth, deflection, moment, shear } }],
//         unit_system, units {length, moment, force, support_length}, title }
export function drawEnvelope(root, data) {
  const scale = depthScale(data.unit_system);
  const u = data.units || {};
  const env = data.envelope;
  const width = Math.max(240, Math.floor(((root.clientWidth || 900) - 40) / ENVELOPE_PANELS.length));
  const depthMax = Math.max(0, ...Array.from(env.depth)) * scale || 1;
  const stageLabels = data.stages.map((s) => s.label);
  const color = {
    domain: ["largest", "smallest", ...stageLabels],
    range: ["#b71c1c", "#0d47a1", ...stageLabels.map((_, i) => d3.schemeTableau10[i % 10])],
  };
  const box = el("div", { class: "envelope-charts", "data-stages": String(data.stages.length) });
  ENVELOPE_PANELS.forEach((def, k) => {
    const rows = envelopeRows(env, data.stages, def.key, scale);
    const stageRows = rows.filter((r) => r.series !== "largest" && r.series !== "smallest");
    const sides = rows.filter((r) => r.series === "largest" || r.series === "smallest");
    const ends = ["max", "min"].map((side) => envelopeExtreme(env, def.key, side)).filter(Boolean);
    const first = k === 0;
    const svg = Plot.plot({
      width,
      height: 460,
      marginTop: 40,
      marginLeft: first ? 52 : 14,
      marginRight: 14,
      style: { fontSize: "11px", overflow: "visible" },
      x: { axis: "top", label: u[def.unit] || "", nice: true, grid: true, ticks: Math.max(2, Math.floor(width / 70)), tickFormat: tick, inset: 8 },
      y: { domain: [0, depthMax], reverse: true, grid: true, label: first ? "Depth (" + (u.support_length || "") + ")" : null, axis: first ? "left" : null },
      color,
      marks: [
        Plot.ruleX([0], { stroke: "#888" }),
        Plot.line(stageRows, { x: "value", y: "depth", z: "series", stroke: "series", strokeWidth: 1.2, strokeOpacity: 0.55, className: "stage-curve" }),
        Plot.line(sides, { x: "value", y: "depth", z: "series", stroke: "series", strokeWidth: 2.6, className: "envelope-side" }),
        Plot.text(ends, {
          x: "value",
          y: (e) => e.depth * scale,
          text: (e) => num(e.value) + " (stage " + e.stage + ")",
          fill: (e, i) => (i === 0 ? "largest" : "smallest"),
          textAnchor: "middle",
          lineAnchor: "bottom",
          dy: -4,
          fontWeight: 600,
          stroke: "white",
          strokeWidth: 3,
          paintOrder: "stroke",
          className: "envelope-extreme",
        }),
      ],
    });
    svg.querySelectorAll("g.envelope-extreme text").forEach((t, i) => {
      t.setAttribute("data-side", i === 0 ? "max" : "min");
      t.setAttribute("data-value", String(ends[i].value));
      t.setAttribute("data-depth", String(ends[i].depth));
    });
    const chart = chartBox("envelope", def.title + ": envelope over the stages", svg, (data.name || "stages") + "-envelope-" + def.key + ".svg");
    chart.setAttribute("data-envelope", def.key);
    chart.setAttribute("data-curves", String(svg.querySelectorAll("g.stage-curve path").length));
    chart.setAttribute("data-sides", String(svg.querySelectorAll("g.envelope-side path").length));
    box.append(chart);
  });
  const legend = el("div", { class: "legend" });
  for (const [name, c] of color.domain.map((d, i) => [d, color.range[i]])) {
    legend.append(el("span", {}, el("span", { class: "swatch", style: "background:" + c }), name === "largest" || name === "smallest" ? name + " over the stages" : name));
  }
  root.replaceChildren(...(data.title ? [el("h3", {}, data.title)] : []), legend, box);
}
