// The engine's in-memory analysis for JavaScript: korven::analyse behind one
// embind function. Texts cross as Latin-1 (each byte one character), the
// result tables as typed arrays copied out of the module's memory, a view per
// column of the column description.

#include <emscripten/bind.h>
#include <emscripten/em_js.h>
#include <emscripten/em_macros.h>
#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "korven/analysis.h"
#include "korven/columns.h"
#include "korven/outcomes.h"
#include "korven/text.h"

// A problem's results cross in one call: one embind call per field, column
// and curve took over a quarter of a numbers-only analysis of a long wall.
// Every real of the tables and curves crosses in one block and every integer in
// another, and the columns are views into them: two copies out of the module's
// memory rather than one per column. The keys of the summary and the names and
// units of the columns come as a schema, which depends on the unit system and
// on whether the problem has levels alone: the module's JavaScript keeps it
// under that id, and it crosses only when the JavaScript lacks it. Building
// and splitting it at every call was more than half of this call's time.
// Schema lines, fields tab-separated:
//   N key                   a number of the summary: the next of `numbers`
//   U key label             a unit of the problem's unit system
//   T name                  a table begins
//   R|I column unit         a column of reals or of ints
// The title (UTF-8) and the outcome's slug come as texts; the failure text is
// the caller's. The words, 32-bit: the reals' address and count, the ints'
// address and count; per column of the schema, its offset in its block and its
// count; the p-y curves' offset in the ints and count, per curve seven ints:
// source, station, and the offsets in the reals of its depth, of y, y's count,
// of p, p's count. The blocks are copies; the module's memory does not grow
// during the call. The body is JavaScript, which clang-format would break.
// clang-format off
EM_JS(int, korven_has_schema, (int schema_id), {
  return Module["korvenSchemas"] && Module["korvenSchemas"].has(schema_id) ? 1 : 0;
});

EM_JS(void, korven_put_problem, (emscripten::EM_VAL problem_handle, int schema_id,
                                 const char* schema_text, const char* title, const char* outcome,
                                 const double* numbers, const std::int32_t* words), {
  var d = Emval.toValue(problem_handle);
  var schemas = Module["korvenSchemas"] || (Module["korvenSchemas"] = new Map());
  var schema = schemas.get(schema_id);
  if (!schema) {
    schema = { numbers: [], units: [], tables: [] };
    var rows = UTF8ToString(schema_text).split("\n");
    for (var i = 0; i < rows.length; ++i) {
      var f = rows[i].split("\t");
      if (f[0] === "N") schema.numbers.push(f[1]);
      else if (f[0] === "U") schema.units.push([f[1], f[2]]);
      else if (f[0] === "T") schema.tables.push({ name: f[1], columns: [] });
      else if (f[0] === "R" || f[0] === "I") {
        schema.tables[schema.tables.length - 1].columns.push({ name: f[1], unit: f[2], real: f[0] === "R" });
      }
    }
    schemas.set(schema_id, schema);
  }
  d.problem = HEAPF64[numbers >>> 3];
  d.title = UTF8ToString(title);
  d.outcome = UTF8ToString(outcome);
  d.failure = null;  // the caller's; set here to keep the keys' order
  for (var n = 1; n < schema.numbers.length; ++n) d[schema.numbers[n]] = HEAPF64[(numbers >>> 3) + n];
  var units = {};
  for (var u = 0; u < schema.units.length; ++u) units[schema.units[u][0]] = schema.units[u][1];
  d.units = units;

  var w = words >>> 2;
  var reals = HEAPF64.slice(HEAPU32[w] >>> 3, (HEAPU32[w] >>> 3) + HEAP32[w + 1]);
  var ints = HEAP32.slice(HEAPU32[w + 2] >>> 2, (HEAPU32[w + 2] >>> 2) + HEAP32[w + 3]);
  var k = w + 4;
  var tables = {};
  var columnUnits = {};
  for (var t = 0; t < schema.tables.length; ++t) {
    var table = tables[schema.tables[t].name] = {};
    var unit = columnUnits[schema.tables[t].name] = {};
    var columns = schema.tables[t].columns;
    for (var c = 0; c < columns.length; ++c, k += 2) {
      var at = HEAP32[k];
      table[columns[c].name] = (columns[c].real ? reals : ints).subarray(at, at + HEAP32[k + 1]);
      if (columns[c].unit) unit[columns[c].name] = columns[c].unit;
    }
  }
  var curves = [];
  for (var q = HEAP32[k], end = q + 7 * HEAP32[k + 1]; q < end; q += 7) {
    curves.push({ source: ints[q], station: ints[q + 1], depth: reals[ints[q + 2]],
                  y: reals.subarray(ints[q + 3], ints[q + 3] + ints[q + 4]),
                  p: reals.subarray(ints[q + 5], ints[q + 5] + ints[q + 6]) });
  }
  d.tables = tables;
  d.column_units = columnUnits;
  d.py_curves = curves;
});
// clang-format on

