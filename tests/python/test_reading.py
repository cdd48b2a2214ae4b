"""Reading: an entry's bytes, whole or streamed through a file object, are
exactly what the tools write for it; a damaged entry hands out what
extraction keeps of it, then says it is damaged."""

from __future__ import annotations

import os
import shutil

import pytest

from writers import (
    FORMATS,
    ArchFolder,
    chunked_file,
    compressed_chunk,
    declared_chunk,
    make_arch,
    noisy_bytes,
    raw_chunk,
    repeated_digits,
    sample,
    skipped_file,
    stored_file,
    stream_cut_after,
    zlib_stream,
)

ODD_PIECE = 7001


def tool_tree(tools, tree_of, folder, made):
    """What the format's own tool writes for the sample, file by file."""
    out = folder / "tool"
    out.mkdir()
    if made.format == "bank":
        # miskan writes beside the bank: a copy of it in the output folder.
        shutil.copy(folder / made.file_name, out / made.file_name)
        done = tools.run("miskan", f"tool/{made.file_name}", cwd=folder)
    else:
        program = {"arch01": "velkor", "bndl": "tobrel"}[made.format]
        done = tools.run(program, made.file_name, "tool", cwd=folder)
    assert done.returncode == 0, done.stderr
    tree = tree_of(out)
    tree.pop(made.file_name.encode(), None)
    return {path.decode(): data for path, data in tree.items() if data is not None}


@pytest.mark.parametrize("format", FORMATS)
def test_read_gives_what_the_tool_writes(dft, tools, put, tmp_path, tree_of, format):
    made = sample(format)
    put(made.file_name, made.data)
    files = tool_tree(tools, tree_of, tmp_path, made)
    # A path shared with a skipped record has a test of its own, below.
    files.pop("s/t/kept", None)
    with dft.open(tmp_path / made.file_name) as container:
        # Every file the tool wrote, read by its path: of several entries
        # of one path, the bytes the tool left.
        assert {path: container.read(path) for path in files} == files
        # And streamed, in pieces.
        for path, written in files.items():
            with container.open(path) as file:
                assert b"".join(iter(lambda: file.read(ODD_PIECE), b"")) == written, path
        # And every entry read by itself, the last one of its path first.
        for entry in reversed(container.infolist()):
            if entry.kind != "skipped":
                assert container.read(entry) == made.entries[entry.index].content, entry.label
        assert container.test() == []
    assert sorted(files) == sorted({e.path for e in made.entries if e.content is not None} - {"s/t/kept"})


def test_a_skipped_record_does_not_hide_the_bytes_extraction_leaves(dft, tools, put, tmp_path):
    # A stored entry, then a record of a skipped packing method of the same
    # path: extraction writes the stored one's bytes and nothing over them,
    # and dft cat prints them.
    data = make_arch([ArchFolder("d", [stored_file("kept", b"stored bytes"), skipped_file("kept")])])
    put("k.arch01", data)
    printed = tools.dft("cat", "k.arch01", "d/kept", cwd=tmp_path)
    assert printed.stdout == b"stored bytes"
    with dft.open(tmp_path / "k.arch01") as container:
        assert container.read("d/kept") == printed.stdout
        with container.open("d/kept") as file:
            assert file.read() == printed.stdout


@pytest.mark.parametrize("format", FORMATS)
def test_streamed_read_in_pieces_of_the_callers_size(dft, put, format):
    made = sample(format)
    with dft.open(put(made.file_name, made.data)) as container:
        for entry, expected in zip(container.infolist(), made.entries):
            if expected.content is None:
                continue
            with container.open(entry) as file:
                pieces = []
                while piece := file.read(ODD_PIECE):
                    pieces.append(piece)
                assert file.read(ODD_PIECE) == b"" and file.read() == b""
            assert all(len(piece) == ODD_PIECE for piece in pieces[:-1]), entry.label
            assert b"".join(pieces) == expected.content, entry.label


