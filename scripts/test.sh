#!/usr/bin/env bash
# Builds korven twice (optimised, and with AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs the whole test suite in both, then every further stage in scripts/test.d/
# (each a script of its own, run in name order). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEN_WERROR=ON \
  "${launcher[@]}" >/dev/null
cmake --build build/release -j "$jobs"
(cd build/release && ctest --output-on-failure -j "$jobs")

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEN_WERROR=ON \
  -DKORVEN_SANITIZE=ON -DCMAKE_CXX_FLAGS="-O1" "${launcher[@]}" >/dev/null
cmake --build build/sanitize -j "$jobs"
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

for stage in scripts/test.d/*.sh; do
  [ -e "$stage" ] || continue
  echo "=== $stage"
  bash "$stage"
done
