"""The containers dft serve's tests serve: one of each format, with text,
images, sounds and damage among their entries."""

from __future__ import annotations

import math
import struct
import zlib

import writers as w

# A 3x2 PNG image, made here: its natural size is what the page shows.
def png(width: int, height: int) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + bytes([200, 30, 30]) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


HOSTILE_HTML = b"<!doctype html><html><body><script>document.title='ran'</script><img src=x onerror=alert(1)></body></html>"
HOSTILE_SVG = b'<svg xmlns="http://www.w3.org/2000/svg" width="7" height="5"><script>alert(1)</script><rect width="7" height="5"/></svg>'
README = ("Lies the road to the mill.\n" * 40).encode()
LONG_TEXT = ("".join(f"line {n:06d}: caf\u00e9 \u2013 \U0001F600\n" for n in range(12000))).encode()


def samples(bits: int, channels: int, frames: int) -> bytes:
    """PCM frames of a sine in each channel, channel c at amplitude
    (c + 1) / (channels + 1) of full scale."""
    out = bytearray()
    for frame in range(frames):
        for channel in range(channels):
            level = (channel + 1) / (channels + 1) * math.sin(frame / 9)
            if bits == 8:
                out += bytes([int(128 + 127 * level)])
            else:
                full = (1 << (bits - 1)) - 1
                out += int(full * level).to_bytes(bits // 8, "little", signed=True)
    return bytes(out)


def sound(bits: int, channels: int, frames: int = 4000, rate: int = 8000) -> w.Sound:
    align = channels * bits // 8
    form = w.SoundFormat(channels=channels, sample_rate=rate, byte_rate=rate * align, block_align=align, bits_per_sample=bits)
    return w.Sound(samples(bits, channels, frames), form)


def bundle() -> bytes:
    return w.make_bundle(
        [
            ("docs/readme.txt", README),
            ("docs/long.txt", LONG_TEXT),
            ("art/logo.png", png(3, 2)),
            ("art/icon.svg", HOSTILE_SVG),
            ("web/index.html", HOSTILE_HTML),
            ("data/table.bin", bytes(range(256)) * 40),
            ('odd "name"\r\nX-Injected: 1.txt', b"odd"),
            ("empty.txt", b""),
        ]
    )


def archive() -> bytes:
    digits = w.repeated_digits()
    return w.make_arch(
        [
            w.ArchFolder(
                "game",
                [
                    w.stored_file("notes.txt", README),
                    w.chunked_file("levels.txt", [w.compressed_chunk(digits), w.raw_chunk(b"tail\n"), w.compressed_chunk(LONG_TEXT)]),
                    w.chunked_file("broken.bin", [w.declared_chunk(w.stream_cut_after(w.noisy_bytes(3000), digits), 4000)]),
                    w.chunked_file("wrong-size.txt", [w.declared_chunk(w.zlib_stream(digits), 10)]),
                    w.stored_file("..", b"up"),
                    w.skipped_file("old.bin"),
                ],
            )
        ]
    )


# (bits, channels, frames): the 24-bit sound of 9-byte frames spans several
# of the pieces the library reads, so that frames are cut between them.
SOUND_FORMATS = [(8, 1, 4000), (16, 2, 4000), (24, 3, 40000), (32, 3, 4000)]


def bank() -> bytes:
    return w.make_bank([sound(bits, channels, frames) for bits, channels, frames in SOUND_FORMATS])


FILES = {"ui.bndl": bundle(), "game.arch01": archive(), "voices.dat": bank()}
