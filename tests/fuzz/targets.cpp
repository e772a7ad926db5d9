#include "fuzz/targets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "input/free_reader.h"
#include "korven/analysis.h"
#include "report/channel.h"
#include "report/layout.h"

namespace korven::fuzz {

namespace {

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "fuzz target fault: %s\n", what.c_str());
  std::abort();
}

// ---- free-format reader ----

// Reads one record in the shape `shape` picks; every field kind and the
// combinations the engine uses (counts, reals, names between numbers).
void read_record(FreeReader& r, std::uint8_t shape) {
  int i1 = 0, i2 = 0, i3 = 0;
  double x1 = 0.0, x2 = 0.0, x3 = 0.0;
  std::string name;
  switch (shape % 8) {
    case 0:
      r.read_title(70, 80);
      return;
    case 1:
      r.read_line();
      return;
    case 2:
      r.read({i1});
      break;
    case 3:
      r.read({i1, i2, i3, x1, x2, x3});
      break;
    case 4:
      r.read({x1, x2, x3});
      break;
    case 5:
      // A null or a slash leaves the field as it was.
      name = "as before";
      r.read({text_target(name, 80)});
      if (name != "as before" && name.size() != 80) fault("a text field is not 80 characters");
      break;
    case 6:
      r.read({i1, text_target(name, 0), x1});
      break;
    default:
      r.read({});
      break;
  }
  for (double x : {x1, x2, x3}) {
    if (!std::isfinite(x)) fault("a real field holds infinity or NaN");
  }
}

// ---- layout writer ----

class ValueBytes {
 public:
  ValueBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
  template <class T>
  T raw() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = byte();
    T v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
  }
  std::string_view text(std::size_t n) {
    n = std::min(n, size_ - std::min(size_, pos_));
    const std::string_view s(reinterpret_cast<const char*>(data_) + pos_, n);
    pos_ += n;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Nested repeat counts multiply: "1000(1000(1000('x')))" writes 10**9
// characters. That is the layout's author asking for it, not a fault, so such
// layouts are skipped: the product of the counts before '(', X, '/' and quotes
// stays at most a million.
bool output_stays_small(std::string_view text) {
  double product = 1.0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    double n = 0.0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10.0 + (text[i] - '0');
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const char next = i < text.size() ? text[i] : '\0';
    const bool repeats =
        next == '(' || next == 'X' || next == 'x' || next == '/' || next == '\'' || next == '"';
    if (repeats) product *= std::max(1.0, n);
    if (product > 1.0e6) return false;
  }
  return true;
}

std::vector<FieldValue> values_from(ValueBytes& bytes) {
  std::vector<FieldValue> values;
  while (!bytes.empty() && values.size() < 64) {
    switch (bytes.byte() % 4) {
      case 0:
        values.emplace_back(bytes.raw<long long>());
        break;
      case 1:
        values.emplace_back(bytes.raw<double>());
        break;
      case 2:
        values.emplace_back(bytes.text(bytes.byte() % 100));
        break;
      default:
        values.emplace_back((bytes.byte() & 1) != 0);
        break;
    }
  }
  return values;
}

// ---- engine ----

bool ends_with(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void free_reader(const std::uint8_t* data, std::size_t size) {
  // The first byte says how many shape bytes follow; the rest is the file.
  const std::size_t shapes = size == 0 ? 0 : std::min<std::size_t>(data[0] % 16, size - 1);
  const std::size_t start = size == 0 ? 0 : 1 + shapes;
  FreeReader r(std::string_view(reinterpret_cast<const char*>(data) + start, size - start));
  for (int record = 0; record < 256 && !r.at_end(); ++record) {
    const std::uint8_t shape =
        shapes == 0 ? 3 : data[1 + static_cast<std::size_t>(record) % shapes];
    const int before = r.line_number();
    try {
      read_record(r, shape);
    } catch (const ReadError& e) {
      if (e.line() < 1) fault("a read error names no line");
    }
    if (r.line_number() <= before) fault("a read did not move to a new line");
  }
}

void layout(const std::uint8_t* data, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(data);
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t text_size = nul == nullptr ? size : static_cast<std::size_t>(nul - data);
  if (!output_stays_small(std::string_view(text, text_size))) return;
  std::optional<Layout> parsed;
  try {
    parsed.emplace(std::string_view(text, text_size));
  } catch (const LayoutError&) {
    return;
  }
  const std::size_t rest = nul == nullptr ? size : text_size + 1;
  ValueBytes bytes(data + rest, size - rest);
  const std::vector<FieldValue> values = values_from(bytes);
  OutChannel channel;
  channel.open_memory();
  try {
    parsed->write(channel, values);
    parsed->write(channel, values);  // again, after a line it may have left open
  } catch (const LayoutError&) {
    return;
  }
  channel.close();
}

void engine(const std::uint8_t* data, std::size_t size) {
  AnalysisOptions options;
  options.handoffs = true;
  options.clock = [] { return DateTime{2024, 3, 5, 9, 7, 3}; };
  std::ostringstream console;
  options.console = &console;
  const Analysis a = analyse(std::string_view(reinterpret_cast<const char*>(data), size), options);
  if (a.status == RunStatus::FilesUnavailable) fault("an in-memory run found files unavailable");
  if (a.status != RunStatus::Completed) return;  // a run stop ends without the closing lines
  // Every run that was carried out closes both texts with END OF ANALYSIS.
  const std::string_view closing = "     END OF ANALYSIS                             \r\n";
  if (!a.report || !ends_with(*a.report, closing)) fault("the report lost its end");
  if (!a.monitor || !ends_with(*a.monitor, closing)) fault("the monitor text lost its end");
}

}  // namespace korven::fuzz
