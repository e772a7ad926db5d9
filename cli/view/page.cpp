/*
 * Makes a single HTML page from one of two sources: the text of a plot data file with an optional
 * report, or the results of an analysis held in memory. Both build_page overloads write a JSON
 * document, then splice it with the scripts and styles into the page template. The text route has
 * to derive what its files lack, such as slopes, curve depths and the outcome, while the results
 * route takes the engine's own values. Sentences about absent data gather in Page::missing, which
 * must be complete before it is written into the JSON.
 */
#include "view/page.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "korven/analysis.h"
#include "korven/columns.h"
#include "korven/design.h"
#include "korven/outcomes.h"
#include "korven/text.h"
#include "view/assets.h"
#include "view/json.h"
#include "view/plot_data.h"
#include "view/report_facts.h"

namespace korven::view {

namespace {

using korven::OutcomeNames;
using korven::ProblemOutcome;

// The declared point count by which headers_are_stations knows a generated curve when no report
// settles the matter.
constexpr int kGeneratedCurvePoints = 33;

std::string number_text(std::size_t n) {
  return std::to_string(n);
}

// Increment length of the wall model, from the depths of the first two stations.
std::optional<double> increment(const PlotData& data) {
  // The first problem with a positive difference serves the whole file: depths 0 and 6 give 6.
  // Zero and negative differences are passed over, since curve stations are multiplied by this
  // length.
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
  // A statement in the report overrides the guess made from the headers below.
  if (facts != nullptr && facts->generated_curves) return !*facts->generated_curves;
  if (b.curves.empty()) return false;
  for (const PyCurve& c : b.curves) {
    if (c.fixed_header) return false;
  }
  // With free-format headers throughout, a last curve of 33 declared points means the headers are
  // depths already; one of 17 means they are stations.
  return b.curves.back().declared_points != kGeneratedCurvePoints;
}

// The slugs of include/korven/outcomes.h; "stopped" is this page's own word for
// a problem whose run ended before its outcome.
std::string_view outcome_key(Outcome o) {
  // Other has no slug of its own and is written as failed; the report's outcome line then goes
  // into "failure". outcome_of filters out Unknown before it calls this.
  switch (o) {
    case Outcome::Completed:
      return outcome_slug(ProblemOutcome::Completed);
    case Outcome::NotClosed:
      return outcome_slug(ProblemOutcome::NotClosed);
    case Outcome::DeflectionExceeded:
      return outcome_slug(ProblemOutcome::DeflectionExceeded);
    case Outcome::Other:
    case Outcome::Unknown:
      break;
  }
  return outcome_slug(ProblemOutcome::Failed);
}

// A table in the form of the structured results: one array per column.
template <std::size_t N>
void write_columns(Json& j, const std::vector<std::array<double, N>>& rows,
                   std::initializer_list<std::pair<std::string_view, std::size_t>> columns) {
  // Turns rows into columns: rows (0, 0.1) and (6, 0.2) with depth at 0 and deflection at 1 give
  // "depth":[0,6] and "deflection":[0.1,0.2]. The index is not checked, so it must be below N.
  for (const auto& [name, index] : columns) {
    j.key(name).begin_array();
    for (const auto& row : rows) j.value(row[index]);
    j.end_array();
  }
}

// A NaN entry comes out as null rather than being dropped, so the arrays of a table stay aligned
// by row.
template <class T>
void write_column(Json& j, std::string_view name, const std::vector<T>& values) {
  j.key(name).begin_array();
  for (const T v : values) j.value(v);
  j.end_array();
}

// The key is written in either case, with null for a value that is not known. The scale applies to
// a known value.
void write_optional(Json& j, std::string_view key, const std::optional<double>& v, double scale) {
  j.key(key);
  if (v) {
    j.value(*v * scale);
  } else {
    j.null();
  }
}

// Pairs the two accounts of one problem. Either pointer may be null; both point into vectors owned
// by build_page, which must not change while the view is in use. The number counts from 1.
struct ProblemView {
  const PlotProblem* plot = nullptr;
  const ProblemFacts* facts = nullptr;
  std::size_t number = 0;
};

// The outcome the summary shows. With a report, a problem without an outcome
// line (an input error, a run stop, a negative iteration limit) stopped the run
// before its results, whatever its result block repeats.
std::string outcome_of(const ProblemView& v) {
  // The report takes precedence because the plot data file knows just a failed flag: without a
  // report, a problem that did not close cannot be named as such.
  if (v.facts != nullptr) {
    if (!v.facts->errors.empty() || v.facts->outcome == Outcome::Unknown) return "stopped";
    return std::string(outcome_key(v.facts->outcome));
  }
  if (v.plot == nullptr || !v.plot->result) return "stopped";
  return v.plot->result->failed ? "failed" : "completed";
}

// Slope of the deflection line by central differences (one-sided at the ends):
// the plot data file holds no slope.
std::vector<double> slopes(const std::vector<ResultRow>& rows) {
  std::vector<double> out(rows.size(), 0.0);
  const std::size_t n = rows.size();
  // Depths 0, 6, 12 with deflections 0.6, 0.4, 0.3 give -0.2/6 at the top, -0.3/12 in the middle
  // and -0.1/6 at the bottom. A single row, or two neighbours at equal depth, keeps slope 0
  // instead of dividing by zero.
  for (std::size_t i = 0; i < n && n > 1; ++i) {
    const ResultRow& a = rows[i == 0 ? 0 : i - 1];
    const ResultRow& b = rows[i + 1 < n ? i + 1 : n - 1];
    out[i] = b[0] != a[0] ? (b[1] - a[1]) / (b[0] - a[0]) : 0.0;
  }
  return out;
}

void write_supports(Json& j, const ResultBlock& r) {
  std::vector<SupportRow> rows;
  std::vector<int> kinds;
  std::vector<double> wale_reaction, wale_moment;
  // Tie backs and struts are joined into one table, tie backs first, so `kind` is what tells them
  // apart. Wales are matched to supports by position; a support without one gets NaN, which is
  // written as null, and the columns keep equal length.
  const auto add = [&](const std::vector<SupportRow>& list, const std::vector<WaleRow>& wales,
                       int kind) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      rows.push_back(list[i]);
      kinds.push_back(kind);
      wale_reaction.push_back(i < wales.size() ? wales[i][2] : std::nan(""));
      wale_moment.push_back(i < wales.size() ? wales[i][4] : std::nan(""));
    }
  };
  add(r.tie_backs, r.tie_back_wales, 1);
  add(r.struts, r.strut_wales, 2);
  j.key("supports").begin_object();
  write_column(j, "kind", kinds);
  write_columns(j, rows,
                {{"number", 0},
                 {"station", 1},
                 {"depth", 2},
                 {"spacing", 3},
                 {"area", 4},
                 {"angle", 5},
                 {"horizontal_force", 6},
                 {"force_per_station", 7},
                 {"force_per_support", 8},
                 {"prestress", 9}});
  // Without wales the two columns are left out altogether, not written as nulls.
  if (r.wale_flag > 0) {
    write_column(j, "wale_reaction", wale_reaction);
    write_column(j, "wale_moment", wale_moment);
  }
  j.end_object();
}

