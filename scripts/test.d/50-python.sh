#!/usr/bin/env bash
# The Python package: build it for /usr/bin/python3 and run its tests with pytest
# (module against the command-line tool, deck builder, threads, a Dask cluster,
# and the install routes: pip into a venv and a wheel, both offline).
set -euo pipefail
cd "$(dirname "$0")/../.."
py=/usr/bin/python3
if ! "$py" -c "import numpy, pandas, dask.distributed, pybind11, pytest" 2>/dev/null; then
  echo "python stage: $py lacks numpy/pandas/dask/pybind11/pytest (scripts/deps.sh installs them)"
  exit 1
fi
# The install tests need venv (with ensurepip), build, setuptools and wheel. Under CI
# their absence fails the stage; elsewhere those tests skip and the last line says so.
packaging_note=""
if ! "$py" -c "import venv, ensurepip, build, setuptools, wheel" 2>/dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "python stage: $py lacks venv/ensurepip/build/setuptools/wheel (scripts/deps.sh installs them)"
    exit 1
  fi
  packaging_note="python stage: SKIPPED the install tests (no venv/ensurepip/build/setuptools/wheel)"
fi
bash scripts/build-python.sh
status=0
PYTHONPATH="build/release/python" "$py" -m pytest -q -p no:cacheprovider -rs python/tests || status=$?
# pytest's 5 means it collected no test: a broken stage, not a pass.
if [ "$status" -eq 5 ]; then
  echo "python stage: pytest collected no tests"
  exit 1
fi
[ -z "$packaging_note" ] || echo "$packaging_note"
exit "$status"
