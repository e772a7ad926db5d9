// The extension module behind the Python package korven: the in-memory analysis
// with its result tables handed to numpy without copies.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "korven/analysis.h"
#include "korven/columns.h"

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

// Unit kind to its label in the problem's unit system.
py::dict units_of(int unit_system) {
  py::dict d;
  for (const korven::UnitKindInfo& k : korven::kUnitKinds) {
    if (k.kind != korven::UnitKind::None) {
      d[py::str(std::string(k.key))] = std::string(korven::unit_label(k.kind, unit_system));
    }
  }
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
  d["units"] = units_of(p.unit_system);
  d["increments"] = p.increments;
  d["increment_length"] = p.increment_length;
  d["max_deflection"] = s.max_deflection;
  d["max_deflection_depth"] = s.max_deflection_depth;
  d["max_moment"] = s.max_moment;
  d["max_moment_depth"] = s.max_moment_depth;
  return d;
}

// The tables of a problem keyed by the names of the column description.
py::dict tables_of(const SharedAnalysis& a, const korven::ProblemResult& p) {
  py::dict d;
  py::dict table;
  korven::for_each_column(
      p,
      [&](std::string_view name) {
        table = py::dict();
        d[py::str(std::string(name))] = table;
      },
      [&](std::string_view, const auto& c, const auto& values) {
        table[py::str(std::string(c.name))] = column(a, values);
      });
  d["py_curves"] = py_curves_of(a, p.py_curves);
  return d;
}

// Table name to column name to unit label, for the columns that have a unit.
py::dict column_units_of(const korven::ProblemResult& p) {
  py::dict d;
  py::dict table;
  korven::for_each_column(
      p,
      [&](std::string_view name) {
        table = py::dict();
        d[py::str(std::string(name))] = table;
      },
      [&](std::string_view, const auto& c, const auto&) {
        if (c.unit != korven::UnitKind::None) {
          table[py::str(std::string(c.name))] =
              std::string(korven::unit_label(c.unit, p.unit_system));
        }
      });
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
      .def("column_units",
           [](const RawAnalysis& r, std::size_t i) {
             if (i >= r.analysis->problems.size()) throw py::index_error();
             return column_units_of(r.analysis->problems[i]);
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
}
