"""The binary file object that Container.open gives."""

import io
from typing import Any, List, Optional

from ._errors import Damaged, Error, RefusedName

# What one pull from the library's reader asks for at most, unless a read
# asks for more.
_PIECE = 1 << 20


class EntryFile(io.BufferedIOBase):
    """An entry's bytes as a binary file, read in pieces: an entry of any
    size never sits in memory whole. read, read1, readinto, readline,
    readlines and iteration; not seekable. ``entry`` is the entry;
    ``problems`` its problems once the end was read.

    The end of a damaged entry is never a clean end: the read that finds
    nothing left raises Damaged (RefusedName for a refused one), once every
    byte extraction writes was handed out, and so does every read after it;
    read() of the rest raises at once, with the bytes it read as ``data``.
    A size warning raises nothing and shows only in ``problems``.

    Threads: one thread at a time; the container may be read meanwhile on
    others."""

    def __init__(self, stream: Any) -> None:
        super().__init__()
        self._stream = stream
        self.entry = stream.entry
        self._held = b""  # pulled, not yet read, from _offset on
        self._offset = 0
        self._delivered = 0  # pulled so far
        self._ended = False
        self._failure: Optional[Error] = None

    def readable(self) -> bool:
        return True

    @property
    def problems(self) -> List[Any]:
        """The entry's problems, once its end was read; none before."""
        return list(self._stream.problems())

    def _pull(self, size: int) -> bytes:
        """Up to size more bytes from the reader; b"" at the end, where what
        a damaged or refused entry raised is kept for the reads to come."""
        if self.closed:
            raise ValueError("I/O operation on a closed entry")
        if self._ended:
            return b""
        # No more than the entry has left, and one byte: a pull past the end
        # costs nothing, and the one that finds it tells the problems.
        if self.entry.size is not None and self.entry.size >= self._delivered:
            size = min(size, self.entry.size - self._delivered + 1)
        try:
            piece: bytes = self._stream.read(size)
        except (Damaged, RefusedName) as failure:
            self._ended, self._failure = True, failure
            return b""
        if not piece:
            self._ended = True
        self._delivered += len(piece)
        return piece

    def _end(self, data: bytes) -> None:
        """At the end: raises what the entry's end raised, with the bytes
        the call read as a Damaged's data."""
        failure = self._failure
        if failure is None:
            return
        if isinstance(failure, Damaged):
            raise Damaged(failure.message, failure.code, data, failure.entry)
        raise type(failure)(failure.message, failure.code)

    def _left(self) -> int:
        return len(self._held) - self._offset

    def read(self, size: Optional[int] = -1) -> bytes:
        if size is None or size < 0:
            pieces = [self._held[self._offset :]]
            self._held, self._offset = b"", 0
            while piece := self._pull(_PIECE):
                pieces.append(piece)
            data = b"".join(pieces)
            self._end(data)
            return data
        pieces = []
        wanted = size
        while wanted > 0:
            if self._left() == 0:
                self._held, self._offset = self._pull(max(wanted, _PIECE)), 0
                if not self._held:
                    break
            piece = self._held[self._offset : self._offset + wanted]
            self._offset += len(piece)
            wanted -= len(piece)
            pieces.append(piece)
        data = pieces[0] if len(pieces) == 1 else b"".join(pieces)
        if not data and size > 0:
            self._end(b"")
        return data

    def read1(self, size: int = -1) -> bytes:
        return self.read(_PIECE if size < 0 else size)

    def readinto(self, buffer: Any) -> int:
        view = memoryview(buffer).cast("B")
        data = self.read(len(view))
        view[: len(data)] = data
        return len(data)

    def readinto1(self, buffer: Any) -> int:
        return self.readinto(buffer)

    def peek(self, size: int = 0) -> bytes:
        if self._left() == 0:
            self._held, self._offset = self._pull(_PIECE), 0
        return self._held[self._offset :]

    def readline(self, size: Optional[int] = -1) -> bytes:
        limit = -1 if size is None else size
        line = bytearray()
        while limit < 0 or len(line) < limit:
            if self._left() == 0:
                self._held, self._offset = self._pull(_PIECE), 0
                if not self._held:
                    break
            newline = self._held.find(b"\n", self._offset)
            stop = len(self._held) if newline < 0 else newline + 1
            if limit >= 0:
                stop = min(stop, self._offset + limit - len(line))
            line += self._held[self._offset : stop]
            self._offset = stop
            if line.endswith(b"\n"):
                break
        if not line and limit != 0:
            self._end(b"")
        return bytes(line)

    def close(self) -> None:
        if not self.closed:
            self._stream.close()
        super().close()
