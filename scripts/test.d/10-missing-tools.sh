#!/usr/bin/env bash
# No stage passes by doing nothing: each stage that needs a tool is run here with a PATH
# that lacks it. Under CI (CI=true) the stage must fail and its last line name the tool;
# without CI it may skip, but must say so on its last line. Every case stops before the
# stage's real work, so this takes seconds.
set -euo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
cases=0

# A folder of links to every program on PATH but those matching the patterns given.
path_without() {
  local bin dir f
  local -a dirs programs=()
  bin=$(mktemp -d "$scratch/bin.XXXX")
  IFS=: read -r -a dirs <<<"$PATH"
  for dir in "${dirs[@]}"; do
    for f in "$dir"/*; do
      [ -f "$f" ] && [ -x "$f" ] && programs+=("$f")
    done
  done
  # One ln for them all; a name found again later on PATH is refused, as PATH would.
  ln -s -t "$bin" "${programs[@]}" 2>/dev/null || true
  for f in "$@"; do
    # shellcheck disable=SC2086  # the pattern is meant to glob
    rm -f "$bin"/$f
  done
  echo "$bin"
}

# expect STATUS WORDS CI PATH-FOLDER -- COMMAND...: the command's exit status and that
# its last line holds WORDS.
expect() {
  local want=$1 words=$2 ci=$3 bin=$4 status=0 out last
  shift 5
  out=$(env -u CI ${ci:+CI=$ci} PATH="$bin" "$@" 2>&1) || status=$?
  last=$(tail -n 1 <<<"$out")
  cases=$((cases + 1))
  if [ "$status" -ne "$want" ] || ! grep -qF -- "$words" <<<"$last"; then
    echo "missing-tools: FAILED: CI=${ci:-unset} $* exited $status (wanted $want), last line: $last"
    failures=$((failures + 1))
  fi
}

no_node=$(path_without node nodejs)
expect 1 "node is not installed" true "$no_node" -- bash scripts/test.d/50-view.sh
expect 0 "SKIP view browser tests: node is not installed" "" "$no_node" -- bash scripts/test.d/50-view.sh
expect 1 "no Chromium at /nonexistent/chromium" true "$PATH" -- \
  env CHROMIUM=/nonexistent/chromium bash scripts/test.d/50-view.sh

no_clang=$(path_without 'clang++*')
expect 1 "clang++ is not installed" true "$no_clang" -- bash scripts/test.d/60-fuzz.sh
expect 0 "fuzz: SKIPPED: clang++ is not installed" "" "$no_clang" -- bash scripts/test.d/60-fuzz.sh
# A clang++ that cannot link libFuzzer (as without its runtime): it links nothing.
broken_clang=$(path_without 'clang++*')
printf '#!/bin/sh\necho "cannot find libclang_rt.fuzzer" >&2\nexit 1\n' >"$broken_clang/clang++"
chmod +x "$broken_clang/clang++"
expect 1 "clang cannot link libFuzzer" true "$broken_clang" -- bash scripts/test.d/60-fuzz.sh

no_mingw=$(path_without 'i686-w64-mingw32-*' 'x86_64-w64-mingw32-*')
expect 1 "is not installed" true "$no_mingw" -- bash scripts/test.d/50-windows.sh
expect 0 "windows: SKIPPED:" "" "$no_mingw" -- bash scripts/test.d/50-windows.sh
expect 1 "wine64 is not installed" true "$PATH" -- env WINE64=/nonexistent/wine64 bash scripts/test.d/50-windows.sh

for tool in debootstrap pkg-config unzip i686-w64-mingw32-gcc-posix; do
  expect 1 "$tool is not installed" true "$(path_without "$tool")" -- bash scripts/test.d/70-install.sh
done

# The differential test of the layout writer against gfortran, in the test program.
tests=build/release/tests/korven_tests
[ -x "$tests" ] || cmake --build build/release --target korven_tests
no_gfortran=$(path_without 'gfortran*')
filter=--gtest_filter='LayoutAgainstGfortran.*'
expect 1 "FAILED TEST" true "$no_gfortran" -- "$tests" "$filter"
expect 0 "SKIPPED" "" "$no_gfortran" -- "$tests" "$filter"
said=$(env -u CI PATH="$no_gfortran" "$tests" "$filter" 2>&1 || true)
if ! grep -q "gfortran is not on PATH" <<<"$said"; then
  echo "missing-tools: FAILED: the gfortran test does not say why it skips"
  failures=$((failures + 1))
fi

if ((failures)); then
  echo "missing-tools: $failures of $cases cases FAILED"
  exit 1
fi
echo "missing-tools: $cases cases: under CI every stage fails without its tool, elsewhere it says it skips"
