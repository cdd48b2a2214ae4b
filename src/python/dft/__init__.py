"""dft: the containers of .arch01 archives, .bndl bundles and sound banks,
from Python: open, iterate, read, stream, test, extract and pack, at the
speed of the library beneath.

    import dft
    with dft.open("game.arch01") as c:
        for e in c:
            print(e.path, e.kind, e.size, e.packed_size)
        data = c.read("text/story.txt")
        problems = c.test()
        c.extract("out", include=["**/*.txt"], overwrite=False)
    dft.pack("tree", "new.arch01", like="game.arch01", keep_missing=True)

Names are bytes in a container: an entry's ``path`` is a str in which bytes
that are not UTF-8 stand as os.fsdecode gives them, and ``path_bytes`` the
exact bytes; every call that takes a name takes either.

Threads: separate containers may be used on separate threads at once. One
container may be shared by threads that only read it (iterate, getinfo,
read, open, test, extract); closing it is for one thread, once the others
are done. The GIL is let go inside the library's long work (reading,
inflating, testing, extracting, packing), so other Python threads run
meanwhile. Linux only.
"""

import os
from typing import Any, Callable, Iterable, Iterator, List, Optional, Sequence, Union

from . import _dft
from ._dft import ChunkFacts, Entry, ExtractResult, PackResult, Problem
from ._errors import CannotOpen, Damaged, Error, NotFound, NotThisFormat, RefusedName, UsageError, WriteFailed
from ._files import EntryFile

__all__ = [
    "CannotOpen",
    "ChunkFacts",
    "Container",
    "Damaged",
    "Entry",
    "EntryFile",
    "Error",
    "ExtractResult",
    "NotFound",
    "NotThisFormat",
    "PackResult",
    "Problem",
    "RefusedName",
    "UsageError",
    "WriteFailed",
    "can_convert_sounds",
    "open",
    "pack",
]

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
_Name = Union[str, bytes]


