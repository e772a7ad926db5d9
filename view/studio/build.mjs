// Writes the studio as one self-contained page: the engine's module as base64,
// its worker as text, the vendored chart library and the studio's modules
// bundled into one inline module script. No file of the page is fetched later.
//
//   node view/studio/build.mjs --engine build/wasm --out build/web/korven-studio.html
//        [--deck FILE] [--clock 2024,3,5,9,7,3]

import { readFileSync, writeFileSync, mkdirSync, renameSync } from "node:fs";
import { dirname, resolve, relative, basename } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");

function args(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith("--")) throw new Error("unexpected argument " + argv[i]);
    out[argv[i].slice(2)] = argv[i + 1];
  }
  return out;
}

// ES modules to one script: each module becomes a function whose result is
// its exports, and an import becomes a read of that object.
export function bundle(entry) {
  const order = [];
  const seen = new Map();
  const ident = (file) => "__module_" + relative(root, file).replace(/[^A-Za-z0-9]/g, "_");
  function visit(file) {
    if (seen.has(file)) return;
    seen.set(file, true);
    let text = readFileSync(file, "utf8");
    const imports = [];
    text = text.replace(/^import\s*\{([^}]*)\}\s*from\s*"([^"]+)";?$/gm, (_, names, source) => {
      const target = resolve(dirname(file), source);
      imports.push(target);
      const list = names.split(",").map((n) => n.trim()).filter(Boolean).map((n) => n.replace(/\s+as\s+/, ": "));
      return "const { " + list.join(", ") + " } = " + ident(target) + ";";
    });
    if (/^import\s/m.test(text)) throw new Error(file + ": only `import { ... } from \"./file.js\"` is bundled");
    const exported = [];
    text = text.replace(/^export\s+(async\s+function|function|const|let|class)\s+([A-Za-z_$][\w$]*)/gm, (_, kind, name) => {
      exported.push(name);
      return kind + " " + name;
    });
    if (/^export\s/m.test(text)) throw new Error(file + ": an export form the bundler does not know");
    for (const target of imports) visit(target);
    order.push("const " + ident(file) + " = (() => {\n" + text + "\nreturn { " + exported.join(", ") + " };\n})();");
  }
  visit(resolve(entry));
  return order.join("\n");
}

function stripExports(text) {
  return text.replace(/^export\s+(?=async\s+function|function|const|let|class)/gm, "");
}

// Text placed inside a <script> element must not close it.
function scriptSafe(text) {
  return text.replace(/<\/(script)/gi, "<\\/$1").replace(/<!--/g, "<\\!--");
}

// The description of every deck record (include/korven/deck_fields.h): the
// forms take their units and meanings from it. The header is data: arrays of
// field rows, then a Record naming its id, group and field array.
export function deckFields(headerText) {
  // A value may be split into adjacent string literals.
  const str = String.raw`((?:"(?:[^"\\]|\\.)*"\s*)+)`;
  const text = (literals) => [...literals.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => m[1]).join("");
  const sep = String.raw`\s*,\s*`;
  const arrays = new Map();
  const arrayRe = /inline constexpr Field (k\w+)\[\] = \{([\s\S]*?)\n\};/g;
  const rowRe = new RegExp(String.raw`\{\s*` + [str, String.raw`Kind::(\w+)`, str, str, str, str, str].join(sep) + String.raw`\s*\}`, "g");
  for (const [, name, body] of headerText.matchAll(arrayRe)) {
    arrays.set(name, [...body.matchAll(rowRe)].map((m) => ({ name: text(m[1]), kind: m[2].toLowerCase(), english: text(m[3]), si: text(m[4]), meaning: text(m[5]), allowed: text(m[6]) })));
  }
  const records = {};
  const recordRe = new RegExp(String.raw`inline constexpr Record k\w+\s*\{\s*` + [str, str, str, str, "(?:true|false)", String.raw`(k\w+)`].join(sep) + String.raw`\s*\};`, "g");
  for (const m of headerText.matchAll(recordRe)) {
    records[text(m[1])] = { group: text(m[2]), title: text(m[3]), fields: Object.fromEntries((arrays.get(m[5]) || []).map((f) => [f.name, f])) };
  }
  return records;
}

function version() {
  const m = /project\(\s*korven\s+VERSION\s+([0-9.]+)/i.exec(readFileSync(resolve(root, "CMakeLists.txt"), "utf8"));
  return m ? m[1] : "";
}

export function buildPage({ engine, deck, clock }) {
  const engineDir = resolve(engine);
  const wasm = readFileSync(resolve(engineDir, "korven-engine.wasm"));
  const worker = [
    readFileSync(resolve(engineDir, "korven-engine.js"), "utf8"),
    stripExports(readFileSync(resolve(engineDir, "korven.mjs"), "utf8")),
    readFileSync(resolve(here, "worker.js"), "utf8"),
  ].join("\n;\n");
  const data = {
    version: version(),
    clock: clock ? clock.split(",").map(Number) : null,
    deckFields: deckFields(readFileSync(resolve(root, "include/korven/deck_fields.h"), "utf8")),
  };
  const parts = {
    VIEW_CSS: readFileSync(resolve(root, "view/view.css"), "utf8"),
    STUDIO_CSS: readFileSync(resolve(here, "studio.css"), "utf8"),
    VERSION: data.version,
    DATA: JSON.stringify(data).replace(/</g, "\\u003c"),
    // The deck the page opens with: `korven studio DECK` writes this element
    // of a built page; it is all that differs between two such pages.
    DECK: deck ? JSON.stringify({ name: basename(deck), text: readFileSync(deck, "latin1") }).replace(/</g, "\\u003c") : "null",
    // gzip and base64: the browser's DecompressionStream restores the module.
    WASM: gzipSync(wasm, { level: 9 }).toString("base64"),
    WORKER: scriptSafe(worker),
    D3: scriptSafe(readFileSync(resolve(root, "view/vendor/d3/d3.min.js"), "utf8")),
    PLOT: scriptSafe(readFileSync(resolve(root, "view/vendor/plot/plot.umd.min.js"), "utf8")),
    STUDIO: scriptSafe(bundle(resolve(here, "studio.js"))),
  };
  return readFileSync(resolve(here, "page.html"), "utf8").replace(/@([A-Z0-9_]+)@/g, (whole, key) => (key in parts ? parts[key] : whole));
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const a = args(process.argv.slice(2));
  if (!a.engine || !a.out) {
    console.error("usage: node view/studio/build.mjs --engine DIR --out FILE [--deck FILE] [--clock Y,M,D,h,m,s]");
    process.exit(2);
  }
  const html = buildPage(a);
  mkdirSync(dirname(resolve(a.out)), { recursive: true });
  const temp = resolve(a.out) + ".part";
  writeFileSync(temp, html);
  renameSync(temp, resolve(a.out));
  console.log(a.out + ": " + html.length + " bytes");
}
