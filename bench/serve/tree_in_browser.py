"""How long the page of dft serve takes to show the tree of a container, in
headless Chromium driven by Selenium: from the page's start to its first
folder drawn (with one container, the page opens it by itself), the median
of RUNS loads. Usage: python3 bench/serve/tree_in_browser.py URL RUNS"""

import os
import shutil
import statistics
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

url, runs = sys.argv[1], int(sys.argv[2])
options = webdriver.ChromeOptions()
options.binary_location = shutil.which("chromium")
for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", f"--user-data-dir={tempfile.mkdtemp()}"):
    options.add_argument(argument)
if os.geteuid() == 0:
    options.add_argument("--no-sandbox")
browser = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
shown = []
for _ in range(runs):
    browser.get(url)
    while not browser.find_elements(By.CSS_SELECTOR, "li.container li.folder"):
        time.sleep(0.005)
    shown.append(browser.execute_script("return performance.now()") / 1000)
browser.quit()
print(f"{statistics.median(shown):.3f}")
