"""Listing: a container of each format opened, its format told, and its
entries with the attributes its layout gives them, as the writers laid
them out and as `dft list --json` tells them."""

from __future__ import annotations

import os
from pathlib import Path

import pytest

from writers import FORMATS, ArchFile, ArchFolder, Sound, make_arch, make_bank, make_bundle, sample, stored_file

SOUND_FIELDS = ("format_tag", "channels", "sample_rate", "byte_rate", "block_align", "bits_per_sample")


@pytest.mark.parametrize("format", FORMATS)
def test_entries_carry_what_the_layout_gives(dft, put, format):
    made = sample(format)
    with dft.open(put(made.file_name, made.data)) as container:
        assert container.format == format
        assert container.file_size == len(made.data)
        entries = list(container)
    assert len(entries) == len(made.entries)
    for index, (entry, expected) in enumerate(zip(entries, made.entries)):
        seen = (entry.index, entry.path, entry.path_bytes, entry.label, entry.kind)
        assert seen == (index, expected.path, expected.path.encode(), expected.path, expected.kind)
        size = None if expected.content is None else len(expected.content)
        assert (entry.size, entry.packed_size, entry.span_size) == (size, expected.packed_size, expected.span_size)
        assert entry.offset == expected.offset, expected.path
        assert entry.chunks == expected.chunks, expected.path
        if format == "arch01":
            assert entry.method == expected.method, expected.path
        assert entry.problems == [] and not entry.is_damaged, expected.path
        if expected.sound is None:
            assert [getattr(entry, name) for name in SOUND_FIELDS] == [None] * 6
            assert entry.duration is None
        else:
            assert [getattr(entry, name) for name in SOUND_FIELDS] == [getattr(expected.sound, n) for n in SOUND_FIELDS]
            if expected.sound.byte_rate == 0:
                assert entry.duration is None, expected.path
            else:
                duration = round(expected.packed_size / expected.sound.byte_rate, 3)
                assert entry.duration == pytest.approx(duration), expected.path


@pytest.mark.parametrize("format", FORMATS)
def test_entries_agree_with_dft_list_json(dft, tools, put, tmp_path, format):
    made = sample(format)
    path = put(made.file_name, made.data)
    records = tools.json_lines("list", "--json", made.file_name, cwd=tmp_path)
    listed = [record for record in records if record["type"] == "entry"]
    with dft.open(path) as container:
        entries = container.infolist()
    assert len(entries) == len(listed)
    for entry, record in zip(entries, listed):
        fields = ["index", "kind", "size", "packed_size", "span_size", "offset", "path"]
        if entry.kind == "sound":
            fields += [*SOUND_FIELDS, "duration"]
        assert {name: getattr(entry, name) for name in fields} == {name: record[name] for name in fields}


def test_format_is_told_by_extension_signature_layout_or_caller(dft, put):
    bundle = make_bundle([("a", b"1")])
    bank = make_bank([Sound(b"v" * 30)])
    cases = {
        "upper.ARCH01": (make_arch([ArchFolder("d", [stored_file("f", b"1")])]), "arch01"),
        "signed.bin": (bundle, "bndl"),
        "laid-out.dat": (bank, "bank"),
    }
    for name, (data, format) in cases.items():
        with dft.open(put(name, data)) as container:
            assert container.format == format, name
    # Given, the format wins over the name: a bank named as a bundle.
    with dft.open(put("sounds.bndl", bank), format="bank") as container:
        assert container.format == "bank"
        assert container.namelist() == ["sounds.bndl0.wav"]


def test_paths_of_every_kind_are_taken(dft, put, tmp_path):
    made = sample("arch01")
    path = put(made.file_name, made.data)
    # A str, bytes and a path-like object name the same file.
    for given in (str(path), os.fsencode(path), Path(path)):
        with dft.open(given) as container:
            assert len(container) == len(made.entries)
            assert os.path.samefile(container.path, path)


def test_names_find_entries(dft, put):
    made = sample("arch01")
    with dft.open(put(made.file_name, made.data)) as container:
        entries = container.infolist()
        assert container.namelist() == [expected.path for expected in made.entries]
        assert len(container) == len(made.entries)
        # Of several entries of one path, the last is found.
        twice = [entry for entry in entries if entry.path == "s/t/twice"]
        assert container.getinfo("s/t/twice").index == twice[-1].index
        for name in ("c/chunks", b"c/chunks", "#7", b"#7"):
            assert container.getinfo(name).index == 7, name
            assert name in container
        for absent in ("c/none", b"c/none", "#99", "c", "c/", "/c/chunks", 7, None):
            assert absent not in container, absent
        with pytest.raises(dft.NotFound):
            container.getinfo("c/none")


def test_entries_stay_valid_after_close(dft, put):
    made = sample("bndl")
    container = dft.open(put(made.file_name, made.data))
    entries = list(container)
    container.close()
    container.close()  # a second close does nothing
    assert [(entry.index, entry.path, entry.size) for entry in entries] == [
        (index, expected.path, len(expected.content or b"")) for index, expected in enumerate(made.entries)
    ]


def test_an_entry_without_a_name_is_labelled_by_its_index(dft, put):
    data = make_arch(
        [ArchFolder("d", [stored_file("named", b"1"), ArchFile("lost", 0, b"2", name_offset=10_000)])]
    )
    with dft.open(put("lost.arch01", data)) as container:
        named, lost = container.infolist()
        assert (named.label, lost.label) == ("d/named", "#1")
        assert (lost.path, lost.path_bytes) == (None, None)
        assert [problem.code for problem in lost.problems] == ["name-outside-pool"]
        assert lost.problems[0].severity == "refused"
        assert container.getinfo("#1").index == 1


def test_a_walk_problem_marks_the_entry_damaged(dft, put):
    whole = make_bundle([("a", b"1"), ("cut", b"cut here")])
    with dft.open(put("cut.bndl", whole[:-3])) as container:
        first, cut = container.infolist()
    assert not first.is_damaged and first.problems == []
    assert cut.is_damaged
    assert [(problem.severity, problem.code, problem.not_reached) for problem in cut.problems] == [
        ("damaged", "cut-short", 0)
    ]
