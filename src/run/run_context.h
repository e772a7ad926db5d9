#pragma once
// Everything one run knows. Passed by reference to every phase; nothing of a
// run lives anywhere else, so two runs can share a process.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "run/handoffs.h"
#include "input/free_reader.h"
#include "korven/analysis.h"
#include "korven/run.h"
#include "model/active_pressure.h"
#include "model/control.h"
#include "model/curves.h"
#include "model/pressure.h"
#include "model/sections.h"
#include "model/soil.h"
#include "model/soil_profile.h"
#include "model/supports.h"
#include "model/wall_model.h"
#include "report/channel.h"
#include "report/units.h"

namespace korven {

// The run-control file's values, trailing blanks removed from the paths.
struct RunControlFile {
  std::string version;  // 12 characters, blank-padded
  std::string input_path;
  std::string report_path;
  std::string plot_path;
  std::string monitor_path;
  std::string py_handoff_path;
  std::string pressure_handoff_path;
};

struct DriverState {
  int problem_counter = 0;
  std::string current_title;  // 80 characters
  std::string first_title;    // 80 characters
  int end_of_problem = 0;
  int failure_flag = 0;
  const char* reading = "";  // record group being read, for read error messages
  int read_error_line = 0;   // input line of a read error that ended the run
  bool stopped_on_error = false;
  // Row count of the failed-problem line of the plot data file: the work-table
  // rows of the current problem, or the result rows of the last one with results.
  int row_counter = 0;
  bool any_results = false;  // some problem of the run produced results
};

struct RunContext {
  RunControlFile files;
  Clock clock;
  std::ostream* console = nullptr;  // channel 0
  MethodOptions method;

  // Channels 6, 3 and 4, and the input data file on channel 5.
  OutChannel report;
  OutChannel plot;
  OutChannel monitor;
  std::optional<FreeReader> input;

  DriverState driver;
  ControlParameters control;
  UnitLabels labels;
  SectionTable sections;
  WallModel wall;
  SupportTable supports;
  RestraintTable restraints;
  WallInformation wall_info;
  SoilLayers soil;
  ModificationFactors py_factors;
  SoilProfile soil_profile;  // rebuilt whenever p-y curves are generated
  ActivePressureTable active_pressure;
  SurchargeData surcharges;
  EarthPressure earth_pressure;
  CurveTable curves;
  StageMemory stage_memory;  // carried from stage to stage

  Handoffs handoffs;

  std::vector<ProblemSummary> summaries;
  // Structured results per problem, kept only when a caller asks for them.
  bool collect_results = false;
  std::vector<ProblemResult> results;

  FreeReader& in() { return *input; }
};

}  // namespace korven
