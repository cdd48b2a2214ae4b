"""Packing: dft.pack writes byte for byte what `dft pack` writes from the
same folder with the same options, fresh or like a template, and counts
its steps as `dft pack --json -v` counts them; what it packs reads back."""

from __future__ import annotations

import json
import math
import os
import struct

import pytest

from writers import FORMATS, SoundFormat, noisy_bytes, repeated_digits, sample, wave_header

FILES = {
    "text/story.txt": repeated_digits() * 300,
    "text/plain.txt": b"plain",
    "text/empty.txt": b"",
    "data/noise.bin": noisy_bytes(150_000),
    "data/deep/mixed.bin": noisy_bytes(20_000) + bytes(100_000),
    "top": b"at the top",
}


def sounds() -> dict[str, bytes]:
    """WAVE files as a bank takes them, named so that natural order differs
    from byte order."""
    stereo = SoundFormat(channels=2, sample_rate=22050, byte_rate=88200, block_align=4, bits_per_sample=16)
    return {
        "v2.wav": wave_header(SoundFormat(), 40) + noisy_bytes(40),
        "v10.wav": wave_header(stereo, 4000) + noisy_bytes(4000, seed=3),
        "v1.WAV": wave_header(SoundFormat(), 24) + b"s" * 24,
        "notes.txt": b"not a sound: left out of a bank",
    }


def option_arguments(options: dict[str, object]) -> list[str]:
    """dft pack's arguments for pack's keyword arguments."""
    arguments: list[str] = []
    for name, value in options.items():
        if name == "store":
            arguments += [item for pattern in value for item in ("--store", pattern)]
        elif name in ("keep_missing", "convert", "follow_links"):
            if value:
                arguments.append({"follow_links": "--dereference"}.get(name, "--" + name.replace("_", "-")))
        elif name != "threads":
            arguments += ["--" + name.replace("_", "-"), str(value)]
    return arguments


def dft_pack(tools, folder, source, out, **options):
    """Runs dft pack; its counts as the packed record gives them."""
    done = tools.dft("pack", "--json", "-v", *option_arguments(options), source, out, cwd=folder)
    assert done.returncode == 0, done.stderr
    (record,) = [record for record in map(json.loads, done.stdout.splitlines()) if record["type"] == "packed"]
    return tuple(record[step] for step in ("copy", "pack", "add", "drop", "keep"))


def steps(result):
    return (result.copied, result.packed, result.added, result.dropped, result.kept)


FRESH = [
    ("arch01", {}),
    ("arch01", {"chunk_size": 4096, "level": 9}),
    ("arch01", {"level": 0, "threads": 1}),
    ("arch01", {"store": ["**/*.txt", "top"], "chunk_size": 100_000}),
    ("bndl", {}),
    ("bank", {}),
]


@pytest.mark.parametrize("format, options", FRESH)
def test_pack_writes_what_dft_pack_writes(dft, tools, tmp_path, make_tree, format, options):
    files = sounds() if format == "bank" else FILES
    make_tree(tmp_path / "tree", files)
    told = dft_pack(tools, tmp_path, "tree", "by-dft", format=format, **options)
    result = dft.pack(tmp_path / "tree", tmp_path / "by-module", format=format, **options)
    assert (tmp_path / "by-module").read_bytes() == (tmp_path / "by-dft").read_bytes()
    assert steps(result) == told
    # What was packed reads back as the files hold it.
    with dft.open(tmp_path / "by-module", format=format) as container:
        if format == "bank":
            waves = [files[name] for name in ("v1.WAV", "v2.wav", "v10.wav")]
            assert [container.read(entry) for entry in container] == waves
        else:
            assert {entry.path: container.read(entry) for entry in container} == files


def test_the_source_and_out_may_be_given_as_str_bytes_or_paths(dft, tmp_path, make_tree):
    make_tree(tmp_path / "tree", {"a": b"1"})
    made = []
    for source, out in [
        (str(tmp_path / "tree"), str(tmp_path / "s.bndl")),
        (os.fsencode(tmp_path / "tree"), os.fsencode(tmp_path / "b.bndl")),
        (tmp_path / "tree", tmp_path / "p.bndl"),
    ]:
        dft.pack(source, out, "bndl")
        made.append(open(out, "rb").read())
    assert made[0] == made[1] == made[2]


