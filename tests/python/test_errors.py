"""Errors and problems: each kind of dft.Error with its code word and the
words dft prints for the same fault; each problem c.test() finds as
`dft test --json` finds it."""

from __future__ import annotations

import os

import pytest

from writers import (
    ArchFolder,
    Sound,
    bundle_name_table,
    faulty_archive,
    make_arch,
    make_bank,
    make_bundle,
    noisy_bytes,
    stored_file,
)


def test_every_kind_is_an_error(dft):
    for name in ("CannotOpen", "NotThisFormat", "Damaged", "RefusedName", "WriteFailed", "UsageError", "NotFound"):
        assert issubclass(getattr(dft, name), dft.Error), name
    assert issubclass(dft.Error, Exception)
    assert issubclass(dft.NotFound, KeyError)


CONTAINERS = {
    "faults.arch01": faulty_archive,
    # The name table holds a name for the first of three entries only.
    "names.bndl": lambda: make_bundle([("a", b"1"), ("b", b"2"), ("c", b"3")], name_table=bundle_name_table(["a"])),
    "cut.bndl": lambda: make_bundle([("a", b"1"), ("cut", b"cut here"), ("c", b"3")])[:-12],
    "long.dat": lambda: make_bank([Sound(b"x" * 100), Sound(b"y" * 100, data_length=0xFFFF_FFF0)]),
}


def problem_record(problem):
    """A problem in the members of dft test --json's problem record."""
    record = {
        "index": problem.entry.index,
        "path": problem.entry.path,
        "severity": problem.severity,
        "problem": problem.code,
        "message": problem.message,
    }
    if problem.chunk is not None:
        record.update(
            chunk=problem.chunk.index,
            chunk_offset=problem.chunk.offset,
            produced=problem.chunk.produced,
            declared=problem.chunk.declared,
        )
    if problem.not_reached is not None:
        record["not_reached"] = problem.not_reached
    return record


@pytest.mark.parametrize("name", sorted(CONTAINERS))
def test_problems_are_those_dft_test_finds(dft, tools, put, tmp_path, name):
    put(name, CONTAINERS[name]())
    records = tools.json_lines("test", "--json", name, cwd=tmp_path)
    expected = [
        {key: value for key, value in record.items() if key not in ("type", "container")}
        for record in records
        if record["type"] == "problem"
    ]
    assert expected, "the container is meant to have problems"
    with dft.open(tmp_path / name) as container:
        problems = container.test()
        assert [problem_record(problem) for problem in problems] == expected
        # One entry's own: the same problems, that entry's alone.
        for entry in container:
            own = [problem_record(problem) for problem in container.test(entry)]
            assert own == [record for record in expected if record["index"] == entry.index], entry.label


@pytest.mark.parametrize(
    "name, kind, code, dft_command",
    [
        ("d/..", "RefusedName", "parent-folder-part", "test"),
        ("d/broken", "Damaged", "damaged-chunk", "test"),
        ("d/far", "Damaged", "position-beyond-2gib", "test"),
        ("d/negative", "Damaged", "negative-size", "test"),
        ("d/tail", "Damaged", "cut-short", "test"),
        ("d/run", "Damaged", "cut-short", "test"),
        ("#5", "RefusedName", "name-outside-pool", "test"),
        ("d/old.bin", "UsageError", "skipped", "cat"),
        ("d/none", "NotFound", "not-found", "cat"),
        ("#99", "NotFound", "not-found", "cat"),
    ],
)
def test_reading_a_faulty_entry_raises_its_kind_with_dfts_words(
    dft, tools, put, tmp_path, name, kind, code, dft_command
):
    put("faults.arch01", faulty_archive())
    arguments = ["test", "faults.arch01"] if dft_command == "test" else ["cat", "faults.arch01", name]
    said = tools.error_lines(*arguments, cwd=tmp_path)
    with dft.open(tmp_path / "faults.arch01") as container:
        for given in (name, name.encode()):
            with pytest.raises(getattr(dft, kind)) as raised:
                container.read(given)
            error = raised.value
            assert error.code == code and str(error) == error.message
            assert f"dft: faults.arch01: {error.message}" in said


def test_not_found_is_a_key_error_with_plain_words(dft, put):
    with dft.open(put("a.bndl", make_bundle([("a", b"1")]))) as container:
        with pytest.raises(KeyError) as raised:
            container.getinfo("none")
        assert isinstance(raised.value, dft.NotFound)
        assert str(raised.value) == "none: no such entry"
        assert raised.value.message == "none: no such entry"


def test_a_bundle_cut_short_raises_damaged_for_its_last_entry(dft, tools, put, tmp_path):
    whole = make_bundle([("a", b"1"), ("cut", b"cut here")])
    put("cut.bndl", whole[:-3])
    said = tools.error_lines("cat", "cut.bndl", "cut", cwd=tmp_path)
    with dft.open(tmp_path / "cut.bndl") as container:
        assert container.read("a") == b"1"
        with pytest.raises(dft.Damaged) as raised:
            container.read("cut")
    assert raised.value.code == "cut-short"
    assert raised.value.data == b""  # extraction writes no file for it
    assert f"dft: cut.bndl: {raised.value.message}" in said


OPEN_FAILURES = [
    # name, bytes (None: nothing there; "folder": a folder), format, kind
    ("gone.bndl", None, None, "CannotOpen"),
    ("sub", "folder", None, "CannotOpen"),
    ("empty.dat", b"", None, "NotThisFormat"),
    ("noise.dat", noisy_bytes(3), None, "NotThisFormat"),
    ("not.bndl", b"XXXX" + bytes(40), None, "NotThisFormat"),
    ("negative.arch01", make_arch([], string_pool_size=-1), None, "NotThisFormat"),
    ("empty.dat", b"", "bank", "CannotOpen"),
    ("short.arch01", make_arch([ArchFolder("d", [stored_file("f", b"1")])])[:30], None, "CannotOpen"),
    ("not.bndl", b"XXXX" + bytes(40), "bank", "CannotOpen"),
]


@pytest.mark.parametrize("name, data, format, kind", OPEN_FAILURES)
def test_what_cannot_be_opened_raises_its_kind_with_dfts_words(dft, tools, put, tmp_path, name, data, format, kind):
    if data == "folder":
        (tmp_path / name).mkdir()
    elif data is not None:
        put(name, data)
    arguments = ["list", "--json", *(["--format", format] if format else []), name]
    (failure,) = [record for record in tools.json_lines(*arguments, cwd=tmp_path) if record["type"] == "failure"]
    with pytest.raises(getattr(dft, kind)) as raised:
        dft.open(tmp_path / name, format=format)
    assert (raised.value.code, raised.value.message) == (failure["problem"], failure["message"])
    assert str(raised.value) == raised.value.message


def test_an_unreadable_file_cannot_be_opened(dft, tools, put, tmp_path):
    path = put("locked.bndl", make_bundle([("a", b"1")]))
    path.chmod(0)
    try:
        if os.access(path, os.R_OK):
            pytest.skip("this user reads a file whatever its mode (root)")
        (failure,) = tools.json_lines("list", "--json", "locked.bndl", cwd=tmp_path)
        with pytest.raises(dft.CannotOpen) as raised:
            dft.open(path)
        assert (raised.value.code, raised.value.message) == (failure["problem"], failure["message"])
    finally:
        path.chmod(0o644)
