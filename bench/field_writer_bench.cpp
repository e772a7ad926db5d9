// The E, D, F and I edit descriptors of the layout writer, one value a line
// into a memory channel, each beside std::to_chars of the same precision as
// the floor (to_chars writes a different text: no field width, no 0.ddd form).

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "report/layout.h"

namespace {

// Measures the cost of formatting one number as one line, through the layout writer and through
// std::to_chars, into the same kind of memory channel. Both sides cycle through the same values,
// so paired results differ by formatting alone. The channel is reopened every 4096 lines, which
// spreads that cost thinly over the iterations.
constexpr std::size_t kLinesBeforeReset = 4096;

std::vector<double> values() {
  std::vector<double> v;
  for (int j = 0; j < 64; ++j) {
    // Signs alternate, exponents run from -5 to 5 and the last factor from 1 to 10; j = 13 gives
    // -1 * 10^-3 * 2.857, about -2.857e-3.
    v.push_back((j % 2 ? -1.0 : 1.0) * std::pow(10.0, j % 11 - 5) * (1.0 + j / 7.0));
  }
  // Zero has no leading digit to scale by, so it is added as a 65th value.
  v.push_back(0.0);
  return v;
}

void layout_writer(benchmark::State& state, const char* descriptor) {
  // Built once outside the loop, so handling the descriptor text is not part of the time per
  // value.
  const korven::Layout layout(descriptor);
  const auto v = values();
  korven::OutChannel ch;
  ch.open_memory();
  std::size_t i = 0;
  for (auto _ : state) {
    korven::write(ch, layout, v[i % v.size()]);
    if (++i % kLinesBeforeReset == 0) ch.open_memory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void to_chars_floor(benchmark::State& state, std::chars_format format, int precision) {
  const auto v = values();
  korven::OutChannel ch;
  ch.open_memory();
  std::size_t i = 0;
  std::array<char, 64> buf{};
  for (auto _ : state) {
    const auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), v[i % v.size()], format, precision);
    // to_chars writes no terminator; the length comes from r.ptr.
    ch.append(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
    ch.end_line();
    if (++i % kLinesBeforeReset == 0) ch.open_memory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void layout_integer(benchmark::State& state) {
  const korven::Layout layout("I5");
  korven::OutChannel ch;
  ch.open_memory();
  int i = 0;
  for (auto _ : state) {
    // Stays within 0 to 39999, at most five digits, so each value fits the I5 field.
    korven::write(ch, layout, i % 40000);
    if (++i % static_cast<int>(kLinesBeforeReset) == 0) ch.open_memory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void to_chars_integer(benchmark::State& state) {
  korven::OutChannel ch;
  ch.open_memory();
  int i = 0;
  std::array<char, 16> buf{};
  for (auto _ : state) {
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), i % 40000);
    ch.append(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
    ch.end_line();
    if (++i % static_cast<int>(kLinesBeforeReset) == 0) ch.open_memory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

using std::chars_format;

BENCHMARK_CAPTURE(layout_writer, E12_5, "E12.5");
// Precision 4 matches E12.5: 0.ddddd and d.dddd both carry five significant digits.
BENCHMARK_CAPTURE(to_chars_floor, E12_5, chars_format::scientific, 4);
BENCHMARK_CAPTURE(layout_writer, E10_3, "E10.3");
BENCHMARK_CAPTURE(layout_writer, 1PE12_3, "1P,E12.3");
// With 1P one digit stands before the point, so here the precision equals the descriptor's: four
// significant digits each.
BENCHMARK_CAPTURE(to_chars_floor, 1PE12_3, chars_format::scientific, 3);
BENCHMARK_CAPTURE(layout_writer, 1PE13_4, "1P,E13.4");
BENCHMARK_CAPTURE(to_chars_floor, 1PE13_4, chars_format::scientific, 4);
BENCHMARK_CAPTURE(layout_writer, 1PD12_4, "1P,D12.4");
BENCHMARK_CAPTURE(layout_writer, F10_2, "F10.2");
BENCHMARK_CAPTURE(to_chars_floor, F10_2, chars_format::fixed, 2);
BENCHMARK_CAPTURE(layout_writer, F20_5, "F20.5");
BENCHMARK_CAPTURE(to_chars_floor, F20_5, chars_format::fixed, 5);
BENCHMARK(layout_integer);
BENCHMARK(to_chars_integer);

}  // namespace
