#!/usr/bin/env bash
# Builds the Python package korven for Debian's /usr/bin/python3 into
# build/release/python/korven (with the command-line tool beside it).
#   bash scripts/build-python.sh
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEN_PYTHON=ON \
  -DKORVEN_PYTHON_EXECUTABLE=/usr/bin/python3 "${launcher[@]}" >/dev/null
cmake --build build/release -j "$(nproc)" --target _korven korven_cli
