"""Extraction: the files and counts `dft extract` gives for the same
container and choices; existing files, damaged entries and links below the
destination handled as asked; progress reported, and an exception raised
by the progress callback stopping the extraction."""

from __future__ import annotations

import os
import re

import pytest

from writers import FORMATS, ArchFolder, faulty_archive, make_arch, make_bundle, named_container, sample, stored_file

SELECTIONS = {
    "all": ([], [], False),
    "some": (["**/*.txt", "c/*", "nomatch"], ["deep", "c/large"], False),
    "any case": (["S/T", "TOP"], [], True),
}
SUMMARY = re.compile(rb"^(?P<name>.*): (\d+) extracted, (\d+) skipped, (\d+) refused, (\d+) damaged, (\d+) failed$")


def dft_extract(tools, folder, name, out, include, exclude, ignore_case, *more):
    """Runs dft extract -v: its counts and the includes it says matched nothing."""
    arguments = ["extract", "-v", "-o", out, *more]
    arguments += [item for pattern in include for item in ("--include", pattern)]
    arguments += [item for pattern in exclude for item in ("--exclude", pattern)]
    arguments += ["--ignore-case"] if ignore_case else []
    done = tools.dft(*arguments, name, cwd=folder)
    (counts,) = [SUMMARY.match(line).groups()[1:] for line in done.stderr.splitlines() if SUMMARY.match(line)]
    unmatched = re.findall(rb"^dft: --include (.*): matched no entry$", done.stderr, re.MULTILINE)
    return tuple(int(count) for count in counts), [pattern.decode() for pattern in unmatched]


def counts(result):
    return (result.extracted, result.skipped, result.refused, result.damaged, result.failed)


@pytest.mark.parametrize("selection", sorted(SELECTIONS))
@pytest.mark.parametrize("format", [*FORMATS, "faults"])
def test_extract_writes_what_dft_extract_writes(dft, tools, put, tmp_path, tree_of, format, selection):
    name, data = named_container(format)
    put(name, data)
    include, exclude, ignore_case = SELECTIONS[selection]
    told, unmatched = dft_extract(tools, tmp_path, name, "by-dft", include, exclude, ignore_case)
    with dft.open(tmp_path / name) as container:
        result = container.extract(tmp_path / "by-module", include or None, exclude or None, ignore_case=ignore_case)
    assert tree_of(tmp_path / "by-module") == tree_of(tmp_path / "by-dft")
    assert counts(result) == told
    assert result.unmatched == unmatched
    assert result.end == "walked"


def test_the_current_folder_is_the_default_destination(dft, put, tmp_path, tree_of, monkeypatch):
    put("c.bndl", make_bundle([("a\\b", b"1")]))
    (tmp_path / "here").mkdir()
    monkeypatch.chdir(tmp_path / "here")
    with dft.open("../c.bndl") as container:
        assert counts(container.extract()) == (1, 0, 0, 0, 0)
    assert tree_of(tmp_path / "here") == {b"a/": None, b"a/b": b"1"}


def test_existing_files_are_kept_or_replaced_as_asked(dft, put, tmp_path, tree_of):
    made = sample("bndl")
    put(made.file_name, made.data)
    put("out/large", b"old")
    with dft.open(tmp_path / made.file_name) as container:
        kept = container.extract(tmp_path / "out", overwrite=False)
        # x/y.txt was written earlier in the same run: kept as well.
        assert counts(kept) == (3, 2, 0, 0, 0)
        tree = tree_of(tmp_path / "out")
        assert tree[b"large"] == b"old" and tree[b"x/y.txt"] == b"y"
        replaced = container.extract(tmp_path / "out")
        assert counts(replaced) == (5, 0, 0, 0, 0)
        tree = tree_of(tmp_path / "out")
        assert tree[b"large"] == made.entries[1].content and tree[b"x/y.txt"] == b"the later one wins"


def test_a_damaged_entry_is_kept_or_dropped_as_asked(dft, put, tmp_path, tree_of):
    put("faults.arch01", faulty_archive())
    with dft.open(tmp_path / "faults.arch01") as container:
        damaged = container.getinfo("d/broken")
        with pytest.raises(dft.Damaged) as raised:
            container.read(damaged)
        put("dropped/d/broken", b"older")
        for keep, folder, left in ((True, "kept", raised.value.data), (False, "dropped", b"older")):
            result = container.extract(tmp_path / folder, include=["d/broken"], keep_damaged=keep)
            # The entry without a name is taken too, since no pattern can
            # tell it, and refused.
            assert counts(result) == (0, 0, 1, 1, 0), keep
            assert tree_of(tmp_path / folder)[b"d/broken"] == left, keep


