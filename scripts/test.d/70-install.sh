#!/usr/bin/env bash
# Installing korven as a user does, from the release build and the windows-x86 build:
# - `cmake --install` into a temporary prefix; the project of its own in tests/consumer
#   builds against it with find_package(korven CONFIG), its main.cpp again with
#   pkg-config alone, and both run an example; the installed CLI runs one too.
# - the .deb (cpack), installed with `apt install ./korven_*.deb` into a clean Debian
#   root that debootstrap makes from the machine's own Debian mirror (a fresh machine
#   with nothing of the build in it): `korven run` on an installed example writes the
#   build's report, and `apt remove` takes the package away again.
# - the Windows zip (cpack) of the 32-bit build: its files, and a 32-bit C host built
#   from its korven.h and linked with its korven.dll.a imports IKORVEN from korven.dll.
# Under CI (CI=true) a missing tool fails the stage; elsewhere that part is skipped,
# and the last line says so.
set -Eeuo pipefail
trap 'echo "install: FAILED: a command at line $LINENO of $0 failed" >&2' ERR
cd "$(dirname "$0")/../.."
root=$PWD
started=$SECONDS
work=$root/build/install-test
skipped=()

fail() {
  echo "install: FAILED: $*" >&2
  exit 1
}
# A tool this stage needs is missing: a failure under CI, a skip of that part elsewhere.
missing() {
  [ "${CI:-}" = true ] && fail "$1 (CI=true)"
  echo "install: skipping: $1"
  skipped+=("$1")
}
need() {
  command -v "$1" >/dev/null && return 0
  missing "$1 is not installed (bash scripts/deps.sh installs it): $2"
  return 1
}
finish() {
  echo "install: stage took $((SECONDS - started)) s"
  if ((${#skipped[@]})); then
    local IFS=';'
    echo "install: SKIPPED parts: ${skipped[*]}"
  fi
}
# Every tool is looked for before any work, so that CI fails at once.
pc_test=true deb_test=true zip_test=true
need pkg-config "the pkg-config consumer" || pc_test=false
need dpkg-shlibdeps "the .deb" || deb_test=false
if [ "$(id -u)" -ne 0 ]; then
  missing "the .deb test installs into a Debian root made with debootstrap, which needs root"
  deb_test=false
fi
if $deb_test; then need debootstrap "the .deb" || deb_test=false; fi
for tool in i686-w64-mingw32-gcc-posix i686-w64-mingw32-objdump unzip; do
  $zip_test || break
  need "$tool" "the Windows zip" || zip_test=false
done

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
version=$(sed -n 's/^project(korven VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
example=examples/cantilever-sand.dat

# Lines of a report that name the input's location and the time of the run.
mask() {
  sed -E -e 's/^(     Path to file locations      : ).*/\1<path>/' \
    -e 's/^(               Date:  ).*/\1<date and time>/' "$1"
}

rm -rf "$work"
mkdir -p "$work"

# ---- cmake --install and two consumers -----------------------------------------
if [ ! -f build/release/build.ninja ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build build/release --target korven_cli korven_shared korven_core
# The studio page goes into the installation when the build has emscripten; CI has it.
studio_test=false
if grep -q '^KORVEN_STUDIO:BOOL=ON' build/release/CMakeCache.txt; then
  cmake --build build/release --target korven_studio_page
  studio_test=true
elif [ "${CI:-}" = true ]; then
  fail "build/release has no studio page (KORVEN_STUDIO is off: emscripten missing?)"
fi
prefix=$work/prefix
cmake --install build/release --prefix "$prefix" >/dev/null
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' build/release/CMakeCache.txt)
for f in bin/korven "$libdir/libkorven.so" "$libdir/libkorven_core.a" include/korven/analysis.h \
  include/korven/korven.h include/korven/version.h "$libdir/cmake/korven/korvenConfig.cmake" \
  "$libdir/pkgconfig/korven.pc" share/doc/korven/examples/cantilever-sand.dat; do
  [ -e "$prefix/$f" ] || fail "cmake --install did not install $f"
done
"$prefix/bin/korven" run "$prefix/share/doc/korven/examples/cantilever-sand.dat" \
  --out "$work/installed-cli" >"$work/installed-cli.log" 2>&1 ||
  fail "the installed korven cannot run an example: $(cat "$work/installed-cli.log")"
[ -s "$work/installed-cli/cantilever-sand.out" ] || fail "the installed korven wrote no report"
if $studio_test; then
  (cd "$work" && "$prefix/bin/korven" studio "$prefix/share/doc/korven/examples/cantilever-sand.dat") \
    >"$work/installed-studio.log" 2>&1 ||
    fail "the installed korven cannot write the studio: $(cat "$work/installed-studio.log")"
  grep -q 'id="korven-studio-deck">{"name":"cantilever-sand.dat"' "$work/cantilever-sand-studio.html" ||
    fail "the installed korven's studio page does not hold the deck"
fi

cmake -S tests/consumer -B "$work/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" "${launcher[@]}" >/dev/null
found=$(sed -n 's/^korven_DIR:PATH=//p' "$work/consumer/CMakeCache.txt")
[ "$found" = "$prefix/$libdir/cmake/korven" ] || fail "the consumer found korven in '$found'"
cmake --build "$work/consumer" >/dev/null
"$work/consumer/consumer" "$example" || fail "the find_package consumer"
"$work/consumer/entry_point" || fail "the consumer of libkorven.so"

if $pc_test; then
  export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
  [ "$(pkg-config --modversion korven)" = "$version" ] || fail "korven.pc is not version $version"
  read -r -a flags <<<"$(pkg-config --cflags --libs korven)"
  cxx=(c++)
  command -v ccache >/dev/null && cxx=(ccache c++)
  "${cxx[@]}" -std=c++20 tests/consumer/main.cpp "${flags[@]}" -o "$work/consumer-pkg-config" ||
    fail "main.cpp does not build with pkg-config's flags: ${flags[*]}"
  unset PKG_CONFIG_PATH
  "$work/consumer-pkg-config" "$example" || fail "the pkg-config consumer"
fi
echo "install: cmake --install and the consumers built against it: passed"

# ---- the .deb in a clean Debian root ---------------------------------------------
debian_root() {
  # The base root is made once per build folder; every run installs into a fresh copy.
  local base=$root/build/debian-root/base suite mirror
  if [ ! -f "$base/.complete" ]; then
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    # Either form of apt's sources may be missing: grep's status says nothing here.
    mirror=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
      grep -E '^(URIs:|deb )' | grep -oE 'https?://[^ ]*/debian/?( |$)' | head -n 1 | tr -d ' ' || true)
    [ -n "$suite" ] && [ -n "$mirror" ] || fail "no Debian suite or mirror on this machine"
    rm -rf "$base"
    mkdir -p "$base"
    echo "install: debootstrap --variant=minbase $suite from $mirror"
    debootstrap --variant=minbase "$suite" "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
      fail "debootstrap: $(tail -n 5 "$work/debootstrap.log")"
    touch "$base/.complete"
  fi
  rm -rf "$work/debian-root"
  cp -a "$base" "$work/debian-root"
}
if $deb_test; then
  cpack -G DEB --config build/release/CPackConfig.cmake -B "$work/packages" >/dev/null
  debs=("$work"/packages/korven_*.deb)
  deb=${debs[0]}
  [ -f "$deb" ] || fail "cpack made no .deb"
  depends=$(dpkg-deb -f "$deb" Depends)
  for dep in libc6 libstdc++6; do
    grep -qw "$dep" <<<"$depends" || fail "the .deb's Depends ($depends) lacks $dep"
  done
  contents=$(dpkg-deb -c "$deb")
  for f in ./usr/bin/korven ./usr/include/korven/analysis.h ./usr/lib/cmake/korven/korvenConfig.cmake \
    ./usr/share/doc/korven/examples/cantilever-sand.dat; do
    grep -q " $f\$" <<<"$contents" || fail "the .deb lacks $f"
  done
  ! grep -E 'python|-packages/' <<<"$contents" || fail "the .deb holds the Python package"
  echo "install: $(basename "$deb"): Depends: $depends"

  debian_root
  # The root's own environment, none of this machine's.
  chroot=(chroot "$work/debian-root" /usr/bin/env -i HOME=/root LANG=C.UTF-8
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  "${chroot[@]}" true || fail "cannot run a program in the Debian root"
  "${chroot[@]}" sh -c '! command -v korven' >/dev/null || fail "the clean root already has korven"
  cp "$deb" "$work/debian-root/tmp/"
  "${chroot[@]}" DEBIAN_FRONTEND=noninteractive sh -c "cd /tmp && apt install -y ./korven_*.deb" \
    >"$work/apt-install.log" 2>&1 || fail "apt install ./$(basename "$deb"): $(tail -n 20 "$work/apt-install.log")"
  "${chroot[@]}" sh -c 'ldconfig -p | grep -q "libkorven\.so\.0 "' ||
    fail "libkorven.so.0 is not in the clean root's linker cache after the install"
  [ "$("${chroot[@]}" korven --version)" = "korven $version" ] ||
    fail "korven --version in the clean root: $("${chroot[@]}" korven --version 2>&1)"
  # The same run through the build's CLI and the installed one, at one time.
  epoch=1709629623
  SOURCE_DATE_EPOCH=$epoch build/release/korven run "$example" --out "$work/deb-build" \
    >"$work/deb-build.log" 2>&1 || fail "the build's korven cannot run $example"
  "${chroot[@]}" SOURCE_DATE_EPOCH=$epoch korven run /usr/share/doc/korven/examples/cantilever-sand.dat \
    --out /tmp/out >"$work/deb-run.log" 2>&1 || fail "korven run in the clean root: $(cat "$work/deb-run.log")"
  cmp -s <(mask "$work/deb-build/cantilever-sand.out") \
    <(mask "$work/debian-root/tmp/out/cantilever-sand.out") ||
    fail "the installed korven's report differs from the build's"
  if $studio_test; then
    "${chroot[@]}" sh -c 'cd /tmp && korven studio /usr/share/doc/korven/examples/cantilever-sand.dat' \
      >"$work/deb-studio.log" 2>&1 || fail "korven studio in the clean root: $(cat "$work/deb-studio.log")"
    cmp -s "$work/debian-root/usr/share/korven/korven-studio.html" build/web/korven-studio.html ||
      fail "the .deb's studio page is not the build's"
    grep -q 'id="korven-studio-deck">{"name":"cantilever-sand.dat"' \
      "$work/debian-root/tmp/cantilever-sand-studio.html" || fail "korven studio in the clean root wrote no deck"
  fi
  "${chroot[@]}" DEBIAN_FRONTEND=noninteractive apt remove -y korven \
    >"$work/apt-remove.log" 2>&1 || fail "apt remove korven: $(tail -n 20 "$work/apt-remove.log")"
  for f in usr/bin/korven "usr/$libdir/libkorven.so.0" usr/include/korven usr/share/korven; do
    [ ! -e "$work/debian-root/$f" ] || fail "apt remove left /$f"
  done
  rm -rf "$work/debian-root"
  echo "install: the .deb installs with apt in a clean Debian root, korven run writes the build's" \
    "report, apt remove takes it away"
fi

# ---- the Windows zip --------------------------------------------------------------
if $zip_test; then
  cmake --preset windows-x86 "${launcher[@]}" >/dev/null
  cmake --build --preset windows-x86
  cpack -G ZIP --config build/windows-x86/CPackConfig.cmake -B "$work/packages" >/dev/null
  zip=$work/packages/korven-$version-windows-x86.zip
  [ -f "$zip" ] || fail "cpack made no $(basename "$zip")"
  top=korven-$version-windows-x86
  listing=$(unzip -Z1 "$zip")
  for f in korven.exe korven.dll korven.dll.a include/korven/korven.h README.md \
    examples/cantilever-sand.dat examples/README.md; do
    grep -qx "$top/$f" <<<"$listing" || fail "$(basename "$zip") lacks $top/$f"
  done
  if grep -vx "$top/korven.dll.a" <<<"$listing" | grep -E '\.(so|a|cmake|pc)$|/lib/|analysis\.h'; then
    fail "$(basename "$zip") holds files for Linux or the C++ engine"
  fi
  unzip -q "$zip" -d "$work/windows"
  unpacked=$work/windows/$top
  cmp -s "$unpacked/korven.dll" build/windows-x86/korven.dll || fail "the zip's korven.dll is not the build's"
  headers=$(i686-w64-mingw32-objdump -p "$unpacked/korven.dll")
  grep -q 'file format pei-i386' <<<"$headers" || fail "the zip's korven.dll is not 32-bit"
  i686-w64-mingw32-gcc-posix -std=c11 -Wall -Werror -I "$unpacked/include" tests/consumer/entry_point.c \
    "$unpacked/korven.dll.a" -o "$work/windows/entry_point.exe" || fail "a host does not link with the zip"
  imported=$(i686-w64-mingw32-objdump -p "$work/windows/entry_point.exe" |
    awk '/DLL Name:/ {on = ($3 == "korven.dll"); next} on && /^\t[0-9a-f]+\t/ {print $NF}')
  [ "$imported" = IKORVEN ] || fail "a host linked with the zip imports '$imported' from korven.dll"
  echo "install: $(basename "$zip"): $(grep -vc '/$' <<<"$listing") files; a 32-bit host built" \
    "from its korven.h and korven.dll.a imports IKORVEN"
fi
finish
