"""Writes two containers of one 1 GiB entry each, for dft serve's timings:
big.bndl, a bundle whose entry is a hole of a sparse file after a line of
text (it takes no room on disk), and big.arch01, an archive whose entry is
16,384 zlib-compressed chunks of 64 KiB of zeros (1.5 MB).
Usage: python3 bench/serve/big_entries.py FOLDER"""

import struct
import sys
import zlib
from pathlib import Path

GIB = 1 << 30
folder = Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)

# A bundle: "BNDL", five 32-bit fields (reserved, name table size, reserved,
# skipped entries, entries), the name table, then each entry's 8-byte header
# (reserved, size) and its bytes.
name = b"huge.txt\0" + b"f" * 3
with open(folder / "big.bndl", "wb") as bundle:
    bundle.write(b"BNDL" + struct.pack("<IIIII", 0, len(name), 0, 0, 1) + name + struct.pack("<II", 0, GIB))
    start = bundle.tell()
    bundle.write(b"Once upon a time\n")
    bundle.truncate(start + GIB)

# An archive: its 48-byte header, the string pool, one file record of a
# chunk run (method 9), one folder record, then the run: each chunk's
# packed and unpacked size, its zlib stream, padding to 4 bytes.
stream = zlib.compress(bytes(65536))
chunk = struct.pack("<ii", len(stream), 65536) + stream + b"p" * ((4 - len(stream) % 4) % 4)
run = chunk * (GIB // 65536)
pool = b"big\0zeros.bin\0"
data_at = 48 + len(pool) + 32 + 16
header = struct.pack("<II", 0, 0) + struct.pack("<iII", len(pool), 1, 1) + bytes(28)
record = struct.pack("<IiIIIiII", 4, data_at, 0, len(run), 0, 0, 0, 9)
folder_record = struct.pack("<IIII", 0, 0, 0, 1)
(folder / "big.arch01").write_bytes(header + pool + record + folder_record + run)
