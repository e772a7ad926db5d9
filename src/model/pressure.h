#pragma once
// Earth pressure tables of a problem: surcharges, sublayers with their
// stresses and coefficients, the work table and the pressure table that loads
// the wall.

#include <array>
#include <vector>

namespace korven {

inline constexpr int kMaxSublayers = 21;
inline constexpr int kWorkColumns = 13;

enum SurchargeType : int { kPointLoad = 1, kLineLoad = 2, kStripLoad = 3 };

// One entry of the surcharge list. Lengths are internal (SI millimetres are
// converted when read).
struct Surcharge {
  int type = kPointLoad;  // any other code acts as a point load
  double mag = 0.0;
  double hdist = 0.0;  // wall to load; for a strip, to its middle
  double width = 0.0;  // strip loads only
  double vdist = 0.0;  // wall top to the level of the load
  double factor = 0.0;
  double load() const { return mag * factor; }
};

// The surcharge record: the uniform surface pressure and one surcharge of
// each kind at one distance.
struct SurchargeRecord {
  double qu = 0.0;
  double x0 = 0.0;
  double p0 = 0.0;
  double ql0 = 0.0;
  double qs0 = 0.0;
  double b0 = 0.0;
};

struct SurchargeData {
  SurchargeRecord record;
  std::vector<Surcharge> list;
};

// A slice of the retained soil between the depths where its properties or
// the water change.
struct Sublayer {
  double ztop = 0.0;
  double thick = 0.0;
  double c = 0.0;
  double phi = 0.0;  // degrees
  double gamma = 0.0;
  bool drained = false;
  double optk = 0.0;  // optional earth pressure coefficient, 0 when none
  int type = 0;       // soil type code of the layer it comes from
  double fmod = 0.0;
  bool beloww = false;       // top at or below the backfill water table
  double sigv = 0.0;         // effective vertical stress at the top
  double ka = 0.0;           // active coefficient in use (the optional one when given)
  double ska = 0.0;          // factor of 2c in the active pressure
  double ka_computed = 0.0;  // the Rankine or sloping-backfill value, for the report
  double kp = 0.0;
  double skp = 0.0;
  double k0 = 0.0;
  bool slope_warning = false;  // backfill slope not below the friction angle of sand
};

struct SublayerTable {
  std::vector<Sublayer> rows;  // sublayer j is rows[j - 1]
  double bottom = 0.0;         // bottom of the last sublayer
  bool overflowed = false;     // building would have needed a 22nd sublayer
  int iexc = 0;                // sublayer whose top lies at the excavation level, 0: none
  int iwt = 0;                 // sublayer whose top lies at the backfill water table, 0: none
  bool water_switch = false;   // drained water pressure acts on the wall

  int count() const { return static_cast<int>(rows.size()); }
  Sublayer& at(int j) { return rows.at(static_cast<std::size_t>(j - 1)); }
  const Sublayer& at(int j) const { return rows.at(static_cast<std::size_t>(j - 1)); }
  double top(int j) const { return j == count() + 1 ? bottom : at(j).ztop; }
};

// Resultant forces per unit width of one sublayer above the excavation level.
struct LayerResultant {
  double pa1 = 0.0, z1 = 0.0;
  double pa2 = 0.0, z2 = 0.0;
  double pa3 = 0.0;
  double pa4 = 0.0, z3 = 0.0;
  double pw1 = 0.0, pw2 = 0.0;  // held negative
};

// One row of pressures at one depth. Columns are numbered 1..13 as in the
// hand-off file: 1 depth, 2 and 12 the active pressure, 3 to 11 and 13 its parts.
struct PressureRow {
  std::array<double, kWorkColumns> values{};
  double& col(int c) { return values[static_cast<std::size_t>(c - 1)]; }
  double col(int c) const { return values[static_cast<std::size_t>(c - 1)]; }
  double depth() const { return values[0]; }
};

struct WorkTable {
  std::vector<PressureRow> rows;
  // The net soil and water pressures of each row after their floors, on
  // which column 12 is built; the envelopes rebuild columns 7 to 9 from them.
  std::vector<double> anet;
  std::vector<double> wnet;
  std::vector<double> qa;         // the uniform surface pressure part of each row
  long long nep = 0;              // rows down to the wall tip
  int last_above_excavation = 0;  // row at depth H (r_E), 1-based
  double tla = 0.0;               // running integral of column 2 above H
  double tln = 0.0;               // running integral of the net soil pressure above H
};

// The pressure table along the wall after the read-back: forces per unit
// length of wall, column 2 a force per station.
struct PressureTable {
  std::vector<PressureRow> rows;
  long long announced = 0;  // the row count of the hand-off file
};

inline constexpr int kSpringPoints = 6;

// A p-y curve of the retained soil at one station above the excavation level
// (soil-movement option): from the passive pressure through the at-rest
// pressure to the active pressure. P is a force per unit length of wall.
struct RetainedSpring {
  int station = 0;
  std::array<double, kSpringPoints> y{};
  std::array<double, kSpringPoints> p{};
};

struct EarthPressure {
  SublayerTable sublayers;
  std::vector<LayerResultant> resultants;
  WorkTable work;
  PressureTable table;
  std::vector<RetainedSpring> springs;  // in station order
};

}  // namespace korven