void write_problem(Json& j, const ProblemView& v, int unit, std::optional<double> h,
                   std::vector<std::string>& missing) {
  // The outcome is settled first, since it decides below whether the result block may be drawn.
  const std::string outcome = outcome_of(v);
  const std::string name = "Problem " + number_text(v.number);
  j.begin_object();
  j.key("number").value(static_cast<int>(v.number));
  j.key("outcome").value(outcome);
  // Depths of the report are in feet in English units; the plot data file's in inches.
  const double depth_scale = unit == 1 ? 12.0 : 1.0;
  if (v.facts != nullptr) {
    j.key("heading").value(v.facts->heading);
    // The report's own words are passed on where the outcome key alone would not say what
    // happened; otherwise "failure" is an empty string.
    const bool words = v.facts->outcome == Outcome::Other ||
                       (v.facts->outcome != Outcome::Unknown && outcome == "failed");
    j.key("failure").value(words ? std::string_view(v.facts->outcome_line) : std::string_view());
    j.key("iterations");
    v.facts->iterations ? j.value(*v.facts->iterations) : j.null();
    j.key("stations_exceeded");
    v.facts->stations_exceeded ? j.value(*v.facts->stations_exceeded) : j.null();
    // With unit system 1 an excavation at 20 feet is written as 240 inches, which puts it on the
    // depth axis of the station table. Other unit values leave the depth as read.
    write_optional(j, "excavation", v.facts->excavation_depth, depth_scale);
    write_optional(j, "water_backfill", v.facts->water_backfill, depth_scale);
    write_optional(j, "water_excavation", v.facts->water_excavation, depth_scale);
    j.key("errors").begin_array();
    for (const std::string& e : v.facts->errors) j.value(e);
    j.end_array();
  }
  const PlotProblem* p = v.plot;
  // The report says the run stopped, yet a result block exists: its numbers belong to something
  // earlier and must not be shown as this problem's.
  const bool stale = outcome == "stopped" && p != nullptr && p->result;
  // From here on, a null `r` means there are no station or support results to draw, whether they
  // are absent, stale, failed or empty.
  const ResultBlock* r =
      p != nullptr && p->result && !stale && !p->result->failed && !p->result->rows.empty()
          ? &*p->result
          : nullptr;
  if (h) j.key("increment_length").value(*h);
  j.key("tables").begin_object();
  if (r != nullptr) {
    j.key("stations").begin_object();
    write_columns(j, r->rows,
                  {{"depth", 0},
                   {"deflection", 1},
                   {"moment", 2},
                   {"shear", 3},
                   {"net_force", 4},
                   {"ei", 5},
                   {"soil_reaction", 6}});
    write_column(j, "slope", slopes(r->rows));
    j.end_object();
    write_supports(j, *r);
  }
  // Does not depend on `r`, so a problem that failed or stopped still gets its earth pressure, and
  // its p-y curves below.
  if (p != nullptr && p->pressure && !p->pressure->rows.empty()) {
    j.key("earth_pressure").begin_object();
    write_columns(j, p->pressure->rows,
                  {{"depth", 0},
                   {"pressure", 2},
                   {"soil", 3},
                   {"uniform_surcharge", 4},
                   {"envelope", 5},
                   {"surcharge", 6},
                   {"water", 7},
                   {"cohesion", 8}});
    j.end_object();
  }
  j.end_object();
  j.key("py_curves").begin_array();
  if (p != nullptr && p->curves) {
    const bool stations = headers_are_stations(*p->curves, v.facts);
    for (const PyCurve& c : p->curves->curves) {
      j.begin_object().key("depth");
      // A station cannot be turned into a depth without the increment length. The curve is kept
      // with a null depth, and one sentence per problem is added after the loop.
      if (stations && !h) {
        j.null();
      } else {
        // With an increment of 6, a header of 4 gives a depth of 24 if it is a station and stays 4
        // if it is a depth.
        j.value(stations ? c.x * *h : c.x);
      }
      j.key("y").begin_array();
      for (double y : c.y) j.value(y);
      j.end_array().key("p").begin_array();
      for (double q : c.p) j.value(q);
      j.end_array().end_object();
    }
    if (stations && !h) {
      missing.push_back(
          name + ": the depths of its user p-y curves are not known without station results.");
    }
  }
  j.end_array();
  j.end_object();
  // Also reached for a problem that only the report knows. A failed result block adds no sentence
  // here, as its outcome already tells the reader.
  if (p == nullptr || !p->result) {
    missing.push_back(name + " has no result block in the plot data file.");
  } else if (stale) {
    missing.push_back(name +
                      " ended the run before its results; its result block repeats values held "
                      "from before and is not drawn.");
  }
}

