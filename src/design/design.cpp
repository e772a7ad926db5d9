// The design layer: a client of the public interface. It only makes deck
// variants from records and reads the structured results of the analysis.

#include "korven/design.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "korven/deck.h"
#include "korven/outcomes.h"

namespace korven {

namespace {

// Multiplying by this turns degrees into radians and dividing turns them back. reduce_strengths
// needs both, since PHI is held in degrees and std::tan and std::atan work in radians.
constexpr double kDegree = std::numbers::pi / 180.0;

// EN 1997-1 Annex A, recommended values.
constexpr double kGammaG = 1.35;    // A1, permanent unfavourable
// Enters the first ultimate combination divided by kGammaG, because that combination multiplies
// the effects by kGammaG after the analysis.
constexpr double kGammaQ = 1.5;     // A1, variable unfavourable
constexpr double kGammaQ2 = 1.3;    // A2, variable unfavourable
// Divides the tangent, not the angle. An angle of 30 degrees has tangent 0.577, which becomes
// 0.462, so the reduced angle is about 24.8 degrees and not 24.
constexpr double kGammaPhi = 1.25;  // M2, tan φ'
constexpr double kGammaC = 1.25;    // M2, c'
constexpr double kGammaCu = 1.4;    // M2, cu
constexpr double kGammaQu = 1.4;    // M2, qu

// Picks the partial factor that divides C in reduce_strengths. None leaves C as it is.
enum class Strength { None, Drained, Undrained, Rock };

// What C of a layer stands for, by soil model.
Strength cohesion_kind(int type) {
  switch (type) {
    case 4:
      return Strength::None;  // sand: C not used
    case 5:
      return Strength::Drained;
    case 6:
    case 7:
      return Strength::Rock;
    default:
      return Strength::Undrained;  // the clays, and codes read as soft clay
  }
}

// Every field of the record written as the value it holds, so that the variant
// no longer leans on what an earlier problem left in a field.
void materialise(DeckRecord& r) {
  for (DeckField& f : r.fields) {
    // A field that was not given has no text of its own that matches its value, so the text goes.
    // A given field keeps its text.
    if (f.state != FieldState::Given) f.written.clear();
    f.state = FieldState::Given;
  }
}

// A missing field is a programming error here and throws, whereas the reader real() answers 0. The
// written text survives when the value does not change, so a factor of 1 leaves a given number
// spelled as it was.
void set_real(DeckRecord& r, std::string_view name, double value) {
  DeckField* f = r.field(name);
  if (f == nullptr) throw std::logic_error("no field " + std::string(name) + " in " + r.id);
  if (f->real != value) f->written.clear();
  f->real = value;
  f->state = FieldState::Given;
}

void set_integer(DeckRecord& r, std::string_view name, int value) {
  DeckField* f = r.field(name);
  if (f == nullptr) throw std::logic_error("no field " + std::string(name) + " in " + r.id);
  if (f->integer != value) f->written.clear();
  f->integer = value;
  f->state = FieldState::Given;
}

// A missing field and a field holding zero look the same to the caller, so use this where zero is
// an acceptable answer for both.
double real(const DeckRecord& r, std::string_view name) {
  const DeckField* f = r.field(name);
  return f != nullptr ? f->real : 0.0;
}

int integer(const DeckRecord& r, std::string_view name) {
  const DeckField* f = r.field(name);
  return f != nullptr ? f->integer : 0;
}

// Per problem: the records of its first control, second control and wall information.
struct ProblemRecords {
  const DeckRecord* first = nullptr;
  const DeckRecord* second = nullptr;
  const DeckRecord* wall = nullptr;
};

// Problem n sits at index n - 1, and a number without records leaves an entry of null pointers.
// The pointers lead into deck.records, so the deck must outlive the result and its records must
// not be added or removed meanwhile. If a record type repeats within a problem, the last one
// counts.
std::vector<ProblemRecords> problems_of(const Deck& deck) {
  std::vector<ProblemRecords> out;
  for (const DeckRecord& r : deck.records) {
    // Records numbered below 1 belong to no problem, and they would give a negative index below.
    if (r.problem < 1) continue;
    if (static_cast<std::size_t>(r.problem) > out.size()) out.resize(r.problem);
    ProblemRecords& p = out[r.problem - 1];
    if (r.id == deck::kFirstControl.id) p.first = &r;
    if (r.id == deck::kSecondControl.id) p.second = &r;
    if (r.id == deck::kWallInformation.id) p.wall = &r;
  }
  return out;
}

// Length of the internal unit per support-length unit (ft → in in English decks).
double support_to_length(int unit_system) {
  return unit_system == 1 ? 12.0 : 1.0;
}

// Without a first control record the unit system is taken as 1, the one with 12 length units per
// support-length unit.
int unit_system_of(const ProblemRecords& p) {
  return p.first != nullptr ? integer(*p.first, "UNIT_SYSTEM") : 1;
}

// The excavation depth a problem analyses, in length.
double excavation_of(const ProblemRecords& p) {
  // With PY_OPTION 2 the depth comes from H of the wall information. The H of the second control
  // is something else, the length between stations, so the two must not be swapped.
  const bool generated = p.first != nullptr && integer(*p.first, "PY_OPTION") == 2;
  if (p.wall != nullptr && generated) return real(*p.wall, "H");
  return p.second != nullptr ? real(*p.second, "EXCAVATION_DEPTH") : 0.0;
}

// The variants are read through their structured results, so the written outputs are switched off.
// The clock returns a fixed value, which keeps a run independent of the time of day.
AnalysisOptions numbers_only() {
  AnalysisOptions o;
  o.report = o.plot = o.monitor = o.handoffs = false;
  o.results = true;
  o.clock = [] { return DateTime{}; };
  return o;
}

// Result of one analysis. A refused run was rejected as input, ended with another status than
// Completed, or could not be written as a deck. A run that is not refused can still hold stages
// that failed.
struct Run {
  bool refused = false;
  std::string error;
  int error_line = 0;
  std::string error_group;
  std::vector<ProblemResult> problems;

