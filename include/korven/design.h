#pragma once
// Design checks of one deck: the envelope of its stages, the Eurocode 7 design
// approach 1 combinations (EN 1997-1 Annex A, recommended factors), the
// critical embedment, the strength-reduction factor of safety and the use of
// sections and supports. Every check runs the in-memory analysis
// (korven/analysis.h) on variants of the deck made through its records
// (korven/deck.h); the engine's reports are untouched.
//
// Units are the deck's, as in korven/analysis.h: depths of stations in
// "length" (in or m), moments force x length, shears force, support forces
// force per support. Yield strengths are psi or kPa, section moduli in³ or m³,
// so that M / (fy·W) is a plain ratio in either unit system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korven/analysis.h"
#include "korven/deck.h"

namespace korven {

// Which surcharges are variable actions; the others are permanent.
struct VariableSurcharges {
  bool all = true;         // every surcharge of every stage; the fields below are then ignored
  bool uniform = false;    // QU of the surcharge record
  bool single = false;     // P0, QL0 and QS0 of the surcharge record
  std::vector<int> loads;  // 1-based surcharge loads within each stage
};

// fy and W both 0: the moment capacity of a nonlinear cross section is taken
// from the moment-curvature table the engine uses for it.
struct SectionCheck {
  int section = 0;       // 1-based cross section of the deck
  double fy = 0.0;       // yield strength, psi or kPa
  double modulus = 0.0;  // elastic section modulus W per analysed width, in³ or m³
};

inline constexpr std::string_view kCapacityFromStrength = "fy·W";
inline constexpr std::string_view kCapacityFromTable = "moment-curvature table";

// A support kind's name in requests and summaries, by SupportKindCode.
constexpr std::string_view support_kind_name(int kind) {
  return kind == static_cast<int>(SupportKindCode::TieBack) ? "tie back" : "strut";
}

struct SupportCheck {
  int kind = 1;           // SupportKindCode: 1 tie back, 2 strut or raker
  int number = 0;         // 1-based within its kind
  double capacity = 0.0;  // force per support, lb or kN
};

struct DesignRequest {
  VariableSurcharges variable;
  std::vector<SectionCheck> sections;
  std::vector<SupportCheck> supports;
  bool embedment = true;           // search the critical embedment
  bool strength_reduction = true;  // search the strength-reduction factor
  double reduction_limit = 3.0;    // the largest factor tried
  int jobs = 1;                    // analyses run at once
};

// Largest and smallest value at every station over the stages, with the
// 1-based stage that gives each.
struct EnvelopeColumn {
  std::vector<double> max, min;
  std::vector<int> max_stage, min_stage;
};

struct StageEnvelope {
  std::vector<double> depth;  // length
  EnvelopeColumn deflection, moment, shear;
};

// The largest force of each support over the stages.
struct SupportEnvelope {
  std::vector<int> kind;
  std::vector<int> number;
  std::vector<double> depth;  // support length
  std::vector<double> force;  // force per support, largest in magnitude, with its sign
  std::vector<int> stage;
};

enum class CombinationKind : int { Characteristic = 0, DA1_1 = 1, DA1_2 = 2 };

inline constexpr std::string_view kCombinationNames[] = {"characteristic", "DA1-1", "DA1-2"};

struct StageOutcome {
  int stage = 0;
  ProblemOutcome outcome = ProblemOutcome::NotSolved;
  std::string failure;
};

struct Combination {
  CombinationKind kind = CombinationKind::Characteristic;
  std::string name;
  bool ultimate = false;          // a ULS combination: its effects enter the design values
  double surcharge_factor = 1.0;  // on the variable surcharges in the analysis
  double effect_factor = 1.0;     // on moments, shears and support forces of the analysis
  bool completed = false;         // every stage completed
  std::string finding;            // why not, when not: the first stage that did not complete
  std::vector<StageOutcome> stages;
  // Design effects (factored); empty when not completed. Deflections unfactored.
  StageEnvelope envelope;
  SupportEnvelope supports;
  double max_moment = 0.0, max_moment_depth = 0.0;  // largest |M|
  double max_shear = 0.0, max_shear_depth = 0.0;    // largest |V|
  double max_deflection = 0.0, max_deflection_depth = 0.0;
};

// A design value: the larger of the ULS combinations, and which one gave it.
struct DesignValue {
  double value = 0.0;
  double depth = 0.0;
  std::string combination;  // empty when no ULS combination completed
};

struct SupportDesignValue {
  int kind = 1, number = 0;
  double depth = 0.0;  // support length
  DesignValue force;
};

struct Embedment {
  bool searched = false;
  std::string criterion;
  std::string limited_by;           // what keeps the toe from rising further
  int stations = 0;                 // N of the deck's last stage
  int critical_stations = 0;        // N of the shortest wall that meets the criterion
  double toe_depth = 0.0;           // length
  double critical_toe_depth = 0.0;  // length
  double final_excavation = 0.0;    // length
  double ratio = 0.0;               // (toe - excavation) / (critical toe - excavation)
  int analyses = 0;
};

struct StrengthReduction {
  bool searched = false;
  std::string criterion;
  double factor = 0.0;    // largest F found to complete, to 0.01
  bool at_limit = false;  // the wall completes even at the limit: F is at least the limit
  double limit = 0.0;
  int analyses = 0;
};

struct UseRatio {
  std::string combination;
  double effect = 0.0;  // design moment or force
  double depth = 0.0;   // length for a section, support length for a support
  double ratio = 0.0;
  bool completed = false;
};

struct SectionUse {
  SectionCheck check;
  double capacity = 0.0;               // the moment M is divided by, force x length
  std::string capacity_from;           // kCapacityFromStrength, kCapacityFromTable, or empty: none
  std::vector<UseRatio> combinations;  // one per combination, in combination order
  UseRatio governing;                  // the largest ratio of the ULS combinations
};

struct SupportUse {
  SupportCheck check;
  std::vector<UseRatio> combinations;
  UseRatio governing;
};

struct Design {
  // Set when the engine refuses the deck: its error, as the analysis gives it.
  bool refused = false;
  std::string error;
  int error_line = 0;
  std::string error_group;

