#!/usr/bin/python3
"""Times the web edition in headless Chromium: from opening the page to the
calculator's banner, and to the worked example's result shown after typing
it, on a first visit in a fresh browser and on a second; and as on a
mid-range phone, from opening a worked example's link to its result, at the
frame that shows it and once that frame is drawn, the page opened from a
file at 360 px with the CPU slowed 4 times. Also lists the size of the
built files. With --baseline REV, builds REV's web edition too and gives
its sizes and phone times beside these, the rounds of the two taken in
turn. With --expressions N, types N expressions into one session instead
and gives the time of one expression (entered, answered and laid out)
around each thousandth. With --paste, pastes a line of 1 MB (`1+1+…`, steps
off) into each calculator instead and gives the time to its answer on the
page, and opens the same line as a link.

  bench/web.py [SITE] [--baseline REV] [--rounds N] [--expressions N | --paste]

SITE is the built folder (build-web/site by default; build it as README
says). Each round opens the page in a fresh browser profile.
"""

import argparse
import functools
import http.server
import io
import json
import os
import shutil
import statistics
import subprocess
import sys
import tarfile
import tempfile
import threading
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
import page_typing  # noqa: E402

RESULT = "->运算结果为：15.000000"
WORKED = "6+(4-2)*3+9/3="
# What is typed, in turn, for the time per expression.
LINES = ["6+(4-2)*3+9/3=", "1.5*(2-0.25)/3=", "2*(3+4)-5=", "1+a=", "(1+2=", "8/(3-3)="]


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


# Records when the text first stands in the page, at the next frame after
# it came, and when that frame has been laid out and painted (the first
# task after it, ahead of the page's own): installed before the page's own
# scripts. A layout that the page's script forces before the frame is in
# both; one left to the frame only in the second.
WATCH = """
window.benchShown = null;
window.benchDrawn = null;
const watch = () => {
  const seen = new MutationObserver(() => {
    const places = document.querySelectorAll("#advanced span.out");
    if (window.benchShown === null && Array.from(places).slice(-3).some(
          (place) => place.textContent.includes(%s))) {
      seen.disconnect();
      requestAnimationFrame(() => {
        window.benchShown = performance.now();
        scheduler.postTask(() => { window.benchDrawn = performance.now(); },
                           { priority: "user-blocking" });
      });
    }
  });
  seen.observe(document, { childList: true, subtree: true, characterData: true });
};
watch();
"""


def open_link(site, expression, answer, phone):
    """Milliseconds from the start of navigation to the answer of the link
    to `expression` shown, and to it drawn, the page opened from a file in
    a fresh browser; `phone`: 360 px wide, the CPU slowed 4 times."""
    url = "file://%s/index.html#advanced=%s" % (os.path.abspath(site),
                                               urllib.parse.quote(expression, safe="()*+=/"))
    with tempfile.TemporaryDirectory(prefix="chromium-") as profile:
        driver = browser(profile)
        try:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": WATCH % json.dumps(answer)})
            if phone:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
                driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
            driver.set_page_load_timeout(300)
            driver.get(url)
            WebDriverWait(driver, 300, poll_frequency=0.05).until(
                lambda d: d.execute_script("return window.benchDrawn") is not None)
            return driver.execute_script("return [window.benchShown, window.benchDrawn]")
        finally:
            driver.quit()