  bool completed() const {
    // The test for an empty list is needed because std::all_of is true for an empty range, which
    // would pass a run without stages as completed.
    if (refused || problems.empty()) return false;
    return std::all_of(problems.begin(), problems.end(), [](const ProblemResult& p) {
      return p.summary.outcome == ProblemOutcome::Completed;
    });
  }
};

Run run_text(std::string_view text) {
  Analysis a = analyse(text, numbers_only());
  Run r;
  r.refused = a.input_error || a.status != RunStatus::Completed;
  r.error = a.message;
  r.error_line = a.error_line;
  r.error_group = a.error_group;
  r.problems = std::move(a.problems);
  return r;
}

// A variant that write_deck rejects with std::invalid_argument becomes a refused run. In the
// searches it then counts as a trial that does not hold, and the exception does not escape from a
// worker thread, which would end the program.
Run run_deck(const Deck& deck) {
  std::string text;
  try {
    text = write_deck(deck);
  } catch (const std::invalid_argument& e) {
    Run r;
    r.refused = true;
    r.error = e.what();
    return r;
  }
  return run_text(text);
}

// Calls fn(0..count-1) on up to `jobs` threads.
void parallel_for(int count, int jobs, const std::function<void(int)>& fn) {
  // The upper bound is at least 1, so that std::clamp gets a valid range when count is 0. With 5
  // items and 8 jobs, 5 threads are used.
  const int threads = std::clamp(jobs, 1, std::max(count, 1));
  if (threads == 1) {
    for (int i = 0; i < count; ++i) fn(i);
    return;
  }
  // The shared counter hands out each index once, so a thread that finishes early takes the next
  // one. fn must bear concurrent calls with different indices and must not let an exception
  // escape.
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) fn(i);
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread is one of the workers: 4 threads means 3 new ones plus
  // the caller.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

// The largest x in [lo, hi] for which `holds` is true, given that it holds at
// lo and that it holds for every x below one that holds. Each round tries
// `jobs` points at once, splitting the interval in jobs + 1; one job is a
// bisection. `step` is the resolution, `integral` rounds the points.
double search_largest(double lo, double hi, double step, bool integral, int jobs,
                      const std::function<bool(double)>& holds, int& analyses) {
  const int k = std::max(jobs, 1);
  // Throughout the loop lo is a point that holds, while hi either failed or is the caller's upper
  // end, which is not tried itself. The small margin on step stops another round when rounding
  // leaves the gap a hair above one step.
  while (hi - lo > step * 1.0000001) {
    std::vector<double> xs;
    for (int i = 1; i <= k; ++i) {
      // With lo 0, hi 9 and 3 jobs the raw points are 2.25, 4.5 and 6.75, which round to 2, 5 and
      // 7. If 2 and 5 hold and 7 fails, the next interval is 5 to 7. Points that round onto an end
      // or onto the previous point are dropped, so no analysis is spent twice.
      double x = lo + (hi - lo) * i / (k + 1);
      x = integral ? std::round(x) : std::round(x / step) * step;
      if (x > lo && x < hi && (xs.empty() || x > xs.back())) xs.push_back(x);
    }
    // Rounding can put all points on the ends. One step above lo is then tried, which lies below
    // hi because the gap exceeds a step, so the interval shrinks in every round.
    if (xs.empty()) xs.push_back(integral ? lo + 1 : lo + step);
    // The elements are char because std::vector<bool> packs its values into shared words, and
    // threads writing neighbouring elements would then race.
    std::vector<char> ok(xs.size());
    parallel_for(static_cast<int>(xs.size()), k, [&](int i) { ok[i] = holds(xs[i]) ? 1 : 0; });
    analyses += static_cast<int>(xs.size());
    // The points ascend, so those that hold raise lo until the first failure sets hi. Results
    // beyond that failure are ignored, though their analyses are counted.
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (ok[i])
        lo = xs[i];
      else {
        hi = xs[i];
        break;
      }
    }
  }
  return lo;
}

// Expects the envelope after combine has scaled it, so the moment and shear extremes include the
// effect factor and the deflection does not. Magnitudes are compared, so a moment of -300 beats
// one of 250, and the first row wins a tie.
void fill_extremes(Combination& c) {
  const StageEnvelope& e = c.envelope;
  for (std::size_t i = 0; i < e.depth.size(); ++i) {
    const double m = std::max(std::fabs(e.moment.max[i]), std::fabs(e.moment.min[i]));
    if (m > c.max_moment) c.max_moment = m, c.max_moment_depth = e.depth[i];
    const double v = std::max(std::fabs(e.shear.max[i]), std::fabs(e.shear.min[i]));
    if (v > c.max_shear) c.max_shear = v, c.max_shear_depth = e.depth[i];
    const double y = std::max(std::fabs(e.deflection.max[i]), std::fabs(e.deflection.min[i]));
    if (y > c.max_deflection) c.max_deflection = y, c.max_deflection_depth = e.depth[i];
  }
}

// Expects a positive factor. A negative one would turn the maxima into minima without exchanging
// the columns.
void scale(EnvelopeColumn& c, double f) {
  for (double& v : c.max) v *= f;
  for (double& v : c.min) v *= f;
}

// The stage outcomes are recorded in any case, so a failed combination still shows how far it got.
// Envelopes and extremes are filled in only after every stage completed. Otherwise the finding
// names the refusal or the first stage that failed.
void combine(Combination& c, const Run& run) {
  for (const ProblemResult& p : run.problems)
    c.stages.push_back({p.summary.problem, p.summary.outcome, p.summary.failure});
  c.completed = run.completed();
  if (run.refused) {
    c.finding = "the engine refused the variant: " + run.error;
    return;
  }
  if (!c.completed) {
    for (const StageOutcome& s : c.stages) {
      if (s.outcome == ProblemOutcome::Completed) continue;
      c.finding = "stage " + std::to_string(s.stage) + ": " + std::string(outcome_words(s.outcome));
      if (!s.failure.empty()) c.finding += " (" + s.failure + ")";
      break;
    }
    return;
  }
  c.envelope = stage_envelope(run.problems);
  c.supports = support_envelope(run.problems);
  // The factor goes on moments, shears and support forces after the analysis. Deflections stay as
  // computed.
  scale(c.envelope.moment, c.effect_factor);
  scale(c.envelope.shear, c.effect_factor);
  for (double& f : c.supports.force) f *= c.effect_factor;
  fill_extremes(c);
}

// The stations of a stage that a cross section covers, from its wall sections.
std::vector<std::pair<double, double>> section_ranges(const Deck& deck, int stage, int section) {
  std::vector<std::pair<double, double>> out;
  for (const DeckRecord& r : deck.records) {
    if (r.problem != stage || r.id != deck::kWallSection.id) continue;
    // Top and bottom stay in the support-length unit of the deck. The caller converts them before
    // comparing them with station depths.
    if (integer(r, "SECTION") == section) out.emplace_back(real(r, "TOP"), real(r, "BOTTOM"));
  }
  return out;
}

// Goes through the station tables of the stages and not the envelope, because a cross section may
// cover another range of the wall in each stage. The largest factored moment inside those ranges
// is divided by the capacity.
UseRatio section_use(const Combination& c, const Run& run, const Deck& deck, const SectionCheck& s,
                     double capacity, int unit_system) {
  UseRatio u;
  u.combination = c.name;
  u.completed = c.completed;
  if (!c.completed) return u;
  const double to_length = support_to_length(unit_system);
  for (const ProblemResult& p : run.problems) {
    const auto ranges = section_ranges(deck, p.summary.problem, s.section);
    const StationTable& t = p.stations;
    for (std::size_t i = 0; i < t.depth.size(); ++i) {
      const double d = t.depth[i];
      // A station exactly on a boundary counts for the sections on both sides, and the tolerance
      // keeps it so after unit conversion. In English units a range from 10 to 20 covers depths
      // 120 to 240.
      const bool inside = std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) {
        return d >= r.first * to_length - 1e-9 && d <= r.second * to_length + 1e-9;
      });
      // The station table holds unfactored moments, unlike c.envelope, so the effect factor is
      // applied here.
      const double m = std::fabs(t.moment[i]) * c.effect_factor;
      if (inside && m > u.effect) u.effect = m, u.depth = d;
    }
  }
  u.ratio = capacity > 0 ? u.effect / capacity : 0.0;
  return u;
}

