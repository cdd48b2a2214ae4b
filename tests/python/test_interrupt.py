"""Ctrl+C: a SIGINT that comes while the library extracts or packs, with no
Python code of the caller's running, stops the work between two pieces and
raises KeyboardInterrupt; the files written before stay, the one under way
is dropped, and a pack writes nothing."""

from __future__ import annotations

import os
import signal
import threading

import pytest

from writers import ArchFolder, make_arch, noisy_bytes, stored_file

ENTRIES = 64
ENTRY_SIZE = 256 << 10  # 16 MiB in all: far longer to write than a signal takes to come


def entry_bytes(index: int) -> bytes:
    return noisy_bytes(ENTRY_SIZE, seed=index)


def interrupted(work) -> None:
    """Runs work on this (main) thread while another thread sends it SIGINT
    as soon as it can: it needs the interpreter to do so, which work lets go
    of inside the library, so the signal comes while the library works.
    Raises the KeyboardInterrupt work raises, or else the one the signal
    raises after work."""
    main = threading.get_ident()
    armed = threading.Event()

    def interrupt() -> None:
        armed.wait()
        signal.pthread_kill(main, signal.SIGINT)

    sender = threading.Thread(target=interrupt)
    sender.start()
    try:
        armed.set()
        work()
    finally:
        sender.join()


@pytest.fixture
def interrupt():
    if threading.current_thread() is not threading.main_thread():
        pytest.skip("signals are handled on the main thread only, and the tests run on another")
    if signal.getsignal(signal.SIGINT) is not signal.default_int_handler:
        pytest.skip("SIGINT is not Python's KeyboardInterrupt here")
    return interrupted


def test_ctrl_c_stops_an_extraction_between_entries(dft, put, tmp_path, tree_of, interrupt):
    data = make_arch([ArchFolder("d", [stored_file(f"e{index:02}", entry_bytes(index)) for index in range(ENTRIES)])])
    with dft.open(put("many.arch01", data)) as container:
        with pytest.raises(KeyboardInterrupt):
            interrupt(lambda: container.extract(tmp_path / "out"))
        written = tree_of(tmp_path / "out")
        # The container is still good for reading.
        assert container.read("d/e00") == entry_bytes(0)
    files = {path: content for path, content in written.items() if content is not None}
    assert len(files) < ENTRIES, "the extraction ran to its end before the signal"
    for path, content in files.items():
        assert content == entry_bytes(int(path[len(b"d/e") :])), path


def test_ctrl_c_ends_a_pack_and_writes_nothing(dft, tmp_path, make_tree, interrupt):
    make_tree(tmp_path / "tree", {f"f{index:02}": entry_bytes(index) for index in range(ENTRIES)})
    (tmp_path / "out.arch01").write_bytes(b"older")
    with pytest.raises(KeyboardInterrupt):
        interrupt(lambda: dft.pack(tmp_path / "tree", tmp_path / "out.arch01", "arch01", level=0))
    assert sorted(os.listdir(tmp_path)) == ["out.arch01", "tree"]
    assert (tmp_path / "out.arch01").read_bytes() == b"older"
