#!/usr/bin/env bash
# The Python package: build it for /usr/bin/python3 and run its tests with pytest
# (module against the command-line tool, deck builder, threads, a Dask cluster).
set -euo pipefail
cd "$(dirname "$0")/../.."
py=/usr/bin/python3
if ! "$py" -c "import numpy, pandas, dask.distributed, pybind11, pytest" 2>/dev/null; then
  echo "python stage: $py lacks numpy/pandas/dask/pybind11/pytest (scripts/deps.sh installs them)"
  exit 1
fi
bash scripts/build-python.sh
status=0
PYTHONPATH="build/release/python" "$py" -m pytest -q -p no:cacheprovider python/tests || status=$?
# pytest's 5 means it collected no test: a broken stage, not a pass.
if [ "$status" -eq 5 ]; then
  echo "python stage: pytest collected no tests"
  exit 1
fi
exit "$status"
