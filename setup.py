"""The extension module of korven, built by the project's CMake description.

Everything else of the package is declared in pyproject.toml; this file only
hands the build of `korven._korven` to CMake and reads the version from
project(VERSION) in CMakeLists.txt, where the C++ side reads it too.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version() -> str:
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    m = re.search(r"project\(\s*korven\s+VERSION\s+([0-9][0-9.]*)", text)
    if m is None:
        raise RuntimeError("CMakeLists.txt has no project(korven VERSION ...)")
    return m.group(1)


class CMakeExtension(Extension):
    """An extension made by a target of the CMake project."""

    def __init__(self, name: str, target: str) -> None:
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        if not isinstance(ext, CMakeExtension):
            return super().build_extension(ext)
        build_dir = Path(self.build_temp).resolve() / "cmake"
        build_dir.mkdir(parents=True, exist_ok=True)
        configure = ["cmake", "-S", str(ROOT), "-B", str(build_dir),
                     "-DCMAKE_BUILD_TYPE=Release", "-DKORVEN_PYTHON=ON", "-DKORVEN_TESTS=OFF",
                     f"-DKORVEN_PYTHON_EXECUTABLE={sys.executable}"]
        # The generator is the first configure's; CMake refuses to change it later.
        if not (build_dir / "CMakeCache.txt").exists() and shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        if shutil.which("ccache"):
            configure += ["-DCMAKE_C_COMPILER_LAUNCHER=ccache",
                          "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
        configure += shlex.split(os.environ.get("CMAKE_ARGS", ""))
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", ext.target,
                        "--parallel", jobs], check=True)
        name = Path(self.get_ext_filename(ext.name)).name
        built = build_dir / "python" / "korven" / name
        if not built.exists():
            raise RuntimeError(f"CMake built no {built}")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=project_version(),
    ext_modules=[CMakeExtension("korven._korven", target="_korven")],
    cmdclass={"build_ext": CMakeBuild},
)