def test_a_link_below_the_destination_is_followed_only_when_asked(dft, put, tmp_path, tree_of):
    put("l.arch01", make_arch([ArchFolder("d", [stored_file("a", b"1"), stored_file("b", b"2")])]))
    (tmp_path / "away").mkdir()
    (tmp_path / "out").mkdir()
    (tmp_path / "out" / "d").symlink_to(tmp_path / "away")
    with dft.open(tmp_path / "l.arch01") as container:
        refused = container.extract(tmp_path / "out")
        assert counts(refused) == (0, 0, 2, 0, 0)
        assert tree_of(tmp_path / "away") == {}
        followed = container.extract(tmp_path / "out", follow_links=True)
        assert counts(followed) == (2, 0, 0, 0, 0)
        assert tree_of(tmp_path / "away") == {b"a": b"1", b"b": b"2"}


def test_a_file_that_cannot_be_created_fails_alone(dft, put, tmp_path, tree_of):
    put("f.arch01", make_arch([ArchFolder("d", [stored_file("a", b"1"), stored_file("b", b"2")])]))
    (tmp_path / "out" / "d" / "a").mkdir(parents=True)
    with dft.open(tmp_path / "f.arch01") as container:
        result = container.extract(tmp_path / "out")
    assert counts(result) == (1, 0, 0, 0, 1)
    assert result.end == "walked"
    assert tree_of(tmp_path / "out") == {b"d/": None, b"d/a/": None, b"d/b": b"2"}


def test_a_write_that_fails_ends_the_extraction(dft, put, tmp_path, tree_of):
    if not os.path.exists("/dev/full"):
        pytest.skip("no /dev/full here to fail a write")
    put("f.arch01", make_arch([ArchFolder("d", [stored_file("a", b"1"), stored_file("b", b"2")])]))
    (tmp_path / "out" / "d").mkdir(parents=True)
    (tmp_path / "out" / "d" / "a").symlink_to("/dev/full")
    with dft.open(tmp_path / "f.arch01") as container:
        result = container.extract(tmp_path / "out", follow_links=True)
    assert counts(result) == (0, 0, 0, 0, 1)
    assert result.end == "write-failed"
    assert b"d/b" not in tree_of(tmp_path / "out")


def test_progress_tells_each_entrys_bytes_as_they_are_written(dft, put, tmp_path):
    made = sample("arch01")
    put(made.file_name, made.data)
    heard = []
    with dft.open(tmp_path / made.file_name) as container:
        container.extract(tmp_path / "out", progress=lambda entry, written: heard.append((entry.index, written)))
    by_entry: dict[int, list[int]] = {}
    for index, written in heard:
        by_entry.setdefault(index, []).append(written)
    assert list(by_entry) == sorted(by_entry), "entries are reported in the container's order"
    for index, told in by_entry.items():
        assert told == sorted(told), index
        assert told[-1] == len(made.entries[index].content or b""), made.entries[index].path
    large = [index for index, expected in enumerate(made.entries) if expected.path == "s/t/large"][0]
    assert len(by_entry[large]) > 1, "a large entry is reported piece by piece"
    written = {index for index, expected in enumerate(made.entries) if expected.content}
    assert written <= set(by_entry)


@pytest.mark.parametrize("raised", [KeyboardInterrupt, RuntimeError])
def test_an_exception_from_progress_stops_the_extraction(dft, put, tmp_path, tree_of, raised):
    made = sample("arch01")
    put(made.file_name, made.data)
    put("out/s/t/large", b"older")

    def progress(entry, written):
        if entry.path == "s/t/large":
            raise raised("stop")

    with dft.open(tmp_path / made.file_name) as container:
        with pytest.raises(raised):
            container.extract(tmp_path / "out", progress=progress)
        # The files before stay, the one under way is dropped (its older
        # file left as it was), none after it is begun.
        assert tree_of(tmp_path / "out") == {
            b"s/": None,
            b"s/t/": None,
            b"s/t/stored": b"as it is",
            b"s/t/empty": b"",
            b"s/t/large": b"older",
        }
        # The container is still good for reading.
        assert container.read("c/chunks") == made.entries[7].content