def test_file_object_reads_as_binary_files_do(dft, put):
    text = b"one\ntwo\n\nthree"
    large = noisy_bytes(3 << 19)
    data = make_arch(
        [
            ArchFolder(
                "d",
                [
                    chunked_file("lines", [compressed_chunk(text[:5]), raw_chunk(text[5:])]),
                    chunked_file("large", [compressed_chunk(large[:100_000]), raw_chunk(large[100_000:])]),
                ],
            )
        ]
    )
    with dft.open(put("f.arch01", data)) as container:
        with container.open("d/lines") as file:
            assert file.readable() and not file.writable() and not file.seekable()
            with pytest.raises(OSError):
                file.seek(0)
            assert file.read(0) == b""
            assert file.readline(2) == b"on"
            assert file.readline() == b"e\n"
            assert file.readlines() == [b"two\n", b"\n", b"three"]
            assert file.readline() == b""
        assert file.closed
        with pytest.raises(ValueError):
            file.read()
        # Closed with bytes pulled and not yet read: none of them comes out.
        reads = {
            "read": lambda file: file.read(),
            "read(1)": lambda file: file.read(1),
            "readline": lambda file: file.readline(),
            "peek": lambda file: file.peek(),
            "readinto": lambda file: file.readinto(bytearray(1)),
        }
        for how, read in reads.items():
            with container.open("d/lines") as file:
                assert file.readline(2) == b"on"
            with pytest.raises(ValueError):
                read(file)
                pytest.fail(f"{how} of a closed file gave bytes")
        with container.open("d/lines") as file:
            assert list(file) == [b"one\n", b"two\n", b"\n", b"three"]
        with container.open(b"d/large") as file:
            head = bytearray(ODD_PIECE)
            assert file.readinto(head) == ODD_PIECE
            view = memoryview(bytearray(50))
            assert file.readinto(view[10:30]) == 20
            rest = file.read()
        assert bytes(head) + bytes(view[10:30]) + rest == large
        assert len(rest) == len(large) - ODD_PIECE - 20
        # A reader closed halfway leaves the container to read the entry again.
        with container.open("d/large") as file:
            assert file.read(10) == large[:10]
        assert container.read("d/large") == large


def test_pieces_handed_out_stay_as_they_were(dft, put):
    # Pieces of one size, some let go of as soon as they are read, some held
    # as bytes or through a view, some hashed first: a held piece never
    # changes, and each piece hashes as its bytes do.
    piece_size = 100_000
    large = noisy_bytes(12 * piece_size + 5)
    data = make_arch([ArchFolder("d", [stored_file("large", large), chunked_file("more", [raw_chunk(large)])])])
    with dft.open(put("p.arch01", data)) as container:
        for name in ("d/large", "d/more"):
            held = {}
            with container.open(name) as file:
                for index in range(13):
                    piece = file.read(piece_size)
                    expected = large[index * piece_size : (index + 1) * piece_size]
                    assert piece == expected and hash(piece) == hash(bytes(bytearray(expected))), (name, index)
                    if index % 3 == 1:
                        held[index] = piece
                    elif index % 3 == 2:
                        held[index] = memoryview(piece)
                    del piece
            for index, piece in held.items():
                assert bytes(piece) == large[index * piece_size : (index + 1) * piece_size], (name, index)


def test_a_container_cut_while_streamed_hands_out_every_byte_before_the_cut(dft, put):
    large = noisy_bytes(8 << 20)
    path = put("cut.arch01", make_arch([ArchFolder("d", [stored_file("large", large)])]))
    kept = 3 << 20
    with dft.open(path) as container:
        entry = container.getinfo("d/large")
        with container.open(entry) as file:
            pieces = [file.read(1000)]
            os.truncate(path, entry.offset + kept)
            # The read that meets the cut hands out what came before it;
            # the next one raises.
            with pytest.raises(dft.CannotOpen):
                while piece := file.read(100_000):
                    pieces.append(piece)
    assert b"".join(pieces) == large[:kept]


