"""korven installed the way Python installs: pip into a venv, and a wheel.

Both build from one clean copy of the tree, offline (pip may not reach an
index), with Debian's interpreter and its setuptools, wheel and pybind11. The
copy is made once per session and its CMake build serves both, so the extension
is compiled once; with ccache its objects come from the cache in later sessions.
"""

import os
import re
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

from conftest import ROOT

import korven

PYTHON = "/usr/bin/python3"
VERSION = re.search(r"project\(\s*korven\s+VERSION\s+([0-9.]+)",
                    (ROOT / "CMakeLists.txt").read_text()).group(1)
EXAMPLE = ROOT / "examples" / "tied-back-wall.dat"


def _missing_tools():
    missing = [t for t in ("cmake",) if shutil.which(t) is None]
    probe = subprocess.run(
        [PYTHON, "-c", "import venv, ensurepip, build, setuptools, wheel, pybind11, numpy"],
        capture_output=True, text=True)
    if probe.returncode != 0:
        missing.append(probe.stderr.strip().splitlines()[-1])
    return missing


@pytest.fixture(scope="session")
def tools():
    missing = _missing_tools()
    if missing:
        why = f"packaging tools missing: {', '.join(missing)} (scripts/deps.sh installs them)"
        if os.environ.get("CI") == "true":
            pytest.fail(why)
        pytest.skip(why)


@pytest.fixture(scope="session")
def work(tmp_path_factory, tools):
    """A directory holding the clean copy `tree/` of the sources."""
    root = tmp_path_factory.mktemp("packaging")
    tree = root / "tree"
    tree.mkdir()
    for name in _source_files():
        source = ROOT / name
        if source.is_file():
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, tree / name)
    return root


def _source_files():
    """What git tracks or would track: no build folders, venvs or caches."""
    if shutil.which("git") and (ROOT / ".git").exists():
        listed = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z", "--cached",
                                 "--others", "--exclude-standard"],
                                check=True, capture_output=True).stdout
        return [n for n in listed.decode().split("\0") if n]
    skip = re.compile(r"(^|/)(build[^/]*|out|dist|\.venv[^/]*|__pycache__|[^/]*\.egg-info)(/|$)")
    return [str(p.relative_to(ROOT)) for p in ROOT.rglob("*")
            if p.is_file() and not skip.search(str(p.relative_to(ROOT)))]


def _env(work):
    env = dict(os.environ)
    env.pop("PYTHONPATH", None)
    env.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1",
               CMAKE_BUILD_PARALLEL_LEVEL=env.get("CMAKE_BUILD_PARALLEL_LEVEL", "2"),
               # Paths relative to the copy, so that every session's copy shares the cache.
               CCACHE_BASEDIR=str(work))
    return env


def _run(args, work, **kw):
    done = subprocess.run([str(a) for a in args], env=_env(work), capture_output=True,
                          text=True, timeout=1800, **kw)
    assert done.returncode == 0, f"{args}\n{done.stdout[-3000:]}\n{done.stderr[-3000:]}"
    return done.stdout


def _venv(work, name):
    _run([PYTHON, "-m", "venv", "--system-site-packages", work / name], work)
    return work / name / "bin" / "python"


# Run from the venv, outside the tree: what it imports is what was installed.
CHECK = """
import importlib.metadata, json, pathlib, sys
import korven
p = korven.analyse_file(sys.argv[1]).problems[0]
package = pathlib.Path(korven.__file__).parent
print(json.dumps({
    "version": importlib.metadata.version("korven"),
    "module_version": korven.__version__,
    "package": str(package),
    "typed": (package / "py.typed").exists(),
    "outcome": p.outcome.name,
    "max_moment": p.max_moment,
    "kinds": [int(k) for k in p.supports.kind],
}))
"""


def _check_installed(python, work, prefix):
    import json

    got = json.loads(_run([python, "-c", CHECK, EXAMPLE], work, cwd=work))
    expected = korven.analyse_file(EXAMPLE).problems[0]
    assert got["version"] == got["module_version"] == VERSION
    assert Path(got["package"]).is_relative_to(prefix)
    assert got["typed"]
    assert got["outcome"] == expected.outcome.name == "COMPLETED"
    assert got["max_moment"] == expected.max_moment
    assert got["kinds"] == [int(k) for k in expected.supports.kind]


def test_pip_installs_into_a_venv_offline_and_uninstalls(work):
    python = _venv(work, "venv")
    _run([python, "-m", "pip", "install", "--no-build-isolation", work / "tree"], work)
    _check_installed(python, work, work / "venv")

    shown = _run([python, "-m", "pip", "show", "-f", "korven"], work)
    installed = [line.strip() for line in shown.splitlines() if line.startswith("  korven/")]
    assert "korven/__init__.py" in installed and "korven/py.typed" in installed
    site = Path(_run([python, "-c", "import sysconfig; print(sysconfig.get_path('purelib'))"],
                     work).strip())

    _run([python, "-m", "pip", "uninstall", "-y", "korven"], work)
    gone = subprocess.run([python, "-c", "import korven"], cwd=work, env=_env(work),
                          capture_output=True, text=True)
    assert gone.returncode != 0 and "No module named 'korven'" in gone.stderr
    assert not any(site.glob("korven*")), list(site.glob("korven*"))


def test_a_wheel_built_offline_installs_into_another_venv(work):
    dist = work / "dist"
    _run([PYTHON, "-m", "build", "--no-isolation", "--wheel", "--outdir", dist, work / "tree"],
         work)
    wheels = list(dist.glob("*.whl"))
    assert len(wheels) == 1, wheels
    tag = f"cp{sys.version_info.major}{sys.version_info.minor}"
    assert wheels[0].name.startswith(f"korven-{VERSION}-{tag}-{tag}-"), wheels[0].name
    with zipfile.ZipFile(wheels[0]) as z:
        names = z.namelist()
        metadata = z.read(f"korven-{VERSION}.dist-info/METADATA").decode()
    assert {"korven/__init__.py", "korven/deck.py", "korven/batch.py",
            "korven/py.typed"} <= set(names)
    assert any(re.fullmatch(r"korven/_korven\..*\.so", n) for n in names), names
    assert f"\nVersion: {VERSION}\n" in metadata and "\nRequires-Dist: numpy\n" in metadata

    python = _venv(work, "wheel-venv")
    _run([python, "-m", "pip", "install", wheels[0]], work)
    _check_installed(python, work, work / "wheel-venv")
