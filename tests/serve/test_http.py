"""dft serve over HTTP on loopback: the listing, entry bytes against what
dft cat writes, ranges, previews, the zip of a selection, errors, the
safety headers, requests from elsewhere and hostile names and entries."""

from __future__ import annotations

import http.client
import io
import json
import os
import struct
import subprocess
import time
import zipfile

import pytest

import containers as c
import writers as w
from conftest import dft_run

BUNDLE, ARCHIVE, BANK = 0, 1, 2


@pytest.fixture
def server(serve):
    return serve(c.FILES)


def entries(server, container: int) -> list[dict]:
    return server.get(f"/api/entries?c={container}").json()


def index_of(server, container: int, path: str) -> int:
    return next(entry["i"] for entry in entries(server, container) if entry["p"] == path)


def listed(server, container: str) -> list[dict]:
    lines = dft_run(server.folder, "list", "--json", container).stdout.decode().splitlines()
    return [record for record in map(json.loads, lines) if record["type"] == "entry"]


def test_the_containers_and_their_entries_are_listed_as_dft_list_lists_them(server):
    assert server.get("/api/containers").json() == [
        {"id": 0, "path": "ui.bndl", "format": "bndl", "size": len(c.FILES["ui.bndl"]), "entries": 8},
        {"id": 1, "path": "game.arch01", "format": "arch01", "size": len(c.FILES["game.arch01"]), "entries": 6},
        {"id": 2, "path": "voices.dat", "format": "bank", "size": len(c.FILES["voices.dat"]), "entries": 4},
    ]
    for container, name in enumerate(c.FILES):
        served = entries(server, container)
        expected = listed(server, name)
        assert [(e["i"], e["p"], e["k"], e["s"], e["z"]) for e in served] == [
            (e["index"], e["path"], e["kind"], e["size"], e["packed_size"]) for e in expected
        ]
        # A refused name is marked refused, from the listing on.
        for entry, record in zip(served, expected):
            refused = [p["code"] for p in entry.get("x", []) if p["level"] == "refused"]
            assert refused == ([record["refusal"]] if record["refused"] else [])


def test_verdicts_are_those_of_dft_test(server):
    codes = set()
    for container, name in enumerate(c.FILES):
        while (verdicts := server.get(f"/api/verdicts?c={container}").json())["tested"] < verdicts["total"]:
            pass
        found = {(f["i"], p["level"], p["code"], p["message"]) for f in verdicts["faulty"] for p in f["x"]}
        lines = dft_run(server.folder, "test", "--json", name).stdout.decode().splitlines()
        problems = [r for r in map(json.loads, lines) if r["type"] == "problem"]
        assert found == {(r["index"], r["severity"], r["problem"], r["message"]) for r in problems}
        codes |= {problem[2] for problem in found}
    # Those found by decoding are among them, not only the layout's.
    assert {"damaged-chunk", "declared-size", "parent-folder-part"} <= codes


def test_every_entrys_bytes_are_what_dft_cat_writes(server):
    for container, name in enumerate(c.FILES):
        for entry in entries(server, container):
            answer = server.get(f"/api/raw?c={container}&e={entry['i']}")
            refused = any(p["level"] == "refused" for p in entry.get("x", [])) or entry["k"] == "skipped"
            if refused:
                assert answer.status == 404, entry
                continue
            assert answer.status == 200, (entry, answer.body)
            assert answer.body == dft_run(server.folder, "cat", name, f"#{entry['i']}").stdout, entry
            assert answer.headers["Content-Type"] == "application/octet-stream"
            assert answer.headers["Content-Disposition"].startswith("attachment; ")


# (Range header, status, first byte and count of the answer, or None for
# the whole entry) on an entry of 10,240 bytes.
RANGES = [
    ("bytes=0-4", 206, (0, 5)),
    ("bytes=10000-", 206, (10000, 240)),
    ("bytes=-16", 206, (10224, 16)),
    ("bytes=10230-99999", 206, (10230, 10)),
    ("bytes=-99999", 206, (0, 10240)),
    ("bytes=0-0,5-6", 200, None),  # several ranges: the whole
    ("items=0-4", 200, None),  # another unit: ignored
    ("bytes=10240-", 416, None),
    ("bytes=-0", 416, None),
    ("bytes=abc", 400, None),
    ("bytes=5-2", 400, None),
    ("bytes=1-2-3", 400, None),
    ("bytes=", 400, None),
    ("bytes=99999999999999999999-", 400, None),
]


