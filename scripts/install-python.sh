#!/usr/bin/env bash
# Installs the Python package korven for Debian's /usr/bin/python3 (the
# interpreter that has numpy, pandas and dask from the distribution), offline,
# from this tree: dependencies, build, then the package into its site directory
# (/usr/local/lib/python3.X/dist-packages). Afterwards
#   /usr/bin/python3 -c "import korven"
# works, and so does plain `python3` wherever that is Debian's interpreter.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build-python.sh
cmake --install build/release --component python
site=$(/usr/bin/python3 -c "import korven, os; print(os.path.dirname(korven.__file__))")
echo "korven installed for /usr/bin/python3 in $site"
if [ "$(command -v python3)" != /usr/bin/python3 ]; then
  echo "note: python3 on PATH is $(command -v python3), not /usr/bin/python3; use /usr/bin/python3"
fi
