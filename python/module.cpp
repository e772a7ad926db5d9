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
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "korven/analysis.h"
#include "korven/columns.h"
#include "korven/deck.h"
#include "korven/deck_fields.h"
#include "korven/design.h"
#include "korven/outcomes.h"
#include "korven/subgrade.h"
#include "korven/version.h"

namespace py = pybind11;

namespace {

using SharedAnalysis = std::shared_ptr<const korven::Analysis>;

// A read-only numpy array over a column of the analysis. The array's base keeps
// the whole analysis alive, so the column is shared, not copied.
template <class T>
py::array column(const SharedAnalysis& owner, const std::vector<T>& values) {
  // The capsule owns a heap copy of the shared pointer, which adds one owner to the analysis.
  // Python runs the deleter once the last array or view resting on this base is gone, so a column
  // stays valid even after the _RawAnalysis object it came from has been dropped. The values must
  // belong to the analysis passed as owner, since nothing else keeps them in memory.
  py::capsule base(new SharedAnalysis(owner),
                   [](void* p) { delete static_cast<SharedAnalysis*>(p); });
  // One dimension with a stride of sizeof(T), the layout of a vector. Passing a base is what makes
  // pybind11 point at the existing data; without it the constructor would copy.
  py::array_t<T> a({static_cast<py::ssize_t>(values.size())}, {static_cast<py::ssize_t>(sizeof(T))},
                   values.data(), base);
  // pybind11 marks an array over a capsule as writeable, so the flag is cleared by hand. Each call
  // for the tables makes new arrays over the same vectors, and a write through one of them would
  // change what the others show and alter an analysis that is held as const.
  py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return a;
}

// Unit kind to its label in the problem's unit system.
py::dict units_of(int unit_system) {
  py::dict d;
  for (const korven::UnitKindInfo& k : korven::kUnitKinds) {
    // The kind None stands for a column without a unit and has no entry here, so a lookup by its
    // key fails in Python rather than giving an empty label.
    if (k.kind != korven::UnitKind::None) {
      d[py::str(std::string(k.key))] = std::string(korven::unit_label(k.kind, unit_system));
    }
  }
  return d;
}

// One dict for each curve, in the engine's order. The scalars are copied, while y and p are views
// that keep the analysis alive, so the curves must be those of a problem inside that same
// analysis.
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

// Copies everything it returns, so unlike the tables a summary does not hold the analysis in
// memory. The outcome goes out as its integer code, the same code that the module's outcome_names
// list pairs with its words.
py::dict summary_of(const korven::ProblemResult& p) {
  const korven::ProblemSummary& s = p.summary;
  py::dict d;
  d["problem"] = s.problem;
  d["title"] = p.title;  // UTF-8 from the engine
  d["outcome"] = static_cast<int>(s.outcome);
  d["iterations"] = s.iterations;
  d["unit_system"] = p.unit_system;
  d["units"] = units_of(p.unit_system);
  d["increments"] = p.increments;
  d["increment_length"] = p.increment_length;
  d["max_deflection"] = s.max_deflection;
  d["max_deflection_depth"] = s.max_deflection_depth;
  d["max_moment"] = s.max_moment;
  d["max_moment_depth"] = s.max_moment_depth;
  d["max_shear"] = s.max_shear;
  d["max_shear_depth"] = s.max_shear_depth;
  d["max_soil_reaction"] = s.max_soil_reaction;
  d["max_soil_reaction_depth"] = s.max_soil_reaction_depth;
  return d;
}

// The tables of a problem keyed by the names of the column description.
py::dict tables_of(const SharedAnalysis& a, const korven::ProblemResult& p) {
  // The walk calls the first function at the start of a table and the second for each of its
  // columns. The variable table is a handle to the dict already stored in d, so columns added
  // later appear there too. Assigning a new dict moves the handle on and leaves the finished table
  // untouched; a column reported before its table's name would land in a dict that nobody keeps.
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
  // The curves are not part of the column walk and are added under their own key, as a list,
  // because each curve brings its own pair of arrays.
  d["py_curves"] = py_curves_of(a, p.py_curves);
  return d;
}

// Table name to column name to unit label, for the columns that have a unit.
py::dict column_units_of(const korven::ProblemResult& p) {
  // Follows the same walk as tables_of, so both dicts have the same table names. A table whose
  // columns all lack a unit still appears, with an empty dict.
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
  // Shared rather than owned outright, because the numpy columns made from it may outlive this
  // object.
  SharedAnalysis analysis;
};

// None means the text was not produced, which differs from a text that is present but empty. The
// bytes are decoded explicitly because pybind11 would read a std::string as UTF-8: the Latin-1
// degree sign, the single byte 0xB0, would make that conversion fail.
py::object text_of(const std::optional<std::string>& text) {
  if (!text) return py::none();
  return py::bytes(*text).attr("decode")("latin-1");
}

using ClockTuple = std::tuple<int, int, int, int, int, int>;

RawAnalysis analyse(const py::bytes& input, bool report, bool plot, bool monitor,
                    std::optional<ClockTuple> when, const std::string& version,
                    const std::string& input_name, const std::string& report_name,
                    const std::string& plot_name, bool active_load_once,
                    bool supports_on_deflected_wall) {
  // Options are filled by name from the flat argument list of the Python call. The result tables
  // are switched on whatever the caller asks for, since the tables method reads them later;
  // report, plot and monitor are produced on request.
  korven::AnalysisOptions options;
  options.method.active_load_once = active_load_once;
  options.method.supports_on_deflected_wall = supports_on_deflected_wall;
  options.report = report;
  options.plot = plot;
  options.monitor = monitor;
  options.results = true;
  options.version = version;
  options.input_name = input_name;
  options.report_name = report_name;
  options.plot_name = plot_name;
  // With a time given, the engine's clock is replaced by one that returns that same moment at
  // every call, so the output of two runs can be compared. Without one, the default clock of the
  // options stays in place. The lambda captures its own copy, so it does not depend on this
  // block's variables.
  if (when) {
    const auto [year, month, day, hour, minute, second] = *when;
    const korven::DateTime fixed{year, month, day, hour, minute, second};
    options.clock = [fixed] { return fixed; };
  }
  // The input is copied into a C++ string while the lock is still held, because a Python object
  // must not be touched once it is released below.
  std::string text = input;
  auto result = std::make_shared<korven::Analysis>();
  {
    // The engine keeps every run in its own context: other threads may run meanwhile.
    py::gil_scoped_release unlocked;
    *result = korven::analyse(text, options);
  }
  // The result is handed on as a pointer to const, so from here on the analysis can be read by
  // several arrays and threads but not changed through them.
  return RawAnalysis{std::move(result)};
}

// ---- the deck as the engine reads it, and its description ----

// Deck texts are Latin-1, as the analysis takes them.
py::str latin1(std::string_view s) {
  // The decoder returns a new reference, which the steal takes over; borrowing it would add a
  // second count and leak the string. Each byte maps to one code point, so byte values cannot make
  // the decoding fail.
  return py::reinterpret_steal<py::str>(
      PyUnicode_DecodeLatin1(s.data(), static_cast<py::ssize_t>(s.size()), nullptr));
}

// {"records": [{"id", "group", "problem", "line", "end_line", "fields": [(name,
// value, state, written)]}], "error": None or {"message", "line", "group"},
// "unread": [lines]}; a state is 0 given, 1 null, 2 after a slash.
py::dict read_deck(const std::string& input) {
  // Declared outside the block so that it outlives the unlocked part: the engine fills it without
  // the lock, and the Python objects below are built from it after the lock is taken back.
  korven::Deck deck;
  {
    // The lock is taken back when the block ends, also when the engine throws, so pybind11 can
    // turn the exception into a Python one.
    py::gil_scoped_release unlocked;
    deck = korven::read_deck(input);
  }
  py::list records;
  for (const korven::DeckRecord& r : deck.records) {
    py::list fields;
    for (const korven::DeckField& f : r.fields) {
      // The field's kind picks the Python type: int, float or str. Text goes through latin1
      // because the deck keeps raw bytes; a lone 0xE9 is a valid letter there but not valid UTF-8.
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
  // The key is there in either case, so Python can test for None. The records are returned beside
  // an error, not dropped because of it.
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
  // Built from the engine's constant tables alone, with no deck involved, so every call gives the
  // same content in new lists that the caller may change.
  py::list records;
  for (const korven::deck::Record* r : korven::deck::kRecords) {
    py::list fields;
    for (const korven::deck::Field& f : r->fields) {
      py::dict d;
      d["name"] = f.name;
      d["kind"] = korven::deck::kind_name(f.kind);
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

// The design checks of an input data text, as plain lists and dicts that
// korven/design.py turns into DataFrames. The request dict has the keys of a
// request file (docs/design.md), already checked by design.py, plus "jobs".
py::dict column_of(const korven::EnvelopeColumn& c) {
  py::dict d;
  d["max"] = c.max;
  d["max_stage"] = c.max_stage;
  d["min"] = c.min;
  d["min_stage"] = c.min_stage;
  return d;
}

// The part of a row that section and support checks have in common. design_of adds the keys that
// tell which section or support the row is about.
py::dict use_of(const korven::UseRatio& u) {
  py::dict d;
  d["combination"] = u.combination;
  d["completed"] = u.completed;
  d["effect"] = u.effect;
  d["depth"] = u.depth;
  d["ratio"] = u.ratio;
  return d;
}

py::dict design_of(const py::bytes& input, const py::dict& request) {
  korven::DesignRequest r;
  // A missing key and None both leave the request's default choice of variable surcharges. Any
  // list, even an empty one, replaces that choice: all flags are cleared first and only what the
  // list names is turned on. For example, the list "uniform", 3 sets the uniform flag and puts 3
  // in the loads, while an empty list leaves every flag false and no loads.
  if (request.contains("variable_surcharges") && !request["variable_surcharges"].is_none()) {
    r.variable = {false, false, false, {}};
    for (const py::handle& e : request["variable_surcharges"]) {
      if (py::isinstance<py::str>(e)) {
        const std::string name = e.cast<std::string>();
        // The flags are combined with "or" so that a later entry cannot clear one set earlier: in
        // the list "uniform", "single" the second pass would otherwise turn uniform off again. A
        // name other than these two changes nothing.
        r.variable.uniform = r.variable.uniform || name == "uniform";
        r.variable.single = r.variable.single || name == "single";
      } else {
        r.variable.loads.push_back(e.cast<int>());
      }
    }
  }
  // The braces fill the engine's structs by position, so the order of the casts must follow the
  // order of their members. These keys are required: a missing one raises KeyError before any
  // analysis is run.
  for (const py::handle& s : request["sections"])
    r.sections.push_back(
        {s["section"].cast<int>(), s["fy"].cast<double>(), s["modulus"].cast<double>()});
  for (const py::handle& s : request["supports"])
    r.supports.push_back(
        {s["kind"].cast<int>(), s["number"].cast<int>(), s["capacity"].cast<double>()});
  r.embedment = request["embedment"].cast<bool>();
  r.strength_reduction = request["strength_reduction"].cast<bool>();
  r.reduction_limit = request["reduction_limit"].cast<double>();
  r.jobs = request["jobs"].cast<int>();
  // The request is by now plain C++ data, and this copy makes the input so as well, which lets the
  // design run without the lock.
  const std::string text = input;
  korven::Design d;
  {
    py::gil_scoped_release unlocked;
    d = korven::design(text, r);
  }
  // The design is a local object that ends with this call, so its values are copied into Python
  // lists and numbers rather than shared as the columns of an analysis are.
  py::dict out;
  out["refused"] = d.refused;
  out["error"] = d.error;
  out["error_line"] = d.error_line;
  out["error_group"] = d.error_group;
  out["unit_system"] = d.unit_system;
  out["units"] = units_of(d.unit_system);
  out["stages"] = d.stages;
  out["analyses"] = d.analyses;
  py::list combos;
  for (const korven::Combination& c : d.combinations) {
    py::dict j;
    j["name"] = c.name;
    j["ultimate"] = c.ultimate;
    j["surcharge_factor"] = c.surcharge_factor;
    j["effect_factor"] = c.effect_factor;
    j["completed"] = c.completed;
    j["finding"] = c.finding;
    // Each stage becomes a tuple of stage, outcome code and failure, by position; the Python side
    // must unpack them in this order.
    py::list stages;
    for (const korven::StageOutcome& s : c.stages)
      stages.append(py::make_tuple(s.stage, static_cast<int>(s.outcome), s.failure));
    j["stages"] = stages;
    j["max_moment"] = py::make_tuple(c.max_moment, c.max_moment_depth);
    j["max_shear"] = py::make_tuple(c.max_shear, c.max_shear_depth);
    j["max_deflection"] = py::make_tuple(c.max_deflection, c.max_deflection_depth);
    py::dict e;
    e["depth"] = c.envelope.depth;
    e["deflection"] = column_of(c.envelope.deflection);
    e["moment"] = column_of(c.envelope.moment);
    e["shear"] = column_of(c.envelope.shear);
    j["envelope"] = e;
    py::dict sup;
    sup["kind"] = c.supports.kind;
    sup["number"] = c.supports.number;
    sup["depth"] = c.supports.depth;
    sup["force"] = c.supports.force;
    sup["stage"] = c.supports.stage;
    j["supports"] = sup;
    combos.append(j);
  }
  out["combinations"] = combos;
  // Gives moment and shear the same shape of value, depth and combination. The support forces
  // below use that order too, with kind and number in front.
  auto value = [](const korven::DesignValue& v) {
    return py::make_tuple(v.value, v.depth, v.combination);
  };
  out["moment"] = value(d.moment);
  out["shear"] = value(d.shear);
  py::list forces;
  for (const korven::SupportDesignValue& s : d.support_forces)
    forces.append(
        py::make_tuple(s.kind, s.number, s.force.value, s.force.depth, s.force.combination));
  out["support_forces"] = forces;
  const korven::Embedment& em = d.embedment;
  py::dict emb;
  emb["searched"] = em.searched;
  emb["criterion"] = em.criterion;
  emb["limited_by"] = em.limited_by;
  emb["stations"] = em.stations;
  emb["critical_stations"] = em.critical_stations;
  emb["toe_depth"] = em.toe_depth;
  emb["critical_toe_depth"] = em.critical_toe_depth;
  emb["final_excavation"] = em.final_excavation;
  emb["ratio"] = em.ratio;
  emb["analyses"] = em.analyses;
  out["embedment"] = emb;
  const korven::StrengthReduction& sr = d.strength_reduction;
  py::dict f;
  f["searched"] = sr.searched;
  f["criterion"] = sr.criterion;
  f["factor"] = sr.factor;
  f["at_limit"] = sr.at_limit;
  f["limit"] = sr.limit;
  f["analyses"] = sr.analyses;
  out["strength_reduction"] = f;
  // The nested results are flattened to one row for each pair of member and combination, the shape
  // a DataFrame takes. Two sections checked under three combinations give six rows, each repeating
  // its section's number and capacity. A member without combinations gives no row.
  py::list sections, supports;
  for (const korven::SectionUse& su : d.sections)
    for (const korven::UseRatio& u : su.combinations) {
      py::dict row = use_of(u);
      row["section"] = su.check.section;
      row["capacity"] = su.capacity;
      row["capacity_from"] = su.capacity_from;
      sections.append(row);
    }
  for (const korven::SupportUse& su : d.supports)
    for (const korven::UseRatio& u : su.combinations) {
      py::dict row = use_of(u);
      row["kind"] = su.check.kind;
      row["number"] = su.check.number;
      supports.append(row);
    }
  out["sections"] = sections;
  out["supports"] = supports;
  return out;
}

// Many analyses in one call, for the tasks of korven.batch: the lock is released
// for the whole list, and the summaries come back as one array per field rather
// than a dict per row, so that the interpreter costs little beside the engine.
// A deck whose run ended on an input error or a run stop gives no rows: it is
// listed in `failed` for the caller, which needs its report to word the error.
struct SummaryColumns {
  // Vectors of equal length read side by side: index i in each of them, and in title, is the same
  // problem. The deck column holds the position of the text in the caller's list, so a deck with
  // two problems fills two rows with the same number.
  std::vector<std::int64_t> deck, problem, outcome, iterations, unit_system;
  std::vector<std::string> title;
  std::vector<double> max_deflection, max_deflection_depth, max_moment, max_moment_depth,
      top_deflection, max_shear, max_shear_depth;
  // One entry per support: the row it belongs to, its kind, number and force per support.
  std::vector<std::int64_t> support_row, support_kind, support_number;
  // Runs parallel to the support vectors above, whose length is independent of the number of
  // problems. If row 0 has two supports and row 1 has one, support_row is 0, 0, 1.
  std::vector<double> support_force;
  // Positions in the caller's list, counted from 0, like the deck column.
  std::vector<std::int64_t> failed;
};

void add_rows(SummaryColumns& c, std::int64_t deck, const korven::Analysis& a) {
  for (const korven::ProblemResult& p : a.problems) {
    // Taken before anything is added, so the size is the index this problem is about to get. Read
    // after the pushes it would be one too high and tie the supports to the next problem.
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
    // The first station is the top of the wall. front() on an empty vector is undefined, so a
    // problem without stations gets NaN, which keeps the column at full length and cannot be
    // mistaken for a deflection of zero.
    c.top_deflection.push_back(p.stations.deflection.empty()
                                   ? std::numeric_limits<double>::quiet_NaN()
                                   : p.stations.deflection.front());
    // The engine's own extremes; a problem without stations has none.
    const bool solved = !p.stations.shear.empty();
    c.max_shear.push_back(solved ? p.summary.max_shear : std::numeric_limits<double>::quiet_NaN());
    c.max_shear_depth.push_back(solved ? p.summary.max_shear_depth
                                       : std::numeric_limits<double>::quiet_NaN());
    const korven::SupportResults& s = p.supports;
    // The support results are parallel vectors, and the length of kind is used for all of them. A
    // problem without supports adds nothing here but still has its row above.
    for (std::size_t i = 0; i < s.kind.size(); ++i) {
      c.support_row.push_back(row);
      c.support_kind.push_back(s.kind[i]);
      c.support_number.push_back(s.number[i]);
      c.support_force.push_back(s.force_per_support[i]);
    }
  }
}

// The counterpart of column for data that no analysis owns: the array takes over the vector
// itself. It has a single owner, so it stays writeable.
template <class T>
py::array owned(std::vector<T>&& values) {
  // The vector is moved to the heap so that its buffer outlives this call, with no element copied.
  // The array below must take its pointer and size from held, because the argument is left without
  // its contents.
  auto* held = new std::vector<T>(std::move(values));
  py::capsule base(held, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>({static_cast<py::ssize_t>(held->size())},
                        {static_cast<py::ssize_t>(sizeof(T))}, held->data(), base);
}

// pybind11 has already turned the list into C++ strings when this is entered, so the loop touches
// no Python object. Of three texts where the second fails, the deck column holds only 0 and 2, and
// failed holds 1.
py::dict analyse_summaries(const std::vector<std::string>& texts) {
  SummaryColumns c;
  {
    py::gil_scoped_release unlocked;
    korven::AnalysisOptions options;
    // The text outputs are switched off, as only the summary numbers are used. Results stay on,
    // because add_rows reads the stations and supports from them.
    options.report = options.plot = options.monitor = false;
    options.results = true;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const korven::Analysis a = korven::analyse(texts[k], options);
      // Any one of the three signs rules out the whole deck, including problems that were solved
      // before the stop, so a deck is never represented by part of its rows.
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
  // From here each vector is moved into its array and must not be read again.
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

// Subgrade-reaction layers: korven/deck.py hands a problem's stations and the
// soil as dicts (its choices IntEnum codes) and turns the curves and pressure
// rows back into its records.
struct PySoil {
  // The accessor through which soil_from reads its fields, here backed by Python dicts. A missing
  // key or a value of the wrong type raises a Python error from the accessor.
  py::dict member(const py::dict& o, const char* key) const { return o[key].cast<py::dict>(); }
  double number(const py::dict& o, const char* key) const { return o[key].cast<double>(); }
  // A key left out and a key set to None count as the same, so Python may pass on optional fields
  // as they are.
  bool absent(const py::dict& o, const char* key) const {
    return !o.contains(key) || o[key].is_none();
  }
  template <std::size_t N>
  int choice(const py::dict& o, const char* key, const std::string_view (&)[N]) const {
    // The list of words is accepted only to fit the reader's call: the value is already an integer
    // code, so there is no word to look up. The code is not checked against the list's length.
    return o[key].cast<int>();
  }
  template <class F>
  void each(const py::dict& o, const char* key, F&& f) const {
    for (const py::handle& h : o[key]) f(h.cast<py::dict>());
  }
};

py::dict subgrade_of(const py::dict& soil, const py::dict& stations) {
  // All dict access happens before the generation starts; from there on the engine works on its
  // own structs.
  const korven::subgrade::Soil s = korven::subgrade::soil_from(PySoil{}, soil);
  const korven::subgrade::Stations st{
      stations["units"].cast<int>(), stations["increments"].cast<int>(),
      stations["increment_length"].cast<double>(), stations["excavation_depth"].cast<double>()};
  korven::subgrade::Result r;
  try {
    r = korven::subgrade::generate(s, st);
  } catch (const std::invalid_argument& e) {
    // The engine's complaint about unsuitable soil data reaches the caller as a ValueError with
    // the same message.
    throw py::value_error(e.what());
  }
  // Each curve is a tuple of its station and a list of y and p pairs, by position.
  py::list curves;
  for (const korven::subgrade::Curve& c : r.curves) {
    py::list points;
    for (const korven::subgrade::Point& p : c.points) points.append(py::make_tuple(p.y, p.p));
    curves.append(py::make_tuple(c.station, points));
  }
  py::list pressures;
  for (const korven::subgrade::PressureRow& p : r.pressures)
    pressures.append(py::make_tuple(p.depth, p.pressure));
  py::dict out;
  out["curves"] = curves;
  out["pressures"] = pressures;
  out["spacing"] = r.spacing;
  return out;
}

}  // namespace

// The name must equal the file name of the built extension, since Python looks for an init
// function made from it.
PYBIND11_MODULE(_korven, m) {
  m.doc() = "korven: flexible retaining wall analysis (extension module)";
  m.attr("__version__") = korven::kVersion;

  // The outcomes' codes and words, from which the package makes its Outcome enum.
  py::list outcomes;
  // The codes are the same integer casts used for the outcome in summaries and stage tuples, so an
  // enum built from this list matches them.
  for (const korven::OutcomeNames& n : korven::kOutcomeNames) {
    outcomes.append(py::make_tuple(static_cast<int>(n.outcome), std::string(n.slug),
                                   std::string(n.words), std::string(n.console)));
  }
  m.attr("outcome_names") = outcomes;

  // No constructor is bound, so Python gets such an object only from _analyse and its pointer is
  // set.
  py::class_<RawAnalysis>(m, "_RawAnalysis")
      .def_property_readonly("problem_count",
                             [](const RawAnalysis& r) { return r.analysis->problems.size(); })
      .def("summary",
           [](const RawAnalysis& r, std::size_t i) {
             // The index is unsigned, so pybind11 rejects a negative one as a TypeError before
             // this test; one past the last problem raises IndexError.
             if (i >= r.analysis->problems.size()) throw py::index_error();
             return summary_of(r.analysis->problems[i]);
           })
      .def("tables",
           [](const RawAnalysis& r, std::size_t i) {
             if (i >= r.analysis->problems.size()) throw py::index_error();
             // The shared pointer goes along with the problem because the arrays need an owner,
             // which a plain reference to the problem could not give them.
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

  // The arguments up to plot_name have no default, so "when" must be passed even if it is None.
  // The names follow the parameter order of analyse; swapping two of the same type would compile
  // and mix up their values.
  m.def("_analyse", &analyse, py::arg("input"), py::arg("report"), py::arg("plot"),
        py::arg("monitor"), py::arg("when"), py::arg("version"), py::arg("input_name"),
        py::arg("report_name"), py::arg("plot_name"), py::arg("active_load_once") = false,
        py::arg("supports_on_deflected_wall") = false,
        "Runs the in-memory analysis of an input data text (bytes, Latin-1).");
  m.def("_read_deck", &read_deck, py::arg("input"),
        "The records of an input data text (bytes, Latin-1) as the engine reads them.");
  m.def("_deck_fields", &deck_fields, "The description of every record of the deck.");
  m.def("_design", &design_of, py::arg("input"), py::arg("request"),
        "The design checks of an input data text (bytes, Latin-1).");
  m.def("_subgrade", &subgrade_of, py::arg("soil"), py::arg("stations"),
        "The user p-y curves and pressure rows of subgrade-reaction layers.");
  m.def("_analyse_summaries", &analyse_summaries, py::arg("texts"),
        "Analyses input data texts (bytes, Latin-1) one after another, returning the summary "
        "rows as columns.");
}