def damaged_archive() -> tuple[bytes, bytes]:
    """An archive of a chunked entry whose second compressed chunk is cut
    inside its stream, then a raw chunk; and what extraction keeps of it."""
    first, kept = repeated_digits(), noisy_bytes(3000)
    cut = stream_cut_after(kept, repeated_digits())
    chunks = [compressed_chunk(first), declared_chunk(cut, 4000), raw_chunk(b"after the damage")]
    data = make_arch([ArchFolder("d", [stored_file("fine", b"1"), chunked_file("broken", chunks)])])
    return data, first + kept + b"after the damage"


def test_a_damaged_entry_gives_what_extraction_writes(dft, tools, put, tmp_path, tree_of):
    data, recovered = damaged_archive()
    put("broken.arch01", data)
    assert tools.dft("extract", "-o", "out", "broken.arch01", cwd=tmp_path).returncode == 1
    written = tree_of(tmp_path / "out")[b"d/broken"]
    assert written == recovered
    with dft.open(tmp_path / "broken.arch01") as container:
        entry = container.getinfo("d/broken")
        with pytest.raises(dft.Damaged) as raised:
            container.read(entry)
        assert raised.value.data == written
        assert raised.value.entry.index == entry.index
        assert raised.value.code == "damaged-chunk"

        # Streamed, the same bytes come out, then the read that reaches the
        # end raises, with nothing left to hand over.
        pieces = []
        with container.open(entry) as file:
            with pytest.raises(dft.Damaged) as streamed:
                while True:
                    piece = file.read(1000)
                    assert piece, "the end was reached without a word of the damage"
                    pieces.append(piece)
        handed_out = b"".join(pieces)
        assert (len(handed_out), handed_out) == (len(written), written)
        assert streamed.value.data == b""
        assert streamed.value.entry.index == entry.index
        assert container.read("d/fine") == b"1"


SIZE_MISMATCHES = {
    # The entry holds more than it declares, within one read and past many.
    "fewer declared": ([declared_chunk(zlib_stream(repeated_digits()), 10)], repeated_digits()),
    "far fewer declared": (
        [declared_chunk(zlib_stream(noisy_bytes(200_000)), 10), raw_chunk(b"tail")],
        noisy_bytes(200_000) + b"tail",
    ),
    # And less.
    "more declared": ([declared_chunk(zlib_stream(repeated_digits()), 5000)], repeated_digits()),
}


@pytest.mark.parametrize("chunks, content", SIZE_MISMATCHES.values(), ids=SIZE_MISMATCHES.keys())
def test_a_declared_size_that_differs_raises_nothing(dft, put, chunks, content):
    data = make_arch([ArchFolder("d", [chunked_file("w", chunks)])])
    with dft.open(put("w.arch01", data)) as container:
        assert container.read("d/w") == content
        with container.open("d/w") as file:
            assert file.read() == content
            assert [problem.severity for problem in file.problems] == ["warning"]
        # A read of n bytes gives n bytes until the end, whatever was declared.
        for size in (1, 9, ODD_PIECE, 1 << 20):
            with container.open("d/w") as file:
                pieces = list(iter(lambda: file.read(size), b""))
            assert [len(piece) for piece in pieces[:-1]] == [size] * (len(pieces) - 1), size
            assert b"".join(pieces) == content, size
            with container.open("d/w") as file:
                room = bytearray(size)
                counts = list(iter(lambda: file.readinto(room), 0))
            assert counts[:-1] == [size] * (len(counts) - 1) and sum(counts) == len(content), size
        problems = container.test("d/w")
        assert [(problem.severity, problem.code) for problem in problems] == [("warning", "declared-size")]


def test_refused_and_skipped_entries_are_not_read(dft, put):
    data = make_arch([ArchFolder("d", [stored_file("..", b"up"), skipped_file("old.bin")])])
    with dft.open(put("r.arch01", data)) as container:
        with pytest.raises(dft.RefusedName):
            container.read("d/..")
        # Streamed, no byte comes out: the open or the first read raises.
        with pytest.raises(dft.RefusedName):
            with container.open("d/..") as file:
                file.read()
        with pytest.raises(dft.UsageError):
            container.read("d/old.bin")
        with pytest.raises(dft.UsageError):
            with container.open("d/old.bin") as file:
                file.read()
