#pragma once
// Constants of the earth pressure computation. Most are single-precision
// literals widened to double: the reports depend on their exact values.

namespace korven::pressure {

inline constexpr double kWaterUnitWeightSi = static_cast<double>(9.81F);        // kN/m^3
inline constexpr double kWaterUnitWeightEnglish = static_cast<double>(0.036F);  // lb/in^3
inline constexpr double kDepthTolerance = static_cast<double>(1.0E-5F);
inline constexpr double kSmallCoefficient = static_cast<double>(1.0E-7F);
inline constexpr double kDegreesPerRadian = static_cast<double>(57.2958F);
inline constexpr double kPi = static_cast<double>(3.1416F);

// Earth pressure options that change how the pressure is built.
inline constexpr int kFhwaEnvelope = 3;
inline constexpr int kSoilMovementSprings = 4;
inline constexpr int kUniformClayEnvelope = 5;
inline constexpr int kTerzaghiPeckEnvelope = 6;

// Pressures below this count as no pressure.
inline constexpr double kNoPressure = static_cast<double>(1.0E-5F);
// Smallest surcharge magnitude that adds a force to a layer.
inline constexpr double kNoSurcharge = static_cast<double>(1.0E-4F);
// Free heights below this carry no surcharge pressure (the formulas divide by H).
inline constexpr double kNoFreeHeight = 1.0E-6;

// Zero pressures are written unsigned: a zero product with a negative factor
// must not print as -0.
inline double unsigned_zero(double v) {
  return v + 0.0;
}

inline double water_unit_weight(bool si) {
  return si ? kWaterUnitWeightSi : kWaterUnitWeightEnglish;
}

// Rows of the work table per internal length unit: one per inch, or per 0.05 m.
inline double rows_per_length(bool si) {
  return si ? 20.0 : 1.0;
}

}  // namespace korven::pressure
