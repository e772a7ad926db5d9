#!/usr/bin/env bash
# Windows: korven.dll cross-built with mingw-w64 for 32-bit Windows (the shipped target)
# and for 64-bit Windows, each with the CMake preset the README documents.
# - The 32-bit DLL is checked from its headers and code: this kernel runs no 32-bit
#   code, so wine cannot run it here.
# - The 64-bit DLL runs under wine64 with the Windows host program
#   (tests/host/windows_host.c): the host's own checks, then every bundled example,
#   whose report, plot data file and monitor file must equal the Linux build's byte for
#   byte, the date and time, version and path lines aside.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
started=$SECONDS
fail() {
  echo "windows: FAILED: $*" >&2
  exit 1
}
# A tool the stage needs is missing: under CI (CI=true) a failure; elsewhere the rest
# of the stage is skipped, and this is its last line.
skip() {
  [ "${CI:-}" = true ] && fail "$1 (CI=true)"
  echo "windows: SKIPPED: $1"
  exit 0
}
for tool in i686-w64-mingw32-gcc-posix i686-w64-mingw32-g++-posix x86_64-w64-mingw32-gcc-posix \
  x86_64-w64-mingw32-g++-posix i686-w64-mingw32-objdump x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null ||
    skip "$tool is not installed (bash scripts/deps.sh installs it): no Windows build"
done
wine=${WINE64:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
no_wine="wine64 is not installed (bash scripts/deps.sh installs it): the builds are checked, nothing is run"
# Under CI the runs under wine are part of the stage: no build starts without wine64.
[ -x "$wine" ] || [ "${CI:-}" != true ] || skip "$no_wine"

# ---- builds ------------------------------------------------------------------
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
for preset in windows-x86 windows-x64; do
  cmake --preset "$preset" "${launcher[@]}" >/dev/null
  cmake --build --preset "$preset"
done
# The Linux build the examples are compared with (built already under scripts/test.sh).
if [ ! -f build/release/build.ninja ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build build/release --target korven_cli
built=$SECONDS

# ---- static checks -----------------------------------------------------------
# Imports of a Windows binary: system DLLs only, never the mingw runtime DLLs.
check_imports() {
  local objdump=$1 file=$2 dll
  for dll in $("$objdump" -p "$file" | awk '/DLL Name:/ {print $3}'); do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll | advapi32.dll | user32.dll | ntdll.dll) ;;
      *) fail "$file imports $dll, not a system DLL" ;;
    esac
  done
}