@pytest.mark.parametrize("header,status,stretch", RANGES)
def test_ranges_of_an_entry(server, header, status, stretch):
    table = index_of(server, BUNDLE, "data/table.bin")
    whole = bytes(range(256)) * 40
    answer = server.get(f"/api/raw?c={BUNDLE}&e={table}", {"Range": header})
    assert answer.status == status, answer.body
    if status == 206:
        first, count = stretch
        assert answer.body == whole[first : first + count]
        assert answer.headers["Content-Range"] == f"bytes {first}-{first + count - 1}/10240"
    elif status == 200:
        assert answer.body == whole
    assert answer.headers["X-Content-Type-Options"] == "nosniff"


def test_a_range_of_a_chunked_entry_counts_the_bytes_extraction_writes(server):
    # The chunk declares 10 bytes and holds 1000: the length is what it holds.
    entry = index_of(server, ARCHIVE, "game/wrong-size.txt")
    answer = server.get(f"/api/raw?c={ARCHIVE}&e={entry}", {"Range": "bytes=995-"})
    assert (answer.status, answer.body, answer.headers["Content-Range"]) == (206, b"56789", "bytes 995-999/1000")
    levels = index_of(server, ARCHIVE, "game/levels.txt")
    expected = w.repeated_digits() + b"tail\n" + c.LONG_TEXT
    answer = server.get(f"/api/raw?c={ARCHIVE}&e={levels}", {"Range": "bytes=998-1006"})
    assert answer.body == expected[998:1007]


# (target, status): what the routes refuse, and how.
REFUSED = [
    ("/api/entries?c=3", 404),
    ("/api/entries?c=-1", 400),
    ("/api/entries?c=0x1", 400),
    ("/api/entries", 400),
    ("/api/raw?c=0&e=8", 404),
    ("/api/raw?c=0&e=9999999999999999999", 404),
    ("/api/raw?c=0&e=18446744073709551616", 400),
    ("/api/raw?c=0&e=1&e=2", 400),
    ("/api/raw?c=0", 400),
    ("/api/raw?c=0&e=%zz", 400),
    ("/api/raw?c=0&e=1%00", 400),
    ("/api/raw%00?c=0&e=1", 400),
    ("/api/nothing", 404),
    ("/api/../etc/passwd", 404),
    ("/%2e%2e/%2e%2e/etc/passwd", 404),
    ("/..%2f..%2fetc%2fpasswd", 404),
    ("/ui.bndl", 404),
    ("/api/raw?c=1&e=4", 404),  # a name with a ".." part: extraction writes nothing
    ("/api/raw?c=1&e=5", 404),  # another packing method: extraction skips it
    ("/api/image?c=0&e=0", 415),
    ("/api/image?c=0&e=4", 415),  # HTML is never an image
    ("/api/waveform?c=0&e=0", 415),
    ("/api/sound?c=0&e=0", 415),
    ("/api/text?c=0&e=5", 415),
    ("/api/waveform?c=2&e=0&points=many", 400),
]


@pytest.mark.parametrize("target,status", REFUSED)
def test_malformed_and_unknown_requests_are_refused(server, target, status):
    answer = server.get(target)
    assert answer.status == status, answer.body
    assert answer.headers["Content-Type"] == "text/plain; charset=utf-8"
    assert answer.headers["Content-Security-Policy"] == "default-src 'none'; sandbox"


