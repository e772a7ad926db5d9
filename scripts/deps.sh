#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine: the packages
# below, and those listed one a line in scripts/deps.d/*.txt (# starts a comment).
set -euo pipefail
cd "$(dirname "$0")/.."
want=(g++ cmake ninja-build ccache libgtest-dev libgmock-dev libbenchmark-dev liblapack-dev gfortran python3)
for list in scripts/deps.d/*.txt; do
  [ -e "$list" ] || continue
  while read -r pkg _; do
    [ -n "$pkg" ] && [ "${pkg#\#}" = "$pkg" ] && want+=("$pkg")
  done <"$list"
done
need=()
for pkg in "${want[@]}"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if ((${#need[@]})); then
  echo "installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
for hook in scripts/deps.d/*.sh; do
  [ -e "$hook" ] || continue
  bash "$hook"
done
