#!/usr/bin/env bash
# Browser tests of the HTML view: every example's page in headless Chromium.
# Screenshots of two examples land in build/release/view-test/ for a person to look at.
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
exit "$status"