// The support envelope has one row per kind and number, so at most one row matches. Its force
// already carries the effect factor from combine and must not be multiplied again.
UseRatio support_use(const Combination& c, const SupportCheck& s) {
  UseRatio u;
  u.combination = c.name;
  u.completed = c.completed;
  const SupportEnvelope& e = c.supports;
  for (std::size_t i = 0; i < e.kind.size(); ++i) {
    if (e.kind[i] != s.kind || e.number[i] != s.number) continue;
    u.effect = std::fabs(e.force[i]);
    u.depth = e.depth[i];
  }
  u.ratio = s.capacity > 0 ? u.effect / s.capacity : 0.0;
  return u;
}

// The two lists run in parallel: uses[i] belongs to combos[i]. The characteristic combination is
// not ultimate and cannot govern. An empty name marks that nothing is chosen yet, so a use with
// ratio 0 can still be taken, and the result stays empty if no ultimate combination completed.
UseRatio governing_of(const std::vector<UseRatio>& uses, const std::vector<Combination>& combos) {
  UseRatio g;
  for (std::size_t i = 0; i < uses.size(); ++i)
    if (combos[i].ultimate && uses[i].completed &&
        (g.combination.empty() || uses[i].ratio > g.ratio))
      g = uses[i];
  return g;
}

