"""Types: the stubs the package ships (dft/__init__.pyi and py.typed) let
mypy in strict mode pass a program that uses the module as documented,
reject misuse, and describe the module as it runs; and help() has words
for every public name."""

from __future__ import annotations

import importlib.util
import inspect
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

from writers import named_container

HERE = Path(__file__).resolve().parent

# Each line is a misuse that the stubs must reject.
MISUSE = """\
import dft
container = dft.open("game.arch01", format="zip")
size: int = container.getinfo("a").size
path: str = container.getinfo("a").path
container.read(3)
dft.pack("tree", "out", level="6")
entry: dft.Entry = container.test()[0]
container.extract("out", overwrite="no")
error_code: int = dft.Error("x").code
"""


def package_environment() -> dict[str, str]:
    """An environment whose interpreter finds the built package (and with
    it py.typed) on its path, as an installed package is found."""
    folder = os.path.abspath(os.environ["DFT_PYTHON_PATH"])
    environment = {key: value for key, value in os.environ.items() if key not in ("MYPYPATH", "PYTHONPATH")}
    environment["PYTHONPATH"] = folder
    return environment


@pytest.fixture(scope="module")
def mypy_said(dft, tmp_path_factory):
    """What mypy --strict says of typed_usage.py and of the misuse, by file."""
    if importlib.util.find_spec("mypy") is None:
        pytest.skip(f"mypy is not installed for {sys.executable}")
    folder = tmp_path_factory.mktemp("mypy")
    misuse = folder / "misuse.py"
    misuse.write_text(MISUSE)
    done = subprocess.run(
        [
            sys.executable, "-m", "mypy", "--strict", "--no-error-summary",
            "--cache-dir", str(folder / "cache"), "--python-executable", sys.executable,
            str(HERE / "typed_usage.py"), str(misuse),
        ],
        cwd=folder,
        env=package_environment(),
        capture_output=True,
        text=True,
        timeout=120,
    )
    said: dict[str, list[str]] = {"typed_usage.py": [], "misuse.py": []}
    for line in done.stdout.splitlines():
        match = re.match(r"^(.*?):(\d+): (error|note): (.*)$", line)
        assert match, line
        said.setdefault(os.path.basename(match.group(1)), []).append(line)
    return said


def test_typed_usage_passes_strict_mypy(mypy_said):
    assert mypy_said["typed_usage.py"] == []
    assert set(mypy_said) == {"typed_usage.py", "misuse.py"}, "mypy found fault with the stubs themselves"


def test_the_stubs_reject_misuse(mypy_said):
    flagged = {int(line.split(":")[1]) for line in mypy_said["misuse.py"] if ": error: " in line}
    assert flagged == set(range(2, MISUSE.count("\n") + 1))


@pytest.mark.parametrize("case", ["arch01", "bank", "faults"])
def test_typed_usage_runs_as_typed(dft, tmp_path, case):
    name, data = named_container(case)
    (tmp_path / name).write_bytes(data)
    done = subprocess.run(
        [sys.executable, str(HERE / "typed_usage.py"), str(tmp_path / name), str(tmp_path / "out")],
        env=package_environment(),
        capture_output=True,
        text=True,
        timeout=60,
    )
    assert done.returncode == 0, done.stdout + done.stderr
    assert done.stderr == ""


def own_words(member: object) -> str:
    """Its own docstring (not one it inherits), without the signature line
    that pybind11 puts first."""
    lines = inspect.cleandoc(member.__doc__ or "").splitlines()
    return "".join(line for line in lines if not re.match(r"^\w+\(.*\)( -> .*)?$", line.strip())).strip()


def test_every_public_name_has_words_of_its_own(dft):
    undocumented = []
    for name in dft.__all__:
        value = getattr(dft, name)
        if not own_words(value):
            undocumented.append(name)
        if inspect.isclass(value):
            own = {attribute: member for attribute, member in vars(value).items() if not attribute.startswith("_")}
            undocumented += [f"{name}.{attribute}" for attribute, member in own.items() if not own_words(member)]
    assert undocumented == []
