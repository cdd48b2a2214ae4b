"""dft serve's page in a real browser: headless Chromium, driven by
Selenium, opens the page, opens the tree with the keyboard and the mouse,
shows a text, an image, a sound and a damaged entry, and the test checks
what is on the screen. A screenshot of each step lands in the folder that
SERVE_SCREENSHOTS names. Where Chromium, its driver or Selenium is missing,
the tests skip, saying which."""

from __future__ import annotations

import os
import shutil
import tempfile
from pathlib import Path
from typing import Callable, Iterator

import pytest

import containers as c

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:  # pragma: no cover - said as a skip below
    webdriver = None


@pytest.fixture(scope="module")
def browser() -> Iterator:
    if webdriver is None:
        pytest.skip("Selenium is not installed (Debian: python3-selenium)")
    if not CHROMIUM or not DRIVER:
        pytest.skip("Chromium or its driver is not installed (Debian: chromium, chromium-driver)")
    profile = tempfile.mkdtemp(prefix="dft-serve-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}", "--window-size=1200,800"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    yield driver
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


@pytest.fixture
def shot(browser) -> Callable[[str], None]:
    folder = Path(os.environ.get("SERVE_SCREENSHOTS", tempfile.gettempdir())) / "serve-screenshots"
    folder.mkdir(parents=True, exist_ok=True)
    return lambda name: browser.save_screenshot(str(folder / f"{name}.png"))


def wait_for(browser, condition, what: str):
    return WebDriverWait(browser, 20).until(lambda _: condition(), message=what)


def item(browser, path: str):
    """The tree's item of the entry at that path, once it is drawn."""
    return wait_for(browser, lambda: next(iter(browser.find_elements(By.CSS_SELECTOR, f"li.entry[data-path='{path}']")), None), path)


def container_item(browser, name: str):
    rows = lambda: [i for i in browser.find_elements(By.CSS_SELECTOR, "li.container") if i.find_element(By.CLASS_NAME, "name").text == name]
    return wait_for(browser, lambda: next(iter(rows()), None), name)


def open_page(browser, server):
    browser.set_window_size(1200, 800)
    browser.get(server.url)
    wait_for(browser, lambda: len(browser.find_elements(By.CSS_SELECTOR, "li.container")) == 3, "the containers")


def test_the_page_shows_the_tree_and_each_kind_of_preview(serve, browser, shot):
    server = serve(c.FILES)
    open_page(browser, server)
    shot("1-containers")

    # The keyboard opens the bundle and its docs folder and shows a text.
    tree = browser.find_element(By.ID, "tree")
    browser.execute_script("arguments[0].focus()", tree)
    tree.send_keys(Keys.HOME, Keys.ARROW_RIGHT)
    docs = wait_for(browser, lambda: next(iter(i for i in browser.find_elements(By.CSS_SELECTOR, "li.folder")
                                                if i.find_element(By.CLASS_NAME, "name").text == "docs"), None), "docs")
    tree.send_keys(Keys.ARROW_DOWN)
    while "focused" not in docs.get_attribute("class"):
        tree.send_keys(Keys.ARROW_DOWN)
    tree.send_keys(Keys.ARROW_RIGHT)
    readme = item(browser, "docs/readme.txt")
    while "focused" not in readme.get_attribute("class"):
        tree.send_keys(Keys.ARROW_DOWN)
    tree.send_keys(Keys.ENTER)
    text = wait_for(browser, lambda: next(iter(browser.find_elements(By.ID, "preview-text")), None), "the text")
    wait_for(browser, lambda: text.text.startswith("Lies the road to the mill."), "the text's words")
    assert browser.find_element(By.CSS_SELECTOR, "#preview h2").text == "docs/readme.txt"
    shot("2-text")

    # An image, at its natural size.
    container_item(browser, "ui.bndl")
    art = next(i for i in browser.find_elements(By.CSS_SELECTOR, "li.folder") if i.find_element(By.CLASS_NAME, "name").text == "art")
    art.find_element(By.CLASS_NAME, "row").click()
    item(browser, "art/logo.png").click()
    image = wait_for(browser, lambda: next(iter(browser.find_elements(By.ID, "preview-image")), None), "the image")
    wait_for(browser, lambda: browser.execute_script("return arguments[0].complete && arguments[0].naturalWidth", image), "loaded")
    assert browser.execute_script("return [arguments[0].naturalWidth, arguments[0].naturalHeight]", image) == [3, 2]
    assert browser.find_element(By.ID, "image-size").text == "image/png, 3 × 2 pixels"
    shot("3-image")

    # An HTML entry is shown as its text; its script never runs.
    web = next(i for i in browser.find_elements(By.CSS_SELECTOR, "li.folder") if i.find_element(By.CLASS_NAME, "name").text == "web")
    web.find_element(By.CLASS_NAME, "row").click()
    item(browser, "web/index.html").click()
    wait_for(browser, lambda: "<script>" in browser.find_element(By.ID, "preview-text").text, "the HTML as text")
    assert browser.title == "dft serve"
    assert not browser.find_elements(By.CSS_SELECTOR, "#preview script, #preview iframe")

    # A sound: its player and its waveform, one lane per channel.
    container_item(browser, "voices.dat").find_element(By.CLASS_NAME, "row").click()
    item(browser, "voices.dat1.wav").click()
    wait_for(browser, lambda: "peak" in browser.find_element(By.ID, "sound-facts").text, "the waveform")
    facts = browser.find_element(By.ID, "sound-facts").text
    # The channels at a third and two thirds of full scale.
    assert "PCM, 2 channel(s), 8000 Hz, 16 bit, 0.500 s; peak -9.5 dBFS, -3.5 dBFS" in facts, facts
    drawn = browser.execute_script(
        """const canvas = document.getElementById('waveform');
           const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
           let ink = 0;
           for (let at = 0; at < pixels.length; at += 4) if (pixels[at] < 128 && pixels[at + 2] > 128) ink++;
           return [canvas.width, canvas.height, ink];"""
    )
    assert drawn[0] > 0 and drawn[2] > drawn[0], drawn  # the blue of the samples, across the width
    # The player reads the WAV file's header: its length is the sound's.
    duration = "const a = document.querySelector('#preview audio'); return a.readyState >= 1 ? a.duration : null"
    wait_for(browser, lambda: browser.execute_script(duration) == 0.5, "the player's duration")
    shot("4-sound")

    # A damaged entry is marked once testing has read it, and says why.
    container_item(browser, "game.arch01").find_element(By.CLASS_NAME, "row").click()
    game = wait_for(browser, lambda: next(iter(i for i in browser.find_elements(By.CSS_SELECTOR, "li.folder")
                                                if i.find_element(By.CLASS_NAME, "name").text == "game"), None), "game")
    game.find_element(By.CLASS_NAME, "row").click()
    broken = item(browser, "game/broken.bin")
    wait_for(browser, lambda: broken.find_elements(By.CSS_SELECTOR, ".mark.damaged"), "the damaged mark")
    assert item(browser, "game/..").find_element(By.CSS_SELECTOR, ".mark.refused")
    assert not item(browser, "game/notes.txt").find_elements(By.CSS_SELECTOR, ".mark")
    broken.click()
    wait_for(browser, lambda: "damaged compressed chunk 0" in browser.find_element(By.ID, "problems").text, "the problem")
    assert browser.find_element(By.ID, "download").text == "Download what extraction writes (damaged)"
    shot("5-damaged")

    # All of it at once: the screenshot the README shows.
    item(browser, "voices.dat1.wav").click()
    wait_for(browser, lambda: "peak" in browser.find_element(By.ID, "sound-facts").text, "the waveform again")
    wait_for(browser, lambda: browser.execute_script(duration) == 0.5, "the player's duration again")
    shot("8-overview")

    # The page keeps to its own policy: nothing it does is blocked, nothing fails.
    problems = [entry["message"] for entry in browser.get_log("browser") if entry["level"] in ("SEVERE", "WARNING")]
    assert problems == [], problems


def test_the_filter_takes_what_extract_takes_and_the_page_fits_a_narrow_window(serve, browser, shot):
    server = serve(c.FILES)
    open_page(browser, server)
    browser.find_element(By.ID, "filter").send_keys("**/*.txt !**/long*")
    wait_for(browser, lambda: browser.find_elements(By.CSS_SELECTOR, "li.entry[data-path='game/notes.txt']"), "the filtered tree")
    shown = {i.get_attribute("data-path") for i in browser.find_elements(By.CSS_SELECTOR, "li.entry")}
    assert shown == {"docs/readme.txt", 'odd "name"\r\nX-Injected: 1.txt', "empty.txt", "game/notes.txt", "game/levels.txt",
                     "game/wrong-size.txt"}
    assert "include=**%2F*.txt" in browser.find_element(By.ID, "zip").get_attribute("href")
    shot("6-filter")
    # Sorted by size, the largest entry comes first.
    def shown_in(folder: str) -> list[str]:
        paths = [i.get_attribute("data-path") for i in browser.find_elements(By.CSS_SELECTOR, "li.entry")]
        return [path for path in paths if path.startswith(folder)]

    assert shown_in("game/") == ["game/notes.txt", "game/levels.txt", "game/wrong-size.txt"]  # the archive's order
    browser.find_element(By.CSS_SELECTOR, "#sort option[value='size-down']").click()
    # By the sizes the layout declares: the wrong size's 10 bytes last.
    wait_for(browser, lambda: shown_in("game/") == ["game/levels.txt", "game/notes.txt", "game/wrong-size.txt"], "sorted by size")
    browser.find_element(By.CSS_SELECTOR, "#sort option[value='name']").click()
    wait_for(browser, lambda: shown_in("game/") == ["game/levels.txt", "game/notes.txt", "game/wrong-size.txt"], "sorted by name")
    browser.find_element(By.CSS_SELECTOR, "#sort option[value='size-up']").click()
    wait_for(browser, lambda: shown_in("game/") == ["game/wrong-size.txt", "game/notes.txt", "game/levels.txt"], "smallest first")

    browser.set_window_size(420, 800)
    tree = browser.find_element(By.ID, "tree-pane").rect
    preview = browser.find_element(By.ID, "preview").rect
    assert preview["y"] >= tree["y"] + tree["height"] - 1, (tree, preview)  # one above the other
    assert browser.execute_script("return document.documentElement.scrollWidth <= window.innerWidth")
    shot("7-narrow")