  int unit_system = 1;
  UnitNames units;
  int stages = 0;
  std::vector<Combination> combinations;  // characteristic, DA1-1, DA1-2
  DesignValue moment, shear;
  std::vector<SupportDesignValue> support_forces;
  Embedment embedment;
  StrengthReduction strength_reduction;
  std::vector<SectionUse> sections;
  std::vector<SupportUse> supports;
  int analyses = 0;  // analyses run in all
};

// The deck as a variant would be written: strengths of every layer divided by
// the factors (tan φ' by `phi`, c' of silt by `cohesion`, su of the clays by
// `undrained`, qu of rock and weak rock by `rock`).
struct StrengthFactors {
  double phi = 1.0, cohesion = 1.0, undrained = 1.0, rock = 1.0;
};
Deck reduce_strengths(const Deck& deck, const StrengthFactors& factors);
// Variable surcharges of every stage times `factor`.
Deck scale_surcharges(const Deck& deck, const VariableSurcharges& variable, double factor);
// Every stage cut `removed` stations shorter at the toe; user p-y curves below
// the new toe go with the soil they stand for.
Deck shorten(const Deck& deck, int removed);

// The largest moment of the moment-curvature table the engine uses for a
// nonlinear cross section in the first stage (set 1 of its generated tables,
// or its user table): beyond the table's last point the engine holds the
// moment, so the section carries no more. 0 for an elastic section or none.
double table_moment_capacity(const Deck& deck, int section);

// Envelope of the stages of one analysis (every problem of it).
StageEnvelope stage_envelope(const std::vector<ProblemResult>& stages);
SupportEnvelope support_envelope(const std::vector<ProblemResult>& stages);

// Runs every check of the request on the deck text. Never throws for a bad deck.
Design design(std::string_view input_text, const DesignRequest& request = {});

}  // namespace korven
