#pragma once
// The two hand-off files of a run, on disk or in memory. Either way the
// values pass through the same text, so the wall sees the same rounding.

#include <string>

#include "input/free_reader.h"
#include "report/channel.h"

namespace korven {

enum class HandoffKind { kPyCurves, kEarthPressure };

struct Handoffs {
  bool in_memory = false;
  // In memory without anyone to read the texts, a hand-off may pass its
  // values rounded as the text would round them, and write no text.
  bool text_wanted = true;
  std::string py_text;        // last text written, when in memory
  std::string pressure_text;  // last text written, when in memory
};

struct RunContext;

// A hand-off being written from its start. Whatever was written when it goes
// out of scope (also on a stop) is what the file or the memory text holds.
class HandoffWriter {
 public:
  HandoffWriter(RunContext& ctx, HandoffKind kind);
  ~HandoffWriter();
  HandoffWriter(const HandoffWriter&) = delete;
  HandoffWriter& operator=(const HandoffWriter&) = delete;

  bool opened() const { return out_.is_open(); }  // false: its file cannot be opened
  OutChannel& out() { return out_; }

 private:
  RunContext& ctx_;
  HandoffKind kind_;
  OutChannel out_;
};

// The hand-off's text for reading back. Throws ReadError when its file cannot be read.
FreeReader read_handoff_text(const RunContext& ctx, HandoffKind kind);

}  // namespace korven
