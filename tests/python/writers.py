"""Containers for the Python tests, made in code: .arch01 archives, .bndl
bundles and sound banks, laid out byte for byte as the C++ test writers in
tests/writers/ lay them out, every field open to an override so that a
damaged container is as easy to make as a good one."""

from __future__ import annotations

import random
import struct
import zlib
from dataclasses import dataclass, field
from typing import Optional, Sequence, Union

Name = Union[str, bytes]


def _bytes(name: Name) -> bytes:
    return name.encode("utf-8") if isinstance(name, str) else name


def noisy_bytes(size: int, seed: int = 12345) -> bytes:
    """Bytes that deflate hardly shrinks, the same for the same size and seed."""
    return random.Random(seed).randbytes(size)


def repeated_digits() -> bytes:
    """1000 bytes that deflate shrinks to a few dozen."""
    return b"0123456789" * 100


def zlib_stream(content: bytes, level: int = -1) -> bytes:
    """A whole zlib stream of content, as zlib's deflate makes it."""
    return zlib.compress(content, level)


def stream_cut_after(first: bytes, second: bytes) -> bytes:
    """A damaged zlib stream: first, a full flush, then the stream ends where
    second's block would begin. Inflating it yields first and then fails."""
    deflater = zlib.compressobj()
    return deflater.compress(first) + deflater.flush(zlib.Z_FULL_FLUSH)


# --- .arch01 archives -------------------------------------------------------


@dataclass
class Chunk:
    """One chunk of a chunked entry: the sizes of its header and its data."""

    packed_size: int
    unpacked_size: int
    data: bytes


def raw_chunk(content: bytes) -> Chunk:
    return Chunk(len(content), len(content), content)


def compressed_chunk(content: bytes, level: int = -1) -> Chunk:
    stream = zlib_stream(content, level)
    return Chunk(len(stream), len(content), stream)


def declared_chunk(data: bytes, unpacked_size: int) -> Chunk:
    """A compressed chunk of data as given, a zlib stream or not."""
    return Chunk(len(data), unpacked_size, data)


def chunk_run(chunks: Sequence[Chunk], padding: bytes = b"p") -> bytes:
    """Each chunk's header, its data and padding up to a multiple of 4."""
    run = bytearray()
    for chunk in chunks:
        run += struct.pack("<ii", chunk.packed_size, chunk.unpacked_size)
        run += chunk.data
        run += padding * ((4 - len(chunk.data) % 4) % 4)
    return bytes(run)


@dataclass
class ArchFile:
    """A file record; data is laid out in the entry data (stored bytes or a
    chunk run). None leaves a field to its natural value."""

    name: Name
    method: int = 0
    data: bytes = b""
    name_offset: Optional[int] = None
    data_offset: Optional[int] = None
    chunk_run_size: Optional[int] = None
    stored_size: Optional[int] = None


@dataclass
class ArchFolder:
    name: Name
    files: list[ArchFile] = field(default_factory=list)
    file_count: Optional[int] = None
    name_offset: Optional[int] = None


def stored_file(name: Name, data: bytes) -> ArchFile:
    return ArchFile(name, 0, data)


def chunked_file(name: Name, chunks: Sequence[Chunk], chunk_run_size: Optional[int] = None) -> ArchFile:
    return ArchFile(name, 9, chunk_run(chunks), chunk_run_size=chunk_run_size)


def skipped_file(name: Name, method: int = 8, data: bytes = b"x") -> ArchFile:
    """A record of a packing method extraction skips."""
    return ArchFile(name, method, data)