// The unit labels and outcome words the page shows, from include/korven.
void write_vocabulary(Json& j, int unit) {
  j.key("unit_system").value(unit);
  // unit_of gives 0 when the unit system is unknown; the labels are then left out, and unit_label
  // is not asked about a system it may not have.
  if (unit == 1 || unit == 2) {
    j.key("units").begin_object();
    for (const UnitKindInfo& k : kUnitKinds) {
      if (k.kind != UnitKind::None) j.key(k.key).value(unit_label(k.kind, unit));
    }
    j.end_object();
  }
  j.key("outcomes").begin_object();
  for (const OutcomeNames& o : kOutcomeNames) j.key(o.slug).value(o.words);
  j.key("stopped").value("Stopped before its results");
  j.end_object();
}

void write_list(Json& j, std::string_view key, const std::vector<std::string>& items) {
  j.key(key).begin_array();
  for (const std::string& m : items) j.value(m);
  j.end_array();
}

// A problem of the structured results: the engine's own outcome, extremes and
// tables, keyed by the column description.
void write_result(Json& j, const ProblemResult& p) {
  const ProblemSummary& s = p.summary;
  j.begin_object();
  j.key("number").value(s.problem);
  j.key("outcome").value(outcome_slug(s.outcome));
  j.key("heading").value(p.title);
  // The JSON writer copies high bytes unchanged, so a Latin-1 byte such as 0xE9 has to become the
  // two bytes C3 A9 first.
  j.key("failure").value(latin1_to_utf8(s.failure));
  j.key("iterations").value(s.iterations);
  j.key("stations_exceeded").value(s.stations_exceeded);
  // The levels are written as held, without the scaling from feet that write_problem applies to a
  // report.
  if (p.levels) {
    j.key("excavation").value(p.levels->excavation);
    j.key("water_backfill").value(p.levels->water_backfill);
    j.key("water_excavation").value(p.levels->water_excavation);
  }
  j.key("increment_length").value(p.increment_length);
  // For other outcomes the extreme keys are absent, not null.
  if (s.outcome == ProblemOutcome::Completed) {
    j.key("max_deflection").value(s.max_deflection);
    j.key("max_deflection_depth").value(s.max_deflection_depth);
    j.key("max_moment").value(s.max_moment);
    j.key("max_moment_depth").value(s.max_moment_depth);
    j.key("max_shear").value(s.max_shear);
    j.key("max_shear_depth").value(s.max_shear_depth);
    j.key("max_soil_reaction").value(s.max_soil_reaction);
    j.key("max_soil_reaction_depth").value(s.max_soil_reaction_depth);
  }
  j.key("tables").begin_object();
  // for_each_column announces the start of a table but not its end, so a table is closed when the
  // next one starts or after the call. For tables A and B that is: open A, close A, open B, then
  // close B. The flag prevents a closing brace when there was no table at all.
  bool open = false;
  for_each_column(
      p,
      [&](std::string_view table) {
        if (open) j.end_object();
        j.key(table).begin_object();
        open = true;
      },
      [&](std::string_view, const auto& column, const auto& values) {
        write_column(j, column.name, values);
      });
  if (open) j.end_object();
  j.end_object();
  j.key("py_curves").begin_array();
  for (const PyCurveResult& c : p.py_curves) {
    j.begin_object().key("depth").value(c.depth);
    write_column(j, "y", c.y);
    write_column(j, "p", c.p);
    j.end_object();
  }
  j.end_array();
  j.end_object();
}

