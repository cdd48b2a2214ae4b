"""Threads: the module lets go of the interpreter while the library works,
so that another Python thread keeps running while a large entry is read,
streamed, tested or extracted."""

from __future__ import annotations

import random
import sys
import threading
import time
import zlib

import pytest

from writers import FORMATS, ArchFolder, Chunk, chunked_file, make_arch, sample

CHUNK = 1 << 20
PIECE = 100_000
CHUNKS = 32  # 32 MiB: long enough to read that a held interpreter shows


@pytest.fixture(scope="module")
def large_archive(tmp_path_factory):
    """An archive of one chunked entry of 32 MiB in compressed chunks of
    text that inflates slowly (literals, few matches); every chunk is the
    same stream, so that it is compressed once."""
    letters = random.Random(5).randbytes(CHUNK).translate(bytes(b"abcdefghijklmnop"[i % 16] for i in range(256)))
    stream = zlib.compress(letters, 1)
    data = make_arch([ArchFolder("big", [chunked_file("letters", [Chunk(len(stream), CHUNK, stream)] * CHUNKS)])])
    path = tmp_path_factory.mktemp("large") / "large.arch01"
    path.write_bytes(data)
    return path, letters * CHUNKS


def ticks_during(work):
    """Runs work on this thread while another thread notes the time every
    millisecond it gets to run: work's start and end, and the notes."""
    stop = threading.Event()
    ticks: list[float] = []

    def note():
        last = 0.0
        while not stop.is_set():
            now = time.perf_counter()
            if now - last >= 0.001:
                ticks.append(now)
                last = now

    other = threading.Thread(target=note)
    other.start()
    while not ticks:  # the other thread runs before the work begins
        time.sleep(0.001)
    start = time.perf_counter()
    result = work()
    end = time.perf_counter()
    stop.set()
    other.join()
    return start, end, ticks, result


def streamed(container, name, size):
    """The entry pulled by one call that fills a buffer of its size."""
    buffer = bytearray(size)
    with container.open(name) as file:
        count = file.readinto(buffer)
    return bytes(buffer[:count])


@pytest.fixture
def short_switches():
    """A switch interval of half a millisecond, so that the margins around a
    call are short beside the call."""
    before = sys.getswitchinterval()
    sys.setswitchinterval(0.0005)
    yield
    sys.setswitchinterval(before)


@pytest.mark.parametrize("how", ["read", "streamed", "test", "extract"])
def test_another_thread_runs_while_a_large_entry_is_worked_on(dft, large_archive, tmp_path, short_switches, how):
    path, content = large_archive
    with dft.open(path) as container:
        work = {
            "read": lambda: container.read("big/letters"),
            "streamed": lambda: streamed(container, "big/letters", len(content)),
            "test": lambda: container.test("big/letters"),
            "extract": lambda: container.extract(tmp_path / "out"),
        }[how]
        start, end, ticks, result = ticks_during(work)
    if how in ("read", "streamed"):
        assert result == content
    # Around a call that holds the interpreter, the other thread may run for
    # a switch interval: before the call begins and after it returns. Well
    # inside it, only a released interpreter lets that thread note the time.
    margin = 4 * sys.getswitchinterval()
    if end - start - 2 * margin < 0.02:
        pytest.skip(f"the work took {end - start:.3f} s: too short to tell on this machine")
    during = [tick for tick in ticks if start + margin < tick < end - margin]
    assert during, f"no other thread ran in the {end - start:.3f} s of {how}"


@pytest.mark.parametrize("format", FORMATS)
def test_threads_that_only_read_share_one_container(dft, put, format):
    made = sample(format)
    wrong: list[str] = []
    with dft.open(put(made.file_name, made.data)) as container:
        entries = [entry for entry in container if entry.kind != "skipped"]
        # One reader held open halfway while the threads read.
        held = container.open(entries[-1])
        first = held.read(1)

        def read_all(backwards: bool) -> None:
            for entry in reversed(entries) if backwards else entries:
                wanted = made.entries[entry.index].content
                if container.read(entry) != wanted or streamed(container, entry, len(wanted or b"")) != wanted:
                    wrong.append(entry.label)
                # In pieces whose bytes objects the threads' streams fill
                # again once let go of.
                with container.open(entry) as file:
                    if b"".join(iter(lambda: file.read(PIECE), b"")) != wanted:
                        wrong.append(entry.label)

        threads = [threading.Thread(target=read_all, args=(number % 2 == 1,)) for number in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert first + held.read() == made.entries[entries[-1].index].content
        held.close()
    assert wrong == []