// The deepest station any support, load, restraint or specified deflection of
// a stage holds, and what it is.
int deepest_held_station(const Deck& deck, std::string& what) {
  const std::vector<ProblemRecords> problems = problems_of(deck);
  int deepest = 0;
  auto hold = [&](int station, std::string name) {
    // The strict comparison keeps the first name at equal depth. A load and the excavation at the
    // same station are reported as the load, since the excavations are checked last.
    if (station > deepest) deepest = station, what = std::move(name);
  };
  for (const DeckRecord& r : deck.records) {
    if (r.problem < 1) continue;
    const ProblemRecords& p = problems[r.problem - 1];
    // The fallback of 1 avoids a division by zero when the problem has no second control.
    const double h = p.second != nullptr ? real(*p.second, "H") : 1.0;
    if (r.id == deck::kLoad.id) hold(integer(r, "TO"), "a load");
    if (r.id == deck::kRestraint.id) hold(integer(r, "TO"), "a restraint");
    if (r.id == deck::kSpecifiedDeflection.id)
      hold(integer(r, "STATION"), "a specified deflection");
    if (r.id == deck::kTieBack.id || r.id == deck::kStrut.id) {
      const double d = real(r, "DEPTH") * support_to_length(unit_system_of(p));
      // A support between stations holds the next one below: 11 ft is 132 in, and with stations 24
      // in apart 5.5 becomes 6. Subtracting 1e-9 keeps a support that lies on station 5 from
      // moving to 6 through rounding.
      hold(static_cast<int>(std::ceil(d / h - 1e-9)),
           r.id == deck::kTieBack.id ? "a tie back" : "a strut");
    }
  }
  // The wall must reach below every excavation.
  for (const ProblemRecords& p : problems) {
    if (p.second == nullptr) continue;
    const double h = real(*p.second, "H");
    // One station beyond the excavation level is required. A depth of 240 with a spacing of 24
    // gives 10 + 1 = 11, and a depth of 250 gives 11 too.
    hold(static_cast<int>(std::floor(excavation_of(p) / h + 1e-9)) + 1, "the excavation");
  }
  return deepest;
}

}  // namespace

