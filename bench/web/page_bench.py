#!/usr/bin/env python3
"""The browser build's figures: the page's download (gzip -9 of each file, as a server compressing
them would send it), the time from navigation to menuReady in headless Chromium (median of five
loads, each with a new profile: nothing cached, an empty IndexedDB), and the frames per second of a
bot run (?autopilot=1) on software WebGL, at the phone's 390 x 844 CSS pixels with pixel ratio 3 and,
for comparison, 1.

    page_bench.py --server build/release/bin/ferrolane-server --page build/web [--seconds 20]"""
import argparse
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from pagedriver import PAGE_FILES, missing_tools, start_browser, start_server, stop  # noqa: E402


def download_sizes(page):
    rows = []
    for f in PAGE_FILES:
        raw = open(os.path.join(page, f), "rb").read()
        rows.append((f, len(raw), len(gzip.compress(raw, 9))))
    return rows


def time_to_menu(server_binary, page, work):
    """Seconds from navigation start (the page's performance clock) to the first menuReady seen."""
    processes = []
    try:
        origin = start_server(server_binary, page, work, processes)
        driver = start_browser(os.path.join(work, "profile"), processes)
        driver.go(f"{origin}/index.html?server={origin}/")
        deadline = time.monotonic() + 180
        while time.monotonic() < deadline:
            at = driver.js("return window.ferrolane && window.ferrolane.check('menuReady') === true"
                           " ? performance.now() : null")
            if at is not None:
                driver.call("DELETE", "")
                return at / 1000.0
            time.sleep(0.05)
        raise AssertionError("menuReady not reached in 180 s")
    finally:
        stop(processes)


def bot_fps(server_binary, page, work, ratio, seconds):
    processes = []
    try:
        origin = start_server(server_binary, page, work, processes)
        driver = start_browser(os.path.join(work, "profile"), processes, ratio=ratio)
        driver.go(f"{origin}/index.html?server={origin}/&autopilot=1")
        driver.check("statusGame==2", 180)
        time.sleep(2)  # past the run's first frames
        first, start = driver.stats()["frames"], time.monotonic()
        time.sleep(seconds)
        stats = driver.stats()
        fps = (stats["frames"] - first) / (time.monotonic() - start)
        driver.call("DELETE", "")
        return fps, stats["registry"]["statusGame"]
    finally:
        stop(processes)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()
    why = missing_tools(args.page)
    if why:
        sys.exit(f"page_bench.py: {why}")

    rows = download_sizes(args.page)
    print(f"{'file':<16}{'bytes':>12}{'gzip -9':>12}")
    for f, raw, packed in rows:
        print(f"{f:<16}{raw:>12}{packed:>12}")
    print(f"{'total':<16}{sum(r[1] for r in rows):>12}{sum(r[2] for r in rows):>12}")

    loads = []
    for _ in range(5):
        work = tempfile.mkdtemp(prefix="ferrolane-bench-")
        try:
            loads.append(time_to_menu(args.server, args.page, work))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print(f"navigation to menuReady: median {statistics.median(loads):.2f} s of "
          + ", ".join(f"{t:.2f}" for t in loads))

    for ratio in (3.0, 1.0):
        work = tempfile.mkdtemp(prefix="ferrolane-bench-")
        try:
            fps, status = bot_fps(args.server, args.page, work, ratio, args.seconds)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        print(f"bot run, pixel ratio {ratio:g}: {fps:.1f} frames a second over {args.seconds:g} s "
              f"(statusGame {status} at the end)")


if __name__ == "__main__":
    main()
