"""Fixtures of dft serve's tests: the real program serving containers that
the tests write with tests/python/writers.py, asked over HTTP on loopback.

DFT_TOOLS names the folder of the built programs; a test skips, saying so,
when it is not given."""

from __future__ import annotations

import http.client
import json
import os
import re
import socket
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path
from typing import Iterator, Optional

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "python"))

_TOOLS = os.environ.get("DFT_TOOLS")


# A run whose every test was skipped ends with this code, which CTest takes
# for a skip rather than a pass.
SKIPPED_EXIT_CODE = 77


def pytest_sessionfinish(session: pytest.Session, exitstatus: int) -> None:
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if reporter is None or exitstatus != 0:
        return
    ran = reporter.stats.get("passed") or reporter.stats.get("failed") or reporter.stats.get("error")
    if reporter.stats.get("skipped") and not ran:
        session.exitstatus = SKIPPED_EXIT_CODE


@dataclass
class Answer:
    status: int
    headers: http.client.HTTPMessage
    body: bytes

    def json(self):
        assert self.headers["Content-Type"] == "application/json", self.headers["Content-Type"]
        return json.loads(self.body)


class Served:
    """A dft serve process and the requests put to it."""

    def __init__(self, process: subprocess.Popen[bytes], line: str, url: str, folder: Path) -> None:
        self.process = process
        self.line = line  # what it printed first
        self.url = url
        self.folder = folder
        match = re.fullmatch(r"http://([^/]+):(\d+)/", url)
        assert match, url
        self.host, self.port = match.group(1), int(match.group(2))

    def get(self, target: str, headers: Optional[dict[str, str]] = None, method: str = "GET") -> Answer:
        """One request; headers given replace http.client's own (Host too)."""
        connection = http.client.HTTPConnection(self.host, self.port, timeout=30)
        given = dict(headers or {})
        connection.putrequest(method, target, skip_host="Host" in given, skip_accept_encoding=True)
        for name, value in given.items():
            connection.putheader(name, value)
        connection.endheaders()
        response = connection.getresponse()
        answer = Answer(response.status, response.headers, response.read())
        connection.close()
        return answer

    def raw(self, request: bytes) -> bytes:
        """The bytes answered to a request written by hand."""
        with socket.create_connection((self.host, self.port), timeout=30) as connection:
            connection.sendall(request)
            # Up to the end of the headers, then as many bytes as they
            # announce: the server may keep the connection open.
            answer = b""
            while b"\r\n\r\n" not in answer and (chunk := connection.recv(65536)):
                answer += chunk
            length = re.search(rb"\r\nContent-Length: (\d+)\r\n", answer)
            end = answer.find(b"\r\n\r\n") + 4 + (int(length.group(1)) if length else 0)
            while len(answer) < end and (chunk := connection.recv(65536)):
                answer += chunk
            return answer


def dft_program() -> Path:
    if not _TOOLS:
        pytest.skip("DFT_TOOLS is not set: it names the folder of the built programs")
    return Path(_TOOLS) / "dft"


def start_server(folder: Path, arguments: list[str], environment: Optional[dict[str, str]] = None) -> Served:
    process = subprocess.Popen(
        [str(dft_program()), "serve", *arguments],
        cwd=folder,
        env=environment,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
    )
    assert process.stdout is not None
    line = process.stdout.readline().decode()
    match = re.search(r" at (http://\S+/) ", line)
    if not match:
        process.kill()
        raise AssertionError(f"dft serve printed {line!r}, then {process.communicate()}")
    return Served(process, line, match.group(1), folder)


@pytest.fixture
def serve(tmp_path: Path) -> Iterator:
    """serve({name: bytes}, *options) writes the files and serves them, in
    the order given, at a free port unless the options name one; every
    server ends with the test."""
    servers: list[Served] = []

    def start(files: dict[str, bytes], *options: str, environment: Optional[dict[str, str]] = None) -> Served:
        for name, data in files.items():
            (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
            (tmp_path / name).write_bytes(data)
        port = [] if "--port" in options else ["--port", "0"]
        servers.append(start_server(tmp_path, [*port, *options, *files], environment))
        return servers[-1]

    yield start
    for server in servers:
        server.process.terminate()
        server.process.wait(timeout=30)


def dft_run(folder: Path, *arguments: str) -> subprocess.CompletedProcess[bytes]:
    return subprocess.run([str(dft_program()), *arguments], cwd=folder, capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
