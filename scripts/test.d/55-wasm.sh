#!/usr/bin/env bash
# The engine in WebAssembly: builds the wasm preset and runs its tests under node
# against the native engine (every example's texts and results, errors, run stops)
# and the native `korven design` (the design checks of the staged example).
# Under CI a missing tool fails the stage; elsewhere the stage skips and says so.
set -euo pipefail
cd "$(dirname "$0")/../.."
missing=()
for tool in em++ node; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  if [ "${CI:-}" = "true" ]; then
    echo "wasm stage: ${missing[*]} not installed (scripts/deps.sh installs scripts/deps.d/wasm.txt)"
    exit 1
  fi
  echo "SKIP wasm tests: ${missing[*]} not installed"
  exit 0
fi
# Debian's emscripten finds its acorn module through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --workflow --preset wasm >/dev/null
[ -f build/release/build.ninja ] ||
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target korven_native_analyse korven_cli >/dev/null
# The browser test needs Chromium (scripts/deps.d/view.txt); under CI it fails without it.
chromium="${CHROMIUM:-/usr/bin/chromium}"
CHROMIUM="$chromium" node --test wasm/tests/
if [ ! -x "$chromium" ]; then
  echo "SKIP wasm browser test: no Chromium at $chromium"
fi
