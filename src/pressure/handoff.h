#pragma once
// The earth-pressure hand-off file: the work table written as text and read
// back, so that the wall is loaded with the printed (rounded) values.

#include <string>
#include <vector>

#include "model/pressure.h"

namespace korven::pressure {

// Writes the row count down to the wall tip and every row. The file must
// exist; returns false when it cannot be opened.
bool write_pressure_handoff(const std::string& path, const WorkTable& work);

struct HandoffContents {
  long long announced = 0;        // the count line
  std::vector<PressureRow> rows;  // at most `announced` rows, fewer when the file ends first
};

// Throws ReadError when the file cannot be read or holds something other than numbers.
HandoffContents read_pressure_handoff(const std::string& path);

}  // namespace korven::pressure
