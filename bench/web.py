#!/usr/bin/python3
"""Times the web edition in headless Chromium: from opening the page to the
calculator's banner, and to the worked example's result shown after typing
it, on a first visit in a fresh browser and on a second. Also lists the
size of the built files.

  bench/web.py [SITE] [--rounds N]

SITE is the built folder (build-web/site by default; build it as README
says). Each round opens the page in a fresh browser profile.
"""

import argparse
import functools
import http.server
import os
import statistics
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESULT = "->运算结果为：15.000000"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver"),
                            options=options)


def open_and_answer(driver, url):
    """Milliseconds from the start of navigation to the banner, and to the
    worked example's result."""
    driver.get(url)
    line = driver.find_element(By.ID, "advanced-line")
    WebDriverWait(driver, 30, poll_frequency=0.005).until(lambda d: line.is_enabled())
    line.send_keys("6+(4-2)*3+9/3=", Keys.ENTER)
    pre = driver.find_element(By.ID, "advanced-transcript")
    WebDriverWait(driver, 30, poll_frequency=0.005).until(lambda d: RESULT in pre.text)
    ready = float(driver.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
    return ready, driver.execute_script("return performance.now()")


def one_round(url):
    """The times of a first visit in a fresh browser, then of a second."""
    with tempfile.TemporaryDirectory(prefix="chromium-") as profile:
        driver = browser(profile)
        try:
            return open_and_answer(driver, url), open_and_answer(driver, url)
        finally:
            driver.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site", nargs="?", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    for name in sorted(os.listdir(args.site)):
        print("%-12s %8d bytes" % (name, os.path.getsize(os.path.join(args.site, name))))

    handler = functools.partial(QuietHandler, directory=args.site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    rounds = [one_round(url) for _ in range(args.rounds)]
    server.shutdown()
    for visit, name in enumerate(["first visit", "second visit"]):
        times = [r[visit] for r in rounds]
        print("%s: to the banner %.0f ms, to the worked example's result (typed by the "
              "driver) %.0f ms (medians of %d)" % (name, statistics.median(t[0] for t in times),
                                                   statistics.median(t[1] for t in times),
                                                   len(times)))

if __name__ == "__main__":
    sys.exit(main())
