#!/usr/bin/python3
"""The page mirvo2-mkdisk --web writes, in headless Chromium through
chromedriver's WebDriver API, on the page's virtual clock (PAGE#virtualclock),
which the test moves as the scenario runner moves its own:

- the setup form shows at the first start, with the settings' defaults; real
  clicks change it and a real Enter confirms it, which stores the choices;
  a second start asks nothing, and PAGE?-s shows the form again with the
  stored choices, which Escape leaves as they are;
- real pointer and key events, and screenshots of the canvas byte-equal to the
  runner's shots of the same disk and the same input;
- the sound starts with the gesture that closed the form, in an AudioWorklet,
  and plays; served over plain http from a host that is not this one (no
  secure context, so no worklet) it plays through a ScriptProcessor.

    page_test.py NATIVEBUILD PLAYER.html

Skips (77) when Chromium or chromedriver is missing.
"""
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# No compiled copy of the shared module left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402

SKIP = 77
SETTINGSKEY = "SOFTWARE\\VKT\\Mirvo2"
# The form's controls at the first start: the settings' defaults.
DEFAULTFORM = {"fullscreenbox": True, "alwaysontopbox": True, "fadebox": True, "magnifierbox": False,
               "rotorzoombox": True, "nosoundbox": False, "volumebar": "100", "rate44100": True,
               "rate22050": False, "rate11025": False, "stereobox": True, "sixteenbitsbox": True,
               "runsetupbox": True}
# What the test clicks in the form, and the settings that gives: a window, no
# turning pattern and no fades, so that the screen stands still once its
# animations have run, and no form at the next start.
CLICKED = ["fullscreenbox", "fadebox", "rotorzoombox", "runsetupbox"]
SETTINGS = {"Full Screen": "0", "Fade": "0", "Rotor-zoom": "0", "Run setup": "0"}
# (what the runner does, what the page gets, shot name); pointer places in
# frame pixels, times in ms of the virtual clock.
STEPS = [
    ("wait 6000\nmove 300 200\nwait 1000\n", [("wait", 6000), ("move", 300, 200), ("wait", 1000)], "arrow.png"),
    ("move 547 230\npress 547 230\nrelease 547 230\nwait 3000\n", [("click", 547, 230), ("wait", 3000)], "entry.png"),
    ("keydown down\nkeyup down\nwait 2000\n", [("key", "\ue015"), ("wait", 2000)], "scrolled.png"),
    ("move 320 240\npress 320 240 right\nrelease 320 240 right\nwait 2500\n", [("click", 320, 240, 2), ("wait", 2500)],
     "skin.png"),
]
# A name for this machine that is not localhost, so that a page served from
# it is no secure context.
ELSEWHERE = "mirvo2.test"
SOUND_SECONDS = 3
SOUND_SHARE = 0.5  # of the rate at least: the sound plays (its pace is measured by scripts/webbudgets.py)
RATE = 44100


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
    for runner, _, shot in STEPS:
        script += runner + "shot %s\n" % shot
    path = os.path.join(scratch, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    shots = os.path.join(scratch, "shots")
    os.makedirs(shots)
    run([os.path.join(build, "mirvo2-scenario"), path, "--data", disk, "--out", shots])
    return shots


def formstate(driver):
    return driver.script("const form = {};"
                         "for (const c of document.querySelectorAll('#setup input'))"
                         "  form[c.id] = c.type === 'range' ? c.value : c.checked;"
                         "return form;")


def storedsettings(driver):
    text = driver.script("return localStorage.getItem(arguments[0]);", SETTINGSKEY) or ""
    return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)


class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print("ok %s" % what)
        else:
            self.failed += 1
            print("FAILED %s%s" % (what, ": " + detail if detail else ""))
        return ok


def setupform(driver, url, checks):
    """The first start: the form with the defaults, clicked and confirmed."""
    driver.open(url)
    if not checks.check(driver.waitfor("window.mirvo2 && mirvo2.stats.setupshown"), "the form shows at the first start"):
        return False
    checks.check(driver.do("GET", "/title") == "Pages & <Tunes>", "the title")
    seen = formstate(driver)
    checks.check(seen == DEFAULTFORM, "the form shows the defaults", repr(seen))
    for control in CLICKED:
        driver.clickelement("#" + control)
    driver.key("\ue007")  # Enter
    if not checks.check(driver.waitfor("window.mirvo2 && mirvo2.started()"), "Enter confirms the form and the disk starts"):
        return False
    stored = storedsettings(driver)
    checks.check(all(stored.get(k) == v for k, v in SETTINGS.items()), "OK stores the choices", repr(stored))
    return True


