#pragma once
// Unit labels printed beside values in the output report. Values held in
// 8 characters are printed by layouts as their first 2 or 3 characters.

#include <string>

namespace korven {

struct UnitLabels {
  std::string length;        // A3:  " IN" / "  M"
  std::string force;         // A4:  " LBS" / "  KN"
  std::string short_length;  // A2:  "IN" / " M"
  std::string short_force;   // A3:  "LBS" / " KN"
  std::string slash = "/";
  std::string dash = "-";
  std::string power = "**";
  std::string digit2 = "2";
  std::string digit3 = "3";
  std::string digit4 = "4";
  std::string radian = "RAD";
  std::string foot;             // 8 characters, printed as 3: " FT     " / "  M     "
  std::string short_foot;       // 8 characters, printed as 2: "FT      " / " M      "
  std::string dimension;        // A2:  "IN" / "MM"
  std::string dimension_force;  // A3:  "LBS" / " KN"
};

// English labels for code 1, SI labels for code 2.
UnitLabels english_labels();
UnitLabels si_labels();
// The label set of a unit-system code: SI for 2, English otherwise.
UnitLabels labels_for(int unit_system);

}  // namespace korven