// The largest and smallest values over the stages at every depth, drawn over
// the stage curves.
void write_envelope(Json& j, const StageEnvelope& e) {
  j.key("envelope").begin_object();
  write_column(j, "depth", e.depth);
  // The first pair is spelled out because the element type of the list is deduced from it.
  // Pointers avoid copying the columns.
  for (const auto& [name, column] :
       {std::pair<std::string_view, const EnvelopeColumn*>{"deflection", &e.deflection},
        {"moment", &e.moment},
        {"shear", &e.shear}}) {
    j.key(name).begin_object();
    write_column(j, "max", column->max);
    write_column(j, "max_stage", column->max_stage);
    write_column(j, "min", column->min);
    write_column(j, "min_stage", column->min_stage);
    j.end_object();
  }
  j.end_object();
}

int unit_of(const PlotData& data) {
  // The first problem with a value of 1 or 2 decides for the whole page, its result block being
  // asked before its curves. 0 means that neither block of any problem gave one.
  for (const PlotProblem& p : data.problems) {
    if (p.result && (p.result->unit == 1 || p.result->unit == 2)) return p.result->unit;
    if (p.curves && (p.curves->unit == 1 || p.curves->unit == 2)) return p.curves->unit;
  }
  return 0;
}

// The page's two modules share one inline script: the drawing code's exports
// become plain declarations and the view's import of them goes.
void append_module(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // The line keeps its newline; a last line without one takes the rest of the text. The view
    // still points at the asset after the prefix is removed from `text`.
    std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    // Works line by line, so an import has to fit on one line that starts with the word. Likewise
    // an export must stand directly before a declaration: "export const a = 1;" becomes "const a =
    // 1;".
    if (line.starts_with("import ")) continue;
    if (line.starts_with("export ")) line.remove_prefix(7);
    out.append(line);
  }
  // Keeps the next module off the last line, which might have no newline or end in a line comment.
  out += '\n';
}

