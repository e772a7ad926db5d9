// The engine's in-memory analysis for JavaScript: korven::analyse behind one
// embind function. Texts cross as Latin-1 (each byte one character), the
// result tables as typed arrays copied out of the module's memory, one per
// column of the column description.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korven/analysis.h"
#include "korven/columns.h"
#include "korven/outcomes.h"
#include "korven/text.h"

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

// The typed-array constructors, looked up once per analysis.
struct ArrayTypes {
  val reals = val::global("Float64Array");
  val ints = val::global("Int32Array");

  // A typed array holding its own copy of the values.
  val of(const std::vector<double>& v) const {
    return reals.new_(emscripten::typed_memory_view(v.size(), v.data()));
  }
  val of(const std::vector<int>& v) const {
    return ints.new_(emscripten::typed_memory_view(v.size(), v.data()));
  }
};

val summary_of(const korven::ProblemResult& p, const TextMaker& text) {
  const korven::ProblemSummary& s = p.summary;
  val d = val::object();
  d.set("problem", s.problem);
  d.set("title", val(p.title));  // UTF-8 from the engine, as embind reads a std::string
  d.set("outcome", std::string(korven::outcome_slug(s.outcome)));
  d.set("failure", text(s.failure));
  d.set("iterations", s.iterations);
  d.set("unit_system", p.unit_system);
  d.set("increments", p.increments);
  d.set("increment_length", p.increment_length);
  d.set("max_deflection", s.max_deflection);
  d.set("max_deflection_depth", s.max_deflection_depth);
  d.set("max_moment", s.max_moment);
  d.set("max_moment_depth", s.max_moment_depth);
  d.set("max_shear", s.max_shear);
  d.set("max_shear_depth", s.max_shear_depth);
  d.set("max_soil_reaction", s.max_soil_reaction);
  d.set("max_soil_reaction_depth", s.max_soil_reaction_depth);
  d.set("stations_exceeded", s.stations_exceeded);
  if (p.levels) {
    d.set("excavation", p.levels->excavation);
    d.set("water_backfill", p.levels->water_backfill);
    d.set("water_excavation", p.levels->water_excavation);
  }
  val units = val::object();
  for (const korven::UnitKindInfo& k : korven::kUnitKinds) {
    if (k.kind != korven::UnitKind::None) {
      units.set(std::string(k.key), std::string(korven::unit_label(k.kind, p.unit_system)));
    }
  }
  d.set("units", units);
  return d;
}

// The tables, and beside them the unit label of every column that has one.
void tables_of(const korven::ProblemResult& p, const ArrayTypes& array, val& problem) {
  val tables = val::object();
  val column_units = val::object();
  val table = val::null();
  val units = val::null();
  korven::for_each_column(
      p,
      [&](std::string_view name) {
        table = val::object();
        units = val::object();
        tables.set(std::string(name), table);
        column_units.set(std::string(name), units);
      },
      [&](std::string_view, const auto& column, const auto& values) {
        // The names are literals: their views end where the literals' zeros are.
        const char* name = column.name.data();
        table.set(name, array.of(values));
        if (column.unit != korven::UnitKind::None) {
          units.set(name, korven::unit_label(column.unit, p.unit_system).data());
        }
      });
  problem.set("tables", tables);
  problem.set("column_units", column_units);
  val curves = val::array();
  for (const korven::PyCurveResult& c : p.py_curves) {
    val curve = val::object();
    curve.set("source", static_cast<int>(c.source));
    curve.set("station", c.station);
    curve.set("depth", c.depth);
    curve.set("y", array.of(c.y));
    curve.set("p", array.of(c.p));
    curves.call<void>("push", curve);
  }
  problem.set("py_curves", curves);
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
    const ArrayTypes array;
    for (const korven::ProblemResult& p : a.problems) {
      val problem = summary_of(p, text);
      tables_of(p, array, problem);
      problems.call<void>("push", problem);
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