// Works on a copy and relies on record order: a layer record sets the soil type for the top and
// bottom records that follow it. Until a layer record is met, type 1 applies, which takes the
// undrained factor.
Deck reduce_strengths(const Deck& deck, const StrengthFactors& f) {
  Deck out = deck;
  int type = 1;
  for (DeckRecord& r : out.records) {
    if (r.id == deck::kLayer.id) type = integer(r, "TYPE");
    if (r.id != deck::kLayerTop.id && r.id != deck::kLayerBottom.id) continue;
    // Comes before the divisions, so that the fields not changed below are also fixed at the
    // values they hold in this deck.
    materialise(r);
    const double phi = real(r, "PHI");
    if (phi > 0.0) set_real(r, "PHI", std::atan(std::tan(phi * kDegree) / f.phi) / kDegree);
    const double c = real(r, "C");
    switch (cohesion_kind(type)) {
      case Strength::Drained:
        set_real(r, "C", c / f.cohesion);
        break;
      case Strength::Undrained:
        set_real(r, "C", c / f.undrained);
        break;
      case Strength::Rock:
        set_real(r, "C", c / f.rock);
        break;
      case Strength::None:
        break;
    }
  }
  return out;
}

// Scales the chosen surcharges in a copy of the deck. Surcharge loads are picked by position,
// counted from 1 and restarted at each title record, so the entry 2 in v.loads means the second
// surcharge load after every title.
Deck scale_surcharges(const Deck& deck, const VariableSurcharges& v, double factor) {
  Deck out = deck;
  int load = 0;
  for (DeckRecord& r : out.records) {
    if (r.id == deck::kTitle.id) load = 0;
    if (r.id == deck::kSurcharge.id) {
      materialise(r);
      if (v.all || v.uniform) set_real(r, "QU", real(r, "QU") * factor);
      if (v.all || v.single)
        for (std::string_view n : {"P0", "QL0", "QS0"}) set_real(r, n, real(r, n) * factor);
    }
    if (r.id == deck::kSurchargeLoad.id) {
      ++load;
      materialise(r);
      if (v.all || std::find(v.loads.begin(), v.loads.end(), load) != v.loads.end())
        set_real(r, "MAG", real(r, "MAG") * factor);
    }
  }
  return out;
}

// Takes the same number of stations off the toe of every problem and adapts what depended on the
// old length: the station count, the wall sections, and the user curves below the new toe with
// their count.
Deck shorten(const Deck& deck, int removed) {
  Deck out;
  out.error = deck.error;
  out.unread = deck.unread;
  const std::vector<ProblemRecords> problems = problems_of(deck);
  std::vector<int> stations(problems.size(), 0);
  for (std::size_t i = 0; i < problems.size(); ++i)
    if (problems[i].second != nullptr) stations[i] = integer(*problems[i].second, "N") - removed;
  std::vector<int> dropped_curves(problems.size(), 0);
  bool dropping = false;
  for (const DeckRecord& r : deck.records) {
    // Station count of this record's problem after shortening. Records that belong to no problem
    // get 0.
    const int n = r.problem >= 1 ? stations[r.problem - 1] : 0;
    if (r.id == deck::kUserCurve.id) {
      // The points of a curve follow its header record and share its fate, so the flag stays set
      // across them and is cleared by the next record of another type.
      dropping = integer(r, "STATION") > n;
      if (dropping) ++dropped_curves[r.problem - 1];
    } else if (r.id != deck::kUserCurvePoint.id) {
      dropping = false;
    }
    if (dropping) continue;
    out.records.push_back(r);
    DeckRecord& o = out.records.back();
    // Line numbers of the original no longer hold once records go.
    o.line = o.end_line = 0;
    if (o.id == deck::kSecondControl.id) set_integer(o, "N", n);
    if (o.id == deck::kWallSection.id) {
      const ProblemRecords& p = problems[r.problem - 1];
      // Converts the new wall length to the unit of the section limits: 40 stations of 12 in are
      // 480 in, or 40 ft.
      const double length = n * real(*p.second, "H") / support_to_length(unit_system_of(p));
      // A section that crosses the new toe is cut there. One wholly below it, say from 45 to 50
      // with a new length of 40, shrinks to zero length at 40 but stays in the deck, so the number
      // of wall section records does not change.
      if (real(o, "BOTTOM") > length) {
        materialise(o);
        set_real(o, "BOTTOM", length);
        set_real(o, "TOP", std::min(real(o, "TOP"), length));
      }
    }
  }
  // A second pass, because the number of dropped curves is known only once all records have been
  // walked.
  for (DeckRecord& o : out.records) {
    if (o.id != deck::kFirstControl.id || dropped_curves[o.problem - 1] == 0) continue;
    set_integer(o, "NUSERPY", integer(o, "NUSERPY") - dropped_curves[o.problem - 1]);
  }
  return out;
}