class Container:
    """An .arch01 archive, a .bndl bundle or a sound bank, open for reading,
    as dft.open gives it. Iterating gives its entries in the container's
    order, as values that stay valid after the container is closed. Use it
    in a with statement, or call close().

    Threads: threads that only read it (iterate, getinfo, read, open, test,
    extract) may share it, each reading through a walk of its own, and the
    GIL is let go while the library works; closing it is for one thread,
    once the others are done. A file object from open() is for one thread
    at a time."""

    def __init__(self, handle: Any) -> None:
        self._handle = handle
        self._entries: Optional[List[Entry]] = None

    @property
    def path(self) -> str:
        """The container's path, as it was opened."""
        return str(self._handle.path)

    @property
    def format(self) -> str:
        """"arch01", "bndl" or "bank"."""
        return str(self._handle.format)

    @property
    def file_size(self) -> int:
        """The container file's size in bytes."""
        return int(self._handle.file_size)

    def __enter__(self) -> "Container":
        return self

    def __exit__(self, *exception: Any) -> None:
        self.close()

    def __repr__(self) -> str:
        return f"<dft.Container {self._handle.path!r} {self._handle.format}>"

    def close(self) -> None:
        """Closes the container; readings under way on other threads end
        first. Entries already given stay valid."""
        self._handle.close()

    def infolist(self) -> List[Entry]:
        """Every entry, in the container's order, with the sizes its layout
        tells and the problems met reading its tables."""
        if self._entries is None:
            self._entries = self._handle.entries()
        return list(self._entries)

    def __iter__(self) -> Iterator[Entry]:
        return iter(self.infolist())

    def __len__(self) -> int:
        return len(self.infolist())

    def namelist(self) -> List[str]:
        """The paths of the entries that have one, in the container's
        order."""
        return [entry.path for entry in self.infolist() if entry.path is not None]

    def getinfo(self, name: _Name) -> Entry:
        """The entry of that path ("/" between folders), the last one where
        several share it, as extraction leaves its bytes; or "#INDEX" for the
        entry at that index. Raises NotFound, which is also a KeyError."""
        entry: Entry = self._handle.find(os.fsencode(name))
        return entry

    def __contains__(self, name: object) -> bool:
        if not isinstance(name, (str, bytes)):
            return False
        try:
            self.getinfo(name)
        except NotFound:
            return False
        return True

    def _entry(self, entry: Union[Entry, _Name]) -> Entry:
        return entry if isinstance(entry, Entry) else self.getinfo(entry)

    def read(self, entry: Union[Entry, _Name]) -> bytes:
        """The entry's bytes, exactly as extraction writes them (a sound as
        a whole WAV file), all at once. Raises Damaged, whose ``data`` holds
        those bytes, for an entry whose bytes are not all there; RefusedName
        for one whose name extraction refuses; UsageError for one of a
        packing method extraction skips."""
        data: bytes = self._handle.read(self._entry(entry))
        return data

    def open(self, entry: Union[Entry, _Name]) -> EntryFile:
        """The entry's bytes as a binary file object, read in pieces: read,
        readinto, readline and iteration. An entry of any size never sits in
        memory whole. The read that reaches the end of a damaged entry raises
        Damaged, once every byte extraction writes was handed out."""
        return EntryFile(_dft._EntryStream(self._handle, self._entry(entry)))

    def test(self, entry: Union[Entry, _Name, None] = None) -> List[Problem]:
        """The problems of every entry, or of the one given: those its
        tables tell and those met decoding its bytes, which are dropped. Each
        problem names its entry. Empty when everything is intact."""
        if entry is None:
            problems: List[Problem] = self._handle.test_all()
        else:
            problems = self._handle.test(self._entry(entry))
        return problems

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
    ) -> ExtractResult:
        """Writes the entries that the patterns take (dft extract's
        patterns: every entry when include is not given) below the folder
        path, as dft extract writes them. overwrite=False keeps a file that
        is there already (the entry counts as skipped). progress, if given,
        is called with each entry and its bytes written so far. Ctrl+C, or an
        exception raised by progress, stops the extraction between two
        pieces: the files written before stay, the one under way is dropped,
        and the exception is raised."""
        result: ExtractResult = self._handle.extract(
            os.fsencode(path) if path else b"",
            [os.fsencode(p) for p in include or []],
            [os.fsencode(p) for p in exclude or []],
            overwrite,
            ignore_case,
            keep_damaged,
            follow_links,
            progress,
        )
        return result


def open(path: _Path, format: Optional[str] = None) -> Container:
    """Opens the file at path as a container: of the format given
    ("arch01", "bndl" or "bank"), or else of the format its extension, its
    first bytes or a bank's layout tell. Raises CannotOpen (missing, a
    folder, unreadable) and NotThisFormat."""
    return Container(_dft._Container.open(os.fsencode(path), format))


def pack(
    source: _Path,
    out: _Path,
    format: Optional[str] = None,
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
) -> PackResult:
    """Packs the files below the folder source into a container at out,
    byte for byte as dft pack does with the same options: a fresh one of
    the format, or one like the container like, whose entries that the
    folder holds unchanged are copied as they are stored. keep_missing keeps
    the template's entries whose files are missing. The container is written
    under a temporary name beside out and put in place once complete: out
    never holds half a container, whatever fails, and may be like itself.
    progress, if given, is called with the bytes written so far; Ctrl+C, or
    an exception it raises, ends the pack and writes nothing."""
    source_bytes = os.fsencode(source)
    if not os.path.isdir(source_bytes):
        raise CannotOpen(f"{os.fsdecode(source_bytes)}: not a folder", "not-a-folder")
    result: PackResult = _dft.pack(
        source_bytes,
        os.fsencode(out),
        format,
        None if like is None else os.fsencode(like),
        keep_missing,
        chunk_size,
        level,
        [os.fsencode(p) for p in store],
        convert,
        threads,
        follow_links,
        progress,
    )
    return result


def can_convert_sounds() -> bool:
    """Whether this build converts sounds for pack(convert=True)."""
    return bool(_dft.can_convert_sounds())