# The shipped 32-bit DLL: PE32, IKORVEN its one export by plain name, and IKORVEN's
# code returns with ret $0x8 (__stdcall: the callee removes its two 4-byte arguments).
check_dll32() {
  local objdump=i686-w64-mingw32-objdump dll=build/windows-x86/korven.dll headers
  headers=$("$objdump" -p "$dll")
  grep -q 'file format pei-i386' <<<"$headers" || fail "$dll is not a 32-bit x86 PE file"
  grep -Eq '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)' <<<"$headers" || fail "$dll is not PE32"
  local exports
  exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
                 on && /^\t\[/ {print $NF} on && /^$/ {exit}' <<<"$headers")
  [ "$exports" = IKORVEN ] || fail "$dll exports '$exports', not IKORVEN alone"
  local rva base start
  rva=$(awk '/^Export Address Table/ {on = 1; next} on && /Export RVA/ {print $(NF - 2); exit}' \
    <<<"$headers")
  base=$(awk '$1 == "ImageBase" {print $2}' <<<"$headers")
  [ -n "$rva" ] && [ -n "$base" ] || fail "no export address or image base in $dll"
  start=$((16#$base + 16#$rva))
  # The instructions from the export's address to the next symbol: the whole function.
  local rets
  rets=$("$objdump" -d --no-show-raw-insn --start-address="$start" \
    --stop-address=$((start + 0x10000)) "$dll" |
    awk -v at="$(printf '%08x' "$start")" '
      /^[0-9a-f]+ <.*>:$/ { inside = !seen && ($1 == at); seen = seen || inside; next }
      inside && /:\tret/ { sub(/^[^\t]*\t/, ""); gsub(/[ \t]+/, " "); print }')
  [ -n "$rets" ] || fail "no return instruction found in the code of IKORVEN"
  if grep -vqx 'ret \$0x8' <<<"$rets"; then
    fail "IKORVEN returns with '$(sort -u <<<"$rets" | tr '\n' ' ')', not only 'ret \$0x8'"
  fi
  echo "windows: 32-bit $dll: PE32, exports IKORVEN alone, IKORVEN returns with ret \$0x8"
}

# A 32-bit host built with korven.h and the import library imports the plain name.
check_linked_host32() {
  local exe=build/windows-x86/korven_linked_host.exe imported
  imported=$(i686-w64-mingw32-objdump -p "$exe" |
    awk '/DLL Name:/ {on = ($3 == "korven.dll"); next} on && /^\t[0-9a-f]+\t/ {print $NF}')
  [ "$imported" = IKORVEN ] || fail "$exe imports '$imported' from korven.dll, not IKORVEN"
}

check_dll32
check_linked_host32
for f in korven.dll korven.exe korven_host.exe; do
  check_imports i686-w64-mingw32-objdump "build/windows-x86/$f"
  check_imports x86_64-w64-mingw32-objdump "build/windows-x64/$f"
done
echo "windows: the 32-bit and 64-bit DLL, CLI and host import system DLLs only"

# ---- wine64 ------------------------------------------------------------------
[ -x "$wine" ] || skip "$no_wine"
export WINEPREFIX=$root/build/windows-x64/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# The first start makes the prefix and is slow; a wine that cannot start at all is
# something this machine cannot run, which CI's machine must.
if ! timeout 600 "$wine" cmd /c exit 0 >/dev/null 2>&1; then
  skip "wine64 cannot start here: the builds are checked, nothing is run"
fi
started_wine=$SECONDS

# Windows path of an absolute Linux path: wine maps drive Z: to /.
winpath() { printf 'Z:%s' "$(tr / '\\' <<<"$1")"; }
x64=$root/build/windows-x64
host=("$wine" "$x64/korven_host.exe" "$(winpath "$x64/korven.dll")")
work=$x64/host-work
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"

timeout 300 "${host[@]}" check "$(winpath "$work/checks")" || fail "the Windows host's checks"
timeout 120 "$wine" "$x64/korven_linked_host.exe" || fail "the host linked with the import library"

# Lines that differ by design: the version from NAMES.dat, the input's location, the
# date and time of the run.
mask() {
  sed -E -e 's/^( +KORVEN for Windows, Version ).*/\1<version>/' \
    -e 's/^(     Path to file locations      : ).*/\1<path>/' \
    -e 's/^(               Date:  ).*/\1<date and time>/' "$1"
}
count=0
for example in examples/*.dat; do
  name=$(basename "$example" .dat)
  status=0
  timeout 300 build/release/korven run "$example" --out "$work/linux" >/dev/null 2>&1 || status=$?
  [ "$status" -lt 64 ] || fail "the Linux build cannot run $example (status $status)"
  timeout 300 "${host[@]}" run "$(winpath "$work/windows")" "$(winpath "$root/$example")" \
    >"$work/windows/$name.log" 2>&1 || fail "$example through korven.dll: $(cat "$work/windows/$name.log")"
  for ext in out plt mon; do
    if ! cmp -s <(mask "$work/linux/$name.$ext") <(mask "$work/windows/$name.$ext"); then
      diff <(mask "$work/linux/$name.$ext") <(mask "$work/windows/$name.$ext") | head -20 >&2 || true
      fail "$name.$ext from korven.dll under wine64 differs from the Linux build's"
    fi
  done
  count=$((count + 1))
done
echo "windows: $count examples through the 64-bit korven.dll under wine64 match the Linux build"

# korven.exe run on Windows: with one SOURCE_DATE_EPOCH its report equals the Linux
# CLI's but for the input's location.
example=examples/cantilever-sand.dat
export SOURCE_DATE_EPOCH=1709629623
timeout 300 "$wine" "$x64/korven.exe" run "$(winpath "$root/$example")" \
  --out "$(winpath "$work/cli-windows")" >"$work/cli-windows.log" 2>&1 ||
  fail "korven.exe run $example: $(cat "$work/cli-windows.log")"
build/release/korven run "$example" --out "$work/cli-linux" >/dev/null 2>&1
unset SOURCE_DATE_EPOCH
grep -q "Date:  March 05, 2024     Time:  09:07:03" "$work/cli-windows/cantilever-sand.out" ||
  fail "korven.exe does not date the report by SOURCE_DATE_EPOCH"
cmp -s <(mask "$work/cli-linux/cantilever-sand.out") <(mask "$work/cli-windows/cantilever-sand.out") ||
  fail "the report of korven.exe run differs from the Linux CLI's"
echo "windows: korven.exe run under wine64 writes the Linux CLI's report"
echo "windows: stage took $((SECONDS - started)) s (builds $((built - started)) s," \
  "wine start $((started_wine - built)) s, runs $((SECONDS - started_wine)) s)"