def test_only_get_and_head_are_taken(server):
    for method in ("POST", "PUT", "DELETE", "PATCH", "OPTIONS"):
        answer = server.get("/api/containers", {"Content-Length": "0"}, method=method)
        assert (answer.status, answer.headers["Allow"]) == (405, "GET, HEAD"), method
        assert "Access-Control-Allow-Origin" not in answer.headers
    head = server.get("/api/raw?c=0&e=0", method="HEAD")
    assert (head.status, head.body, head.headers["Content-Length"]) == (200, b"", str(len(c.README)))


# A body, which no route takes, is refused as too large instead of read
# into memory, from any page that sends it: a method each.
BODY_METHODS = ["POST", "PUT", "DELETE", "PATCH"]


@pytest.mark.parametrize("method", BODY_METHODS)
def test_a_request_body_is_refused_unread(server, method):
    body = b"x" * (1 << 20)
    here = f"{server.host}:{server.port}".encode()
    answer = server.raw(b"%s /api/containers HTTP/1.1\r\nHost: %s\r\nOrigin: http://evil.example\r\nConnection: close\r\n"
                        b"Content-Length: %d\r\n\r\n%s" % (method.encode(), here, len(body), body))
    assert answer.split(b"\r\n")[0].split(b" ")[1] == b"413", answer[:200]
    assert b"X-Content-Type-Options: nosniff" in answer


def test_requests_from_elsewhere_are_refused(server):
    here = f"{server.host}:{server.port}"
    taken = [
        {},
        {"Host": f"localhost:{server.port}"},
        {"Host": f"LOCALHOST:{server.port}"},
        {"Origin": f"http://{here}", "Sec-Fetch-Site": "same-origin"},
        {"Sec-Fetch-Site": "none"},
    ]
    refused = [
        {"Host": f"evil.example:{server.port}"},  # a name pointed at us
        {"Host": f"{server.host}:{server.port + 1}"},
        {"Host": server.host},
        {"Host": ""},
        {"Origin": "http://evil.example"},
        {"Origin": "null"},
        {"Sec-Fetch-Site": "cross-site"},
        {"Sec-Fetch-Site": "same-site"},
    ]
    for headers in taken:
        assert server.get("/api/containers", headers).status == 200, headers
    for headers in refused:
        answer = server.get("/api/zip?c=0", headers)
        assert answer.status == 403, headers
        assert answer.headers["X-Content-Type-Options"] == "nosniff"
        assert not any(name.lower().startswith("access-control-") for name in answer.headers), headers


def test_every_answer_carries_the_safety_headers(server):
    targets = ["/", "/app.js", "/style.css", "/api/containers", "/api/raw?c=0&e=4", "/api/image?c=0&e=3", "/api/nothing",
               "/api/sound?c=2&e=0", "/api/zip?c=0"]
    for target in targets:
        answer = server.get(target)
        assert answer.headers["X-Content-Type-Options"] == "nosniff", target
        assert answer.headers.get_all("Content-Security-Policy") and len(answer.headers.get_all("Content-Security-Policy")) == 1, target
        assert not any(name.lower().startswith("access-control-") for name in answer.headers), target
        policy = answer.headers["Content-Security-Policy"]
        if target in ("/", "/app.js", "/style.css"):
            assert "script-src 'self'" in policy and "unsafe" not in policy and "default-src 'none'" in policy, policy
        else:
            assert policy == "default-src 'none'; sandbox", target
    # Nothing is compressed, however a browser asks: over loopback that only
    # costs time, seconds for a large listing.
    for target in ("/", "/api/entries?c=0", "/api/text?c=0&e=1"):
        answer = server.get(target, {"Accept-Encoding": "gzip, deflate, br"})
        assert "Content-Encoding" not in answer.headers, target
        assert int(answer.headers["Content-Length"]) == len(answer.body), target
    page = server.get("/")
    assert page.headers["Content-Type"] == "text/html; charset=utf-8"
    assert b"<script src=\"app.js\"" in page.body and b"<script>" not in page.body


