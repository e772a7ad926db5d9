#pragma once
// Wall sections, cross sections and their moment-curvature tables.

#include <array>
#include <string>
#include <vector>

namespace korven {

inline constexpr int kMaxWallSections = 20;
inline constexpr int kMaxCrossSections = 100;
inline constexpr int kMaxBarsPerSection = 100;  // rebars, and strands, per cross section
inline constexpr int kMaxUserStiffnessTables = 20;
inline constexpr int kMaxUserStiffnessPoints = 100;
inline constexpr int kMaxStiffnessSets = 100;  // generated sets per cross section
inline constexpr int kMaxStiffnessSetPoints = 200;

inline constexpr int kNameWidth = 80;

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

// One moment-curvature set at one axial thrust, generated or user-defined.
struct StiffnessSet {
  double thrust = 0.0;
  double second_value = 0.0;  // stored with a generated set, not used
  std::vector<MomentCurvaturePoint> points;
};

// Dimensions D1..D8 (d[0]..d[7]) and properties P1..P10 (p[0]..p[9]) at one
// end of a cross section. P4 is the moment of inertia, P9 the modulus.
struct SectionValues {
  std::array<double, 8> d{};
  std::array<double, 10> p{};

  double diameter() const { return d[0]; }
  double moment_of_inertia() const { return p[3]; }
  double modulus() const { return p[8]; }
};

// Catalogue data of an elastic section, echoed only.
struct ElasticCatalogue {
  int aisc_shape = 0;  // 0 W, 1 M, 2 S, 3 HP, 11 HSS, 12 PIPE, other AISC
  double aisc_pipe_thickness = 0.0;
  int external_diameter_flag = 0;  // not 0: D1 is an external diameter
  int sheet_pile_source = 0;       // 0 USS, 1 NUCOR, other user-defined
  int sheet_pile_type = 0;
  std::string name = std::string(kNameWidth, ' ');
};

// The five values V1..V5 of one rebar or strand record.
using BarRecord = std::array<double, 5>;

struct Rebars {
  int layout = 0;  // 0 circular, 1 rectangular, 2 manual
  int count = 0;
  double area = 0.0;
  double diameter = 0.0;
  double cover = 0.0;
  double modulus = 0.0;
  double yield_strength = 0.0;
  std::vector<BarRecord> bars;
};

struct TransverseReinforcement {
  int confinement = 0;  // above 0: confined section
  int type = 0;         // 0 spiral, 1 hoop
  int count = 0;
  int legs_y = 0;
  int legs_z = 0;
  double area = 0.0;
  double diameter = 0.0;
  double spacing = 0.0;
  double yield_strength = 0.0;
};

struct Strands {
  int layout = 0;  // 0 circular, 1 square, 2 manual
  int count = 0;
  double diameter = 0.0;
  double area = 0.0;
  double cover = 0.0;
  double ultimate_strength = 0.0;
  double prestress_force = 0.0;  // initial
  std::vector<BarRecord> strands;
};

struct StrainHardening {
  int flag = 0;  // above 0: used
  double esh = 0.0;
  double esu = 0.0;
  double fu_fy = 0.0;
};

// Descriptive data of a nonlinear section. Only the type and the user
// stiffness index matter to the analysis; the rest is echoed.
struct NonlinearDescription {
  int type = 0;                // 1..10
  std::array<double, 10> g{};  // geometry G1..G10
  std::array<double, 6> m{};   // materials M1..M6
  int embedded_steel = 0;      // 0 none, 1 pipe, 2 I or H, 3 AISC
  int ih_selector = 0;         // 0 I, 1 H
  int steel_shape = 0;         // AISC shape code of the steel section
  std::string steel_name = std::string(kNameWidth, ' ');
  Rebars rebars;
  TransverseReinforcement transverse;
  Strands strands;
  StrainHardening hardening;
  int user_table = 0;          // stiffness index of a type 10 section, 1-based
  int aisc_diameter_flag = 0;  // 0: the AISC steel section prints D1

  double G(int k) const { return g[static_cast<std::size_t>(k - 1)]; }
  double M(int k) const { return m[static_cast<std::size_t>(k - 1)]; }
};

inline constexpr int kUserDefinedStiffness = 10;  // nonlinear type taking a user table

struct CrossSection {
  int kind = 0;  // 0 elastic, otherwise nonlinear
  double ei_top = 0.0;
  double ei_bottom = 0.0;
  double equivalent_diameter = 0.0;  // DE
  // Points of set 1 (nonlinear sections), point 1 the origin.
  std::vector<MomentCurvaturePoint> moment_curvature;

  // What the reader keeps for the echo.
  int elastic_type = 0;  // 0..6
  std::string name = std::string(kNameWidth, ' ');
  SectionValues top;
  SectionValues bottom;  // copies of top unless tapered with separate values
  int tapered_flag = 0;  // not 0: tapered echo; above 0: bottom values were read
  ElasticCatalogue catalogue;
  NonlinearDescription nonlinear_data;
  std::vector<StiffnessSet> stiffness_sets;  // set 1 first

  bool nonlinear() const { return kind != 0; }
  bool tapered() const { return tapered_flag != 0; }
  bool user_defined() const { return nonlinear() && nonlinear_data.type == kUserDefinedStiffness; }
};

struct SectionTable {
  std::vector<WallSection> wall_sections;
  std::vector<CrossSection> cross_sections;  // index 0 is cross section 1
  std::vector<StiffnessSet> user_tables;     // index 0 is user table 1
};

}  // namespace korven
