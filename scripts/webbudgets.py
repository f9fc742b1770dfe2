#!/usr/bin/python3
"""Measures the stock disk's page in headless Chromium on the real clock,
against the web build's budgets:

- the page's size against the stock archives';
- the first frame, in ms after the page started loading from file://
  (median of ROUNDS fresh loads);
- the sound's pace and underruns over the idle main screen (SECONDS), with
  the path it took (AudioWorklet or ScriptProcessor);
- the main-screen ticks' median and worst over the last 1,000;
- the module's memory after MINUTES of the idle main screen.

    scripts/webbudgets.py BUILD PLAYER.html [--rounds N] [--seconds S] [--minutes M] [--rt]

--rt runs Chromium at a real-time priority (root only), which gives
idle-machine figures on a busy machine.

BUILD is the desktop build (its mirvo2-mkdisk and stock archives). Prints the
load average beside the figures: other work on the machine slows them.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# No compiled copy of the shared module left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import chromium  # noqa: E402

SETTINGSKEY = "SOFTWARE\\VKT\\Mirvo2"
RATE = 44100
TICKS = 1000
RTPREFIX = ("chrt", "--rr", "20")
MAINSCREEN = 6  # seconds from the start to an idle main screen
BUDGETS = {"first frame ms": 1500, "tick median ms": 2, "tick worst ms": 8,
           "page over archives": 1.4, "page beyond archives MB": 3.5, "heap MB": 32, "pace": 0.01}


def load():
    return "load average %s" % " ".join(open("/proc/loadavg").read().split()[:3])


def stockpage(build, player, scratch):
    """The stock disk's page, made as the build makes its archives."""
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    page = os.path.join(scratch, "stock.html")
    subprocess.run([os.path.join(build, "mirvo2-mkdisk"), assets, "--web", page, "--player", player,
                    "--search", os.path.join(build, "stage")], check=True, stdout=subprocess.DEVNULL)
    return page


def size(build, page):
    archives = sum(os.path.getsize(os.path.join(build, n)) for n in ("gfx.dat", "doc.dat", "mus.dat"))
    bytes_ = os.path.getsize(page)
    limit = BUDGETS["page over archives"] * archives + BUDGETS["page beyond archives MB"] * 1e6
    print("page %d bytes, archives %d bytes: %.2f x the archives + %.2f MB (budget %.1f x + %.1f MB = %d): %s"
          % (bytes_, archives, bytes_ / archives, (bytes_ - archives) / 1e6, BUDGETS["page over archives"],
             BUDGETS["page beyond archives MB"], limit, "ok" if bytes_ <= limit else "OVER"))


def firstframes(driver, url, rounds):
    times = []
    for _ in range(rounds):
        driver.open("about:blank")
        driver.open(url)
        driver.waitfor("window.mirvo2 && mirvo2.stats.firstframe")
        times.append(driver.script("return mirvo2.stats.firstframe;"))
    print("first frame after the page started loading: median %.0f ms, %s (budget %d ms), %s"
          % (statistics.median(times), " ".join("%.0f" % t for t in times), BUDGETS["first frame ms"], load()))


def idle(driver, seconds):
    driver.clickelement("#sound")
    time.sleep(MAINSCREEN)
    driver.script("mirvo2.stats.ticks.length = 0;")
    before = driver.script("return [performance.now(), mirvo2.stats.soundframes, mirvo2.stats.underruns];")
    time.sleep(seconds)
    after = driver.script("return [performance.now(), mirvo2.stats.soundframes, mirvo2.stats.underruns];")
    path = driver.script("return mirvo2.stats.soundpath;")
    rate = (after[1] - before[1]) * 1000 / (after[0] - before[0])
    print("sound (%s): %.0f frames a second for %d (%.2f %% off), %d underruns in %d s, %s"
          % (path, rate, RATE, 100 * abs(rate - RATE) / RATE, after[2] - before[2], seconds, load()))
    ticks = driver.script("return mirvo2.stats.ticks;")[-TICKS:]
    print("main-screen ticks: %d, median %.3f ms, worst %.2f ms (budgets %d and %d ms), %s"
          % (len(ticks), statistics.median(ticks), max(ticks), BUDGETS["tick median ms"],
             BUDGETS["tick worst ms"], load()))


def heap(driver, minutes):
    start = driver.script("return mirvo2.heapbytes();")
    time.sleep(minutes * 60)
    end = driver.script("return mirvo2.heapbytes();")
    print("module memory: %.1f MB on the main screen, %.1f MB %g minutes later (budget %d MB), %s"
          % (start / 1e6, end / 1e6, minutes, BUDGETS["heap MB"], load()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("player")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--rt", action="store_true")
    a = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="mirvo2-budgets-")
    driver = None
    try:
        page = stockpage(a.build, a.player, scratch)
        size(a.build, page)
        driver = chromium.Driver(prefix=RTPREFIX if a.rt else ())
        url = "file://" + page
        driver.open(url)
        # Stored settings that ask for no setup form; the rest as they come.
        driver.script("localStorage.setItem(arguments[0], arguments[1]);", SETTINGSKEY,
                      SETTINGSKEY + "\nRun setup=0\n")
        firstframes(driver, url, a.rounds)
        idle(driver, a.seconds)
        if a.minutes > 0:
            heap(driver, a.minutes)
    finally:
        if driver:
            driver.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
