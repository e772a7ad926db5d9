#pragma once
// The earth-pressure hand-off file: the work table written as text and read
// back, so that the wall is loaded with the printed (rounded) values.

#include <string>
#include <vector>

#include "input/free_reader.h"
#include "model/pressure.h"
#include "report/channel.h"

namespace korven::pressure {

// Writes the row count down to the wall tip and every row.
void write_pressure_handoff(OutChannel& out, const WorkTable& work);

struct HandoffContents {
  long long announced = 0;        // the count line
  std::vector<PressureRow> rows;  // at most `announced` rows, fewer when the file ends first
};

// What read_pressure_handoff gives for the text write_pressure_handoff writes,
// without the text: the same rows, rounded alike, and the same ReadError.
HandoffContents pressure_handoff_values(const WorkTable& work);

// Throws ReadError when the text holds something other than numbers.
HandoffContents read_pressure_handoff(FreeReader& in);

}  // namespace korven::pressure
