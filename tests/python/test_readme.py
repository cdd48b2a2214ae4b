"""The README's Python example runs as written, on an archive of the names
it uses, and does what it says."""

import re
from pathlib import Path

from writers import ArchFolder, compressed_chunk, chunked_file, make_arch, stored_file

README = Path(__file__).resolve().parents[2] / "README.md"


def readme_example() -> str:
    """The first Python block of the README's Python section."""
    section = README.read_text().split("\n## Python\n", 1)[1].split("\n## ", 1)[0]
    return re.search(r"```python\n(.*?)```", section, re.S).group(1)


def test_the_readmes_example_runs(dft, tmp_path, capsys, monkeypatch):
    story, theme = b"Once upon a time.\n", bytes(range(256)) * 40
    (tmp_path / "game.arch01").write_bytes(
        make_arch(
            [
                ArchFolder("text", [stored_file("story.txt", story)]),
                ArchFolder("music", [chunked_file("theme.ogg", [compressed_chunk(theme)])]),
            ]
        )
    )
    (tmp_path / "tree" / "text").mkdir(parents=True)
    (tmp_path / "tree" / "text" / "story.txt").write_bytes(b"A new beginning.\n")
    monkeypatch.chdir(tmp_path)
    namespace: dict = {}
    exec(compile(readme_example(), str(README), "exec"), namespace)

    assert namespace["data"] == story
    assert namespace["head"] == theme[:64]
    assert capsys.readouterr().out.splitlines() == [
        f"text/story.txt stored {len(story)} {len(story)}",
        f"music/theme.ogg chunked {len(theme)} {len(compressed_chunk(theme).data)}",
    ]
    assert (tmp_path / "out" / "text" / "story.txt").read_bytes() == story
    assert not (tmp_path / "out" / "music").exists()
    with dft.open(tmp_path / "new.arch01") as repacked:
        assert repacked.read("text/story.txt") == b"A new beginning.\n"
        assert repacked.read("music/theme.ogg") == theme