def test_a_hostile_html_entry_never_becomes_a_page(server):
    html = index_of(server, BUNDLE, "web/index.html")
    facts = server.get(f"/api/entry?c={BUNDLE}&e={html}").json()
    assert facts["preview"] == "text"
    raw = server.get(f"/api/raw?c={BUNDLE}&e={html}")
    assert raw.body == c.HOSTILE_HTML
    assert raw.headers["Content-Type"] == "application/octet-stream"
    assert raw.headers["Content-Disposition"].startswith("attachment;")
    assert raw.headers["Content-Security-Policy"] == "default-src 'none'; sandbox"
    text = server.get(f"/api/text?c={BUNDLE}&e={html}")
    assert text.headers["Content-Type"] == "application/json"
    assert text.json()["text"] == c.HOSTILE_HTML.decode()
    # An SVG is served as an image, under a policy that lets nothing run.
    svg = index_of(server, BUNDLE, "art/icon.svg")
    assert server.get(f"/api/entry?c={BUNDLE}&e={svg}").json()["image"] == "image/svg+xml"
    image = server.get(f"/api/image?c={BUNDLE}&e={svg}", {"Sec-Fetch-Dest": "image"})
    assert (image.headers["Content-Type"], image.body) == ("image/svg+xml", c.HOSTILE_SVG)
    assert image.headers["Content-Security-Policy"] == "default-src 'none'; sandbox"
    # Opened as a page of its own, it is not served at all.
    for destination in ("document", "iframe", "object", "embed"):
        assert server.get(f"/api/image?c={BUNDLE}&e={svg}", {"Sec-Fetch-Dest": destination}).status == 403, destination
    logo = index_of(server, BUNDLE, "art/logo.png")
    assert server.get(f"/api/image?c={BUNDLE}&e={logo}", {"Sec-Fetch-Dest": "document"}).status == 200


def test_a_name_never_reaches_a_header_unescaped(server):
    odd = index_of(server, BUNDLE, 'odd "name"\r\nX-Injected: 1.txt')
    answer = server.get(f"/api/raw?c={BUNDLE}&e={odd}")
    assert "X-Injected" not in answer.headers
    assert answer.headers["Content-Disposition"] == (
        "attachment; filename=\"odd__name___X-Injected__1.txt\"; filename*=UTF-8''odd%20%22name%22%0D%0AX-Injected%3A%201.txt"
    )


def test_malformed_requests_written_by_hand(server):
    here = f"{server.host}:{server.port}".encode()
    cases = [
        (b"GET /api/raw?c=0&e=0 HTTP/1.1\r\nHost: " + here + b"\r\nRange: bytes=x\r\nConnection: close\r\n\r\n", b"400"),
        (b"GET /api/con\x00tainers HTTP/1.1\r\nHost: " + here + b"\r\nConnection: close\r\n\r\n", b"400"),
        (b"GET http://evil.example/api/containers HTTP/1.1\r\nHost: " + here + b"\r\nConnection: close\r\n\r\n", b"400"),
        (b"GET /api/containers HTTP/1.1\r\nConnection: close\r\n\r\n", b"403"),
        (b"NONSENSE\r\n\r\n", b"400"),
    ]
    for request, status in cases:
        answer = server.raw(request)
        assert answer.split(b"\r\n")[0].split(b" ")[1] == status, (request, answer)
        assert b"X-Content-Type-Options: nosniff" in answer, (request, answer)


# (bytes, encoding, text): how a text entry's encoding is guessed.
ENCODINGS = [
    ("caf\u00e9 \u2013 ok\n".encode(), "utf-8", "caf\u00e9 \u2013 ok\n"),
    (b"\xef\xbb\xbfmarked\n", "utf-8", "marked\n"),
    ("\ufeffwide \u00e9\n".encode("utf-16-le"), "utf-16le", "wide \u00e9\n"),
    ("wide \U0001F600 big\n".encode("utf-16-be"), "utf-16be", "wide \U0001F600 big\n"),
    (b"caf\xe9 \x80 \x93quoted\x94\n", "windows-1252", "caf\u00e9 \u20ac \u201cquoted\u201d\n"),
    (b"", "utf-8", ""),
]


