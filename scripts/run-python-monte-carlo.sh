#!/usr/bin/env bash
# Builds the Python package and runs the Monte Carlo study of examples/python/
# (10,000 cantilever walls in sand of random friction angle and unit weight, on
# a Dask cluster of this machine's cores), which writes
# examples/python/monte_carlo_moment.png.
#   bash scripts/run-python-monte-carlo.sh [--walls N] [--seed S]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build-python.sh
PYTHONPATH="$PWD/build/release/python" /usr/bin/python3 examples/python/monte_carlo.py "$@"
