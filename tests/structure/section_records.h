#pragma once
// Builders of the input records of wall sections, cross sections and
// moment-curvature tables, in file order, for the structure tests.

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace korven::testing {

template <class Range>
std::string joined(const Range& values) {
  std::ostringstream s;
  bool first = true;
  for (const auto& v : values) {
    s << (first ? "" : " ") << v;
    first = false;
  }
  return s.str();
}

// One elastic cross section. Ignored integers are written as 0 and ignored
// reals as 9.5, so a value read with the wrong type fails the read.
struct ElasticRecords {
  int type = 0;
  std::string name = "ELASTIC SECTION";
  std::array<double, 8> d{};
  std::array<double, 10> p{};
  int tapered = 0;
  std::array<double, 8> bottom_d{};
  std::array<double, 10> bottom_p{};
  int aisc_shape = 0;
  double pipe_thickness = 0.0;
  int external_flag = 0;
  int source = 0;
  int sheet_type = 0;
  std::string catalogue = "CATALOGUE";

  std::string text() const {
    std::ostringstream s;
    s << "0 0 " << type << " 0\n";
    s << "'" << name << "'\n";
    s << joined(d) << "\n";
    s << joined(p) << " 9.5 " << tapered << "\n";
    if (tapered > 0) {
      s << joined(bottom_d) << "\n";
      s << joined(bottom_p) << " 9.5\n";
    }
    s << aisc_shape << " 0 " << pipe_thickness << " " << external_flag << " 0 0 " << source << " "
      << sheet_type << " 0\n";
    s << "'" << catalogue << "'\n";
    return s.str();
  }
};

// One nonlinear cross section. Counts follow the vectors unless given.
struct NonlinearRecords {
  int kind = 1;
  int type = 1;
  std::string name = "NONLINEAR SECTION";
  double d1 = 0.0;
  std::array<double, 10> p{};  // P1..P10; only P2, P3, P4, P6, P7, P8, P9 are written
  std::array<double, 10> g{};
  std::array<double, 6> m{};
  int embedded = 0;
  int ih = 0;
  int steel_shape = 0;
  std::string steel_name = "STEEL";
  int rebar_layout = 0;
  std::optional<int> rebar_count;
  double rebar_area = 0.0, rebar_diameter = 0.0, rebar_cover = 0.0, rebar_modulus = 0.0,
         rebar_yield = 0.0;
  int confinement = 0;
  int tr_type = 0, tr_count = 0, legs_y = 0, legs_z = 0;
  double tr_area = 0.0, tr_diameter = 0.0, tr_spacing = 0.0, tr_yield = 0.0;
  std::vector<std::array<double, 5>> rebars;
  int strand_layout = 0;
  std::optional<int> strand_count;
  double strand_diameter = 0.0, strand_area = 0.0, strand_cover = 0.0, strand_fu = 0.0,
         strand_force = 0.0;
  std::vector<std::array<double, 5>> strands;
  std::optional<int> listed_count;
  std::vector<double> listed;
  int user_index = 0;
  int aisc_flag = 0;
  double esh = 0.0, esu = 0.0, fu_fy = 0.0;
  int hardening = 0;
  std::vector<double> flagged;  // written when not empty, with C3 = 1
  int flagged_count_when_absent = 0;

  std::string text() const {
    std::ostringstream s;
    s << "0 0 0 " << kind << "\n";
    s << "'" << name << "'\n";
    s << d1 << " 9.5 " << p[1] << " " << p[2] << " " << p[3] << " " << p[5] << " " << p[6] << " "
      << p[7] << " " << p[8] << "\n";
    s << type << " " << joined(g) << "\n";
    s << joined(m) << " " << embedded << " " << ih << " " << steel_shape << " 0\n";
    s << "'" << steel_name << "'\n";
    s << "0 " << rebar_layout << " 0 0 " << rebar_count.value_or(static_cast<int>(rebars.size()))
      << " " << rebar_area << " " << rebar_diameter << " " << rebar_cover << " " << rebar_modulus
      << " " << rebar_yield << " " << confinement << "\n";
    s << tr_type << " 0 0 " << tr_count << " " << legs_y << " " << legs_z << " " << tr_area << " "
      << tr_diameter << " " << tr_spacing << " " << tr_yield << "\n";
    for (const auto& r : rebars) s << joined(r) << "\n";
    s << "0 0 " << strand_layout << " 0 " << strand_count.value_or(static_cast<int>(strands.size()))
      << " " << strand_diameter << " " << strand_area << " " << strand_cover << " " << strand_fu
      << " " << strand_force << " 9.5 9.5\n";
    for (const auto& r : strands) s << joined(r) << "\n";
    s << listed_count.value_or(static_cast<int>(listed.size())) << " 0 0 9.5 9.5\n";
    for (double v : listed) s << v << "\n";
    s << "0 0 0 " << user_index << " " << aisc_flag << " 0 0 9.5 " << esh << " " << esu << " "
      << fu_fy << "\n";
    const int c2 = flagged.empty() ? flagged_count_when_absent : static_cast<int>(flagged.size());
    s << hardening << " 0 " << c2 << " " << (flagged.empty() ? 0 : 1) << " 9.5 9.5\n";
    for (double v : flagged) s << v << "\n";
    return s.str();
  }
};

using CurvePoints = std::vector<std::pair<double, double>>;  // (moment, curvature)

inline std::string point_records(const CurvePoints& points) {
  std::ostringstream s;
  for (const auto& [moment, curvature] : points) s << moment << " " << curvature << "\n";
  return s.str();
}

// The user-defined tables: the ignored count, then thrust, count and points of each.
inline std::string user_table_records(const std::vector<std::pair<double, CurvePoints>>& tables) {
  std::ostringstream s;
  s << tables.size() << "\n";
  for (const auto& [thrust, points] : tables) {
    s << thrust << "\n0 " << points.size() << "\n" << point_records(points);
  }
  return s.str();
}

// The generated sets of one cross section (none for an elastic section).
inline std::string generated_set_records(const std::vector<std::pair<double, CurvePoints>>& sets) {
  std::ostringstream s;
  s << "0 " << sets.size() << "\n";
  for (const auto& [thrust, points] : sets) {
    s << thrust << " 9.5\n0 " << points.size() << "\n" << point_records(points);
  }
  return s.str();
}

}  // namespace korven::testing
