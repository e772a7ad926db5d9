#!/usr/bin/env bash
# Builds korven and runs it on a bundled example, examples/cantilever-sand.dat unless
# another deck is named; the examples are listed in examples/README.md.
#   bash scripts/run-example.sh [examples/NAME.dat]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target korven_cli
example="${1:-examples/cantilever-sand.dat}"
mkdir -p out
status=0
build/release/korven run "$example" --out out || status=$?
name="$(basename "${example%.*}")"
echo "--- last lines of out/$name.out ---"
tail -n 25 "out/$name.out" | tr -d '\r'
exit "$status"
