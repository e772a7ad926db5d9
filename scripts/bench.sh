#!/usr/bin/env bash
# Builds the benchmarks of bench/ (Google Benchmark, optimised) and runs each of them.
#   bash scripts/bench.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Solver]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEN_BENCH=ON \
  -DKORVEN_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build build/bench -j "$(nproc)"
for bench in build/bench/bench/*_bench; do
  echo "=== $bench"
  "$bench" "$@"
done
