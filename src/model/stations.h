#pragma once
// Station arrays of the wall model. Station j lies at depth j*h; the arrays
// hold stations -4..411, so the wall may have at most 408 increments.

#include <array>
#include <stdexcept>
#include <string>

namespace korven {

inline constexpr int kFirstStation = -4;
inline constexpr int kLastStation = 411;
inline constexpr int kStationCount = kLastStation - kFirstStation + 1;
inline constexpr int kMaxIncrements = 408;
inline constexpr int kMaxSpecifiedDeflections = 20;

// A per-station array whose index is the station number. An index outside
// -4..411 throws instead of touching memory.
template <class T>
class StationArray {
 public:
  T& operator[](int station) { return values_[slot(station)]; }
  const T& operator[](int station) const { return values_[slot(station)]; }
  void fill(const T& v) { values_.fill(v); }
  static bool contains(int station) { return station >= kFirstStation && station <= kLastStation; }

 private:
  static std::size_t slot(int station) {
    if (!contains(station)) out_of_model(station);
    return static_cast<std::size_t>(station - kFirstStation);
  }
  // Kept out of line so that every index check inlines to a compare.
  [[noreturn]] [[gnu::noinline]] static void out_of_model(int station) {
    throw std::out_of_range("station " + std::to_string(station) + " outside the wall model");
  }
  std::array<T, kStationCount> values_{};
};

// Condition codes of the solver: 1 ordinary, 2 deflection, 3 slope (k-1),
// 4 deflection with slope (k), 5 summed equation (k+1).
enum ConditionCode : int {
  kOrdinary = 1,
  kFixedDeflection = 2,
  kSlopeCondition = 3,
  kFixedDeflectionWithSlope = 4,
  kSummedEquation = 5,
};

struct SpecifiedDeflection {
  int kase = 1;  // 1 deflection, 2 slope, 3 both
  int station = 0;
  double deflection = 0.0;
  double slope = 0.0;
};

}  // namespace korven
