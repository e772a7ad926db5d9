#!/usr/bin/env bash
# Installs the Python package korven the way Python installs: into a virtual
# environment made with Debian's /usr/bin/python3 that sees the distribution's
# numpy, pandas and dask (--system-site-packages), by pip from this tree, offline
# (--no-build-isolation: setuptools, wheel and pybind11 come from Debian; the
# extension is built by the project's CMake through setup.py).
#   bash scripts/install-python.sh [VENV]      (default: .venv)
# Afterwards VENV/bin/python -c "import korven" works, `VENV/bin/pip uninstall korven`
# removes it, and `python3 -m build --no-isolation --wheel` makes a wheel instead.
set -euo pipefail
cd "$(dirname "$0")/.."
venv=${1:-.venv}
bash scripts/deps.sh
if [ ! -x "$venv/bin/python" ]; then
  /usr/bin/python3 -m venv --system-site-packages "$venv"
fi
PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
  "$venv/bin/python" -m pip install --no-build-isolation .
version=$("$venv/bin/python" -c "import importlib.metadata as m; print(m.version('korven'))")
echo "korven $version installed in $venv (use $venv/bin/python, or: source $venv/bin/activate)"