def make_arch(
    folders: Sequence[ArchFolder],
    *,
    unclaimed: Sequence[ArchFile] = (),
    filler: int = 0,
    string_pool_size: Optional[int] = None,
    folder_count: Optional[int] = None,
    file_count: Optional[int] = None,
    pool: Optional[bytes] = None,
    gap: bytes = b"",
) -> bytes:
    """The header, the string pool (each folder's name, then each file's,
    with its zero byte), the file table, the folder table, the gap, then the
    data of every file record in table order."""
    files = [file for folder in folders for file in folder.files] + list(unclaimed)
    names = bytearray()
    folder_names, file_names = [], []
    for folder in folders:
        folder_names.append(len(names))
        names += _bytes(folder.name) + b"\0"
    for file in files:
        file_names.append(len(names))
        names += _bytes(file.name) + b"\0"
    string_pool = bytes(names) if pool is None else pool

    data_start = 48 + len(string_pool) + 32 * len(files) + 16 * len(folders) + len(gap)
    out = bytearray(struct.pack("<II", filler, filler))
    out += struct.pack(
        "<iII",
        len(string_pool) if string_pool_size is None else string_pool_size,
        len(folders) if folder_count is None else folder_count,
        len(files) if file_count is None else file_count,
    )
    out += struct.pack("<I", filler) * 7
    out += string_pool
    data_offset = data_start
    for file, name_at in zip(files, file_names):
        size = len(file.data)
        chunk_run_size = file.chunk_run_size
        if chunk_run_size is None:
            chunk_run_size = size if file.method == 9 else filler
        stored_size = file.stored_size
        if stored_size is None:
            stored_size = size if file.method == 0 else filler
        out += struct.pack(
            "<IiIIIiII",
            name_at if file.name_offset is None else file.name_offset,
            data_offset if file.data_offset is None else file.data_offset,
            filler,
            chunk_run_size,
            filler,
            stored_size,
            filler,
            file.method,
        )
        data_offset += size
    for folder, name_at in zip(folders, folder_names):
        out += struct.pack(
            "<IIII",
            name_at if folder.name_offset is None else folder.name_offset,
            filler,
            filler,
            len(folder.files) if folder.file_count is None else folder.file_count,
        )
    out += gap
    for file in files:
        out += file.data
    return bytes(out)


# --- .bndl bundles ------------------------------------------------------------


def bundle_name_table(names: Sequence[Name]) -> bytes:
    """Each name, its zero byte and filler (never read) up to a multiple of 4."""
    table = bytearray()
    for name in names:
        raw = _bytes(name)
        table += raw + b"\0" + b"f" * (3 - len(raw) % 4)
    return bytes(table)


def make_bundle(
    entries: Sequence[tuple[Name, bytes]],
    *,
    magic: bytes = b"BNDL",
    skip_count: int = 0,
    reserved: int = 0,
    entry_count: Optional[int] = None,
    name_table_size: Optional[int] = None,
    name_table: Optional[bytes] = None,
) -> bytes:
    """The header, the name table, the skipped table and the entries, each
    an 8-byte header (reserved, size) and its data."""
    table = bundle_name_table([name for name, _ in entries]) if name_table is None else name_table
    out = bytearray(magic)
    out += struct.pack(
        "<IIIII",
        reserved,
        len(table) if name_table_size is None else name_table_size,
        reserved,
        skip_count,
        len(entries) if entry_count is None else entry_count,
    )
    out += table
    out += struct.pack("<I", 0xDEADBEEF) * skip_count
    for _, data in entries:
        out += struct.pack("<II", reserved, len(data)) + data
    return bytes(out)


# --- sound banks --------------------------------------------------------------

BANK_HEADER_SIZE = 284
_UNUSED = b"u"  # every byte no reader examines


@dataclass(frozen=True)
class SoundFormat:
    format_tag: int = 1
    channels: int = 1
    sample_rate: int = 8000
    byte_rate: int = 8000
    block_align: int = 1
    bits_per_sample: int = 8

    def packed(self) -> bytes:
        """The 16 bytes of the six fields, as an entry header and a WAVE
        file's fmt chunk hold them."""
        return struct.pack(
            "<HHIIHH",
            self.format_tag,
            self.channels,
            self.sample_rate,
            self.byte_rate,
            self.block_align,
            self.bits_per_sample,
        )


STEREO_CD = SoundFormat(channels=2, sample_rate=44100, byte_rate=176400, block_align=4, bits_per_sample=16)


@dataclass
class Sound:
    data: bytes  # all of the sound: its stored length plus 24 bytes
    format: SoundFormat = SoundFormat()
    data_length: Optional[int] = None  # default: len(data) - 24
    unread: Optional[bytes] = None  # the 20 header bytes ahead of the length