// Looks in the problem of the first record only. One pass finds the kind, type and table index of
// the section, a second takes the largest absolute moment from the matching table. Sections count
// from 1, and 0 means that no capacity was found.
double table_moment_capacity(const Deck& deck, int section) {
  if (deck.records.empty()) return 0.0;
  const int stage = deck.records.front().problem;
  int seen = 0, kind = 0, type = 0, user_table = 0;
  for (const DeckRecord& r : deck.records) {
    if (r.problem != stage) continue;
    // The record type is tested before seen is incremented, so only section kind records are
    // counted. Later records belong to that section until the next one appears.
    if (r.id == deck::kSectionKind.id && ++seen == section) kind = integer(r, "KIND");
    if (seen != section) continue;
    if (r.id == deck::kNonlinearGeometry.id) type = integer(r, "TYPE");
    if (r.id == deck::kUserTableIndex.id) user_table = integer(r, "USER_TABLE");
  }
  if (kind == 0) return 0.0;
  // Type 10 takes the user table of its index; any other type set 1 of its
  // own generated tables, which come in the order of the cross sections.
  const bool user = type == 10;
  double most = 0.0;
  // These counters track the position in the record order: user tables from their thrust records,
  // groups of generated sets by cross section, and the set within its group, which restarts with
  // each group.
  int table = 0, sets_of = 0, set = 0;
  for (const DeckRecord& r : deck.records) {
    if (r.problem != stage) continue;
    if (r.id == deck::kUserTableThrust.id) ++table;
    if (r.id == deck::kGeneratedSets.id) ++sets_of, set = 0;
    if (r.id == deck::kGeneratedSet.id) ++set;
    const bool ours = user ? r.id == deck::kUserTablePoint.id && table == user_table
                           : r.id == deck::kGeneratedPoint.id && sets_of == section && set == 1;
    if (ours) most = std::max(most, std::fabs(real(r, "MOMENT")));
  }
  return most;
}

// Compares the stages row by row, so row i must mean the same depth in all of them. Stages without
// stations are passed over. The depths come from the first stage that has any, cut to the shortest
// table.
StageEnvelope stage_envelope(const std::vector<ProblemResult>& stages) {
  StageEnvelope e;
  std::size_t rows = 0;
  bool first = true;
  for (const ProblemResult& p : stages) {
    if (p.stations.depth.empty()) continue;
    rows = first ? p.stations.depth.size() : std::min(rows, p.stations.depth.size());
    if (first) e.depth = p.stations.depth;
    first = false;
  }
  e.depth.resize(rows);
  auto start = [rows](EnvelopeColumn& c) {
    // Starting from minus and plus infinity lets the first stage's finite values replace both
    // ends, whatever their sign.
    c.max.assign(rows, -HUGE_VAL);
    c.min.assign(rows, HUGE_VAL);
    c.max_stage.assign(rows, 0);
    c.min_stage.assign(rows, 0);
  };
  start(e.deflection);
  start(e.moment);
  start(e.shear);
  // The comparisons are strict, so the earliest stage keeps the credit when a later one only
  // equals its value.
  auto take = [](EnvelopeColumn& c, std::size_t i, double v, int stage) {
    if (v > c.max[i]) c.max[i] = v, c.max_stage[i] = stage;
    if (v < c.min[i]) c.min[i] = v, c.min_stage[i] = stage;
  };
  for (const ProblemResult& p : stages) {
    if (p.stations.depth.empty()) continue;
    for (std::size_t i = 0; i < rows; ++i) {
      take(e.deflection, i, p.stations.deflection[i], p.summary.problem);
      take(e.moment, i, p.stations.moment[i], p.summary.problem);
      take(e.shear, i, p.stations.shear[i], p.summary.problem);
    }
  }
  return e;
}

// Builds one row per support kind and number, holding the force of largest magnitude with its
// sign, depth and stage. A force of 120 followed by -150 leaves -150, while a later -120 would
// leave 120 in place.
SupportEnvelope support_envelope(const std::vector<ProblemResult>& stages) {
  SupportEnvelope e;
  for (const ProblemResult& p : stages) {
    const SupportResults& s = p.supports;
    for (std::size_t i = 0; i < s.kind.size(); ++i) {
      std::size_t at = 0;
      while (at < e.kind.size() && !(e.kind[at] == s.kind[i] && e.number[at] == s.number[i])) ++at;
      if (at == e.kind.size()) {
        e.kind.push_back(s.kind[i]);
        e.number.push_back(s.number[i]);
        e.depth.push_back(s.depth[i]);
        e.force.push_back(s.force_per_support[i]);
        e.stage.push_back(p.summary.problem);
      } else if (std::fabs(s.force_per_support[i]) > std::fabs(e.force[at])) {
        e.force[at] = s.force_per_support[i];
        e.depth[at] = s.depth[i];
        e.stage[at] = p.summary.problem;
      }
    }
  }
  return e;
}

