#pragma once
// The in-memory analysis: input data text in, report texts and structured
// results out. No file is touched. The texts are byte for byte what the
// file-based run writes for the same input, names and clock.
//
// Units: the engine computes in the units of the input and never converts.
// Every value below is in the problem's internal units, named by
// `ProblemResult::unit_system` (1 English, 2 SI) and spelled out in
// `ProblemResult::units`. "length" is inches (English) or metres (SI),
// "force" pounds or kilonewtons; "support length" is feet or metres (the
// depths, spacings and lengths of supports as they are entered).
//
// Tables are columns: one contiguous std::vector per column, all of a table's
// columns of one length, so that a binding can hand them out as arrays.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korven/run.h"

namespace korven {

struct AnalysisOptions {
  MethodOptions method;

  // Which texts to produce. A text not asked for costs nothing.
  bool report = true;
  bool plot = true;
  bool monitor = true;
  bool handoffs = false;  // the p-y and earth-pressure hand-off texts of the last problem
  bool results = true;    // the structured results of `Analysis::problems`

  Clock clock;                      // date and time of the report frame; defaults to local_now
  std::ostream* console = nullptr;  // the engine's console lines; nullptr discards them

  // What the report frame prints: the banner version (its first 12
  // characters) and the names of the input, report and plot files.
  std::string version = "";
  std::string input_name = "input.dat";
  std::string report_name = "output.out";
  std::string plot_name = "output.plt";
};

// Label strings of a unit system.
struct UnitNames {
  std::string length;            // "in" | "m"
  std::string force;             // "lb" | "kN"
  std::string moment;            // "lb-in" | "kN-m"
  std::string force_per_length;  // "lb/in" | "kN/m"
  std::string stiffness;         // EI: "lb-in2" | "kN-m2"
  std::string support_length;    // "ft" | "m"
};

UnitNames unit_names(int unit_system);

// One row per station 0..N.
struct StationTable {
  std::vector<int> station;
  std::vector<double> depth;          // length, station * h
  std::vector<double> deflection;     // length, positive toward the excavation
  std::vector<double> slope;          // radians
  std::vector<double> moment;         // force x length
  std::vector<double> shear;          // force
  std::vector<double> soil_reaction;  // force per length
  std::vector<double> net_force;      // force per station
  std::vector<double> ei;             // flexural stiffness, force x length^2
};

enum class SupportKindCode : int { TieBack = 1, Strut = 2 };

// Tie backs first, then struts and rakers, as in the report.
struct SupportResults {
  std::vector<int> kind;                  // SupportKindCode: 1 tie back, 2 strut or raker
  std::vector<int> number;                // 1-based within its kind
  std::vector<int> station;               // station of the support
  std::vector<double> depth;              // support length
  std::vector<double> spacing;            // support length
  std::vector<double> area;               // as entered (length^2)
  std::vector<double> angle;              // horizontal angle, degrees
  std::vector<double> prestress;          // force per support; 0 for a strut
  std::vector<double> horizontal_force;   // force per station
  std::vector<double> force_per_station;  // force per station, along the support
  std::vector<double> force_per_support;  // force
  std::vector<double> wale_reaction;      // force; meaningful with wales
  std::vector<double> wale_load;          // force per support length
  std::vector<double> wale_moment;        // force x support length
};

// One row per restrained station.
struct RestraintResults {
  std::vector<int> station;
  std::vector<double> depth;   // length
  std::vector<double> force;   // force, S * y
  std::vector<double> moment;  // force x length, R * slope
};

// Reactions at the stations of specified deflections, in input order.
struct NodeReactions {
  std::vector<int> station;
  std::vector<double> depth;  // length
  std::vector<double> force;  // force per station
};

// The pressure table that loads the wall, every row (the report shows a sample).
// All pressures are forces per length of wall, already scaled by the widths.
struct EarthPressureTable {
  std::vector<double> depth;              // length
  std::vector<double> pressure;           // total active pressure applied to the wall
  std::vector<double> soil;               // soil part without cohesion, less the surface part
  std::vector<double> water;              // net water pressure
  std::vector<double> uniform_surcharge;  // uniform surface pressure part
  std::vector<double> surcharge;          // point, line and strip surcharges
  std::vector<double> envelope;           // envelope part (0 when no envelope)
  std::vector<double> cohesion;           // cohesion part, zero or negative
};

enum class CurveSource : int { User = 1, Generated = 2, RetainedSpring = 3 };

// A p-y curve as the plot data file carries it: p per length of wall
// (before the multiplication by h), deflection y, both with multipliers.
struct PyCurveResult {
  CurveSource source = CurveSource::User;
  int station = 0;
  double depth = 0.0;     // length
  std::vector<double> y;  // length
  std::vector<double> p;  // force per length
};

// The iteration monitor table, one row per iteration.
struct MonitorRows {
  std::vector<int> iteration;
  std::vector<int> nodes_over_tolerance;
  std::vector<double> largest_change;  // length
  std::vector<double> y0, y1, y2, y3;  // length, deflection of stations 0..3
};

// The excavation level and the water tables of the wall information record,
// which a problem reads when it generates earth pressure or p-y curves; depths
// from the top of the wall, length.
struct WallLevels {
  double excavation = 0.0;
  double water_backfill = 0.0;
  double water_excavation = 0.0;
};

struct ProblemResult {
  ProblemSummary summary;  // outcome, iterations, unit system, extremes
  int unit_system = 1;     // 1 English, 2 SI
  UnitNames units;
  int increments = 0;                    // N
  double increment_length = 0.0;         // h, length
  std::string title;                     // the title record, 70 characters at most, in UTF-8
  StationTable stations;                 // empty unless the iteration closed
  SupportResults supports;               // empty unless the iteration closed
  RestraintResults restraints;           // empty unless the iteration closed
  NodeReactions node_reactions;          // empty unless the iteration closed
  EarthPressureTable earth_pressure;     // empty without earth pressure
  std::vector<PyCurveResult> py_curves;  // user curves, then generated ones
  MonitorRows monitor;
  std::optional<WallLevels> levels;  // absent when the problem read no wall information
};

struct Analysis {
  RunStatus status = RunStatus::Completed;  // Completed or RunStopped, never FilesUnavailable
  std::optional<std::string> stop_code;     // set for a run stop that has a code
  bool input_error = false;                 // the run ended on an error found in the input
  // What went wrong, when anything did: "run stop" and its code, or the error
  // lines that end the report on an input error.
  std::string message;
  // Where the run ended on an input error: the input line of the record that
  // failed to read, or else of the last record read (0 when none was), and
  // the record group being read then ("the soil layers").
  int error_line = 0;
  std::string error_group;

  // CRLF texts as the files would hold them; empty optionals when not asked for.
  std::optional<std::string> report;
  std::optional<std::string> plot;
  std::optional<std::string> monitor;
  std::optional<std::string> py_handoff;
  std::optional<std::string> pressure_handoff;

  std::vector<ProblemResult> problems;  // one per problem read, empty unless asked for
};

// Runs every problem of the input data text. Never ends the process and never
// throws for bad input. Safe to call from several threads at once.
Analysis analyse(std::string_view input_text, const AnalysisOptions& options = {});

}  // namespace korven
