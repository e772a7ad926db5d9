#!/usr/bin/env bash
# Browser tests of the HTML view: every example's page in headless Chromium.
# Screenshots of two examples land in build/release/view-test/ for a person to look at;
# the studio's in build/studio-test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
korven=build/release/korven
[ -x "$korven" ] || cmake --build build/release --target korven_cli
if ! command -v node >/dev/null; then
  echo "SKIP view browser tests: node is not installed"
  exit 0
fi
chromium="${CHROMIUM:-/usr/bin/chromium}"
if [ ! -x "$chromium" ]; then
  echo "SKIP view browser tests: no Chromium at $chromium (scripts/deps.sh installs it)"
  exit 0
fi
status=0
node tests/view/browser_test.mjs "$korven" . build/release/view-test || status=$?
if [ "$status" -eq 77 ]; then
  echo "SKIP view browser tests: Chromium cannot start on this machine"
  exit 0
fi
[ "$status" -eq 0 ] || exit "$status"

# The studio: its wall, deck writer and import under node, then the page built
# around the WebAssembly engine, used through its forms and deck editor.
# Screenshots and figures land in build/studio-test/.
node --test tests/view/studio_wall_test.mjs
if ! grep -q '"name": "wasm"' CMakePresets.json; then
  echo "studio browser tests: this tree has no wasm preset to build the engine with"
  exit 0
fi
[ -f build/wasm/korven-engine.wasm ] || cmake --workflow --preset wasm
node view/studio/build.mjs --engine build/wasm --out build/web/korven-studio.html --clock 2024,3,5,9,7,3
node tests/view/studio_test.mjs "$korven" build/web/korven-studio.html . build/studio-test
