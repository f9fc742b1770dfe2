#!/usr/bin/python3
"""The page mirvo2-mkdisk --web writes, in headless Chromium through
chromedriver's WebDriver API: real pointer and key events, and screenshots of
the canvas byte-equal to the scenario runner's shots of the same disk and the
same input, at moments when the screen stands still. Then the sound: after the
first gesture the page's sound callback keeps pace with the output rate.

    page_test.py NATIVEBUILD PLAYER.html

Skips (77) when Chromium or chromedriver is missing.
"""
import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

SKIP = 77
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
VIEWPORT = (900, 800)  # the window's: the page inside is smaller, but holds the frame
# Settings that leave the screen still once its animations have run: no
# turning pattern, no fades.
SETTINGS = {"Rotor-zoom": "0", "Fade": "0", "Run setup": "0"}
# (what the runner does, what the page gets, shot name); pointer places in
# frame pixels.
STEPS = [
    ("wait 6000\nmove 300 200\nwait 1000\n", [("move", 300, 200), ("sleep", 1.0)], "arrow.png"),
    ("move 547 230\npress 547 230\nrelease 547 230\nwait 3000\n", [("click", 547, 230), ("sleep", 3.0)], "entry.png"),
    ("keydown down\nkeyup down\nwait 2000\n", [("key", "\ue015"), ("sleep", 2.0)], "scrolled.png"),
]
SOUND_SECONDS = 10
SOUND_TOLERANCE = 0.01  # frames delivered a second within 1 % of the rate


