#include "structure/section_properties.h"

namespace korven::structure {

namespace {

double end_stiffness(const SectionValues& v, bool si) {
  const double inertia = si ? v.moment_of_inertia() / kSiInertiaDivisor : v.moment_of_inertia();
  return v.modulus() * inertia;
}

// A tapered section uses its top diameter even when its type is 6.
double elastic_equivalent_diameter(const CrossSection& cs) {
  constexpr int kSheetPiling = 6;
  if (!cs.tapered() && cs.elastic_type == kSheetPiling) return cs.top.d[2];  // D3, the width
  return cs.top.diameter();
}

bool has_casing(const NonlinearDescription& nl) {
  return nl.G(8) > 0.0 && nl.G(9) > 0.0;
}

// A pipe-like AISC shape (code 12 and above) is measured by its diameter.
double steel_shape_width(const NonlinearDescription& nl) {
  return nl.steel_shape >= 12 ? nl.G(10) : nl.G(1);
}

double nonlinear_equivalent_diameter(const CrossSection& cs) {
  const NonlinearDescription& nl = cs.nonlinear_data;
  switch (nl.type) {
    case 1:
    case 6:
    case kUserDefinedStiffness:
      return cs.top.diameter();
    case 2:
    case 4:
    case 5:
      return nl.G(3);
    case 3:
      // Embedded steel 2 and 3 are tested before the casing, so positive G(8) and G(9) count only
      // for other codes.
      if (nl.embedded_steel == 2) return nl.G(1);
      if (nl.embedded_steel == 3) return steel_shape_width(nl);
      return has_casing(nl) ? nl.G(8) : nl.G(3);
    case 7:
      return nl.G(10);
    case 8:
      return nl.G(1);
    case 9:
      return steel_shape_width(nl);
    // An unlisted type gives 0.0, not an error.
    default:
      return 0.0;
  }
}

}  // namespace

void set_bending_stiffness(CrossSection& cs, bool si) {
  cs.ei_top = end_stiffness(cs.top, si);
  cs.ei_bottom = end_stiffness(cs.bottom, si);
}

double equivalent_diameter(const CrossSection& cs) {
  return cs.nonlinear() ? nonlinear_equivalent_diameter(cs) : elastic_equivalent_diameter(cs);
}

}  // namespace korven::structure