def export_and_build(rev):
    """The web edition of a git revision, built beside the work tree's
    build; the folder of its page."""
    work = os.path.join(ROOT, "build-web-bench")
    source = os.path.join(work, "source")
    build = os.path.join(work, "build")
    # Another revision's files would stay, and its objects would look newer
    # than the files unpacked with their commit's times.
    shutil.rmtree(work, ignore_errors=True)
    archive = subprocess.run(["git", "-C", ROOT, "archive", rev], check=True,
                             capture_output=True).stdout
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        tar.extractall(source)
    subprocess.run(["emcmake", "cmake", "-S", os.path.join(source, "web"), "-B", build],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j2"], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build, "site")


def phone(sites, rounds):
    """The sizes of each site's morvel.js, and the median milliseconds to
    the worked example's first result on the phone, shown and drawn, the
    sites taken in turn in each round."""
    times = {name: [] for name in sites}
    # Each page once first, not counted: the browser's and the fonts' files
    # are then in memory for both. The order of the two turns each round.
    for site in sites.values():
        open_link(site, WORKED, RESULT, True)
    for r in range(rounds):
        for name, site in sites.items() if r % 2 == 0 else reversed(sites.items()):
            times[name].append(open_link(site, WORKED, RESULT, True))
    medians = {name: [statistics.median(t[i] for t in times[name]) for i in (0, 1)]
               for name in sites}
    for name, site in sites.items():
        print("%s: morvel.js %d bytes; the worked example's link from a file, at 360 px "
              "with the CPU slowed 4x: first result after %.0f ms, drawn after %.0f ms "
              "(medians of %d)" % (name, os.path.getsize(os.path.join(site, "morvel.js")),
                                   *medians[name], rounds))
    # As bench/run.py compares: the median of the ratios within each round,
    # in which the two pages are opened one after the other.
    if len(sites) == 2:
        current, baseline = times.values()
        ratios = [statistics.median(c[i] / b[i] for c, b in zip(current, baseline))
                  for i in (0, 1)]
        print("first result on the phone, current / baseline: %.2f (drawn: %.2f; medians "
              "of the ratios in each round)" % tuple(ratios))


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


def typing(url, count, steps):
    """The mean milliseconds of one expression before each checkpoint."""
    with tempfile.TemporaryDirectory(prefix="chromium-") as profile:
        driver = browser(profile)
        try:
            driver.get(url)
            line = driver.find_element(By.ID, "advanced-line")
            WebDriverWait(driver, 30).until(lambda d: line.is_enabled())
            times, _ = page_typing.type_expressions(driver, LINES, count, steps)
            return {n: statistics.mean(times[n - 100:n])
                    for n in [1000, 2000, 4000, 8000, 16000] if n <= count}
        finally:
            driver.quit()


# A pasted line of 1 MB for each calculator, with the end of its answer.
PASTES = [("advanced", "1+" * 524287 + "1=", "->运算结果为：524288.000000"),
          ("basic", "1+" * 524287 + "1#", "结果为：524288")]


def pasting(url, site):
    """The milliseconds from Enter to the answer on the page, for each
    calculator, in a fresh browser each time."""
    times = {}
    for calculator, text, answer in PASTES:
        with tempfile.TemporaryDirectory(prefix="chromium-") as profile:
            driver = browser(profile)
            try:
                driver.get(url)
                WebDriverWait(driver, 30).until(
                    lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
                driver.find_element(By.CSS_SELECTOR, "input[value=%s]" % calculator).click()
                _, times[calculator] = page_typing.paste(driver, calculator, text, answer)
            finally:
                driver.quit()
    # The same advanced line as a link, opened from a file.
    _, text, answer = PASTES[0]
    times["link"] = open_link(site, text, answer, False)[0]
    return times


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
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--baseline", help="git revision to compare with")
    parser.add_argument("--expressions", type=int, default=0)
    parser.add_argument("--steps", action="store_true", help="with the tables of steps shown")
    parser.add_argument("--paste", action="store_true", help="a pasted line of 1 MB instead")
    args = parser.parse_args()

    for name in sorted(os.listdir(args.site)):
        print("%-12s %8d bytes" % (name, os.path.getsize(os.path.join(args.site, name))))

    handler = functools.partial(QuietHandler, directory=args.site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    if args.paste:
        runs = [pasting(url, args.site) for _ in range(args.rounds)]
        for calculator, _, _ in PASTES:
            print("a pasted line of 1 MB, %s calculator: %.0f ms to its answer (median of %d)"
                  % (calculator, statistics.median(r[calculator] for r in runs), len(runs)))
        print("the advanced line as a link, from a file: %.0f ms from opening to its answer "
              "(median of %d)" % (statistics.median(r["link"] for r in runs), len(runs)))
        server.shutdown()
        return 0
    if args.expressions:
        for count, ms in sorted(typing(url, args.expressions, args.steps).items()):
            print("one expression around the %sth: %.1f ms" % (count, ms))
        server.shutdown()
        return 0
    sites = {"current": args.site}
    if args.baseline:
        sites["baseline " + args.baseline] = export_and_build(args.baseline)
        for name in sorted(os.listdir(sites["baseline " + args.baseline])):
            print("baseline %-12s %8d bytes"
                  % (name, os.path.getsize(os.path.join(sites["baseline " + args.baseline], name))))
    phone(sites, args.rounds)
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