@pytest.mark.parametrize("format", FORMATS)
def test_an_unmodified_tree_packs_like_its_template_to_the_same_bytes(dft, tools, put, tmp_path, format):
    made = sample(format)
    template = put(made.file_name, made.data)
    with dft.open(template) as container:
        container.extract(tmp_path / "tree")
    told = dft_pack(tools, tmp_path, "tree", "by-dft", like=made.file_name)
    result = dft.pack(tmp_path / "tree", tmp_path / "by-module", like=template)
    assert (tmp_path / "by-module").read_bytes() == made.data
    assert steps(result) == told
    assert result.copied > 0 and (result.packed, result.added, result.dropped) == (0, 0, 0)


# A change to a tree extracted from each sample: a file edited, one added,
# one removed.
EDITS = {
    "arch01": ("s/t/stored", "new/added.txt", "c/chunks"),
    "bndl": ("deep/er/most", "added.txt", "empty"),
    "bank": ("voices.dat0.wav", "voices.dat9.wav", "voices.dat2.wav"),
}


@pytest.mark.parametrize("keep_missing", [False, True])
@pytest.mark.parametrize("format", FORMATS)
def test_a_changed_tree_packs_like_dft_pack_like(dft, tools, put, tmp_path, format, keep_missing):
    made = sample(format)
    template = put(made.file_name, made.data)
    with dft.open(template) as container:
        container.extract(tmp_path / "tree")
    edited, added, removed = (tmp_path / "tree" / name for name in EDITS[format])
    gone = removed.read_bytes()
    removed.unlink()
    if format == "bank":
        edited.write_bytes(wave_header(SoundFormat(), 100) + b"e" * 100)
        added.write_bytes(wave_header(SoundFormat(), 30) + b"a" * 30)
    else:
        edited.write_bytes(b"edited " * 1000)
        added.parent.mkdir(parents=True, exist_ok=True)
        added.write_bytes(b"added")
    # Both outputs under the template's file name, which names a bank's sounds.
    out = os.path.join("cli", made.file_name)
    told = dft_pack(tools, tmp_path, "tree", out, like=made.file_name, keep_missing=keep_missing)
    result = dft.pack(tmp_path / "tree", tmp_path / "module" / made.file_name, like=template, keep_missing=keep_missing)
    assert (tmp_path / "module" / made.file_name).read_bytes() == (tmp_path / out).read_bytes()
    assert steps(result) == told
    assert result.packed == 1 and result.added == 1
    assert (result.kept > 0) if keep_missing else (result.dropped == 1)
    with dft.open(tmp_path / "module" / made.file_name) as container:
        contents = [container.read(entry) for entry in container if entry.kind != "skipped"]
    assert edited.read_bytes() in contents and added.read_bytes() in contents
    assert (gone in contents) == keep_missing


def test_out_may_be_the_template_itself(dft, put, tmp_path):
    made = sample("bndl")
    template = put(made.file_name, made.data)
    with dft.open(template) as container:
        container.extract(tmp_path / "tree")
    (tmp_path / "tree" / "x" / "y.txt").write_bytes(b"changed")
    dft.pack(tmp_path / "tree", template, like=template)
    with dft.open(template) as container:
        assert container.read("x/y.txt") == b"changed"
        assert container.read("large") == made.entries[1].content


@pytest.mark.parametrize("follow_links", [False, True])
def test_links_in_the_source_are_left_out_unless_followed(dft, tools, tmp_path, make_tree, follow_links):
    make_tree(tmp_path, {"far.txt": b"far away", "tree/d/a.txt": b"a"})
    (tmp_path / "tree" / "d" / "link.txt").symlink_to(tmp_path / "far.txt")
    arguments = ["--dereference"] if follow_links else []
    tools.dft("pack", "--format", "bndl", *arguments, "tree", "by-dft", cwd=tmp_path)
    dft.pack(tmp_path / "tree", tmp_path / "by-module", "bndl", follow_links=follow_links)
    assert (tmp_path / "by-module").read_bytes() == (tmp_path / "by-dft").read_bytes()
    with dft.open(tmp_path / "by-module") as container:
        assert ("d/link.txt" in container) == follow_links


def test_progress_tells_the_bytes_written(dft, tmp_path, make_tree):
    make_tree(tmp_path / "tree", FILES)
    heard: list[int] = []
    dft.pack(tmp_path / "tree", tmp_path / "out.arch01", "arch01", chunk_size=4096, progress=heard.append)
    assert heard, "progress was never called"
    assert heard == sorted(heard)
    assert heard[-1] == (tmp_path / "out.arch01").stat().st_size


