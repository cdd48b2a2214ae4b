"""A program that uses the dft module as its stubs type it: checked by mypy
in strict mode, and run on a container, so that the stubs and the module
agree. Usage: typed_usage.py CONTAINER OUTPUT_FOLDER"""

from __future__ import annotations

import sys
from pathlib import Path
from typing import Optional

import dft


def describe(entry: dft.Entry) -> str:
    size: Optional[int] = entry.size
    words = f"{entry.index} {entry.kind} {entry.label} {size if size is not None else '-'}"
    if entry.duration is not None:
        words += f" {entry.channels} ch {entry.sample_rate} Hz {entry.duration:.3f} s"
    if entry.is_damaged:
        words += " damaged"
    return words


def first_line(container: dft.Container, entry: dft.Entry) -> bytes:
    with container.open(entry) as file:
        assert file.entry.index == entry.index
        ahead: bytes = file.peek()
        line: bytes = file.readline()
        assert ahead.startswith(line) or line.startswith(ahead)
        buffer = bytearray(16)
        file.readinto(buffer)
        problems: list[dft.Problem] = file.problems
        assert all(problem.entry is not None for problem in problems)
    return line


def main(container_path: str, out: str) -> int:
    seen: list[tuple[str, int]] = []

    def progress(entry: dft.Entry, written: int) -> None:
        seen.append((entry.label, written))

    try:
        with dft.open(Path(container_path)) as container:
            kind: str = container.format
            print(f"{container.path}: {kind}, {container.file_size} bytes, {len(container)} entries")
            for entry in container:
                print(describe(entry))
                if entry.kind == "skipped" or entry.is_damaged:
                    continue
                try:
                    data: bytes = container.read(entry)
                except dft.Damaged as damaged:
                    where: Optional[dft.Entry] = damaged.entry
                    print(f"{where.label if where else '?'}: {damaged.code}: {len(damaged.data)} bytes")
                    continue
                except dft.RefusedName as refused:
                    print(refused.message)
                    continue
                line = first_line(container, entry)
                assert data.startswith(line)
            names: list[str] = container.namelist()
            if names and names[0] in container:
                container.getinfo(names[0].encode())
            for problem in container.test():
                chunk: Optional[dft.ChunkFacts] = problem.chunk
                print(problem.severity, problem.code, problem.message, chunk.produced if chunk else None)
            result: dft.ExtractResult = container.extract(out, include=["**"], overwrite=False, progress=progress)
            print(result.extracted, result.skipped, result.refused, result.damaged, result.failed, result.end)
            print(" ".join(result.unmatched))
        packed: dft.PackResult = dft.pack(out, out + ".again", like=container_path, keep_missing=True)
        print(packed.copied, packed.packed, packed.added, packed.dropped, packed.kept)
        print(dft.can_convert_sounds())
    except dft.NotFound as missing:
        print(missing.message)
        return 1
    except dft.Error as error:
        print(f"{error.code}: {error}")
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