def wave_header(format: SoundFormat, data_size: int) -> bytes:
    """The canonical 44-byte RIFF WAVE header."""
    return (
        b"RIFF"
        + struct.pack("<I", data_size + 36)
        + b"WAVEfmt "
        + struct.pack("<I", 16)
        + format.packed()
        + b"data"
        + struct.pack("<I", data_size)
    )


def wave_file(sound: Sound) -> bytes:
    """What extraction writes for a sound: its WAVE header and its bytes."""
    return wave_header(sound.format, len(sound.data)) + sound.data


def make_bank(
    sounds: Sequence[Sound],
    *,
    entries_at: int = BANK_HEADER_SIZE,
    first_entry_offset: Optional[int] = None,
    entry_count: Optional[int] = None,
    trailer: bytes = b"",
) -> bytes:
    """The 284-byte header, filler up to the first sound, the sounds back to
    back (each a 40-byte header and its bytes), then the trailer."""
    entries = bytearray()
    for sound in sounds:
        entries += sound.unread if sound.unread is not None else _UNUSED * 20
        entries += struct.pack("<I", len(sound.data) - 24 if sound.data_length is None else sound.data_length)
        entries += sound.format.packed()
        entries += sound.data
    bank = bytearray(_UNUSED * BANK_HEADER_SIZE)

    def overwrite(offset: int, part: bytes) -> None:
        if len(bank) < offset + len(part):
            bank.extend(_UNUSED * (offset + len(part) - len(bank)))
        bank[offset : offset + len(part)] = part

    overwrite(entries_at, bytes(entries) + trailer)
    overwrite(4, struct.pack("<I", len(sounds) if entry_count is None else entry_count))
    overwrite(16, struct.pack("<I", entries_at if first_entry_offset is None else first_entry_offset))
    return bytes(bank)


def faulty_archive() -> bytes:
    """An archive with an entry of each fault the walk or a read can meet: a
    refused name, a damaged chunk, a declared size that differs, a position
    beyond 2 GiB, a negative size, a name outside the pool, a skipped
    packing method, a stored entry and a chunk run cut short."""
    digits = repeated_digits()
    return make_arch(
        [
            ArchFolder(
                "d",
                [
                    stored_file("..", b"up"),
                    chunked_file("broken", [declared_chunk(stream_cut_after(noisy_bytes(3000), digits), 4000)]),
                    chunked_file("w", [declared_chunk(zlib_stream(digits), 10)]),
                    ArchFile("far", 0, b"x", data_offset=-5),
                    ArchFile("negative", 0, b"x", stored_size=-1),
                    ArchFile("lost", 0, b"x", name_offset=10_000),
                    skipped_file("old.bin"),
                    ArchFile("tail", 0, b"x", stored_size=10_000),
                    chunked_file("run", [raw_chunk(b"abc")], chunk_run_size=1000),
                ],
            )
        ]
    )


# --- one container of each format, holding every kind of entry ---------------


@dataclass
class Listed:
    """An entry of a sample as a listing tells it, and what extraction writes
    for it (None for an entry extraction skips)."""

    path: str
    kind: str
    content: Optional[bytes]
    packed_size: Optional[int]
    span_size: Optional[int]
    offset: int
    method: int = 0
    chunks: Optional[int] = None
    sound: Optional[SoundFormat] = None


@dataclass
class Sample:
    file_name: str  # the container's file name
    format: str
    data: bytes
    entries: list[Listed]


LARGE = 3 << 19  # 1.5 MiB: more than one piece of a read