@pytest.mark.parametrize("raised", [KeyboardInterrupt, RuntimeError])
def test_an_exception_from_progress_ends_the_pack_and_writes_nothing(dft, tmp_path, make_tree, raised):
    make_tree(tmp_path / "tree", FILES)
    (tmp_path / "out.arch01").write_bytes(b"older")

    def progress(written):
        raise raised("stop")

    with pytest.raises(raised):
        dft.pack(tmp_path / "tree", tmp_path / "out.arch01", "arch01", chunk_size=4096, progress=progress)
    # out as it was, and no temporary file left beside it.
    assert sorted(os.listdir(tmp_path)) == ["out.arch01", "tree"]
    assert (tmp_path / "out.arch01").read_bytes() == b"older"


def wave_of_another_format() -> bytes:
    """A 16-bit mono sound at 16000 Hz: a bank sound of 8-bit 8000 Hz must
    be converted to take it."""
    samples = b"".join(struct.pack("<h", int(8000 * math.sin(i / 10))) for i in range(1600))
    fmt = SoundFormat(sample_rate=16000, byte_rate=32000, block_align=2, bits_per_sample=16)
    return wave_header(fmt, len(samples)) + samples


def test_a_sound_of_another_format_is_refused_or_converted(dft, tools, put, tmp_path, monkeypatch):
    made = sample("bank")
    put(made.file_name, made.data)
    with dft.open(tmp_path / made.file_name) as container:
        container.extract(tmp_path / "tree")
    (tmp_path / "tree" / "voices.dat0.wav").write_bytes(wave_of_another_format())
    monkeypatch.chdir(tmp_path)
    refused = tools.dft("pack", "--like", made.file_name, "tree", "by-dft", cwd=tmp_path)
    assert refused.returncode == 2
    with pytest.raises(dft.UsageError) as raised:
        dft.pack("tree", "by-module", like=made.file_name)
    assert f"dft: {raised.value.message}" in refused.stderr.decode().splitlines()
    assert not os.path.exists("by-module")
    if not dft.can_convert_sounds():
        pytest.skip("this build converts no sounds (built without libsndfile and libsoxr)")
    told = dft_pack(tools, tmp_path, "tree", "by-dft", like=made.file_name, convert=True)
    result = dft.pack("tree", "by-module", like=made.file_name, convert=True)
    assert (tmp_path / "by-module").read_bytes() == (tmp_path / "by-dft").read_bytes()
    assert steps(result) == told


@pytest.mark.parametrize(
    "arguments",
    [
        {},
        {"format": "zip"},
        {"format": "arch01", "level": 99},
        {"format": "arch01", "level": -2},
        {"format": "arch01", "chunk_size": 0},
        {"format": "bndl", "keep_missing": True},
        {"format": "bank", "convert": True},
    ],
    ids=[
        "no format",
        "unknown format",
        "level too high",
        "level negative",
        "chunk size 0",
        "keep without like",
        "convert without like",
    ],
)
def test_bad_arguments_are_usage_errors(dft, tmp_path, make_tree, arguments):
    make_tree(tmp_path / "tree", {"a": b"1"})
    with pytest.raises(dft.UsageError):
        dft.pack(tmp_path / "tree", tmp_path / "out", **arguments)
    assert not (tmp_path / "out").exists()


def test_a_container_that_cannot_be_written_is_a_write_failure(dft, tools, tmp_path, make_tree, monkeypatch):
    make_tree(tmp_path, {"tree/a": b"1", "file": b"a file, not a folder"})
    monkeypatch.chdir(tmp_path)
    said = tools.error_lines("pack", "--format", "bndl", "tree", "file/out.bndl", cwd=tmp_path)
    with pytest.raises(dft.WriteFailed) as raised:
        dft.pack("tree", "file/out.bndl", "bndl")
    assert f"dft: {raised.value.message}" in said


def test_a_missing_source_is_an_error_with_dfts_words(dft, tools, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    said = tools.error_lines("pack", "--format", "bndl", "nothere", "out.bndl", cwd=tmp_path)
    with pytest.raises(dft.Error) as raised:
        dft.pack("nothere", "out.bndl", "bndl")
    assert f"dft: {raised.value.message}" in said
    assert not os.path.exists("out.bndl")