def test_text_encodings_are_guessed(serve):
    server = serve({"texts.bndl": w.make_bundle([(f"t{n}", data) for n, (data, _, _) in enumerate(ENCODINGS)])})
    for n, (_, encoding, text) in enumerate(ENCODINGS):
        page = server.get(f"/api/text?c=0&e={n}").json()
        assert (page["encoding"], page["text"], page["next"]) == (encoding, text, None), n


def test_long_texts_come_in_pages_that_join_up(server):
    for container, path in ((BUNDLE, "docs/long.txt"), (ARCHIVE, "game/levels.txt")):
        entry = index_of(server, container, path)
        offset, text, pages = 0, "", 0
        while offset is not None:
            page = server.get(f"/api/text?c={container}&e={entry}&offset={offset}").json()
            assert page["offset"] == offset
            text += page["text"]
            offset, pages = page["next"], pages + 1
        expected = (c.LONG_TEXT if container == BUNDLE else w.repeated_digits() + b"tail\n" + c.LONG_TEXT).decode()
        assert text == expected
        assert pages == -(-len(expected.encode()) // 65536) or pages == -(-len(expected.encode()) // 65536) + 1


def test_hex_pages_cover_the_bytes(server):
    entry = index_of(server, BUNDLE, "data/table.bin")
    offset, seen = 0, b""
    while offset is not None:
        page = server.get(f"/api/hex?c={BUNDLE}&e={entry}&offset={offset}").json()
        seen += bytes.fromhex(page["hex"])
        offset = page["next"]
    assert seen == bytes(range(256)) * 40
    past = server.get(f"/api/hex?c={BUNDLE}&e={entry}&offset=99999").json()
    assert (past["hex"], past["next"]) == ("", None)


def test_images_are_served_as_what_their_bytes_begin_as(server):
    logo = index_of(server, BUNDLE, "art/logo.png")
    facts = server.get(f"/api/entry?c={BUNDLE}&e={logo}").json()
    assert (facts["preview"], facts["image"]) == ("image", "image/png")
    image = server.get(f"/api/image?c={BUNDLE}&e={logo}")
    assert (image.status, image.headers["Content-Type"], image.body) == (200, "image/png", c.png(3, 2))
    assert server.get(f"/api/entry?c={BUNDLE}&e={index_of(server, BUNDLE, 'data/table.bin')}").json()["preview"] == "hex"


def bmp(width: int, height: int) -> bytes:
    """A 24-bit BMP file of that size, its rows padded to 4 bytes."""
    row = (b"\x1e\x1e\xc8" * width).ljust(-(-width * 3 // 4) * 4, b"\0")
    pixels = row * height
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


# (first bytes, preview, image type): what an entry is previewed as comes
# from how its bytes begin, and two letters do not make an image.
SNIFFED = [
    (bmp(2, 3), "image", "image/bmp"),
    (b"BMX tricks: a text of more than twenty-six bytes\n", "text", None),
    (b"BM" + bytes(range(1, 40)), "hex", None),
    (b"GIF89a" + bytes(20), "image", "image/gif"),
    (b"RIFF\0\0\0\0WEBPVP8 ", "image", "image/webp"),
]


def test_an_entrys_preview_follows_how_its_bytes_begin(serve):
    server = serve({"sniffed.bndl": w.make_bundle([(f"e{n}", data) for n, (data, _, _) in enumerate(SNIFFED)])})
    for n, (data, preview, image) in enumerate(SNIFFED):
        facts = server.get(f"/api/entry?c=0&e={n}").json()
        assert (facts["preview"], facts.get("image")) == (preview, image), data[:16]
        answer = server.get(f"/api/image?c=0&e={n}")
        assert (answer.status, answer.headers["Content-Type"]) == ((200, image) if image else (415, "text/plain; charset=utf-8")), data[:16]
    # An image is served as its bytes are.
    assert server.get("/api/image?c=0&e=0").body == bmp(2, 3)


def expected_lanes(data: bytes, bits: int, channels: int, points: int) -> list[list[float]]:
    """Each channel's lowest and highest sample of each stretch of frames,
    scaled to -1..1 and rounded to 4 places, frame f in stretch f * points // frames."""
    width = bits // 8
    frames = len(data) // (width * channels)
    lanes: list[list[float]] = [[] for _ in range(channels)]
    for channel in range(channels):
        stretches: dict[int, list[float]] = {}
        for frame in range(frames):
            at = (frame * channels + channel) * width
            raw = data[at : at + width]
            value = (raw[0] - 128) / 128 if bits == 8 else int.from_bytes(raw, "little", signed=True) / (1 << (bits - 1))
            stretches.setdefault(frame * points // frames, []).append(value)
        for point in range(points):
            lanes[channel] += [round(min(stretches[point]), 4), round(max(stretches[point]), 4)]
    return lanes


def test_waveforms_of_each_sample_width_and_channel_count(server):
    for index, (bits, channels, frames) in enumerate(c.SOUND_FORMATS):
        data = c.samples(bits, channels, frames)
        facts = server.get(f"/api/entry?c={BANK}&e={index}").json()
        assert facts["preview"] == "sound"
        assert facts["sound"] == {"formatTag": 1, "channels": channels, "sampleRate": 8000, "bitsPerSample": bits,
                                  "dataSize": len(data), "duration": frames / 8000}
        wave = server.get(f"/api/waveform?c={BANK}&e={index}&points=50").json()
        assert wave["points"] == 50
        expected = expected_lanes(data, bits, channels, 50)
        assert len(wave["lanes"]) == channels
        for lane, want in zip(wave["lanes"], expected):
            assert lane == pytest.approx(want, abs=1e-4), (bits, channels)
        for channel, peak in enumerate(wave["peaks"]):
            assert peak == pytest.approx((channel + 1) / (channels + 1), abs=0.02), (bits, channel)
        # However many points are asked for, there are at most as many as frames.
        assert server.get(f"/api/waveform?c={BANK}&e={index}&points=1000000").json()["points"] == min(frames, 65536 // channels)
        sound = server.get(f"/api/sound?c={BANK}&e={index}", {"Range": "bytes=0-43"})
        assert (sound.status, sound.headers["Content-Type"]) == (206, "audio/wav")
        assert sound.body == w.wave_header(c.sound(bits, channels, frames).format, len(data))


def test_a_damaged_sounds_waveform_says_so_and_is_no_silence(serve):
    whole = c.bank()
    # The last sound cut short by the end of the file: extraction writes
    # nothing of it.
    server = serve({"whole.dat": whole, "cut.dat": whole[:-3000]})
    last = len(c.SOUND_FORMATS) - 1
    bits, channels, frames = c.SOUND_FORMATS[last]
    # (container, frames read, problem codes)
    cases = [(0, frames, []), (1, 0, ["cut-short"])]
    for container, read, codes in cases:
        wave = server.get(f"/api/waveform?c={container}&e={last}&points=50").json()
        assert wave["frames"] == read, container
        assert [p["code"] for p in wave["problems"] if p["level"] == "damaged"] == codes, container
        assert (max(wave["peaks"]) > 0) == (read > 0), container


def test_a_waveform_is_refused_for_sounds_it_cannot_read(serve):
    odd = [w.SoundFormat(format_tag=2, channels=1, sample_rate=8000, byte_rate=4000, block_align=1, bits_per_sample=4),
           w.SoundFormat(format_tag=1, channels=1, sample_rate=8000, byte_rate=12000, block_align=2, bits_per_sample=12),
           w.SoundFormat(format_tag=1, channels=0, sample_rate=8000, byte_rate=8000, block_align=1, bits_per_sample=8)]
    server = serve({"odd.dat": w.make_bank([w.Sound(b"s" * 100, form) for form in odd])})
    for index in range(len(odd)):
        answer = server.get(f"/api/waveform?c=0&e={index}")
        assert answer.status == 415, (index, answer.body)
        assert answer.body == b"a waveform is drawn for PCM sounds of 8, 16, 24 or 32 bits only\n"
        # It still plays as the bytes miskan writes.
        assert server.get(f"/api/sound?c=0&e={index}").status == 200


def test_a_selection_downloads_as_a_zip_of_what_extraction_writes(server, tmp_path):
    answer = server.get(f"/api/zip?c={ARCHIVE}&include=**/*.txt&include=game/broken.bin&exclude=game/notes*")
    assert (answer.status, answer.headers["Content-Type"]) == (200, "application/zip")
    archive = zipfile.ZipFile(io.BytesIO(answer.body))
    assert archive.testzip() is None
    names = archive.namelist()
    assert names == ["game/levels.txt", "game/broken.bin", "game/wrong-size.txt", "DAMAGED.txt"]
    for name in names[:-1]:
        assert archive.read(name) == dft_run(server.folder, "cat", "game.arch01", name).stdout, name
    assert archive.read("DAMAGED.txt").decode().startswith("game/broken.bin: damaged compressed chunk 0")
    # Debian's unzip takes it as well, and writes the same bytes.
    (tmp_path / "sel.zip").write_bytes(answer.body)
    unpacked = subprocess.run(["unzip", "-q", "-d", str(tmp_path / "out"), str(tmp_path / "sel.zip")], capture_output=True)
    assert unpacked.returncode == 0, unpacked.stderr
    assert (tmp_path / "out/game/levels.txt").read_bytes() == archive.read("game/levels.txt")


# (stored name, the zip member it becomes): members are named as extraction
# places the entries below its folder, never by an absolute path.
ZIP_NAMES = [
    ("plain/kept.txt", "plain/kept.txt"),
    ("/rooted/file.txt", "rooted/file.txt"),
    ("//twice/rooted.txt", "twice/rooted.txt"),
    ("\\back\\slashed.txt", "back/slashed.txt"),
    ("doubled//slash.txt", "doubled/slash.txt"),
]


def test_zip_members_are_named_as_extraction_places_them(serve, tmp_path):
    stored = [(name, f"bytes of {name}".encode()) for name, _ in ZIP_NAMES]
    # A rooted name and a plain one that extraction writes to one file: the
    # zip holds that file once, with the bytes of the last.
    stored += [("/same.txt", b"first"), ("same.txt", b"second")]
    server = serve({"names.bndl": w.make_bundle(stored)})
    answer = server.get("/api/zip?c=0")
    assert answer.status == 200, answer.body
    archive = zipfile.ZipFile(io.BytesIO(answer.body))
    assert archive.namelist() == [member for _, member in ZIP_NAMES] + ["same.txt"]
    for (name, member), (_, data) in zip(ZIP_NAMES, stored):
        assert archive.read(member) == data, name
    assert archive.read("same.txt") == b"second"
    extracted = dft_run(server.folder, "extract", "-o", str(tmp_path / "out"), "names.bndl")
    assert extracted.returncode == 0, extracted.stderr
    for name in archive.namelist():
        assert (tmp_path / "out" / name).read_bytes() == archive.read(name), name


def test_a_zip_is_refused_where_it_would_need_zip64_and_is_empty_when_nothing_is_taken(serve):
    many = [(f"n/{index:05d}", b"") for index in range(65535)]
    server = serve({"many.bndl": w.make_bundle(many), "few.bndl": w.make_bundle(many[:3])})
    refused = server.get("/api/zip?c=0")
    assert refused.status == 413
    assert refused.body.startswith(b"the selection is too large for a zip file without ZIP64")
    # One entry fewer fits (the last member is kept for DAMAGED.txt).
    fits = server.get("/api/zip?c=0&exclude=n/00000&exclude=n/00001")
    assert fits.status == 200 and len(zipfile.ZipFile(io.BytesIO(fits.body)).namelist()) == 65533
    empty = server.get("/api/zip?c=1&include=nothing")
    assert (empty.status, zipfile.ZipFile(io.BytesIO(empty.body)).namelist()) == (200, [])


def test_a_selection_filter_takes_what_extract_takes(server):
    taken = server.get(f"/api/select?c={BUNDLE}&include=**/*.TXT&icase=1&exclude=docs/long*").json()
    assert [entries(server, BUNDLE)[i]["p"] for i in taken] == ["docs/readme.txt", 'odd "name"\r\nX-Injected: 1.txt', "empty.txt"]
    assert server.get(f"/api/select?c={BUNDLE}&include=art").json() == [2, 3]


def test_a_folder_stands_for_the_containers_below_it(serve):
    server = serve({"mods/a/ui.bndl": c.bundle(), "mods/b/game.arch01": c.archive(), "mods/readme": b"not a container"})
    folder = serve({}, "mods")
    assert [entry["path"] for entry in folder.get("/api/containers").json()] == ["mods/a/ui.bndl", "mods/b/game.arch01"]
    # With --name, the files whose name matches, banks among them.
    (folder.folder / "mods/c").mkdir()
    (folder.folder / "mods/c/voices.dat").write_bytes(c.bank())
    named = serve({}, "--name", "*.dat", "--name", "*.arch01", "mods")
    assert [entry["path"] for entry in named.get("/api/containers").json()] == ["mods/b/game.arch01", "mods/c/voices.dat"]
    # A file given that is no container is listed with what is wrong with it.
    unreadable = server.get("/api/containers").json()[2]
    assert unreadable["path"] == "mods/readme" and "cannot tell the format" in unreadable["error"]
    assert server.get("/api/entries?c=2").status == 500


def test_the_command_says_where_it_listens_and_who_reaches_it(serve, tmp_path):
    server = serve(c.FILES)
    assert server.line == f"dft serve: 3 containers at http://127.0.0.1:{server.port}/ (reached from this machine only); Ctrl-C ends it\n"
    # --open hands the address to the desktop's opener, here one that notes it.
    opener = tmp_path / "bin" / "xdg-open"
    opener.parent.mkdir()
    opener.write_text(f"#!/bin/sh\necho \"$1\" > {tmp_path / 'opened'}\n")
    opener.chmod(0o755)
    environment = dict(os.environ, PATH=f"{opener.parent}:{os.environ['PATH']}")
    opened = serve({"one.bndl": c.bundle()}, "--open", environment=environment)
    assert opened.line.startswith("dft serve: 1 container at http://127.0.0.1:")
    for _ in range(100):
        if (tmp_path / "opened").exists() and (tmp_path / "opened").read_text():
            break
        time.sleep(0.05)
    assert (tmp_path / "opened").read_text() == opened.url + "\n"
    # Another address is said to reach other machines; its own Host is taken.
    everywhere = serve({"two.bndl": c.bundle()}, "--bind", "0.0.0.0")
    assert everywhere.line.startswith("dft serve: 1 container at http://127.0.0.1:") and "(reached from other machines too)" in everywhere.line
    assert everywhere.get("/api/containers", {"Host": f"192.0.2.7:{everywhere.port}"}).status == 200
    assert everywhere.get("/api/containers", {"Host": f"evil.example:{everywhere.port}"}).status == 403
    # An IPv6 loopback address, in brackets, and localhost.
    six = serve({"three.bndl": c.bundle()}, "--bind", "::1")
    assert six.line.startswith("dft serve: 1 container at http://[::1]:") and "(reached from this machine only)" in six.line
    for host in (f"[::1]:{six.port}", f"localhost:{six.port}"):
        connection = http.client.HTTPConnection("::1", six.port, timeout=30)
        connection.request("GET", "/api/containers", headers={"Host": host})
        assert connection.getresponse().status == 200, host
        connection.close()


def test_a_port_taken_or_nothing_to_serve_ends_the_command(serve, tmp_path):
    server = serve(c.FILES)
    taken = dft_run(tmp_path, "serve", "--port", str(server.port), "ui.bndl")
    assert (taken.returncode, taken.stdout) == (2, b"")
    assert taken.stderr == f"dft: serve: cannot listen at 127.0.0.1 port {server.port}: the address is not this machine's, or the port is taken\n".encode()
    (tmp_path / "empty").mkdir()
    nothing = dft_run(tmp_path, "serve", "empty")
    assert (nothing.returncode, nothing.stdout, nothing.stderr) == (1, b"", b"dft: empty: no container below it\n")