namespace {

using emscripten::val;

// Texts become JavaScript strings of their bytes. The caller's TextDecoder for
// "latin1" (which the Encoding standard reads as windows-1252) decodes a text
// straight from the module's memory when no byte of it lies in 0x80..0x9F,
// where the two differ; every other text goes through UTF-8.
class TextMaker {
 public:
  explicit TextMaker(val decoder) : decoder_(std::move(decoder)) {}

  val operator()(std::string_view bytes) const {
    bool windows_differs = false;
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      windows_differs |= b >= 0x80 && b < 0xA0;
    }
    if (!decoder_.isUndefined() && !decoder_.isNull() && !windows_differs) {
      return decoder_.call<val>("decode",
                                emscripten::typed_memory_view(bytes.size(), bytes.data()));
    }
    // embind reads a std::string as UTF-8.
    return val(korven::latin1_to_utf8(bytes));
  }

  val optional(const std::optional<std::string>& t) const { return t ? (*this)(*t) : val::null(); }

 private:
  val decoder_;
};

val problem_of(const korven::ProblemResult& p, const TextMaker& text) {
  const int schema_id = 2 * p.unit_system + (p.levels ? 1 : 0);
  const bool send_schema = korven_has_schema(schema_id) == 0;
  std::string schema;
  const auto row = [&](char kind, auto... fields) {
    if (!send_schema) return;
    schema += kind;
    ((schema += '\t', schema += fields), ...);
    schema += '\n';
  };
  // The summary's numbers, problem first; the keys' order is the object's.
  const korven::ProblemSummary& s = p.summary;
  std::vector<double> numbers;
  const auto number = [&](std::string_view key, double value) {
    row('N', key);
    numbers.push_back(value);
  };
  number("problem", s.problem);
  number("iterations", s.iterations);
  number("unit_system", p.unit_system);
  number("increments", p.increments);
  number("increment_length", p.increment_length);
  number("max_deflection", s.max_deflection);
  number("max_deflection_depth", s.max_deflection_depth);
  number("max_moment", s.max_moment);
  number("max_moment_depth", s.max_moment_depth);
  number("max_shear", s.max_shear);
  number("max_shear_depth", s.max_shear_depth);
  number("max_soil_reaction", s.max_soil_reaction);
  number("max_soil_reaction_depth", s.max_soil_reaction_depth);
  number("stations_exceeded", s.stations_exceeded);
  if (p.levels) {
    number("excavation", p.levels->excavation);
    number("water_backfill", p.levels->water_backfill);
    number("water_excavation", p.levels->water_excavation);
  }
  for (const korven::UnitKindInfo& k : korven::kUnitKinds) {
    if (k.kind != korven::UnitKind::None)
      row('U', k.key, korven::unit_label(k.kind, p.unit_system));
  }

  std::vector<double> reals;
  std::vector<std::int32_t> ints;
  std::vector<std::int32_t> words(4);
  const auto append = [](auto& block, const auto& values) {
    const auto at = static_cast<std::int32_t>(block.size());
    block.insert(block.end(), values.begin(), values.end());
    return at;
  };
  korven::for_each_column(
      p, [&](std::string_view name) { row('T', name); },
      [&](std::string_view, const auto& column, const auto& values) {
        using Value = typename std::decay_t<decltype(values)>::value_type;
        constexpr bool kReal = std::is_same_v<Value, double>;
        row(kReal ? 'R' : 'I', column.name, korven::unit_label(column.unit, p.unit_system));
        if constexpr (kReal) {
          words.push_back(append(reals, values));
        } else {
          words.push_back(append(ints, values));
        }
        words.push_back(static_cast<std::int32_t>(values.size()));
      });
  words.push_back(static_cast<std::int32_t>(ints.size()));
  words.push_back(static_cast<std::int32_t>(p.py_curves.size()));
  for (const korven::PyCurveResult& c : p.py_curves) {
    const auto depth_at = static_cast<std::int32_t>(reals.size());
    reals.push_back(c.depth);
    const std::int32_t y_at = append(reals, c.y);
    const std::int32_t p_at = append(reals, c.p);
    ints.insert(ints.end(), {static_cast<std::int32_t>(c.source), c.station, depth_at, y_at,
                             static_cast<std::int32_t>(c.y.size()), p_at,
                             static_cast<std::int32_t>(c.p.size())});
  }
  const auto address = [](const auto* data) {
    return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(data));
  };
  words[0] = address(reals.data());
  words[1] = static_cast<std::int32_t>(reals.size());
  words[2] = address(ints.data());
  words[3] = static_cast<std::int32_t>(ints.size());

  val d = val::object();
  korven_put_problem(d.as_handle(), schema_id, schema.c_str(), p.title.c_str(),
                     std::string(korven::outcome_slug(s.outcome)).c_str(), numbers.data(),
                     words.data());
  d.set("failure", text(s.failure));
  return d;
}

