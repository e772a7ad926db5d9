// The extension module behind the Python package korven: the in-memory analysis
// with its result tables handed to numpy without copies.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "korven/analysis.h"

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

// Many analyses in one call, for the tasks of korven.batch: the lock is released
// for the whole list, and the summaries come back as one array per field rather
// than a dict per row, so that the interpreter costs little beside the engine.
// A deck whose run ended on an input error or a run stop gives no rows: it is
// listed in `failed` for the caller, which needs its report to word the error.
struct SummaryColumns {
  std::vector<std::int64_t> deck, problem, outcome, iterations, unit_system;
  std::vector<std::string> title;
  std::vector<double> max_deflection, max_deflection_depth, max_moment, max_moment_depth,
      top_deflection, max_shear, max_shear_depth;
  // One entry per support: the row it belongs to, its kind, number and force per support.
  std::vector<std::int64_t> support_row, support_kind, support_number;
  std::vector<double> support_force;
  std::vector<std::int64_t> failed;
};

// The first station of largest |V|, as numpy's argmax picks it (a NaN wins).
std::pair<double, double> largest_shear(const korven::StationTable& t) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  if (t.shear.empty()) return {nan, nan};
  std::size_t at = 0;
  for (std::size_t i = 0; i < t.shear.size(); ++i) {
    if (std::isnan(t.shear[i])) {
      at = i;
      break;
    }
    if (std::abs(t.shear[i]) > std::abs(t.shear[at])) at = i;
  }
  return {std::abs(t.shear[at]), t.depth[at]};
}

void add_rows(SummaryColumns& c, std::int64_t deck, const korven::Analysis& a) {
  for (const korven::ProblemResult& p : a.problems) {
    const auto row = static_cast<std::int64_t>(c.problem.size());
    c.deck.push_back(deck);
    c.problem.push_back(p.summary.problem);
    c.outcome.push_back(static_cast<std::int64_t>(p.summary.outcome));
    c.iterations.push_back(p.summary.iterations);
    c.unit_system.push_back(p.unit_system);
    c.title.push_back(p.title);
    c.max_deflection.push_back(p.summary.max_deflection);
    c.max_deflection_depth.push_back(p.summary.max_deflection_depth);
    c.max_moment.push_back(p.summary.max_moment);
    c.max_moment_depth.push_back(p.summary.max_moment_depth);
    c.top_deflection.push_back(p.stations.deflection.empty()
                                   ? std::numeric_limits<double>::quiet_NaN()
                                   : p.stations.deflection.front());
    const auto [shear, depth] = largest_shear(p.stations);
    c.max_shear.push_back(shear);
    c.max_shear_depth.push_back(depth);
    const korven::SupportResults& s = p.supports;
    for (std::size_t i = 0; i < s.kind.size(); ++i) {
      c.support_row.push_back(row);
      c.support_kind.push_back(s.kind[i]);
      c.support_number.push_back(s.number[i]);
      c.support_force.push_back(s.force_per_support[i]);
    }
  }
}

template <class T>
py::array owned(std::vector<T>&& values) {
  auto* held = new std::vector<T>(std::move(values));
  py::capsule base(held, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>({static_cast<py::ssize_t>(held->size())},
                        {static_cast<py::ssize_t>(sizeof(T))}, held->data(), base);
}

py::dict analyse_summaries(const std::vector<std::string>& texts) {
  SummaryColumns c;
  {
    py::gil_scoped_release unlocked;
    korven::AnalysisOptions options;
    options.report = options.plot = options.monitor = false;
    options.results = true;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const korven::Analysis a = korven::analyse(texts[k], options);
      if (a.input_error || a.stop_code || a.status == korven::RunStatus::RunStopped) {
        c.failed.push_back(static_cast<std::int64_t>(k));
      } else {
        add_rows(c, static_cast<std::int64_t>(k), a);
      }
    }
  }
  py::list titles;
  for (const std::string& t : c.title) {
    titles.append(py::reinterpret_steal<py::str>(
        PyUnicode_DecodeLatin1(t.data(), static_cast<py::ssize_t>(t.size()), nullptr)));
  }
  py::dict d;
  d["deck"] = owned(std::move(c.deck));
  d["problem"] = owned(std::move(c.problem));
  d["title"] = titles;
  d["outcome"] = owned(std::move(c.outcome));
  d["iterations"] = owned(std::move(c.iterations));
  d["unit_system"] = owned(std::move(c.unit_system));
  d["max_deflection"] = owned(std::move(c.max_deflection));
  d["max_deflection_depth"] = owned(std::move(c.max_deflection_depth));
  d["max_moment"] = owned(std::move(c.max_moment));
  d["max_moment_depth"] = owned(std::move(c.max_moment_depth));
  d["top_deflection"] = owned(std::move(c.top_deflection));
  d["max_shear"] = owned(std::move(c.max_shear));
  d["max_shear_depth"] = owned(std::move(c.max_shear_depth));
  d["support_row"] = owned(std::move(c.support_row));
  d["support_kind"] = owned(std::move(c.support_kind));
  d["support_number"] = owned(std::move(c.support_number));
  d["support_force"] = owned(std::move(c.support_force));
  d["failed"] = owned(std::move(c.failed));
  return d;
}

}  // namespace

PYBIND11_MODULE(_korven, m) {
  m.doc() = "korven: flexible retaining wall analysis (extension module)";
  m.attr("__version__") = "0.1.0";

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
  m.def("_analyse_summaries", &analyse_summaries, py::arg("texts"),
        "Analyses input data texts (bytes, Latin-1) one after another, returning the summary "
        "rows as columns.");
}
