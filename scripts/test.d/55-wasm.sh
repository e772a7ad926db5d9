#!/usr/bin/env bash
# The engine in WebAssembly: builds the wasm preset and runs its tests under node
# against the native engine (every example's texts and results, errors, run stops).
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
launcher=""
command -v ccache >/dev/null && launcher=ccache
KORVEN_WASM_LAUNCHER="$launcher" cmake --workflow --preset wasm >/dev/null
cmake --build build/release --target korven_native_analyse >/dev/null
node --test wasm/tests/