def _archive_sample() -> Sample:
    large = noisy_bytes(LARGE)
    noise = noisy_bytes(3000, seed=7)
    chunks = [compressed_chunk(repeated_digits(), 9), raw_chunk(b"raw"), compressed_chunk(noise, 0)]
    large_chunks = [
        compressed_chunk(large[: 1 << 20]),
        compressed_chunk(bytes(200_000), 9),
        raw_chunk(large[1 << 20 :]),
    ]
    folders = [
        ArchFolder(
            "s\\t",
            [
                stored_file("stored", b"as it is"),
                stored_file("empty", b""),
                stored_file("large", large),
                stored_file("twice", b"first"),
                stored_file("twice", b"the later one wins"),
                stored_file("kept", b"a skipped record writes nothing"),
                skipped_file("kept"),
            ],
        ),
        ArchFolder("c", [chunked_file("chunks", chunks), chunked_file("large", large_chunks)]),
        ArchFolder("x\\y", [stored_file("in y", b"1")]),
        ArchFolder("x", [stored_file("y\\z", b"2")]),
        ArchFolder("", [stored_file("top", b"at the top")]),
    ]
    data = make_arch(folders)
    records = [(folder, file) for folder in folders for file in folder.files]
    pool = sum(len(_bytes(folder.name)) + 1 for folder in folders) + sum(len(_bytes(f.name)) + 1 for _, f in records)
    offset = 48 + pool + 32 * len(records) + 16 * len(folders)
    listed = []
    for folder, file in records:
        parts = [_bytes(folder.name).decode(), _bytes(file.name).decode()]
        path = "/".join(part for part in parts if part).replace("\\", "/")
        if file.method == 0:
            listed.append(Listed(path, "stored", file.data, len(file.data), len(file.data), offset))
        elif file.method == 9:
            run = chunks if _bytes(file.name) == b"chunks" else large_chunks
            content = b"".join(zlib.decompress(c.data) if c.packed_size != c.unpacked_size else c.data for c in run)
            packed = sum(c.packed_size for c in run)
            listed.append(Listed(path, "chunked", content, packed, len(file.data), offset, 9, len(run)))
        else:
            listed.append(Listed(path, "skipped", None, None, None, offset, file.method))
        offset += len(file.data)
    return Sample("every.arch01", "arch01", data, listed)


def _bundle_sample() -> Sample:
    entries: list[tuple[Name, bytes]] = [
        ("x\\y.txt", b"y"),
        ("large", noisy_bytes(LARGE)),
        ("empty", b""),
        ("deep\\er\\most", noisy_bytes(3000, seed=7)),
        ("x\\y.txt", b"the later one wins"),
    ]
    data = make_bundle(entries)
    offset = 24 + len(bundle_name_table([name for name, _ in entries]))
    listed = []
    for name, content in entries:
        path = _bytes(name).decode().replace("\\", "/")
        listed.append(Listed(path, "entry", content, len(content), 8 + len(content), offset))
        offset += 8 + len(content)
    return Sample("every.bndl", "bndl", data, listed)


def _bank_sample() -> Sample:
    sounds = [
        Sound(noisy_bytes(3000, seed=7)),
        Sound(noisy_bytes(LARGE), STEREO_CD),
        Sound(b"s" * 24),
        Sound(b"z" * 30, SoundFormat(format_tag=2, byte_rate=0)),
    ]
    data = make_bank(sounds)
    offset = BANK_HEADER_SIZE
    listed = []
    for number, sound in enumerate(sounds):
        path = f"voices.dat{number}.wav"
        content = wave_file(sound)
        listed.append(Listed(path, "sound", content, len(sound.data), 40 + len(sound.data), offset, sound=sound.format))
        offset += 40 + len(sound.data)
    return Sample("voices.dat", "bank", data, listed)


_SAMPLES: dict[str, Sample] = {}


def sample(format: str) -> Sample:
    """The container of that format ("arch01", "bndl", "bank") that holds
    every kind of entry its tool writes: the same object on every call."""
    if format not in _SAMPLES:
        _SAMPLES[format] = {"arch01": _archive_sample, "bndl": _bundle_sample, "bank": _bank_sample}[format]()
    return _SAMPLES[format]


FORMATS = ("arch01", "bndl", "bank")


def named_container(name: str) -> tuple[str, bytes]:
    """A container's file name and bytes: the sample of a format, or for
    "faults" the faulty archive."""
    if name == "faults":
        return "faults.arch01", faulty_archive()
    return sample(name).file_name, sample(name).data
