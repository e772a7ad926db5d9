/*
 * Supplies the texts printed beside values for the two unit systems. Matching labels have equal
 * lengths in both sets, with blanks as padding (" IN" and "  M"), so report columns do not shift
 * with the units.
 */
#include "report/units.h"

namespace korven {

UnitLabels labels_for(int unit_system) {
  // English (code 1), then SI (code 2); the fixed labels keep their defaults.
  static const UnitLabels kLabels[] = {
      {.length = " IN",
       .force = " LBS",
       .short_length = "IN",
       .short_force = "LBS",
       .foot = " FT     ",
       .short_foot = "FT      ",
       .dimension = "IN",
       .dimension_force = "LBS"},
      {.length = "  M",
       .force = "  KN",
       .short_length = " M",
       .short_force = " KN",
       .foot = "  M     ",
       .short_foot = " M      ",
       .dimension = "MM",
       .dimension_force = " KN"},
  };
  // Returned as a copy, so a caller's changes do not reach the shared table.
  return kLabels[unit_system == 2 ? 1 : 0];
}

UnitLabels english_labels() {
  return labels_for(1);
}

UnitLabels si_labels() {
  return labels_for(2);
}

}  // namespace korven
