"""What the browser page's test and benchmark share: ferrolane-server serving the page, chromedriver,
and the few WebDriver commands (plain HTTP: no package beyond Python's own) with the page's hooks
(window.ferrolane)."""
import base64
import json
import os
import shutil
import socket
import subprocess
import time
import urllib.error
import urllib.request

PAGE_FILES = ("index.html", "page.js", "ferrolane.js", "ferrolane.wasm", "ferrolane.data")


def missing_tools(page):
    """Why the page cannot be driven here ("" when it can): no Chromium, no chromedriver, no page."""
    if not (shutil.which("chromium") or shutil.which("chromium-browser")) or not shutil.which("chromedriver"):
        return "no chromium and chromedriver (tools/install-deps.sh --web installs them)"
    missing = [f for f in PAGE_FILES if not os.path.isfile(os.path.join(page, f))]
    if missing:
        return f"the page is not built in {page} (tools/build-web.sh builds it): no {', '.join(missing)}"
    return ""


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


def start_server(binary, page, work, processes):
    """ferrolane-server on a free port of 127.0.0.1, serving `page` and scoring over a new SQLite file
    in `work`: its origin ("http://127.0.0.1:PORT")."""
    port_file = os.path.join(work, "port")
    log = open(os.path.join(work, "server.log"), "w")
    server = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--port-file", port_file, "--db",
                               os.path.join(work, "scores.sqlite"), "--web", page],
                              stdout=log, stderr=subprocess.STDOUT)
    processes.append(server)
    deadline = time.monotonic() + 30
    while not (os.path.exists(port_file) and open(port_file).read().strip()):
        if time.monotonic() > deadline or server.poll() is not None:
            raise AssertionError("ferrolane-server did not start: " + open(log.name).read())
        time.sleep(0.1)
    return f"http://127.0.0.1:{int(open(port_file).read().strip())}"


def start_browser(profile, processes, width=390, height=844, ratio=3.0):
    """chromedriver with a headless Chromium on software WebGL emulating a phone (touch) of that size
    in CSS pixels and that pixel ratio, keeping its storage in `profile`."""
    port = free_port()
    processes.append(subprocess.Popen([shutil.which("chromedriver"), f"--port={port}"], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL))
    driver = Driver(f"http://127.0.0.1:{port}")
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
            "binary": shutil.which("chromium") or shutil.which("chromium-browser"),
            "args": ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                     f"--user-data-dir={profile}"],
            "mobileEmulation": {"deviceMetrics": {"width": width, "height": height, "pixelRatio": ratio,
                                                  "touch": True}},
        },
    })
    return driver


def stop(processes):
    for p in reversed(processes):
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
