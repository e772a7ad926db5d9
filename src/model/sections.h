#pragma once
// Wall sections, cross sections and their moment-curvature tables.

#include <array>
#include <string>
#include <vector>

namespace korven {

inline constexpr int kMaxWallSections = 20;
inline constexpr int kMaxCrossSections = 100;

// One depth range of the wall made of one cross section. Depths in feet
// (English) or metres (SI).
struct WallSection {
  double top = 0.0;
  double bottom = 0.0;
  int section = 0;  // 1-based cross-section number, checked against NXSEC when read
};

struct MomentCurvaturePoint {
  double curvature = 0.0;  // radians per length
  double moment = 0.0;     // force x length
};

// What the wall model needs of a cross section; the structure reader adds the
// descriptive fields it echoes.
struct CrossSection {
  int kind = 0;  // 0 elastic, otherwise nonlinear
  double ei_top = 0.0;
  double ei_bottom = 0.0;
  double equivalent_diameter = 0.0;  // DE
  // Points of set 1 (nonlinear sections), point 1 the origin.
  std::vector<MomentCurvaturePoint> moment_curvature;

  bool nonlinear() const { return kind != 0; }
};

struct SectionTable {
  std::vector<WallSection> wall_sections;
  std::vector<CrossSection> cross_sections;  // index 0 is cross section 1
};

}  // namespace korven
