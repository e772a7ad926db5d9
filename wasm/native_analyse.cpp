// The native side of the WebAssembly engine's tests and benchmark: the same
// korven::analyse, in the same shape as the JavaScript interface returns it.
//
//   korven_native_analyse json DECK [--handoffs]
//       the analysis as JSON (texts as strings of Latin-1 characters, tables
//       keyed by column name), with the clock and names the tests fix
//   korven_native_analyse time DECK RUNS [--numbers-only]
//       milliseconds of each of RUNS analyses, as a JSON array
//   korven_native_analyse subgrade DECK SOIL_JSON
//       the deck with the subgrade-reaction soil (every key, as korven.mjs's
//       subgradeSoil gives it) written into every problem

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "korven/analysis.h"
#include "korven/columns.h"
#include "korven/deck.h"
#include "korven/outcomes.h"
#include "korven/subgrade.h"
#include "korven/text.h"

namespace {

using nlohmann::json;

// Absent text becomes JSON null, so a reader can tell a text that was not produced from one that
// is empty. The conversion matters because dump() throws on bytes that are not valid UTF-8.
json optional_text(const std::optional<std::string>& t) {
  return t ? json(korven::latin1_to_utf8(*t)) : json();
}

// What the tests give the WebAssembly interface too (wasm/tests/engine.test.mjs).
korven::AnalysisOptions fixed_options(bool handoffs) {
  korven::AnalysisOptions o;
  o.clock = [] { return korven::DateTime{2024, 3, 5, 9, 7, 3}; };
  o.version = "1.0";
  o.input_name = "deck.dat";
  o.report_name = "deck.out";
  o.plot_name = "deck.plt";
  o.handoffs = handoffs;
  return o;
}

json problem_of(const korven::ProblemResult& p) {
  const korven::ProblemSummary& s = p.summary;
  json d{{"problem", s.problem},
         {"title", p.title},
         {"outcome", korven::outcome_slug(s.outcome)},
         {"failure", korven::latin1_to_utf8(s.failure)},
         {"iterations", s.iterations},
         {"unit_system", p.unit_system},
         {"increments", p.increments},
         {"increment_length", p.increment_length},
         {"max_deflection", s.max_deflection},
         {"max_deflection_depth", s.max_deflection_depth},
         {"max_moment", s.max_moment},
         {"max_moment_depth", s.max_moment_depth},
         {"max_shear", s.max_shear},
         {"max_shear_depth", s.max_shear_depth},
         {"max_soil_reaction", s.max_soil_reaction},
         {"max_soil_reaction_depth", s.max_soil_reaction_depth},
         {"stations_exceeded", s.stations_exceeded}};
  // Without levels the three keys are left out altogether, not set to null.
  if (p.levels) {
    d["excavation"] = p.levels->excavation;
    d["water_backfill"] = p.levels->water_backfill;
    d["water_excavation"] = p.levels->water_excavation;
  }
  json& units = d["units"] = json::object();
  for (const korven::UnitKindInfo& k : korven::kUnitKinds) {
    if (k.kind != korven::UnitKind::None) units[k.key] = korven::unit_label(k.kind, p.unit_system);
  }
  // These references stay valid while more keys are added to d, because nlohmann::json keeps
  // objects in a std::map by default. With ordered_json, which stores members in a vector, a later
  // insertion could leave them dangling.
  json& tables = d["tables"] = json::object();
  json& column_units = d["column_units"] = json::object();
  // The first callback resets a table to an empty object, so it has to run before that table's
  // columns arrive; called later, it would wipe them. It also means a table without columns still
  // appears, as {}.
  korven::for_each_column(
      p,
      [&](std::string_view table) {
        tables[table] = json::object();
        column_units[table] = json::object();
      },
      [&](std::string_view table, const auto& column, const auto& values) {
        tables[table][column.name] = values;
        // A column without a unit gets no entry in column_units, so readers must take a missing
        // name as unitless.
        if (column.unit != korven::UnitKind::None) {
          column_units[table][column.name] = korven::unit_label(column.unit, p.unit_system);
        }
      });
  json& curves = d["py_curves"] = json::array();
  for (const korven::PyCurveResult& c : p.py_curves) {
    // The source goes out as the enumerator's number, so reordering that enum changes the JSON.
    curves.push_back({{"source", static_cast<int>(c.source)},
                      {"station", c.station},
                      {"depth", c.depth},
                      {"y", c.y},
                      {"p", c.p}});
  }
  return d;
}

json analysis_of(const korven::Analysis& a) {
  json problems = json::array();
  for (const korven::ProblemResult& p : a.problems) problems.push_back(problem_of(p));
  return json{{"run_stopped", a.status == korven::RunStatus::RunStopped},
              {"stop_code", a.stop_code ? json(*a.stop_code) : json()},
              {"input_error", a.input_error},
              {"message", a.message},
              {"error_line", a.error_line},
              {"error_group", a.error_group},
              {"report", optional_text(a.report)},
              {"plot", optional_text(a.plot)},
              {"monitor", optional_text(a.monitor)},
              {"py_handoff", optional_text(a.py_handoff)},
              {"pressure_handoff", optional_text(a.pressure_handoff)},
              {"problems", std::move(problems)}};
}

// A soil given as JSON with korven.mjs's keys and words.
struct JsonSoil {
  const json& member(const json& o, const char* key) const { return o.at(key); }
  double number(const json& o, const char* key) const { return o.at(key).get<double>(); }
  bool absent(const json& o, const char* key) const {
    // A missing key and an explicit null count the same. contains has to come first, since at()
    // would throw on a missing key.
    return !o.contains(key) || o.at(key).is_null();
  }
  template <std::size_t N>
  int choice(const json& o, const char* key, const std::string_view (&names)[N]) const {
    // The result is the word's position in names, so the order of that array fixes the meaning of
    // the number. With three names, the second gives 1 and an unlisted word gives 3, one past the
    // last index.
    return static_cast<int>(std::find(names, names + N, o.at(key).get<std::string>()) - names);
  }
  template <class F>
  void each(const json& o, const char* key, F&& f) const {
    for (const json& item : o.at(key)) f(item);
  }
};

// The deck with the soil in every problem, or the generator's message.
int subgrade(const std::string& text, const json& j) {
  const korven::subgrade::Soil soil = korven::subgrade::soil_from(JsonSoil{}, j);
  korven::Deck deck = korven::read_deck(text);
  int last = 0;
  // Finds the highest problem number: records numbered 1, 1, 2, 3 give 3, and the loop below
  // visits 1 to 3. With no records it stays 0 and no soil is applied.
  for (const korven::DeckRecord& r : deck.records) last = std::max(last, r.problem);
  try {
    // Each call edits the same deck in place. Writing waits until every problem has its soil, so a
    // rejected soil leaves standard output empty rather than holding half a deck.
    for (int p = 1; p <= last; ++p) korven::subgrade::apply(deck, p, soil);
    std::cout << korven::write_deck(deck);
  } catch (const std::invalid_argument& e) {
    std::cerr << e.what() << "\n";
    // 65 is EX_DATAERR in the sysexits convention; 64 for wrong usage and 66 for an unreadable
    // input follow it too.
    return 65;
  }
  return 0;
}

int usage() {
  std::cerr << "usage: korven_native_analyse json DECK [--handoffs]\n"
               "       korven_native_analyse time DECK RUNS [--numbers-only]\n"
               "       korven_native_analyse subgrade DECK SOIL_JSON\n";
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  // Binary mode keeps line endings and Latin-1 bytes exactly as stored on every platform.
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << argv[2] << "\n";
    return 66;
  }
  // The extra parentheses around the first iterator stop this from being parsed as a function
  // declaration.
  const std::string deck((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The flag is whatever comes last. For "time DECK 5" that is "5", which matches no option and so
  // changes nothing.
  const std::string flag = argc > 3 ? argv[argc - 1] : "";
  if (mode == "json") {
    std::cout << analysis_of(korven::analyse(deck, fixed_options(flag == "--handoffs"))).dump()
              << "\n";
    return 0;
  }
  // The fourth argument is the JSON text itself, not a path to it.
  if (mode == "subgrade" && argc == 4) return subgrade(deck, json::parse(argv[3]));
  if (mode == "time" && argc >= 4) {
    const int runs = std::stoi(argv[3]);
    korven::AnalysisOptions options = fixed_options(false);
    // Turns off the three texts, so that the times cover the analysis without producing them.
    if (flag == "--numbers-only") options.report = options.plot = options.monitor = false;
    json times = json::array();
    for (int i = 0; i < runs; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const korven::Analysis a = korven::analyse(deck, options);
      // The time is taken before a goes out of scope, so freeing the result is not counted, nor is
      // reading the deck. steady_clock never runs backwards, so adjustments to the system time
      // cannot distort a run.
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      // A run without problems ends the benchmark with status 1 before any times are printed.
      if (a.problems.empty()) return 1;
      times.push_back(took.count());
    }
    std::cout << times.dump() << "\n";
    return 0;
  }
  // Reached by an unknown mode or a wrong argument count, but only after the deck was read, so an
  // unreadable deck reports 66 first.
  return usage();
}