def canvasrows(driver, origin):
    _, _, rows = driver.screenshot()
    left, top = origin
    return [row[left * 3:(left + 640) * 3] for row in rows[top:top + 480]]


def frames(driver, shots, checks):
    origin = driver.script("const r = document.getElementById('screen').getBoundingClientRect();"
                           "return [Math.round(r.left), Math.round(r.top)];")
    for _, actions, shot in STEPS:
        for action in actions:
            kind = action[0]
            if kind == "wait":
                driver.script("mirvo2.advance(arguments[0]);", action[1])
            elif kind == "move":
                driver.pointer([{"type": "pointerMove", "x": origin[0] + action[1], "y": origin[1] + action[2]}])
            elif kind == "click":
                driver.click(origin[0] + action[1], origin[1] + action[2], action[3] if len(action) > 3 else 0)
            elif kind == "key":
                driver.key(action[1])
        seen = canvasrows(driver, origin)
        _, _, wanted = chromium.readpng(open(os.path.join(shots, shot), "rb").read())
        differ = sum(a != b for r, s in zip(seen, wanted) for a, b in zip(r, s))
        checks.check(seen == wanted, shot, "%d rows seen, %d wanted, %d bytes differ" % (len(seen), len(wanted), differ))


def sound(driver, checks, wanted):
    path = driver.script("return mirvo2.stats.soundpath;")
    checks.check(path == wanted, "the sound takes the %s" % wanted, repr(path))
    before = driver.script("return [performance.now(), mirvo2.stats.soundframes];")
    time.sleep(SOUND_SECONDS)
    after = driver.script("return [performance.now(), mirvo2.stats.soundframes];")
    rate = (after[1] - before[1]) * 1000 / (after[0] - before[0])
    checks.check(rate >= RATE * SOUND_SHARE, "the sound plays (%.0f frames a second)" % rate)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def overhttp(driver, folder, checks):
    """The page from a plain http server elsewhere: the ScriptProcessor plays."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        driver.open("http://%s:%d/disk.html#virtualclock" % (ELSEWHERE, server.server_address[1]))
        if checks.check(driver.waitfor("window.mirvo2 && mirvo2.stats.setupshown"), "the form shows over http"):
            driver.clickelement("#setupok")
            driver.waitfor("mirvo2.started()")
            sound(driver, checks, "scriptprocessor")
    finally:
        server.shutdown()
        server.server_close()


def restarts(driver, url, checks):
    """No form once it was told so; the address's -s brings it back with the
    stored choices, and Escape closes it without storing anything."""
    stored = storedsettings(driver)
    driver.open("about:blank")
    driver.open(url)
    checks.check(driver.waitfor("window.mirvo2 && mirvo2.started()") and not driver.script("return mirvo2.stats.setupshown;"),
                 "the next start shows no form")
    driver.open("about:blank")
    driver.open(url.replace("#", "?-s#"))
    if not checks.check(driver.waitfor("window.mirvo2 && mirvo2.stats.setupshown"), "?-s shows the form"):
        return
    seen = formstate(driver)
    wanted = dict(DEFAULTFORM, **{c: not DEFAULTFORM[c] for c in CLICKED})
    checks.check(seen == wanted, "the form shows the stored choices", repr(seen))
    driver.clickelement("#magnifierbox")
    driver.key("\ue00c")  # Escape
    checks.check(driver.waitfor("window.mirvo2 && mirvo2.started()") and storedsettings(driver) == stored,
                 "Escape closes the form without storing", repr(storedsettings(driver)))


def main(build, player):
    if not chromium.available():
        print("no chromium or chromedriver")
        return SKIP
    scratch = tempfile.mkdtemp(prefix="mirvo2-page-")
    driver = None
    checks = Checks()
    try:
        page, disk = makedisk(build, player, scratch)
        shots = runnershots(build, disk, scratch)
        driver = chromium.Driver(extra=["--host-resolver-rules=MAP %s 127.0.0.1" % ELSEWHERE])
        url = "file://" + page + "#virtualclock"
        if setupform(driver, url, checks):
            frames(driver, shots, checks)
            sound(driver, checks, "worklet")
            restarts(driver, url, checks)
            overhttp(driver, scratch, checks)
    finally:
        if driver:
            driver.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 1 if checks.failed or not checks.passed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