def readpng(data):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG."""
    at, chunks, width, height, channels = 8, [], 0, 0, 3
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
            assert depth == 8 and body[12] == 0, "not an 8-bit PNG without interlace"
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        rows.append(bytes(line) if channels == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3))
    return width, height, rows


class Driver:
    def __init__(self):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        self.process = subprocess.Popen([CHROMEDRIVER, "--port=%d" % self.port],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                self.call("GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        args = ["--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                "--force-device-scale-factor=1", "--window-size=%d,%d" % VIEWPORT,
                "--allow-file-access-from-files"]
        caps = {"capabilities": {"alwaysMatch": {"goog:chromeOptions": {"binary": CHROMIUM, "args": args}}}}
        self.session = "/session/" + self.call("POST", "/session", caps)["sessionId"]

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=120) as reply:
            return json.load(reply)["value"]

    def do(self, method, path, body=None):
        return self.call(method, self.session + path, body)

    def script(self, text, *args):
        return self.do("POST", "/execute/sync", {"script": text, "args": list(args)})

    def pointer(self, actions):
        self.do("POST", "/actions", {"actions": [{"type": "pointer", "id": "mouse",
                                                  "parameters": {"pointerType": "mouse"}, "actions": actions}]})

    def key(self, value):
        self.do("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]}]})

    def close(self):
        try:
            self.call("DELETE", self.session)
        finally:
            self.process.terminate()
            self.process.wait()


def run(command, **kw):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kw)


def makedisk(build, player, scratch):
    source = os.path.join(scratch, "source")
    os.makedirs(os.path.join(source, "music"))
    os.makedirs(os.path.join(source, "texts"))
    shutil.copy(os.path.join(build, "stage/mus/kosmos.xm"), os.path.join(source, "music/space.xm"))
    with open(os.path.join(source, "texts/hello.txt"), "w") as f:
        f.write("Hello from my own disk\n" + "".join("Line %d of the text\n" % n for n in range(60)))
    with open(os.path.join(source, "disk.txt"), "w") as f:
        f.write("title: Pages & <Tunes>\nentry: Hello | texts/hello.txt\nentry: Again | texts/hello.txt\n"
                "module: music/space.xm\n")
    mkdisk = os.path.join(build, "mirvo2-mkdisk")
    page = os.path.join(scratch, "disk.html")
    run([mkdisk, source, "-o", os.path.join(scratch, "disk"), "--stock", build])
    run([mkdisk, source, "--web", page, "--player", player, "--stock", build])
    again = os.path.join(scratch, "again.html")
    run([mkdisk, source, "--web", again, "--player", player, "--stock", build])
    with open(page, "rb") as a, open(again, "rb") as b:
        assert a.read() == b.read(), "the same folder gave two different pages"
    return page, os.path.join(scratch, "disk")


def runnershots(build, disk, scratch):
    script = "".join("set %s %s\n" % kv for kv in SETTINGS.items())
    for n, (runner, _, shot) in enumerate(STEPS):
        script += runner + "shot %s\n" % shot
    path = os.path.join(scratch, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    shots = os.path.join(scratch, "shots")
    os.makedirs(shots)
    run([os.path.join(build, "mirvo2-scenario"), path, "--data", disk, "--out", shots])
    return shots


def canvasrows(driver):
    rect = driver.script("const r = document.getElementById('screen').getBoundingClientRect();"
                         "return [r.left, r.top, r.width, r.height];")
    left, top, width, height = (int(v) for v in rect)
    _, _, rows = readpng(base64.b64decode(driver.do("GET", "/screenshot")))
    return [row[left * 3:(left + width) * 3] for row in rows[top:top + height]]


def main(build, player):
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        print("no chromium or chromedriver")
        return SKIP
    scratch = tempfile.mkdtemp(prefix="mirvo2-page-")
    driver = None
    failures = 0
    try:
        page, disk = makedisk(build, player, scratch)
        shots = runnershots(build, disk, scratch)
        driver = Driver()
        url = "file://" + page
        driver.do("POST", "/url", {"url": url})
        stored = "SOFTWARE\\VKT\\Mirvo2\n" + "".join("%s=%s\n" % kv for kv in SETTINGS.items())
        driver.script("localStorage.setItem(arguments[0], arguments[1]);", "SOFTWARE\\VKT\\Mirvo2", stored)
        driver.do("POST", "/url", {"url": url})
        title = driver.do("GET", "/title")
        if title != "Pages & <Tunes>":
            print("FAILED the title: %r" % title)
            failures += 1
        origin = driver.script("const r = document.getElementById('screen').getBoundingClientRect();"
                               "return [Math.round(r.left), Math.round(r.top)];")
        time.sleep(5.5)
        for _, actions, shot in STEPS:
            for action in actions:
                if action[0] == "move":
                    driver.pointer([{"type": "pointerMove", "x": origin[0] + action[1], "y": origin[1] + action[2]}])
                elif action[0] == "click":
                    driver.pointer([{"type": "pointerMove", "x": origin[0] + action[1], "y": origin[1] + action[2]},
                                    {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}])
                elif action[0] == "key":
                    driver.key(action[1])
                else:
                    time.sleep(action[1])
            seen = canvasrows(driver)
            _, _, wanted = readpng(open(os.path.join(shots, shot), "rb").read())
            if seen != wanted:
                differ = sum(a != b for r, s in zip(seen, wanted) for a, b in zip(r, s)) // 1
                print("FAILED %s: %d rows seen, %d wanted, %d bytes differ" % (shot, len(seen), len(wanted), differ))
                failures += 1
            else:
                print("ok %s" % shot)
        # The sound, running since the click: frames delivered against the rate.
        before = driver.script("return [performance.now(), mirvo2stats.soundframes, mirvo2stats.underruns];")
        time.sleep(SOUND_SECONDS)
        after = driver.script("return [performance.now(), mirvo2stats.soundframes, mirvo2stats.underruns];")
        rate = (after[1] - before[1]) * 1000 / (after[0] - before[0])
        print("sound: %.0f frames a second, %d underruns" % (rate, after[2] - before[2]))
        if abs(rate - 44100) > 44100 * SOUND_TOLERANCE:
            print("FAILED the sound does not keep pace")
            failures += 1
        ticks = sorted(driver.script("return mirvo2stats.ticks;"))
        if ticks:
            print("ticks: %d, median %.2f ms, worst %.2f ms" % (len(ticks), ticks[len(ticks) // 2], ticks[-1]))
    finally:
        if driver:
            driver.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d passed, %d failed" % (len(STEPS) + 2 - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
