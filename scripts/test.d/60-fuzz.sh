#!/usr/bin/env bash
# Bounded fuzz run: builds the libFuzzer targets of tests/fuzz with clang
# (-fsanitize=fuzzer,address,undefined) and runs each for KORVEN_FUZZ_SECONDS
# (default 60) from its seed corpus and dictionary. A finding fails the stage and
# leaves the input in build/fuzz/findings/; fix the fault and keep the input in
# tests/fuzz/regressions/TARGET/ so the normal test run replays it.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${KORVEN_FUZZ_SECONDS:-60}"
out=build/fuzz

# Under CI (CI=true) a missing tool fails the stage; elsewhere the stage is skipped
# and its last line says so.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "fuzz: FAILED: $1"
    exit 1
  fi
  echo "fuzz: SKIPPED: $1"
  exit 0
}
command -v clang++ >/dev/null || skip "clang++ is not installed (scripts/deps.sh installs it)"
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$probe_dir/probe.cpp"
clang++ -fsanitize=fuzzer,address,undefined "$probe_dir/probe.cpp" -o "$probe_dir/probe" \
  >/dev/null 2>&1 || skip "clang cannot link libFuzzer (libclang-rt-dev is missing)"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Warnings are enforced by the two gcc builds; clang's own set is not held against the fuzz build.
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVEN_FUZZ=ON -DKORVEN_TESTS=OFF \
  -DKORVEN_WERROR=OFF "${launcher[@]}" >/dev/null
cmake --build "$out" -j "$(nproc)" --target fuzz_free_reader fuzz_layout fuzz_engine

# Seeds: the examples for the reader and the engine; the layouts of the report
# code for the layout target.
mkdir -p "$out/seeds/layout" "$out/findings"
python3 - "$out/seeds/layout" <<'PY'
import pathlib, re, struct, sys
dest = pathlib.Path(sys.argv[1])
values = b"\0" + struct.pack("<q", 42) + b"\1" + struct.pack("<d", -1.25e-3) + b"\2\5TITLE"
for i, path in enumerate(sorted(pathlib.Path("src").rglob("*.cpp"))):
    for j, text in enumerate(re.findall(r'KORVEN_LAYOUT\("((?:[^"\\]|\\.)*)"', path.read_text())):
        (dest / f"{path.stem}-{j}").write_bytes(text.encode() + b"\0" + values)
PY

status=0
run_target() {
  local target=$1 dict=$2 max_len=$3
  shift 3
  local corpus="$out/corpus/$target" log="$out/$target.log" seeds=() dir
  mkdir -p "$corpus"
  for dir in "$@"; do [ -d "$dir" ] && seeds+=("$dir"); done
  if ! "$out/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -max_len="$max_len" -dict="$dict" -print_final_stats=1 \
    -artifact_prefix="$out/findings/$target-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $target FOUND A FAILURE: $(ls "$out/findings/$target-"* 2>/dev/null | head -n 1)"
    echo "fuzz: fix it and keep the input in tests/fuzz/regressions/$target/"
    status=1
    return
  fi
  local runs time
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  time=${time:-$seconds}
  [ "$time" -gt 0 ] || time=1
  echo "fuzz: $target: ${runs:-0} executions in ${time} s ($((${runs:-0} / time))/s), no finding"
}
run_target free_reader tests/fuzz/dict/deck.dict 16384 examples tests/fuzz/regressions/free_reader
run_target layout tests/fuzz/dict/layout.dict 1024 "$out/seeds/layout" tests/fuzz/regressions/layout
run_target engine tests/fuzz/dict/deck.dict 16384 examples tests/fuzz/regressions/engine
exit "$status"
