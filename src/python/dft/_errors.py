"""The exceptions of dft: one base, Error, and a class per kind of failure."""

from typing import Any, Optional


class Error(Exception):
    """A failure of the library. ``code`` is a stable word for scripts
    ("not-found", "cut-short", "not-this-format", "io", ...); ``message``,
    which str() gives, is in the words dft prints."""

    def __init__(self, message: str = "", code: str = "") -> None:
        super().__init__(message)
        self.message = message
        self.code = code

    def __str__(self) -> str:
        return self.message


class CannotOpen(Error):
    """The file is missing, is a folder, or cannot be read."""


class NotThisFormat(Error):
    """The file is not a container of the format asked for, or its format
    cannot be told."""


class RefusedName(Error):
    """Extraction writes nothing for the entry: its name has a ".." part,
    is missing, or lies outside the names the container holds."""


class WriteFailed(Error):
    """A file or folder of the output could not be made or written."""


class UsageError(Error):
    """The library was asked for something it does not do, such as the
    bytes of an entry of a packing method that extraction skips."""


class NotFound(Error, KeyError):
    """No entry has the name asked for. Also a KeyError, as a missing key
    of a mapping is."""

    def __str__(self) -> str:
        return self.message


class Damaged(Error):
    """An entry's bytes are not all there or not as its layout says.
    ``data`` holds what extraction writes for it (the bytes read before the
    fault; empty where a stream already handed them out), and ``entry`` the
    entry."""

    def __init__(self, message: str = "", code: str = "", data: bytes = b"", entry: Optional[Any] = None) -> None:
        super().__init__(message, code)
        self.data = data
        self.entry = entry
