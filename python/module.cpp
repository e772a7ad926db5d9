// The extension module behind the Python package korven: the in-memory analysis
// with its result tables handed to numpy without copies.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "korven/analysis.h"
#include "korven/deck.h"
#include "korven/deck_fields.h"
#include "korven/version.h"

namespace py = pybind11;

namespace {

using SharedAnalysis = std::shared_ptr<const korven::Analysis>;

// A read-only numpy array over a column of the analysis. The array's base keeps
// the whole analysis alive, so the column is shared, not copied.
template <class T>
py::array column(const SharedAnalysis& owner, const std::vector<T>& values) {
  py::capsule base(new SharedAnalysis(owner),
                   [](void* p) { delete static_cast<SharedAnalysis*>(p); });
  py::array_t<T> a({static_cast<py::ssize_t>(values.size())}, {static_cast<py::ssize_t>(sizeof(T))},
                   values.data(), base);
  py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return a;
}

py::dict units_of(const korven::UnitNames& u) {
  py::dict d;
  d["length"] = u.length;
  d["force"] = u.force;
  d["moment"] = u.moment;
  d["force_per_length"] = u.force_per_length;
  d["stiffness"] = u.stiffness;
  d["support_length"] = u.support_length;
  return d;
}

py::dict stations_of(const SharedAnalysis& a, const korven::StationTable& t) {
  py::dict d;
  d["station"] = column(a, t.station);
  d["depth"] = column(a, t.depth);
  d["deflection"] = column(a, t.deflection);
  d["slope"] = column(a, t.slope);
  d["moment"] = column(a, t.moment);
  d["shear"] = column(a, t.shear);
  d["soil_reaction"] = column(a, t.soil_reaction);
  d["net_force"] = column(a, t.net_force);
  d["ei"] = column(a, t.ei);
  return d;
}

py::dict supports_of(const SharedAnalysis& a, const korven::SupportResults& t) {
  py::dict d;
  d["kind"] = column(a, t.kind);
  d["number"] = column(a, t.number);
  d["station"] = column(a, t.station);
  d["depth"] = column(a, t.depth);
  d["spacing"] = column(a, t.spacing);
  d["area"] = column(a, t.area);
  d["angle"] = column(a, t.angle);
  d["prestress"] = column(a, t.prestress);
  d["horizontal_force"] = column(a, t.horizontal_force);
  d["force_per_station"] = column(a, t.force_per_station);
  d["force_per_support"] = column(a, t.force_per_support);
  d["wale_reaction"] = column(a, t.wale_reaction);
  d["wale_load"] = column(a, t.wale_load);
  d["wale_moment"] = column(a, t.wale_moment);
  return d;
}

py::dict restraints_of(const SharedAnalysis& a, const korven::RestraintResults& t) {
  py::dict d;
  d["station"] = column(a, t.station);
  d["depth"] = column(a, t.depth);
  d["force"] = column(a, t.force);
  d["moment"] = column(a, t.moment);
  return d;
}

py::dict node_reactions_of(const SharedAnalysis& a, const korven::NodeReactions& t) {
  py::dict d;
  d["station"] = column(a, t.station);
  d["depth"] = column(a, t.depth);
  d["force"] = column(a, t.force);
  return d;
}

py::dict earth_pressure_of(const SharedAnalysis& a, const korven::EarthPressureTable& t) {
  py::dict d;
  d["depth"] = column(a, t.depth);
  d["pressure"] = column(a, t.pressure);
  d["soil"] = column(a, t.soil);
  d["water"] = column(a, t.water);
  d["uniform_surcharge"] = column(a, t.uniform_surcharge);
  d["surcharge"] = column(a, t.surcharge);
  d["envelope"] = column(a, t.envelope);
  d["cohesion"] = column(a, t.cohesion);
  return d;
}

py::dict monitor_of(const SharedAnalysis& a, const korven::MonitorRows& t) {
  py::dict d;
  d["iteration"] = column(a, t.iteration);
  d["nodes_over_tolerance"] = column(a, t.nodes_over_tolerance);
  d["largest_change"] = column(a, t.largest_change);
  d["y0"] = column(a, t.y0);
  d["y1"] = column(a, t.y1);
  d["y2"] = column(a, t.y2);
  d["y3"] = column(a, t.y3);
  return d;
}

py::list py_curves_of(const SharedAnalysis& a, const std::vector<korven::PyCurveResult>& curves) {
  py::list out;
  for (const korven::PyCurveResult& c : curves) {
    py::dict d;
    d["source"] = static_cast<int>(c.source);
    d["station"] = c.station;
    d["depth"] = c.depth;
    d["y"] = column(a, c.y);
    d["p"] = column(a, c.p);
    out.append(std::move(d));
  }
  return out;
}

py::dict summary_of(const korven::ProblemResult& p) {
  const korven::ProblemSummary& s = p.summary;
  py::dict d;
  d["problem"] = s.problem;
  d["title"] = py::bytes(p.title).attr("decode")("latin-1");
  d["outcome"] = s.outcome;
  d["iterations"] = s.iterations;
  d["unit_system"] = p.unit_system;
  d["units"] = units_of(p.units);
  d["increments"] = p.increments;
  d["increment_length"] = p.increment_length;
  d["max_deflection"] = s.max_deflection;
  d["max_deflection_depth"] = s.max_deflection_depth;
  d["max_moment"] = s.max_moment;
  d["max_moment_depth"] = s.max_moment_depth;
  return d;
}

py::dict tables_of(const SharedAnalysis& a, const korven::ProblemResult& p) {
  py::dict d;
  d["stations"] = stations_of(a, p.stations);
  d["supports"] = supports_of(a, p.supports);
  d["restraints"] = restraints_of(a, p.restraints);
  d["node_reactions"] = node_reactions_of(a, p.node_reactions);
  d["earth_pressure"] = earth_pressure_of(a, p.earth_pressure);
  d["monitor"] = monitor_of(a, p.monitor);
  d["py_curves"] = py_curves_of(a, p.py_curves);
  return d;
}

// What `analyse` hands to the Python layer, which builds the public objects.
struct RawAnalysis {
  SharedAnalysis analysis;
};

py::object text_of(const std::optional<std::string>& text) {
  if (!text) return py::none();
  return py::bytes(*text).attr("decode")("latin-1");
}

using ClockTuple = std::tuple<int, int, int, int, int, int>;

RawAnalysis analyse(const py::bytes& input, bool report, bool plot, bool monitor,
                    std::optional<ClockTuple> when, const std::string& version,
                    const std::string& input_name, const std::string& report_name,
                    const std::string& plot_name) {
  korven::AnalysisOptions options;
  options.report = report;
  options.plot = plot;
  options.monitor = monitor;
  options.results = true;
  options.version = version;
  options.input_name = input_name;
  options.report_name = report_name;
  options.plot_name = plot_name;
  if (when) {
    const auto [year, month, day, hour, minute, second] = *when;
    const korven::DateTime fixed{year, month, day, hour, minute, second};
    options.clock = [fixed] { return fixed; };
  }
  std::string text = input;
  auto result = std::make_shared<korven::Analysis>();
  {
    // The engine keeps every run in its own context: other threads may run meanwhile.
    py::gil_scoped_release unlocked;
    *result = korven::analyse(text, options);
  }
  return RawAnalysis{std::move(result)};
}

// ---- the deck as the engine reads it, and its description ----

// Deck texts are Latin-1, as the analysis takes them.
py::str latin1(std::string_view s) {
  return py::reinterpret_steal<py::str>(
      PyUnicode_DecodeLatin1(s.data(), static_cast<py::ssize_t>(s.size()), nullptr));
}

const char* kind_name(korven::deck::Kind kind) {
  switch (kind) {
    case korven::deck::Kind::Integer:
      return "integer";
    case korven::deck::Kind::Real:
      return "real";
    case korven::deck::Kind::Text:
      return "text";
  }
  return "";
}

// {"records": [{"id", "group", "problem", "line", "end_line", "fields": [(name,
// value, state, written)]}], "error": None or {"message", "line", "group"},
// "unread": [lines]}; a state is 0 given, 1 null, 2 after a slash.
py::dict read_deck(const std::string& input) {
  korven::Deck deck;
  {
    py::gil_scoped_release unlocked;
    deck = korven::read_deck(input);
  }
  py::list records;
  for (const korven::DeckRecord& r : deck.records) {
    py::list fields;
    for (const korven::DeckField& f : r.fields) {
      py::object value;
      if (f.kind == korven::deck::Kind::Integer) value = py::int_(f.integer);
      if (f.kind == korven::deck::Kind::Real) value = py::float_(f.real);
      if (f.kind == korven::deck::Kind::Text) value = latin1(f.text);
      fields.append(py::make_tuple(f.name, value, static_cast<int>(f.state), f.written));
    }
    py::dict d;
    d["id"] = r.id;
    d["group"] = r.group;
    d["problem"] = r.problem;
    d["line"] = r.line;
    d["end_line"] = r.end_line;
    d["fields"] = fields;
    records.append(d);
  }
  py::dict out;
  out["records"] = records;
  out["error"] = py::none();
  if (deck.error) {
    py::dict e;
    e["message"] = deck.error->message;
    e["line"] = deck.error->line;
    e["group"] = deck.error->group;
    out["error"] = e;
  }
  py::list unread;
  for (const std::string& line : deck.unread) unread.append(latin1(line));
  out["unread"] = unread;
  return out;
}

// Every record of the deck: {"id", "group", "title", "section", "fields":
// [{"name", "kind", "english", "si", "meaning", "allowed", "fallback"}]}.
py::list deck_fields() {
  py::list records;
  for (const korven::deck::Record* r : korven::deck::kRecords) {
    py::list fields;
    for (const korven::deck::Field& f : r->fields) {
      py::dict d;
      d["name"] = f.name;
      d["kind"] = kind_name(f.kind);
      d["english"] = f.english;
      d["si"] = f.si;
      d["meaning"] = f.meaning;
      d["allowed"] = f.allowed;
      d["fallback"] = f.fallback;
      fields.append(d);
    }
    py::dict d;
    d["id"] = r->id;
    d["group"] = r->group;
    d["title"] = r->title;
    d["section"] = r->section;
    d["fields"] = fields;
    records.append(d);
  }
  return records;
}

}  // namespace

