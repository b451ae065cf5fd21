#!/usr/bin/env python3
"""The script version of the frame pages in a real browser.

Makes thumbnails and a vertical script page of two sample pictures with glimmet-cli, opens
the frameset in headless Chromium through chromedriver (plain WebDriver over HTTP, no extra
modules), first from file:// and then over a local http server, and checks in each case:
the image frame shows the cover page with the title; after a click on the first thumbnail
of the navigation frame it shows the picture (loaded, not a broken image) with its
information block. Browsers refuse a frame that reaches into another frame's document on
pages opened from the disk, which left this page blank there.

Usage: browser_script_page.py GLIMMET_CLI SAMPLES_DIR. Exit 77 (skipped) without Chromium.
"""
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

SKIP = 77
TITLE = "Trip to the coast"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Driver:
    """The few WebDriver commands the test needs."""

    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=60) as r:
                return json.loads(r.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            raise RuntimeError("%s %s: %s" % (method, path, e.read().decode(errors="replace")))

    def start(self, profile):
        args = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                "--disable-component-update", "--no-first-run", "--user-data-dir=" + profile]
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": chromium_binary(), "args": args}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def s(self, path, body=None, method="POST"):
        return self.call(method, "/session/%s%s" % (self.session, path), body)

    def open(self, url):
        self.s("/url", {"url": url})

    def frame(self, index):
        self.s("/frame/parent", {})
        self.s("/frame", {"id": index})

    def script(self, js):
        return self.s("/execute/sync", {"script": js, "args": []})

    def click_first_link(self):
        el = self.s("/element", {"using": "css selector", "value": "a"})
        ref = list(el.values())[0]
        self.s("/element/%s/click" % ref, {})

    def quit(self):
        if self.session:
            try:
                self.call("DELETE", "/session/" + self.session)
            except Exception:
                pass


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return os.path.realpath(path) if name != "chromium" else path
    return None


# What the image frame shows: its text, and the picture's natural width (0 while it is not
# loaded or broken, -1 when there is none).
FRAME_STATE = """
var p = document.getElementById('picture');
var img = p ? p.getElementsByTagName('img')[0] : null;
return {text: p ? p.innerText : '', html: p ? p.innerHTML : '',
        width: img ? (img.complete ? img.naturalWidth : 0) : -1};
"""


def wait_for(driver, check, what):
    state = None
    for _ in range(100):
        state = driver.script(FRAME_STATE)
        if check(state):
            return state
        time.sleep(0.1)
    raise AssertionError("%s; the image frame holds: %r" % (what, state))


def check_page(driver, url, first_name):
    driver.open(url)
    driver.frame(1)   # "main"
    wait_for(driver, lambda s: TITLE in s["text"] and s["width"] == -1,
             "the cover page with the title is not shown")
    driver.frame(0)   # "navbar"
    driver.click_first_link()
    driver.frame(1)
    state = wait_for(driver, lambda s: s["width"] > 0 and first_name in s["text"],
                     "the first picture with its information block is not shown")
    return state


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    cli, samples = sys.argv[1], sys.argv[2]
    chromedriver = shutil.which("chromedriver")
    if not chromium_binary() or not chromedriver:
        print("Chromium or chromedriver is not installed")
        return SKIP

    work = tempfile.mkdtemp(prefix="glimmet-browser-")
    driver_proc = None
    server = None
    driver = None
    try:
        pics = os.path.join(work, "my pictures")
        os.makedirs(pics)
        first_name = "beach day.jpg"   # a name that must be encoded in a URL
        shutil.copy(os.path.join(samples, "DSCN0010.jpg"), os.path.join(pics, first_name))
        shutil.copy(os.path.join(samples, "Canon_40D.jpg"), os.path.join(pics, "z.jpg"))
        home = os.path.join(work, "home")
        os.makedirs(home)
        run = subprocess.run([cli, "--home", home, "--set", "txtPageTitle=" + TITLE, "thumbs",
                              "--style", "vertical", "--script", pics],
                             capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            return 1
        page = os.path.join(pics, "thumbs.htm")
        assert os.path.exists(os.path.join(pics, "thumbsMain.htm")), os.listdir(pics)

        port = free_port()
        driver_proc = subprocess.Popen([chromedriver, "--port=%d" % port],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        driver = Driver(port)
        for _ in range(100):
            try:
                driver.call("GET", "/status")
                break
            except Exception:
                time.sleep(0.1)
        driver.start(os.path.join(work, "profile"))

        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=pics)
        http.server.SimpleHTTPRequestHandler.log_message = lambda *a: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()

        urls = [urllib.parse.urljoin("file:", urllib.request.pathname2url(page)),
                "http://127.0.0.1:%d/thumbs.htm" % server.server_address[1]]
        for url in urls:
            state = check_page(driver, url, first_name)
            print("ok %s: picture %d pixels wide, block %r" % (url.split(":")[0], state["width"],
                                                               state["text"].strip()[:60]))
        return 0
    finally:
        if driver:
            driver.quit()
        if driver_proc:
            driver_proc.terminate()
            try:
                driver_proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                driver_proc.kill()
        if server:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
