"""Types of the dft module: containers of .arch01 archives, .bndl bundles
and sound banks, read, tested, extracted and packed."""

import io
import os
from types import TracebackType
from typing import Callable, Iterable, Iterator, Literal, Optional, Sequence, Union

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
_Name = Union[str, bytes]
_Format = Literal["arch01", "bndl", "bank"]

class Error(Exception):
    code: str
    message: str

class CannotOpen(Error): ...
class NotThisFormat(Error): ...
class RefusedName(Error): ...
class WriteFailed(Error): ...
class UsageError(Error): ...
class NotFound(Error, KeyError): ...

class Damaged(Error):
    entry: Optional[Entry]
    data: bytes

class ChunkFacts:
    index: int
    offset: int
    produced: int
    declared: int

class Problem:
    severity: Literal["damaged", "refused", "warning"]
    code: str
    message: str
    chunk: Optional[ChunkFacts]
    not_reached: Optional[int]
    entry: Optional[Entry]

class Entry:
    index: int
    kind: Literal["stored", "chunked", "skipped", "entry", "sound"]
    method: int
    path: Optional[str]
    path_bytes: Optional[bytes]
    label: str
    size: Optional[int]
    packed_size: Optional[int]
    span_size: Optional[int]
    chunks: Optional[int]
    offset: int
    problems: list[Problem]
    format_tag: Optional[int]
    channels: Optional[int]
    sample_rate: Optional[int]
    byte_rate: Optional[int]
    block_align: Optional[int]
    bits_per_sample: Optional[int]
    duration: Optional[float]
    @property
    def is_damaged(self) -> bool: ...

class EntryFile(io.BufferedReader):
    entry: Entry
    @property
    def problems(self) -> list[Problem]: ...

class ExtractResult:
    extracted: int
    skipped: int
    refused: int
    damaged: int
    failed: int
    end: Literal["walked", "write-failed", "cancelled"]
    unmatched: list[str]

class PackResult:
    copied: int
    packed: int
    added: int
    dropped: int
    kept: int
    left_out: list[str]

class Container:
    path: str
    format: _Format
    file_size: int
    def __enter__(self) -> Container: ...
    def __exit__(
        self,
        kind: Optional[type[BaseException]],
        value: Optional[BaseException],
        traceback: Optional[TracebackType],
    ) -> None: ...
    def __iter__(self) -> Iterator[Entry]: ...
    def __len__(self) -> int: ...
    def __contains__(self, name: object) -> bool: ...
    def close(self) -> None: ...
    def infolist(self) -> list[Entry]: ...
    def namelist(self) -> list[str]: ...
    def getinfo(self, name: _Name) -> Entry: ...
    def read(self, entry: Union[Entry, _Name]) -> bytes: ...
    def open(self, entry: Union[Entry, _Name]) -> EntryFile: ...
    def test(self, entry: Union[Entry, _Name, None] = None) -> list[Problem]: ...
    def extract(
        self,
        path: _Path = ".",
        include: Optional[Iterable[str]] = None,
        exclude: Optional[Iterable[str]] = None,
        *,
        overwrite: bool = True,
        ignore_case: bool = False,
        keep_damaged: bool = True,
        follow_links: bool = False,
        progress: Optional[Callable[[Entry, int], None]] = None,
    ) -> ExtractResult: ...

def open(path: _Path, format: Optional[_Format] = None) -> Container: ...
def pack(
    source: _Path,
    out: _Path,
    format: Optional[_Format] = None,
    *,
    like: Optional[_Path] = None,
    keep_missing: bool = False,
    chunk_size: int = 65536,
    level: int = 6,
    store: Sequence[str] = (),
    convert: bool = False,
    threads: int = 0,
    follow_links: bool = False,
    progress: Optional[Callable[[int], None]] = None,
) -> PackResult: ...
def can_convert_sounds() -> bool: ...
