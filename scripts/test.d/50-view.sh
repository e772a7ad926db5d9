#!/usr/bin/env bash
# Browser tests of the HTML view: every example's page in headless Chromium.
# Screenshots of two examples land in build/release/view-test/ for a person to look at;
# the studio's in build/studio-test/.
# Under CI (CI=true) a missing tool fails the stage; elsewhere the stage is skipped
# and its last line says so.
set -euo pipefail
cd "$(dirname "$0")/../.."
skip() {
  if [ "${CI:-}" = true ]; then
    echo "view: FAILED: $1 (CI=true: bash scripts/deps.sh installs it)"
    exit 1
  fi
  echo "SKIP view browser tests: $1"
  exit 0
}
command -v node >/dev/null || skip "node is not installed"
chromium="${CHROMIUM:-/usr/bin/chromium}"
[ -x "$chromium" ] || skip "no Chromium at $chromium"
korven=build/release/korven
[ -x "$korven" ] || cmake --build build/release --target korven_cli
status=0
node tests/view/browser_test.mjs "$korven" . build/release/view-test || status=$?
[ "$status" -ne 77 ] || skip "Chromium cannot start on this machine"
[ "$status" -eq 0 ] || exit "$status"

# The studio: its wall, deck writer and import under node, then the page built
# around the WebAssembly engine, used through its forms and deck editor.
# Screenshots and figures land in build/studio-test/.
node --test tests/view/studio_wall_test.mjs
command -v em++ >/dev/null || skip "emscripten (em++) is not installed"
[ -f build/wasm/korven-engine.wasm ] || cmake --workflow --preset wasm
node view/studio/build.mjs --engine build/wasm --out build/web/korven-studio.html --clock 2024,3,5,9,7,3
node tests/view/studio_test.mjs "$korven" build/web/korven-studio.html . build/studio-test
node tests/view/studio_subgrade_test.mjs "$korven" build/web/korven-studio.html . build/studio-test
