"""The binary file object that Container.open gives."""

import io
from typing import Any, List, Optional

from ._errors import Damaged, RefusedName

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
        self._held = b""  # pulled, not yet read, from _offset on
        self._offset = 0

    @property
    def entry(self) -> Any:
        """The entry read."""
        return self._stream.entry

    def readable(self) -> bool:
        """True: an entry is read, never written."""
        return True

    @property
    def problems(self) -> List[Any]:
        """The entry's problems, once its end was read; none before."""
        return list(self._stream.problems())

    def _more(self, size: int) -> bytes:
        """Up to size more bytes from the stream; b"" at the end, where a
        damaged or refused entry raises at the next read."""
        try:
            piece: bytes = self._stream.read(size)
        except (Damaged, RefusedName):
            return b""
        return piece

    def _left(self) -> int:
        return len(self._held) - self._offset

    def read(self, size: Optional[int] = -1) -> bytes:
        """The next size bytes, fewer only at the end; b"" at the end (where
        a damaged entry raises). With no size, or a negative one, every byte
        left, in one bytes object."""
        if size is None or size < 0:
            return self._read_rest()
        if self._offset == len(self._held):
            # Nothing held: the stream's bytes as they come, in one object.
            data: bytes = self._stream.read(size)
            return data
        data = self._held[self._offset : self._offset + size]
        self._offset += len(data)
        if len(data) < size:
            data += self._more(size - len(data))
        return data

    def _read_rest(self) -> bytes:
        pieces = [self._held[self._offset :]]
        self._held, self._offset = b"", 0
        try:
            while piece := self._stream.read(_PIECE):
                pieces.append(piece)
        except Damaged as failure:
            raise Damaged(failure.message, failure.code, b"".join(pieces), failure.entry) from None
        return b"".join(pieces)

    def read1(self, size: int = -1) -> bytes:
        """As read: up to size bytes (at most a piece of 1 MiB when size is
        negative)."""
        return self.read(_PIECE if size < 0 else size)

    def readinto(self, buffer: Any) -> int:
        """Fills the writable buffer with the next bytes, as read(len) would
        give them, straight from the library: their count; 0 at the end."""
        if self._offset == len(self._held):
            count: int = self._stream.readinto(buffer)
            return count
        view = memoryview(buffer).cast("B")
        data = self.read(len(view))
        view[: len(data)] = data
        return len(data)

    def readinto1(self, buffer: Any) -> int:
        """As readinto."""
        return self.readinto(buffer)

    def peek(self, size: int = 0) -> bytes:
        """The bytes ahead, without reading them: at least one unless at the
        end, up to a piece of 1 MiB, whatever size says."""
        if self._left() == 0:
            self._held, self._offset = self._more(_PIECE), 0
        return self._held[self._offset :]

    def readline(self, size: Optional[int] = -1) -> bytes:
        """The bytes up to and with the next newline, or up to the end;
        no more than size of them when size is not negative."""
        limit = -1 if size is None else size
        line = bytearray()
        while limit < 0 or len(line) < limit:
            if self._left() == 0:
                self._held, self._offset = self._more(_PIECE), 0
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
            self._stream.read(1)  # raises at the end of a damaged entry
        return bytes(line)

    def close(self) -> None:
        """Stops reading the entry; reads then raise ValueError."""
        if not self.closed:
            self._stream.close()
            self._held, self._offset = b"", 0  # every read goes to the closed stream
        super().close()
