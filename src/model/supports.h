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
  // Deflection at the station before the support was installed: the spring
  // acts on y minus this (0 unless supports act on the deflected wall).
  double deflection_before = 0.0;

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

// What one stage leaves for the next when supports act on the deflected wall:
// the supports present and the deflection each was installed on, and the
// stage's closed deflections by depth (internal length).
struct InstalledSupport {
  SupportKind kind = SupportKind::kTieBack;
  int station = 0;
  double deflection_before = 0.0;
};

struct StageMemory {
  std::vector<InstalledSupport> supports;
  std::vector<double> depth;
  std::vector<double> deflection;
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