// Runs the deck as given, stops if it is refused, then analyses the two ultimate variants. Their
// results feed the design values and the use ratios. The embedment and strength searches come last
// and depend on the characteristic run having completed.
Design design(std::string_view input_text, const DesignRequest& request) {
  Design d;
  const Deck deck = read_deck(input_text);
  const Run plain = run_text(input_text);
  d.analyses = 1;
  if (deck.error || plain.refused) {
    d.refused = true;
    d.error = plain.error.empty() && deck.error ? deck.error->message : plain.error;
    // One of the two errors is present here, so deck.error can be read whenever the run itself was
    // not refused.
    d.error_line = plain.refused ? plain.error_line : deck.error->line;
    d.error_group = plain.refused ? plain.error_group : deck.error->group;
    return d;
  }
  const std::vector<ProblemRecords> problems = problems_of(deck);
  d.stages = static_cast<int>(problems.size());
  d.unit_system = problems.empty() ? 1 : unit_system_of(problems.back());
  d.units = unit_names(d.unit_system);
  const int jobs = std::max(request.jobs, 1);

  // The combinations.
  d.combinations.resize(3);
  // The references point into the vector, which must not grow after this. The order of the three
  // entries is also that of runs, and later loops pair them by index.
  Combination& ch = d.combinations[0];
  ch.kind = CombinationKind::Characteristic;
  Combination& c1 = d.combinations[1];
  c1.kind = CombinationKind::DA1_1;
  c1.ultimate = true;
  // The surcharge goes in at 1.5 / 1.35 = 1.111 and the effects are multiplied by 1.35 afterwards.
  // Where the response is proportional to load, the surcharge part ends up with 1.5 in total and
  // the permanent part with 1.35.
  c1.surcharge_factor = kGammaQ / kGammaG;
  c1.effect_factor = kGammaG;
  Combination& c2 = d.combinations[2];
  c2.kind = CombinationKind::DA1_2;
  c2.ultimate = true;
  c2.surcharge_factor = kGammaQ2;
  for (Combination& c : d.combinations)
    c.name = std::string(kCombinationNames[static_cast<int>(c.kind)]);

  std::vector<Run> runs(3);
  // The characteristic combination is the deck as given, so its run is reused and two analyses
  // remain.
  runs[0] = plain;
  // Each task writes its own element of runs, so no lock is needed.
  parallel_for(2, jobs, [&](int i) {
    if (i == 0) {
      runs[1] = run_deck(scale_surcharges(deck, request.variable, c1.surcharge_factor));
    } else {
      const Deck weaker = reduce_strengths(deck, {kGammaPhi, kGammaC, kGammaCu, kGammaQu});
      runs[2] = run_deck(scale_surcharges(weaker, request.variable, c2.surcharge_factor));
    }
  });
  d.analyses += 2;
  for (std::size_t i = 0; i < 3; ++i) combine(d.combinations[i], runs[i]);

  // Design values: the larger of the ULS combinations.
  auto govern = [&](DesignValue& v, double value, double depth, const Combination& c) {
    // The first completed combination is taken even if its value is 0, and an equal value later
    // does not displace it.
    if (v.combination.empty() || value > v.value) v = {value, depth, c.name};
  };
  for (const Combination& c : d.combinations) {
    if (!c.ultimate || !c.completed) continue;
    govern(d.moment, c.max_moment, c.max_moment_depth, c);
    govern(d.shear, c.max_shear, c.max_shear_depth, c);
    for (std::size_t i = 0; i < c.supports.kind.size(); ++i) {
      auto it = std::find_if(d.support_forces.begin(), d.support_forces.end(), [&](const auto& s) {
        return s.kind == c.supports.kind[i] && s.number == c.supports.number[i];
      });
      if (it == d.support_forces.end()) {
        d.support_forces.push_back(
            {c.supports.kind[i], c.supports.number[i], c.supports.depth[i], {}});
        // push_back can move the elements, so the iterator is taken again.
        it = d.support_forces.end() - 1;
      }
      govern(it->force, std::fabs(c.supports.force[i]), c.supports.depth[i], c);
    }
  }

  // Use of sections and supports.
  for (const SectionCheck& s : request.sections) {
    SectionUse u{s, 0.0, {}, {}, {}};
    // Strength times modulus takes precedence if both are positive. Failing that, the capacity is
    // read from the moment tables of the deck.
    if (s.fy > 0 && s.modulus > 0) {
      u.capacity = s.fy * s.modulus;
      u.capacity_from = kCapacityFromStrength;
    } else if ((u.capacity = table_moment_capacity(deck, s.section)) > 0) {
      u.capacity_from = kCapacityFromTable;
    } else {
      d.sections.push_back(u);  // nothing to divide by: no ratio
      continue;
    }
    for (std::size_t i = 0; i < 3; ++i)
      u.combinations.push_back(
          section_use(d.combinations[i], runs[i], deck, s, u.capacity, d.unit_system));
    u.governing = governing_of(u.combinations, d.combinations);
    d.sections.push_back(u);
  }
  for (const SupportCheck& s : request.supports) {
    SupportUse u{s, {}, {}};
    for (const Combination& c : d.combinations) u.combinations.push_back(support_use(c, s));
    u.governing = governing_of(u.combinations, d.combinations);
    d.supports.push_back(u);
  }

  // Critical embedment.
  if (request.embedment && !problems.empty() && problems.back().second != nullptr) {
    Embedment& e = d.embedment;
    const ProblemRecords& last = problems.back();
    const double h = real(*last.second, "H");
    e.criterion =
        "every stage completes (closes within its tolerance, no deflection beyond the deck's "
        "maximum allowable deflection, solvable) with stations removed from the toe";
    e.stations = integer(*last.second, "N");
    e.toe_depth = e.stations * h;
    e.final_excavation = excavation_of(last);
    // Also puts the name of the deepest item in limited_by. It stays there if the search removes
    // every station it may.
    const int held = deepest_held_station(deck, e.limited_by);
    // With 40 stations and the deepest held one at 29, at most 11 may go.
    const int most_removed = std::max(0, e.stations - held);
    // The search needs a lower end that holds. Removing nothing gives the characteristic deck, so
    // its outcome settles that without another analysis.
    if (!ch.completed) {
      e.limited_by = "the deck as it is does not complete";
    } else {
      e.searched = true;
      int analyses = 0;
      // The upper end is one past the most that may go, so that it is tried too.
      const double removed = search_largest(
          0, most_removed + 1, 1.0, true, jobs,
          [&](double k) { return run_deck(shorten(deck, static_cast<int>(k))).completed(); },
          analyses);
      e.analyses = analyses;
      d.analyses += analyses;
      e.critical_stations = e.stations - static_cast<int>(removed);
      e.critical_toe_depth = e.critical_stations * h;
      // Stopping short of the permitted number means that a trial failed. With 11 permitted and 7
      // removed, the criterion governs and 33 stations remain.
      if (static_cast<int>(removed) < most_removed) e.limited_by = "the criterion";
      const double below = e.critical_toe_depth - e.final_excavation;
      // Compares the embedment as given with the critical one. With a toe at 480, an excavation of
      // 240 and a critical toe at 396, the ratio is 240 / 156 = 1.54.
      e.ratio = below > 0 ? (e.toe_depth - e.final_excavation) / below : 0.0;
    }
  }

  // Strength-reduction factor.
  if (request.strength_reduction) {
    StrengthReduction& s = d.strength_reduction;
    // The search starts from F = 1, so a smaller limit would leave no interval.
    s.limit = std::max(request.reduction_limit, 1.0);
    s.criterion =
        "every stage completes with tan φ', c', su and qu of every layer divided by F (unit "
        "weights, moduli and strain parameters unchanged, loads characteristic)";
    // F = 1 leaves the strengths unchanged, so the characteristic run shows whether the lower end
    // of the search holds.
    if (ch.completed) {
      s.searched = true;
      auto holds = [&](double f) {
        return run_deck(reduce_strengths(deck, {f, f, f, f})).completed();
      };
      // Starts at 1 for the trial at the limit, and the search adds its own trials.
      int analyses = 1;
      // The limit is tried first because search_largest does not try its upper end. If it holds,
      // the factor found is a lower bound, marked by at_limit. If it fails, it is a valid upper
      // end for the search.
      if (holds(s.limit)) {
        s.factor = s.limit;
        s.at_limit = true;
      } else {
        s.factor = search_largest(1.0, s.limit, 0.01, false, jobs, holds, analyses);
      }
      s.analyses = analyses;
      d.analyses += analyses;
    }
  }
  return d;
}

}  // namespace korven