PYBIND11_MODULE(_korven, m) {
  m.doc() = "korven: flexible retaining wall analysis (extension module)";
  m.attr("__version__") = korven::kVersion;

  py::enum_<korven::ProblemOutcome>(m, "Outcome", "How the iteration of a problem ended.")
      .value("COMPLETED", korven::ProblemOutcome::Completed)
      .value("NOT_CLOSED", korven::ProblemOutcome::NotClosed)
      .value("DEFLECTION_EXCEEDED", korven::ProblemOutcome::DeflectionExceeded)
      .value("FAILED", korven::ProblemOutcome::Failed)
      .value("ECHO_ONLY", korven::ProblemOutcome::EchoOnly)
      .value("NOT_SOLVED", korven::ProblemOutcome::NotSolved);

  py::class_<RawAnalysis>(m, "_RawAnalysis")
      .def_property_readonly("problem_count",
                             [](const RawAnalysis& r) { return r.analysis->problems.size(); })
      .def("summary",
           [](const RawAnalysis& r, std::size_t i) {
             if (i >= r.analysis->problems.size()) throw py::index_error();
             return summary_of(r.analysis->problems[i]);
           })
      .def("tables",
           [](const RawAnalysis& r, std::size_t i) {
             if (i >= r.analysis->problems.size()) throw py::index_error();
             return tables_of(r.analysis, r.analysis->problems[i]);
           })
      .def_property_readonly(
          "run_stopped",
          [](const RawAnalysis& r) { return r.analysis->status == korven::RunStatus::RunStopped; })
      .def_property_readonly("stop_code",
                             [](const RawAnalysis& r) { return r.analysis->stop_code; })
      .def_property_readonly("input_error",
                             [](const RawAnalysis& r) { return r.analysis->input_error; })
      .def_property_readonly("message", [](const RawAnalysis& r) { return r.analysis->message; })
      .def_property_readonly("error_line",
                             [](const RawAnalysis& r) { return r.analysis->error_line; })
      .def_property_readonly("error_group",
                             [](const RawAnalysis& r) { return r.analysis->error_group; })
      .def_property_readonly("report",
                             [](const RawAnalysis& r) { return text_of(r.analysis->report); })
      .def_property_readonly("plot", [](const RawAnalysis& r) { return text_of(r.analysis->plot); })
      .def_property_readonly("monitor",
                             [](const RawAnalysis& r) { return text_of(r.analysis->monitor); });

  m.def("_analyse", &analyse, py::arg("input"), py::arg("report"), py::arg("plot"),
        py::arg("monitor"), py::arg("when"), py::arg("version"), py::arg("input_name"),
        py::arg("report_name"), py::arg("plot_name"),
        "Runs the in-memory analysis of an input data text (bytes, Latin-1).");
  m.def("_read_deck", &read_deck, py::arg("input"),
        "The records of an input data text (bytes, Latin-1) as the engine reads them.");
  m.def("_deck_fields", &deck_fields, "The description of every record of the deck.");
}
