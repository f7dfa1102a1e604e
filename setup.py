"""Builds the extension of the module lexomat with CMake for the interpreter that runs pip.

The pure-Python files come from python/lexomat; the extension and the type stubs made from it
come from a CMake build of the library, static so that the module needs no library of its own
beside it. The build needs what the CMake build needs (scripts/install-deps); pybind11 is taken
from the build environment when pip provided one, else from the system's CMake packages.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent


def project_version() -> str:
    """The version of the CMake project, the one version of everything built here."""
    cmake_lists = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(Lexomat VERSION ([0-9.]+)", cmake_lists).group(1)


def pybind11_options() -> list:
    """Points CMake at the pybind11 of the build environment, when it has one."""
    try:
        import pybind11
    except ImportError:
        return []
    return [f"-Dpybind11_DIR={pybind11.get_cmake_dir()}"]


class CMakeBuild(build_ext):
    """Builds the module's targets with CMake and puts their files into the package."""

    def build_extension(self, ext: Extension) -> None:
        build = Path(self.build_temp).resolve() / "cmake"
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run(
            ["cmake", "-S", str(SOURCE), "-B", str(build), *generator,
             "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", "-DBUILD_SHARED_LIBS=OFF",
             "-DLEXOMAT_BUILD_BENCH=OFF", "-DLEXOMAT_BUILD_BENCHMARKS=OFF",
             "-DLEXOMAT_BUILD_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}",
             # The library is compiled without link-time optimisation; pybind11's for the
             # module's own few files would only lengthen the build.
             "-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF",
             *pybind11_options()],
            check=True)
        # CMAKE_BUILD_PARALLEL_LEVEL, CMake's own setting, caps the jobs; else one per core.
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(
            ["cmake", "--build", str(build), "--parallel", jobs,
             "--target", "lexomat_python", "lexomat_python_stubs"],
            check=True)

        module = Path(self.get_ext_fullpath(ext.name))
        module.parent.mkdir(parents=True, exist_ok=True)
        built = build / "python" / "lexomat"
        shutil.copyfile(next(built.glob("_lexomat*.so")), module)
        for stubs in built.glob("*.pyi"):
            shutil.copyfile(stubs, module.parent / stubs.name)


# setuptools' own build files and metadata go to a folder of their own, beside the CMake build
# folders and ignored by git as they are.
SETUPTOOLS_BUILD = SOURCE / "build-pip"
SETUPTOOLS_BUILD.mkdir(exist_ok=True)
setup(
    version=project_version(),
    ext_modules=[Extension("lexomat._lexomat", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(SETUPTOOLS_BUILD)},
             "egg_info": {"egg_base": str(SETUPTOOLS_BUILD)}},
)
