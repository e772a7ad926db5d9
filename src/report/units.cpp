#include "report/units.h"

namespace korven {

UnitLabels english_labels() {
  UnitLabels l;
  l.length = " IN";
  l.force = " LBS";
  l.short_length = "IN";
  l.short_force = "LBS";
  l.foot = " FT     ";
  l.short_foot = "FT      ";
  l.dimension = "IN";
  l.dimension_force = "LBS";
  return l;
}

UnitLabels si_labels() {
  UnitLabels l;
  l.length = "  M";
  l.force = "  KN";
  l.short_length = " M";
  l.short_force = " KN";
  l.foot = "  M     ";
  l.short_foot = " M      ";
  l.dimension = "MM";
  l.dimension_force = " KN";
  return l;
}

UnitLabels labels_for(int unit_system) {
  return unit_system == 2 ? si_labels() : english_labels();
}

}  // namespace korven
