"""Reads every entry of containers through the Python module dft, as
bench/reading/ReadEntries.cpp does through the library: each whole
(Container.read), or in reads of 1 MiB (Container.open); with --threads,
each container on a thread of its own. Prints the bytes read.

    python3 read_entries.py [--pieces] [--threads] CONTAINER...
"""

import sys
import threading

import dft

PIECE = 1 << 20


def read_all(path: str, pieces: bool, totals: list[int]) -> None:
    total = 0
    with dft.open(path) as container:
        for entry in container:
            if not pieces:
                total += len(container.read(entry))
                continue
            with container.open(entry) as file:
                while data := file.read(PIECE):
                    total += len(data)
    totals.append(total)


def main() -> None:
    arguments = sys.argv[1:]
    pieces = "--pieces" in arguments
    threaded = "--threads" in arguments
    paths = [a for a in arguments if not a.startswith("--")]
    totals: list[int] = []
    if threaded:
        threads = [threading.Thread(target=read_all, args=(p, pieces, totals)) for p in paths]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    else:
        for path in paths:
            read_all(path, pieces, totals)
    print(sum(totals))


main()
