"""Names that are not UTF-8: an entry's path as str decoded as os.fsdecode
decodes file names, its exact bytes beside it; either one finds the entry,
and extraction writes the file under the exact bytes."""

from __future__ import annotations

import os

import pytest

from writers import ArchFolder, Sound, make_arch, make_bank, make_bundle, stored_file

LATIN = b"caf\xe9"  # Latin-1: not UTF-8


def odd_archive() -> bytes:
    return make_arch(
        [
            ArchFolder(b"d" + LATIN, [stored_file(LATIN + b".txt", b"latin"), stored_file(b"\xff\xfe", b"ff")]),
            ArchFolder("\u00fcber", [stored_file("gr\u00fc\u00dfe.txt", b"utf-8")]),
        ]
    )


def odd_bundle() -> bytes:
    return make_bundle([(b"d" + LATIN + b"\\" + LATIN, b"latin"), ("\u00fc.txt", b"utf-8"), (b"\x80", b"lone")])


CASES = {"odd.arch01": odd_archive, "odd.bndl": odd_bundle}


@pytest.mark.parametrize("name", sorted(CASES))
def test_paths_as_str_and_bytes(dft, tools, put, tmp_path, name):
    put(name, CASES[name]())
    records = tools.json_lines("list", "--json", name, cwd=tmp_path)
    exact = [
        bytes.fromhex(record["path_bytes"]) if "path_bytes" in record else record["path"].encode()
        for record in records
        if record["type"] == "entry"
    ]
    assert any(b"\xe9" in path for path in exact)
    with dft.open(tmp_path / name) as container:
        entries = container.infolist()
        assert [entry.path_bytes for entry in entries] == exact
        assert [entry.path for entry in entries] == [os.fsdecode(path) for path in exact]
        assert container.namelist() == [os.fsdecode(path) for path in exact]
        for entry in entries:
            for given in (entry.path, entry.path_bytes):
                assert given in container
                assert container.getinfo(given).index == entry.index
            assert container.read(entry.path) == container.read(entry.path_bytes) == container.read(entry)
        # A str that only looks like the name finds nothing.
        assert "dcaf\u00e9/caf\u00e9.txt" not in container and "dcaf\u00e9\\caf\u00e9.txt" not in container


@pytest.mark.parametrize("name", sorted(CASES))
def test_extraction_writes_the_exact_bytes(dft, tools, put, tmp_path, tree_of, name):
    put(name, CASES[name]())
    assert tools.dft("extract", "-o", "by-dft", name, cwd=tmp_path).returncode == 0
    with dft.open(tmp_path / name) as container:
        result = container.extract(os.fsencode(tmp_path / "by-module"))
        assert result.extracted == len(container)
    tree = tree_of(tmp_path / "by-module")
    assert tree == tree_of(tmp_path / "by-dft")
    assert any(b"\xe9" in path for path in tree)


def test_a_banks_sounds_take_its_file_name_as_bytes(dft, tmp_path):
    bank_name = b"v" + LATIN + b".dat"
    path = os.path.join(os.fsencode(tmp_path), bank_name)
    with open(path, "wb") as file:
        file.write(make_bank([Sound(b"a" * 30), Sound(b"b" * 30)]))
    for given in (path, os.fsdecode(path)):
        with dft.open(given) as container:
            sounds = container.infolist()
            assert [sound.path_bytes for sound in sounds] == [bank_name + b"0.wav", bank_name + b"1.wav"]
            assert [sound.path for sound in sounds] == [os.fsdecode(bank_name) + f"{n}.wav" for n in (0, 1)]
            assert container.read(bank_name + b"1.wav")[44:] == b"b" * 30


@pytest.mark.parametrize("name", sorted(CASES))
def test_packing_keeps_the_exact_bytes(dft, tools, put, tmp_path, name):
    template = put(name, CASES[name]())
    format = name.rsplit(".", 1)[1]
    with dft.open(template) as container:
        container.extract(tmp_path / "tree")
        names = sorted(entry.path_bytes for entry in container)
    assert tools.dft("pack", "--format", format, "tree", "by-dft", cwd=tmp_path).returncode == 0
    dft.pack(tmp_path / "tree", tmp_path / "by-module", format)
    assert (tmp_path / "by-module").read_bytes() == (tmp_path / "by-dft").read_bytes()
    with dft.open(tmp_path / "by-module", format=format) as packed:
        assert sorted(entry.path_bytes for entry in packed) == names
    dft.pack(tmp_path / "tree", tmp_path / "like", like=template)
    assert (tmp_path / "like").read_bytes() == template.read_bytes()