bool flag(const val& options, const char* name, bool otherwise) {
  const val v = options[name];
  return v.isUndefined() || v.isNull() ? otherwise : v.as<bool>();
}

std::string name_option(const val& options, const char* name, const std::string& otherwise) {
  const val v = options[name];
  return v.isString() ? v.as<std::string>() : otherwise;
}

korven::AnalysisOptions options_of(const val& options) {
  korven::AnalysisOptions o;
  o.report = flag(options, "report", o.report);
  o.plot = flag(options, "plot", o.plot);
  o.monitor = flag(options, "monitor", o.monitor);
  o.handoffs = flag(options, "handoffs", o.handoffs);
  o.results = flag(options, "results", o.results);
  o.method.active_load_once = flag(options, "activeLoadOnce", o.method.active_load_once);
  o.method.supports_on_deflected_wall =
      flag(options, "supportsOnDeflectedWall", o.method.supports_on_deflected_wall);
  o.version = name_option(options, "version", o.version);
  o.input_name = name_option(options, "inputName", o.input_name);
  o.report_name = name_option(options, "reportName", o.report_name);
  o.plot_name = name_option(options, "plotName", o.plot_name);
  const val clock = options["clock"];
  if (clock.isArray()) {
    const korven::DateTime fixed{clock[0].as<int>(), clock[1].as<int>(), clock[2].as<int>(),
                                 clock[3].as<int>(), clock[4].as<int>(), clock[5].as<int>()};
    o.clock = [fixed] { return fixed; };
  }
  return o;
}

// `input` holds the bytes of the input data text; `options` as korven.mjs documents.
val analyse(const std::string& input, const val& options) {
  val out = val::object();
  try {
    const korven::Analysis a = korven::analyse(input, options_of(options));
    const TextMaker text(options["latin1Decoder"]);
    out.set("run_stopped", a.status == korven::RunStatus::RunStopped);
    out.set("stop_code", a.stop_code ? val(*a.stop_code) : val::null());
    out.set("input_error", a.input_error);
    out.set("message", val(a.message));  // UTF-8 from the engine
    out.set("error_line", a.error_line);
    out.set("error_group", val(a.error_group));
    out.set("report", text.optional(a.report));
    out.set("plot", text.optional(a.plot));
    out.set("monitor", text.optional(a.monitor));
    out.set("py_handoff", text.optional(a.py_handoff));
    out.set("pressure_handoff", text.optional(a.pressure_handoff));
    val problems = val::array();
    for (const korven::ProblemResult& p : a.problems) {
      problems.call<void>("push", problem_of(p, text));
    }
    out.set("problems", problems);
  } catch (const std::exception& e) {
    // analyse reports bad input in its result; what arrives here is the
    // module itself failing (memory), which must not take the page down.
    out.set("internal_error", std::string(e.what()));
  }
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(korven) {
  emscripten::function("analyse", &analyse);
}
