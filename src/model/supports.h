#pragma once
// Tie backs, struts and rakers, and the lateral and rotational restraints of a
// problem, as the stiffness and load data give them.

#include <vector>

namespace korven {

enum class SupportKind { kTieBack, kStrut };

// One tie back or strut. Depth, unbonded length and spacing are in feet
// (English) or metres (SI), as entered; the angle is in degrees.
struct Support {
  SupportKind kind = SupportKind::kTieBack;
  int station = 0;
  double depth = 0.0;
  double area = 0.0;
  double modulus = 0.0;
  double unbonded_length = 0.0;
  double angle = 0.0;
  double spacing = 0.0;
  double prestress = 0.0;  // 0 for a strut
  double load = 0.0;       // Q put at the station (negative for a prestressed tie back)
  double stiffness = 0.0;  // S put at the station

  // Filled with the results tables.
  double horizontal_force = 0.0;   // per station
  double force_per_station = 0.0;  // along the anchor or strut
  double force_per_support = 0.0;
  double wale_reaction = 0.0;
  double wale_load = 0.0;
  double wale_moment = 0.0;
};

// Tie backs first, then struts: support n of the results is entries[n - 1].
struct SupportTable {
  std::vector<Support> entries;
  int tie_backs = 0;
  int struts = 0;
  // Depths (station * h, internal length) of the first and last single-station
  // record, for the pressure envelopes; 0 when no record sets them.
  double first_support_depth = 0.0;
  double last_support_depth = 0.0;
  // Stiffness-and-load, restraint, tie back and strut records of the problem.
  int record_total = 0;

  void clear() { *this = SupportTable{}; }
};

// A restraint record as entered: the results use S and R undivided on every
// station of the range.
struct Restraint {
  int from = 0;
  int to = 0;
  double s = 0.0;
  double r = 0.0;
};

struct RestraintTable {
  std::vector<Restraint> entries;

  void clear() { entries.clear(); }
};

}  // namespace korven
