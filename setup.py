# SPDX-License-Identifier: MIT
"""Builds the extension of the module lexomat with CMake for the interpreter that runs pip.

The pure-Python files come from python/lexomat; the extension and the type stubs made from it
come from a CMake build of the library, static so that the module needs no library of its own
beside it. The build needs what the CMake build needs (scripts/install-deps); pybind11 is taken
from the build environment when pip provided one, else from the system's CMake packages.
"""

import importlib.util as importlib_util
import os
import re
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent


def project_version() -> str:
    """The version of the CMake project, the one version of everything built here."""
    cmake_lists = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(Lexomat VERSION ([0-9.]+)", cmake_lists).group(1)


CMAKE_NEEDED = (3, 25)
WHAT_TO_DO = ("run scripts/install-deps and use Debian's /usr/bin/python3 (/usr/bin/python3 -m venv "
              "--system-site-packages venv && venv/bin/pip install --no-build-isolation .), "
              "or install those for this Python")


def has_wheel_builder() -> bool:
    """Whether setuptools can make a wheel: its own bdist_wheel, or the one of the package wheel."""
    for module in ("setuptools.command.bdist_wheel", "wheel.bdist_wheel"):
        try:
            __import__(module)
            return True
        except ImportError:
            pass
    return False


def system_pybind11() -> bool:
    """Whether CMake finds pybind11's package where Debian (pybind11-dev) or a prefix puts it."""
    prefixes = ["/usr", "/usr/local", *filter(None, os.environ.get("CMAKE_PREFIX_PATH", "").split(":"))]
    patterns = ("lib/cmake/pybind11", "share/cmake/pybind11", "lib/*/cmake/pybind11")
    return any(Path(prefix).glob(f"{pattern}/pybind11Config.cmake")
               for prefix in prefixes for pattern in patterns)


def cmake_version() -> tuple:
    """The version of the cmake on the PATH, () without one."""
    if not shutil.which("cmake"):
        return ()
    out = subprocess.run(["cmake", "--version"], capture_output=True, text=True).stdout
    match = re.search(r"version (\d+)\.(\d+)", out)
    return (int(match.group(1)), int(match.group(2))) if match else ()


def missing_build_needs() -> list:
    """What the build lacks, each with the Debian package that has it; empty when nothing is."""
    missing = []
    if not has_wheel_builder():
        missing.append("the package wheel (Debian: python3-wheel)")
    if importlib_util.find_spec("pybind11") is None and not system_pybind11():
        missing.append("pybind11 (Debian: pybind11-dev)")
    if cmake_version() < CMAKE_NEEDED:
        missing.append(f"CMake {CMAKE_NEEDED[0]}.{CMAKE_NEEDED[1]} or newer (Debian: cmake)")
    compiler = (os.environ.get("CXX") or "c++").split()[0]
    if not shutil.which(compiler):
        missing.append(f"the C++ compiler {compiler} (Debian: g++)")
    if not Path(sysconfig.get_path("include"), "Python.h").is_file():
        missing.append("this Python's headers, Python.h (Debian: python3-dev)")
    return missing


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


# Everything the build needs is looked for first, so that a missing piece is one line that says
# what to do rather than a failure halfway through the build.
missing = missing_build_needs()
if missing:
    sys.exit(f"lexomat: pip install . needs {'; '.join(missing)}: {WHAT_TO_DO}")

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
