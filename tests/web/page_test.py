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
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

SKIP = 77
PAGE_FILES = ("index.html", "page.js", "ferrolane.js", "ferrolane.wasm", "ferrolane.data")


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(SKIP)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Driver:
    """The few WebDriver commands the test needs."""

    def __init__(self, base):
        self.base = base
        self.session = None

    def call(self, method, path, body=None, timeout=120):
        url = self.base + (f"/session/{self.session}" if self.session else "") + path
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(url, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as e:
            raise RuntimeError(f"{method} {path}: {e.code} {e.read().decode(errors='replace')[:2000]}") from None

    def start(self, capabilities):
        value = self.call("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
        self.session = value["sessionId"]

    def js(self, script, *args):
        return self.call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def go(self, url):
        self.call("POST", "/url", {"url": url})

    def screenshot(self, path):
        with open(path, "wb") as fh:
            fh.write(base64.b64decode(self.call("GET", "/screenshot")))

    def touch(self, steps):
        """One finger: steps are ("down", x, y), ("move", x, y, ms), ("up",), ("pause", ms)."""
        actions = []
        for s in steps:
            if s[0] == "down":
                actions += [{"type": "pointerMove", "duration": 0, "x": round(s[1]), "y": round(s[2])},
                            {"type": "pointerDown", "button": 0}]
            elif s[0] == "move":
                actions.append({"type": "pointerMove", "duration": s[3], "x": round(s[1]), "y": round(s[2])})
            elif s[0] == "up":
                actions.append({"type": "pointerUp", "button": 0})
            else:
                actions.append({"type": "pause", "duration": s[1]})
        self.call("POST", "/actions", {"actions": [
            {"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"}, "actions": actions}]})
        self.call("DELETE", "/actions")

    def wait(self, what, script, timeout, *args):
        deadline = time.monotonic() + timeout
        while True:
            value = self.js(script, *args)
            if value:
                return value
            failed = self.js("return window.ferrolane ? window.ferrolane.failed : ''")
            if failed:
                raise AssertionError(f"the game stopped while waiting for {what}: {failed}")
            if time.monotonic() > deadline:
                raise AssertionError(f"{what}: not reached in {timeout} s")
            time.sleep(0.25)

    def check(self, condition, timeout):
        return self.wait(condition, "return window.ferrolane && window.ferrolane.check(arguments[0]) === true",
                         timeout, condition)

    def stats(self):
        return self.js("return window.ferrolane.stats()")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--out", default="")
    args = parser.parse_args()

    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    chromedriver = shutil.which("chromedriver")
    if not chromium or not chromedriver:
        skip("no chromium and chromedriver (tools/install-deps.sh --web installs them)")
    missing = [f for f in PAGE_FILES if not os.path.isfile(os.path.join(args.page, f))]
    if missing:
        skip(f"the page is not built in {args.page} (tools/build-web.sh builds it): no {', '.join(missing)}")

    work = tempfile.mkdtemp(prefix="ferrolane-web-")
    out = args.out or work
    os.makedirs(out, exist_ok=True)
    processes = []
    failures = []
    driver = None
    try:
        port_file = os.path.join(work, "port")
        server_log = open(os.path.join(work, "server.log"), "w")
        processes.append(subprocess.Popen(
            [args.server, "--listen", "127.0.0.1:0", "--port-file", port_file, "--db",
             os.path.join(work, "scores.sqlite"), "--web", args.page], stdout=server_log, stderr=subprocess.STDOUT))
        deadline = time.monotonic() + 30
        while not (os.path.exists(port_file) and open(port_file).read().strip()):
            if time.monotonic() > deadline or processes[0].poll() is not None:
                raise AssertionError("ferrolane-server did not start: " + open(server_log.name).read())
            time.sleep(0.1)
        origin = f"http://127.0.0.1:{int(open(port_file).read().strip())}"

        driver_port = free_port()
        processes.append(subprocess.Popen([chromedriver, f"--port={driver_port}"], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))
        driver = Driver(f"http://127.0.0.1:{driver_port}")
        deadline = time.monotonic() + 30
        while True:
            try:
                driver.call("GET", "/status", timeout=2)
                break
            except (OSError, RuntimeError):
                if time.monotonic() > deadline:
                    raise AssertionError("chromedriver did not start")
                time.sleep(0.2)
        driver.start({
            "browserName": "chrome",
            "goog:chromeOptions": {
                "binary": chromium,
                "args": ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                         f"--user-data-dir={os.path.join(work, 'profile')}"],
                "mobileEmulation": {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True}},
            },
        })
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
        for p in reversed(processes):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
        if not args.out:
            shutil.rmtree(work, ignore_errors=True)
    if failures:
        for f in failures:
            print("FAILED:", f)
        sys.exit(1)
    print(f"screenshots in {out}" if args.out else "passed")


if __name__ == "__main__":
    main()
