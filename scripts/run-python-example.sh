#!/usr/bin/env bash
# Builds the Python package and runs the example study of examples/python/
# (embedment depth of a cantilever sheet-pile wall in sand), which writes
# examples/python/embedment_study.png.
#   bash scripts/run-python-example.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build-python.sh
PYTHONPATH="$PWD/build/release/python" /usr/bin/python3 examples/python/embedment_study.py
