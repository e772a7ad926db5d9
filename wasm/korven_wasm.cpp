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
#include <vector>

#include "korven/analysis.h"
#include "korven/columns.h"

namespace {

using emscripten::val;

// Latin-1 bytes as UTF-8, which embind turns into a JavaScript string whose
// characters are the bytes.
std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

val text(std::string_view bytes) {
  return val(latin1_to_utf8(bytes));
}

val optional_text(const std::optional<std::string>& t) {
  return t ? text(*t) : val::null();
}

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

val summary_of(const korven::ProblemResult& p) {
  const korven::ProblemSummary& s = p.summary;
  val d = val::object();
  d.set("problem", s.problem);
  d.set("title", text(p.title));
  d.set("outcome", std::string(korven::outcome_name(s.outcome)));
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
        const std::string name(column.name);
        table.set(name, array.of(values));
        if (column.unit != korven::UnitKind::None) {
          units.set(name, std::string(korven::unit_label(column.unit, p.unit_system)));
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
    out.set("run_stopped", a.status == korven::RunStatus::RunStopped);
    out.set("stop_code", a.stop_code ? val(*a.stop_code) : val::null());
    out.set("input_error", a.input_error);
    out.set("message", text(a.message));
    out.set("error_line", a.error_line);
    out.set("error_group", text(a.error_group));
    out.set("report", optional_text(a.report));
    out.set("plot", optional_text(a.plot));
    out.set("monitor", optional_text(a.monitor));
    out.set("py_handoff", optional_text(a.py_handoff));
    out.set("pressure_handoff", optional_text(a.pressure_handoff));
    val problems = val::array();
    const ArrayTypes array;
    for (const korven::ProblemResult& p : a.problems) {
      val problem = summary_of(p);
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
