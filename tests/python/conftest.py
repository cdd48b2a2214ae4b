"""Fixtures of the dft module's tests.

DFT_PYTHON_PATH names the folder that holds the built package dft/, and
DFT_TOOLS the folder of the built programs dft, velkor, tobrel and miskan.
A test that needs one of them skips, saying which, when it is not given."""

from __future__ import annotations

import importlib
import json
import os
import subprocess
import sys
from pathlib import Path
from types import ModuleType
from typing import Callable, Optional, Union

import pytest

_PYTHON_PATH = os.environ.get("DFT_PYTHON_PATH")
if _PYTHON_PATH:
    sys.path.insert(0, os.path.abspath(_PYTHON_PATH))

TOOL_NAMES = ("dft", "velkor", "tobrel", "miskan")

# A tree of files: each file's path below its folder ("/" between folders,
# bytes as the file system holds them) and its bytes; a folder maps to None,
# a symbolic link to "-> " and its target.
Tree = dict[bytes, Optional[bytes]]


@pytest.fixture(scope="session")
def dft() -> ModuleType:
    """The dft module built from this tree, or a skip that says why not."""
    if not _PYTHON_PATH:
        pytest.skip("DFT_PYTHON_PATH is not set: it names the folder that holds the built package dft/")
    try:
        module = importlib.import_module("dft")
    except ImportError as error:
        pytest.skip(f"the dft module does not import from DFT_PYTHON_PATH={_PYTHON_PATH}: {error}")
    here = os.path.realpath(os.path.abspath(_PYTHON_PATH))
    if not os.path.realpath(module.__file__ or "").startswith(here + os.sep):
        pytest.fail(f"dft was imported from {module.__file__}, not from DFT_PYTHON_PATH={_PYTHON_PATH}")
    return module


class Tools:
    """The built programs, run in a folder of the test's own."""

    def __init__(self, folder: Path) -> None:
        self.folder = folder

    def run(self, program: str, *arguments: Union[str, bytes, Path], cwd: Path) -> subprocess.CompletedProcess[bytes]:
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        return subprocess.run(
            [str(self.folder / program), *arguments],
            cwd=cwd,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            env=environment,
            timeout=60,
        )

    def dft(self, *arguments: Union[str, bytes, Path], cwd: Path) -> subprocess.CompletedProcess[bytes]:
        return self.run("dft", *arguments, cwd=cwd)

    def json_lines(self, *arguments: Union[str, bytes, Path], cwd: Path) -> list[dict[str, object]]:
        """The records dft writes with --json."""
        done = self.dft(*arguments, cwd=cwd)
        return [json.loads(line) for line in done.stdout.splitlines()]

    def error_lines(self, *arguments: Union[str, bytes, Path], cwd: Path) -> list[str]:
        """The lines dft writes to standard error."""
        return self.dft(*arguments, cwd=cwd).stderr.decode("utf-8", "surrogateescape").splitlines()


@pytest.fixture(scope="session")
def tools() -> Tools:
    """The built programs, or a skip that says why not."""
    folder = os.environ.get("DFT_TOOLS")
    if not folder:
        pytest.skip("DFT_TOOLS is not set: it names the folder of the built programs dft, velkor, tobrel, miskan")
    missing = [name for name in TOOL_NAMES if not os.access(os.path.join(folder, name), os.X_OK)]
    if missing:
        pytest.skip(f"DFT_TOOLS={folder} lacks {', '.join(missing)}")
    return Tools(Path(folder).resolve())


@pytest.fixture
def put(tmp_path: Path) -> Callable[..., Path]:
    """Writes a file below the test's folder, making its folders: its path."""

    def write(name: Union[str, bytes], data: bytes) -> Path:
        path = Path(os.fsdecode(os.path.join(os.fsencode(tmp_path), os.fsencode(name))))
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        return path

    return write


def _walk(folder: bytes, below: bytes, tree: Tree) -> None:
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        relative = below + name
        if os.path.islink(path):
            tree[relative] = b"-> " + os.readlink(path)
        elif os.path.isdir(path):
            tree[relative + b"/"] = None
            _walk(path, relative + b"/", tree)
        else:
            with open(path, "rb") as file:
                tree[relative] = file.read()


@pytest.fixture(scope="session")
def tree_of() -> Callable[[Union[str, Path]], Tree]:
    """The files and folders below a folder; empty when it is not there."""

    def contents(folder: Union[str, Path]) -> Tree:
        tree: Tree = {}
        if os.path.isdir(folder):
            _walk(os.fsencode(folder), b"", tree)
        return tree

    return contents


@pytest.fixture(scope="session")
def make_tree() -> Callable[[Path, dict[str, bytes]], Path]:
    """Writes files below a folder, each under its path ("/" between folders)."""

    def write(folder: Path, files: dict[str, bytes]) -> Path:
        for name, data in files.items():
            path = folder / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        return folder

    return write
