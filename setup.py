"""Builds the extension of the quorvane package with the project's CMake, for pip and build.

The Python files come from python/quorvane; the extension is the CMake target quorvane_python,
built optimised without the window, the tests or the benchmarks, for the interpreter running this
script. QUORVANE_PIP_BUILD_DIR names the CMake build folder to use (kept between builds; default
build/pip in the source tree).
"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.egg_info import egg_info

SOURCE = Path(__file__).resolve().parent


def build_folder():
    return Path(os.environ.get("QUORVANE_PIP_BUILD_DIR", SOURCE / "build" / "pip")).resolve()


class EggInfoInBuild(egg_info):
    """Keeps the package's metadata folder in the build folder, out of the source tree."""

    def initialize_options(self):
        super().initialize_options()
        build_folder().mkdir(parents=True, exist_ok=True)
        self.egg_base = os.path.relpath(build_folder(), SOURCE)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = build_folder()
        configure = ["cmake", "-S", str(SOURCE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DQUORVANE_BUILD_TESTS=OFF", "-DQUORVANE_BUILD_BENCH=OFF", "-DQUORVANE_BUILD_UI=OFF",
                     f"-DPython_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        if not (build / "CMakeCache.txt").exists():
            subprocess.run(configure, check=True)
        else:
            subprocess.run(["cmake", str(build), f"-DPython_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "quorvane_python"], check=True)
        built = next((build / "python" / "quorvane").glob("_quorvane*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(ext_modules=[CMakeExtension("quorvane._quorvane")], cmdclass={"build_ext": CMakeBuild, "egg_info": EggInfoInBuild})
