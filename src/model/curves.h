#pragma once
// The curve table: the soil springs of the wall model, one p-y curve per
// station where a curve is given.

#include <array>
#include <vector>

namespace korven {

inline constexpr int kMaxCurves = 200;
inline constexpr int kMaxCurveCount = 400;  // counts above this are rejected outright
inline constexpr int kMaxCurvePoints = 34;

// Where a curve of the table comes from.
enum class CurveOrigin { kUser, kGenerated, kRetainedSpring };

struct PyCurve {
  CurveOrigin origin = CurveOrigin::kUser;
  double depth = 0.0;  // the curve's depth: as generated, or its station times h
  int from = 0;        // station
  int to = 0;          // station
  int contd = 0;       // 1: interpolated with the next curve; 0: alone; negative ends the list
  int npts = 0;
  std::array<double, kMaxCurvePoints> y{};  // deflection
  std::array<double, kMaxCurvePoints> p{};  // force per station (p times h)
};

struct CurveTable {
  std::vector<PyCurve> curves;  // at most 200
};

// Linearisation of a curve at a deflection: the segment holding y gives
// p = P0 - KS*y, with KS the negated slope.
struct CurveTangent {
  double p0 = 0.0;
  double ks = 0.0;
  double p = 0.0;
};

// The segment that holds y, extended beyond both ends (never clamped).
CurveTangent evaluate(const PyCurve& curve, double y);

}  // namespace korven
