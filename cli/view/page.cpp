#include "view/page.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "view/assets.h"
#include "view/json.h"
#include "view/plot_data.h"
#include "view/report_facts.h"

namespace korven::view {

namespace {

constexpr int kGeneratedCurvePoints = 33;

std::string number_text(std::size_t n) {
  return std::to_string(n);
}

// Increment length of the wall model, from the depths of the first two stations.
std::optional<double> increment(const PlotData& data) {
  for (const PlotProblem& p : data.problems) {
    if (p.result && p.result->rows.size() >= 2) {
      const double h = p.result->rows[1][0] - p.result->rows[0][0];
      if (h > 0.0) return h;
    }
  }
  return std::nullopt;
}

// User curves read from the input carry their station in place of a depth.
// The report says whether curves were generated; without it, a block whose
// headers are all free-format and whose last curve is not a generated one is
// taken as user curves.
bool headers_are_stations(const PyBlock& b, const ProblemFacts* facts) {
  if (facts != nullptr && facts->generated_curves) return !*facts->generated_curves;
  if (b.curves.empty()) return false;
  for (const PyCurve& c : b.curves) {
    if (c.fixed_header) return false;
  }
  return b.curves.back().declared_points != kGeneratedCurvePoints;
}

const char* outcome_key(Outcome o) {
  switch (o) {
    case Outcome::Completed:
      return "completed";
    case Outcome::NotClosed:
      return "not-closed";
    case Outcome::DeflectionExceeded:
      return "deflection-exceeded";
    case Outcome::Other:
    case Outcome::Unknown:
      break;
  }
  return "failed";
}

template <std::size_t N>
void write_rows(Json& j, const std::vector<std::array<double, N>>& rows) {
  j.begin_array();
  for (const auto& row : rows) {
    j.begin_array();
    for (double v : row) j.value(v);
    j.end_array();
  }
  j.end_array();
}

void write_optional(Json& j, std::string_view key, const std::optional<double>& v, double scale) {
  j.key(key);
  if (v) {
    j.value(*v * scale);
  } else {
    j.null();
  }
}

struct ProblemView {
  const PlotProblem* plot = nullptr;
  const ProblemFacts* facts = nullptr;
  std::size_t number = 0;
};

// The outcome the summary shows. With a report, a problem without an outcome
// line (an input error, a run stop, a negative iteration limit) stopped the run
// before its results, whatever its result block repeats.
std::string outcome_of(const ProblemView& v) {
  if (v.facts != nullptr) {
    if (!v.facts->errors.empty() || v.facts->outcome == Outcome::Unknown) return "stopped";
    return outcome_key(v.facts->outcome);
  }
  if (v.plot == nullptr || !v.plot->result) return "stopped";
  return v.plot->result->failed ? "failed" : "completed";
}

void write_problem(Json& j, const ProblemView& v, int unit, std::optional<double> h,
                   std::vector<std::string>& missing) {
  const std::string outcome = outcome_of(v);
  const std::string name = "Problem " + number_text(v.number);
  j.begin_object();
  j.key("number").value(static_cast<int>(v.number));
  j.key("outcome").value(outcome);
  // Depths of the report are in feet in English units; the plot data file's in inches.
  const double depth_scale = unit == 1 ? 12.0 : 1.0;
  if (v.facts != nullptr) {
    j.key("heading").value(v.facts->heading);
    j.key("outcomeLine").value(v.facts->outcome_line);
    j.key("iterations");
    v.facts->iterations ? j.value(*v.facts->iterations) : j.null();
    j.key("stationsExceeded");
    v.facts->stations_exceeded ? j.value(*v.facts->stations_exceeded) : j.null();
    write_optional(j, "excavation", v.facts->excavation_depth, depth_scale);
    write_optional(j, "waterBackfill", v.facts->water_backfill, depth_scale);
    write_optional(j, "waterExcavation", v.facts->water_excavation, depth_scale);
    j.key("errors").begin_array();
    for (const std::string& e : v.facts->errors) j.value(e);
    j.end_array();
  }
  const PlotProblem* p = v.plot;
  j.key("pressure");
  if (p != nullptr && p->pressure) {
    j.begin_object().key("none").value(p->pressure->none).key("rows");
    write_rows(j, p->pressure->rows);
    j.end_object();
  } else {
    j.null();
  }
  j.key("curves");
  if (p != nullptr && p->curves) {
    const bool stations = headers_are_stations(*p->curves, v.facts);
    j.begin_object().key("curves").begin_array();
    for (const PyCurve& c : p->curves->curves) {
      j.begin_object().key("x");
      if (stations && !h) {
        j.null();
      } else {
        j.value(stations ? c.x * *h : c.x);
      }
      j.key("y").begin_array();
      for (double y : c.y) j.value(y);
      j.end_array().key("p").begin_array();
      for (double q : c.p) j.value(q);
      j.end_array().end_object();
    }
    j.end_array().end_object();
    if (stations && !h) {
      missing.push_back(
          name + ": the depths of its user p-y curves are not known without station results.");
    }
  } else {
    j.null();
  }
  j.key("result");
  const bool stale = outcome == "stopped" && p != nullptr && p->result;
  if (p != nullptr && p->result && !stale) {
    const ResultBlock& r = *p->result;
    j.begin_object();
    j.key("failed").value(r.failed).key("complete").value(r.complete);
    j.key("stage").value(r.stage).key("rows");
    write_rows(j, r.rows);
    j.key("tieBacks");
    write_rows(j, r.tie_backs);
    j.key("struts");
    write_rows(j, r.struts);
    j.key("tieBackWales");
    write_rows(j, r.tie_back_wales);
    j.key("strutWales");
    write_rows(j, r.strut_wales);
    j.end_object();
  } else {
    j.null();
  }
  j.end_object();
  if (p == nullptr || !p->result) {
    missing.push_back(name + " has no result block in the plot data file.");
  } else if (stale) {
    missing.push_back(name +
                      " ended the run before its results; its result block repeats values held "
                      "from before and is not drawn.");
  }
}

int unit_of(const PlotData& data) {
  for (const PlotProblem& p : data.problems) {
    if (p.result && (p.result->unit == 1 || p.result->unit == 2)) return p.result->unit;
    if (p.curves && (p.curves->unit == 1 || p.curves->unit == 2)) return p.curves->unit;
  }
  return 0;
}

// Splices the assets into the template at its @NAME@ marks; inserted text is
// not scanned again.
std::string fill_template(std::string_view page, const std::string& title,
                          const std::string& data) {
  std::string out;
  out.reserve(page.size() + data.size() + kD3Js.size() + kPlotJs.size() + kViewJs.size() +
              kViewCss.size() + 4096);
  while (!page.empty()) {
    const std::size_t at = page.find('@');
    const std::size_t end = at == std::string_view::npos ? at : page.find('@', at + 1);
    if (end == std::string_view::npos) {
      out.append(page);
      break;
    }
    out.append(page.substr(0, at));
    const std::string_view mark = page.substr(at + 1, end - at - 1);
    if (mark == "TITLE") {
      out.append(title);
    } else if (mark == "DATA") {
      out.append(data);
    } else if (mark == "CSS") {
      out.append(kViewCss);
    } else if (mark == "D3") {
      out.append("/*\n").append(kD3Licence).append("*/\n").append(kD3Js);
    } else if (mark == "PLOT") {
      out.append("/*\n").append(kPlotLicence).append("*/\n").append(kPlotJs);
    } else if (mark == "VIEW") {
      out.append(kViewJs);
    } else {
      out.append(page.substr(at, end - at + 1));
    }
    page.remove_prefix(end + 1);
  }
  return out;
}

std::string html_text(std::string_view s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

Page build_page(const PageSource& source) {
  const PlotData data = read_plot_data(source.plot_text);
  std::optional<ReportFacts> facts;
  if (source.report_text) facts = read_report_facts(*source.report_text);

  Page page;
  page.missing = data.gaps;
  if (data.problems.empty() && data.gaps.empty()) {
    page.missing.push_back("The plot data file holds no data: the run wrote nothing to it.");
  }
  std::vector<std::string> notes;
  if (!facts) {
    notes.push_back(
        "No output report lies beside the plot data file, so titles, outcomes in words, "
        "iterations, the excavation level and the water tables are not shown.");
  } else if (!facts->end_of_analysis) {
    page.missing.push_back(
        "The output report does not end with END OF ANALYSIS: the run was stopped.");
  }

  const int unit = unit_of(data);
  const std::optional<double> h = increment(data);
  const std::size_t count =
      std::max(data.problems.size(), facts ? facts->problems.size() : std::size_t{0});
  Json j;
  std::vector<std::string> problem_missing;
  j.begin_object();
  j.key("file").value(source.plot_name);
  j.key("report");
  source.report_name ? j.value(*source.report_name) : j.null();
  j.key("unit").value(unit);
  j.key("problems").begin_array();
  for (std::size_t i = 0; i < count; ++i) {
    ProblemView v;
    v.number = i + 1;
    if (i < data.problems.size()) v.plot = &data.problems[i];
    if (facts && i < facts->problems.size()) v.facts = &facts->problems[i];
    write_problem(j, v, unit, h, problem_missing);
  }
  j.end_array();
  page.missing.insert(page.missing.end(), problem_missing.begin(), problem_missing.end());
  j.key("missing").begin_array();
  for (const std::string& m : page.missing) j.value(m);
  j.end_array();
  j.key("notes").begin_array();
  for (const std::string& n : notes) j.value(n);
  j.end_array();
  j.end_object();

  std::string title = "korven: " + source.plot_name;
  if (facts && !facts->problems.empty() && !facts->problems[0].heading.empty()) {
    title = facts->problems[0].heading + " (" + source.plot_name + ")";
  }
  page.html = fill_template(kPageHtml, html_text(title), j.text());
  return page;
}

}  // namespace korven::view
