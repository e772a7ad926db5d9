/*
 * Passes the run's two intermediate texts from writer to reader, through files or through strings
 * in the run context. The in_memory flag picks the route and must be the same when writing and
 * reading.
 */
#include "run/handoffs.h"

#include "run/run_context.h"

namespace korven {

namespace {

const std::string& path_of(const RunContext& ctx, HandoffKind kind) {
  return kind == HandoffKind::kPyCurves ? ctx.files.py_handoff_path
                                        : ctx.files.pressure_handoff_path;
}

std::string& text_of(Handoffs& h, HandoffKind kind) {
  return kind == HandoffKind::kPyCurves ? h.py_text : h.pressure_text;
}

}  // namespace

HandoffWriter::HandoffWriter(RunContext& ctx, HandoffKind kind) : ctx_(ctx), kind_(kind) {
  if (ctx.handoffs.in_memory) {
    out_.open_memory();
  } else {
    // A failure to open is not reported here; the caller has to ask opened().
    out_.open_existing(path_of(ctx, kind));
  }
}

HandoffWriter::~HandoffWriter() {
  // Decided while the channel is still open; a channel that never opened leaves the earlier text
  // in place.
  const bool keep = out_.is_open() && ctx_.handoffs.in_memory;
  out_.close();
  if (keep) text_of(ctx_.handoffs, kind_) = out_.release_text();
}

FreeReader read_handoff_text(const RunContext& ctx, HandoffKind kind) {
  if (!ctx.handoffs.in_memory) return FreeReader::from_file(path_of(ctx, kind));
  return FreeReader(kind == HandoffKind::kPyCurves ? ctx.handoffs.py_text
                                                   : ctx.handoffs.pressure_text);
}

}  // namespace korven