// Splices the assets into the template at its @NAME@ marks; inserted text is
// not scanned again.
std::string fill_template(std::string_view page, const std::string& title,
                          const std::string& data) {
  std::string out;
  // An estimate that saves reallocations of a large string, not a limit.
  out.reserve(page.size() + data.size() + kD3Js.size() + kPlotJs.size() + kViewJs.size() +
              kDrawJs.size() + kViewCss.size() + 4096);
  while (!page.empty()) {
    const std::size_t at = page.find('@');
    const std::size_t end = at == std::string_view::npos ? at : page.find('@', at + 1);
    // No further pair of marks: the rest of the template, a lone @ included, is copied as it is.
    if (end == std::string_view::npos) {
      out.append(page);
      break;
    }
    out.append(page.substr(0, at));
    // In "a@TITLE@b" the marks stand at 1 and 7, so the name is the 5 characters from 2, and
    // scanning resumes at 8.
    const std::string_view mark = page.substr(at + 1, end - at - 1);
    if (mark == "TITLE") {
      out.append(title);
    } else if (mark == "DATA") {
      out.append(data);
    } else if (mark == "CSS") {
      out.append(kViewCss);
    } else if (mark == "D3") {
      // The licence goes into a block comment ahead of the library, so its text must not contain
      // the sequence that ends such a comment.
      out.append("/*\n").append(kD3Licence).append("*/\n").append(kD3Js);
    } else if (mark == "PLOT") {
      out.append("/*\n").append(kPlotLicence).append("*/\n").append(kPlotJs);
    } else if (mark == "VIEW") {
      // The modules end up in one scope: their top-level names must differ, and code that runs at
      // load time can use just what stands before it, so the drawing code comes first.
      append_module(out, kDrawJs);
      append_module(out, kEnvelopeJs);
      append_module(out, kViewJs);
    } else {
      // An unknown name is copied with both its marks. They count as a pair, so a stray @ ahead of
      // a real mark would take that mark's opening @ as its partner.
      out.append(page.substr(at, end - at + 1));
    }
    page.remove_prefix(end + 1);
  }
  return out;
}

