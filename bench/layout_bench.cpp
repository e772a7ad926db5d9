// One station-table row through the layout writer, beside the same row
// written by a single snprintf call. Both append to a memory channel.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "report/layout.h"

namespace {

// Compares two ways of writing a table row of one integer and eight doubles: a prepared layout and
// a single snprintf format. Both benchmarks draw on the same 64 rows and reopen their memory
// channel every 4096 rows. BM_RowLayoutWriter first writes all rows both ways and gives up if the
// texts differ; BM_RowSnprintf relies on that check and has none itself.
struct Row {
  int station;
  std::array<double, 8> v;
};

std::vector<Row> make_rows() {
  std::vector<Row> rows;
  for (int j = 0; j < 64; ++j) {
    const double x = 0.25 * j;
    // The columns mix signs and sizes: the second is exactly zero at j = 30, and the third turns
    // positive at j = 35.
    rows.push_back(Row{j,
                       {x * 12.0, 1.2345e-3 * (j - 30), -2.5e4 + 731.3 * j, 3.0e7 / (j + 1),
                        -1.0e-12 * j, 987654.3 - 1.1e4 * j, 0.0, 42.0 + j / 7.0}});
  }
  return rows;
}

constexpr std::size_t kRowsBeforeReset = 4096;

void write_with_layout(korven::OutChannel& ch, const korven::Layout& layout, const Row& r) {
  korven::write(ch, layout, r.station, r.v[0], r.v[1], r.v[2], r.v[3], r.v[4], r.v[5], r.v[6],
                r.v[7]);
}

void write_with_snprintf(korven::OutChannel& ch, const Row& r) {
  // A row takes 2 + 4 + 2 + 10 + 7 * 12 = 102 characters, well within the buffer.
  char buf[256];
  const int n =
      std::snprintf(buf, sizeof buf, "  %4d  %10.3E%12.3E%12.3E%12.3E%12.3E%12.3E%12.3E%12.3E",
                    r.station, r.v[0], r.v[1], r.v[2], r.v[3], r.v[4], r.v[5], r.v[6], r.v[7]);
  ch.append(std::string_view(buf, static_cast<std::size_t>(n)));
  ch.end_line();
}

void BM_RowLayoutWriter(benchmark::State& state) {
  const auto rows = make_rows();
  // 1P puts one digit before the point, as %E does; without it the texts would not match.
  const korven::Layout layout("2X,I4,2X,1P,E10.3,1P,7E12.3");
  // Both ways must write the same text, or the comparison means nothing.
  korven::OutChannel a;
  korven::OutChannel b;
  a.open_memory();
  b.open_memory();
  for (const Row& r : rows) {
    write_with_layout(a, layout, r);
    write_with_snprintf(b, r);
  }
  if (a.text() != b.text()) {
    state.SkipWithError("layout writer and snprintf disagree");
    return;
  }
  korven::OutChannel ch;
  ch.open_memory();
  std::size_t i = 0;
  for (auto _ : state) {
    write_with_layout(ch, layout, rows[i % rows.size()]);
    if (++i % kRowsBeforeReset == 0) ch.open_memory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RowLayoutWriter);

void BM_RowSnprintf(benchmark::State& state) {
  const auto rows = make_rows();
  korven::OutChannel ch;
  ch.open_memory();
  std::size_t i = 0;
  for (auto _ : state) {
    write_with_snprintf(ch, rows[i % rows.size()]);
    if (++i % kRowsBeforeReset == 0) ch.open_memory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RowSnprintf);

}  // namespace
