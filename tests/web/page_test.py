#!/usr/bin/env python3
"""The browser build on a phone-sized page in headless Chromium, driven through chromedriver's
WebDriver protocol (plain HTTP: no package beyond Python's own).

ferrolane-server serves the page (--web) and is its score server too. The page is loaded at 390 x 844
CSS pixels with a device pixel ratio of 3 and touch; the test waits for the menu, taps to play with a
real touch on the play button, swipes, reads the score through the page's hooks (window.ferrolane),
writes screenshots, checks that the save survived a reload (the launch count and the device id) and
that without a server the missions say they need one, and that a second tab says the game is
open elsewhere.

    page_test.py --server BIN --page DIR [--out DIR]

Exits 77 (skipped) when Chromium, chromedriver or the built page is missing."""
import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pagedriver import missing_tools, start_browser, start_server, stop

SKIP = 77


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(SKIP)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--out", default="")
    args = parser.parse_args()

    why = missing_tools(args.page)
    if why:
        skip(why)

    work = tempfile.mkdtemp(prefix="ferrolane-web-")
    out = args.out or work
    os.makedirs(out, exist_ok=True)
    processes = []
    failures = []
    driver = None
    try:
        origin = start_server(args.server, args.page, work, processes)
        driver = start_browser(os.path.join(work, "profile"), processes)
        page = f"{origin}/index.html?server={origin}/"

        # The menu, on a phone-sized page at the phone's pixel density.
        driver.go(page)
        driver.check("menuReady", 180)
        size = driver.js("var c = document.getElementById('canvas');"
                         "return [c.width, c.height, c.clientWidth, c.clientHeight, devicePixelRatio]")
        print(f"canvas {size[0]}x{size[1]} pixels on {size[2]}x{size[3]} CSS pixels, ratio {size[4]}")
        if size[4] != 3 or size[0] != size[2] * 3 or size[1] != size[3] * 3 or size[2] != 390:
            failures.append(f"the canvas does not fill the page at its pixel ratio: {size}")
        first = driver.stats()
        launches = first["registry"]["totalUseGame"]
        device = driver.js("return new TextDecoder().decode(FS.readFile('/save/device-id'))").strip()
        driver.screenshot(os.path.join(out, "web-menu.png"))
        if driver.js("return window.ferrolane.audioState()") == "running":
            failures.append("sound runs before the first tap (browsers allow it only after one)")

        # A real touch on the play button, then swipes of the runner's lanes.
        target = driver.js("return window.ferrolane.target('TapToPlay')")
        if not target:
            raise AssertionError("no TapToPlay button on the menu")
        driver.touch([("down", target["x"], target["y"]), ("pause", 60), ("up",)])
        driver.check("statusGame==2", 20)
        if driver.js("return window.ferrolane.audioState()") != "running":
            failures.append("sound did not start with the first tap: " + driver.js("return window.ferrolane.audioState()"))
        # A new player's first run is the guide: each swipe it asks for, one after another.
        cx, cy = 195, 422
        swipes = [("left", -117, 0, "stepGuide==1"), ("right", 117, 0, "stepGuide==2"),
                  ("up", 0, -211, "stepGuide==3"), ("down", 0, 211, "stepGuide==4")]
        for name, dx, dy, step in swipes:
            driver.check("runnerSteady", 20)
            driver.touch([("down", cx, cy), ("move", cx + dx, cy + dy, 150), ("up",)])
            driver.check(step, 20)
            print(f"swipe {name}: {step}")
        driver.check("runnerSteady", 20)
        # The hoverboard, which the guide asks for next: the double tap's key (Space). Its touch form
        # needs two presses within a quarter of a second, each over a frame of its own, and software
        # WebGL draws the phone's 1170 x 2532 pixels at about ten frames a second.
        driver.call("POST", "/actions", {"actions": [{"type": "key", "id": "keys", "actions": [
            {"type": "keyDown", "value": " "}, {"type": "pause", "duration": 150}, {"type": "keyUp", "value": " "}]}]})
        driver.call("DELETE", "/actions")
        driver.check("riding", 20)
        head_start = driver.wait("the head start button", "return window.ferrolane.target('headStart')", 20)
        driver.touch([("down", head_start["x"], head_start["y"]), ("pause", 60), ("up",)])
        driver.check("guideDone", 20)
        driver.check("scorePlayer>0", 30)
        score = driver.stats()["registry"]["scorePlayer"]
        print(f"score {score} after the swipes")
        if not score > 0:
            failures.append(f"the score did not grow: {score}")
        driver.screenshot(os.path.join(out, "web-play.png"))

        # The save reached the browser's storage; a reload finds it. The page is loaded again without
        # a score server: the game plays offline, and its missions say that they need one.
        driver.wait("a save copied to IndexedDB", "return window.ferrolane.saves > 0", 30)
        driver.go(f"{origin}/index.html")
        driver.check("menuReady", 180)
        again = driver.stats()["registry"]["totalUseGame"]
        device_again = driver.js("return new TextDecoder().decode(FS.readFile('/save/device-id'))").strip()
        print(f"launches {launches} then {again}; device id kept: {device == device_again}")
        if again != launches + 1:
            failures.append(f"the launch count did not survive the reload: {launches} then {again}")
        if device != device_again or not device:
            failures.append(f"the device id changed over the reload: {device!r} then {device_again!r}")

        button = driver.wait("the missions button", "return window.ferrolane.target('Missions')", 20)
        driver.touch([("down", button["x"], button["y"]), ("pause", 60), ("up",)])
        driver.check("dialog==Missions", 20)
        # The mission taken online is kept; given up, no new one can be fetched.
        cancel = driver.wait("the missions' cancel button", "return window.ferrolane.target('MissionsApplyCancel')", 20)
        driver.touch([("down", cancel["x"], cancel["y"]), ("pause", 60), ("up",)])
        offline = driver.wait("the missions' notice", "return window.ferrolane.text(arguments[0])", 20,
                              "Dialogs/Missions/Box/Panel/TextNoContent")
        print(f"missions without a server: {offline}")
        if "need a score server" not in offline:
            failures.append(f"the missions dialog does not say it needs a server: {offline!r}")
        driver.screenshot(os.path.join(out, "web-offline-missions.png"))

        # A second tab of the same page waits for the first.
        first_tab = driver.call("GET", "/window")
        tab = driver.call("POST", "/window/new", {"type": "tab"})
        driver.call("POST", "/window", {"handle": tab["handle"]})
        driver.go(page)
        driver.wait("the second tab's notice", "return window.ferrolane && window.ferrolane.openElsewhere", 30)
        notice = driver.js("return document.getElementById('status').textContent")
        print(f"second tab: {notice}")
        if "another tab" not in notice or driver.js("return !!window.Module"):
            failures.append(f"the second tab did not stop at the notice: {notice!r}")
        driver.screenshot(os.path.join(out, "web-second-tab.png"))
        driver.call("DELETE", "/window")
        driver.call("POST", "/window", {"handle": first_tab})
        driver.call("DELETE", "")
        driver = None
    finally:
        if driver is not None and driver.session:
            try:  # what the page showed when the test stopped
                driver.screenshot(os.path.join(out, "web-stopped.png"))
                print(f"the page when the test stopped: {os.path.join(out, 'web-stopped.png')}")
            except Exception:
                pass
        stop(processes)
        if not args.out:
            shutil.rmtree(work, ignore_errors=True)
    if failures:
        for f in failures:
            print("FAILED:", f)
        sys.exit(1)
    print(f"screenshots in {out}" if args.out else "passed")


if __name__ == "__main__":
    main()