std::string html_text(std::string_view s) {
  std::string out;
  // One pass over the input, so the & of an inserted entity is not escaped again: "a<b" becomes
  // "a&lt;b".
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
  // When the reader has already recorded gaps, they explain the empty file and this sentence is
  // not needed.
  if (data.problems.empty() && data.gaps.empty()) {
    page.missing.push_back("The plot data file holds no data: the run wrote nothing to it.");
  }
  // Kept apart from `missing` because write_page returns the incomplete status for any missing
  // entry, while a page without a report still counts as complete.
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
  // Problems are paired by position and the longer list sets the count. With two in the plot data
  // file and three in the report, the third has a null plot pointer and is written without tables.
  const std::size_t count =
      std::max(data.problems.size(), facts ? facts->problems.size() : std::size_t{0});
  Json j;
  std::vector<std::string> problem_missing;
  j.begin_object();
  j.key("file").value(source.plot_name);
  j.key("report");
  source.report_name ? j.value(*source.report_name) : j.null();
  write_vocabulary(j, unit);
  j.key("problems").begin_array();
  for (std::size_t i = 0; i < count; ++i) {
    ProblemView v;
    v.number = i + 1;
    if (i < data.problems.size()) v.plot = &data.problems[i];
    if (facts && i < facts->problems.size()) v.facts = &facts->problems[i];
    write_problem(j, v, unit, h, problem_missing);
  }
  j.end_array();
  // Has to happen before write_list, or the sentences about single problems would reach the caller
  // but not the page.
  page.missing.insert(page.missing.end(), problem_missing.begin(), problem_missing.end());
  write_list(j, "missing", page.missing);
  write_list(j, "notes", notes);
  j.end_object();

  std::string title = "korven: " + source.plot_name;
  if (facts && !facts->problems.empty() && !facts->problems[0].heading.empty()) {
    title = facts->problems[0].heading + " (" + source.plot_name + ")";
  }
  // The title is escaped here because fill_template inserts text as it is. The JSON needs no such
  // step: its writer has already escaped the characters that matter inside a script element.
  page.html = fill_template(kPageHtml, html_text(title), j.text());
  return page;
}

}  // namespace korven::view

namespace korven::view {

Page build_page(const RunPageSource& source) {
  const Analysis& a = source.analysis;
  // The first problem's unit system labels the whole page; 0, for a run without problems, leaves
  // the labels out.
  const int unit = a.problems.empty() ? 0 : a.problems.front().unit_system;
  Page page;
  // An input error is reported in preference to a run stop. Problems present in the analysis are
  // still written below in both cases.
  if (a.input_error) {
    page.missing.push_back("The run ended on an error in the input: " + a.message);
  } else if (a.status == RunStatus::RunStopped) {
    page.missing.push_back("A run stop ended the run" +
                           (a.stop_code ? " (code " + *a.stop_code + ")" : std::string()) + ".");
  }
  Json j;
  j.begin_object();
  j.key("file").value(source.input_name);
  j.key("input").value(true);  // drawn from the analysis of this input
  j.key("report");
  source.report_name ? j.value(*source.report_name) : j.null();
  write_vocabulary(j, unit);
  j.key("problems").begin_array();
  for (const ProblemResult& p : a.problems) write_result(j, p);
  j.end_array();
  const auto staged =
      std::count_if(a.problems.begin(), a.problems.end(),
                    [](const ProblemResult& p) { return !p.stations.depth.empty(); });
  // An envelope compares stages, so it takes at least two problems with station results; one alone
  // would merely repeat its own curve.
  if (staged > 1) write_envelope(j, stage_envelope(a.problems));
  write_list(j, "missing", page.missing);
  // The empty list keeps the key in place, as in the page made from a plot data file.
  write_list(j, "notes", {});
  j.end_object();

  std::string title = "korven: " + source.input_name;
  if (!a.problems.empty() && !a.problems.front().title.empty()) {
    title = a.problems.front().title + " (" + source.input_name + ")";
  }
  page.html = fill_template(kPageHtml, html_text(title), j.text());
  return page;
}

}  // namespace korven::view
