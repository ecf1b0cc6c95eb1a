#!/usr/bin/env python3
"""The web build, played in Debian's headless chromium.

Serves the built site from 127.0.0.1 (a server of its own, on a free port), loads it with an
empty browser profile, and then, with touch events of the DevTools protocol as a finger would:
signs in for the day, taps Play, the Classic mode tile and its 25-tile variant, the start tile and a
few more tiles; pauses it by taking the focus away;
checks the board's pixels (dark tiles dark, light tiles light); lets the bot finish the game;
checks that the result reached IndexedDB, that a second tab waits while the first is open and, once
the first is closed, finds the result; plays a Classic game by the keyboard alone (lane keys,
Escape, Enter); takes the WebGL context away and gives it back; clicks
with the mouse; taps both tiles of a Twins row with two fingers in one event; checks that a session whose storage
cannot be read leaves the saved record alone; reloads the page with its server gone (the service
worker's cache) and plays; starts with calm motion when the browser asks for reduced motion;
checks that the sound runs in the audio worklet, that the selected song's
notes decode first, that the first tap makes a phone's page full screen and a running board holds the
screen awake (given back in the pause dialog and at the end); plays the same taps through the script
processor (?audio=script) and starts the game the former way (?sounds=first) to compare; loads the
site over a slow server in a fresh browser context to catch the loading bar; opens the page in a
browser with WebGL turned off (the message, in the three languages, and no download); and prints
the figures it measured (first frames, frame cost, touch to first sample for both audio designs).

Exit status: 0 passed, 1 failed, 77 skipped (no built site: run scripts/web-build first).
Options: --site DIR (default build/web/site), --shots DIR (save screenshots there),
--chromium PATH.
"""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import statistics
import struct
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DESIGN_W, DESIGN_H = 1242.0, 2208.0
VIEW_W, VIEW_H = 390, 844  # a phone's page, taller than the game's 9:16


# Makes IndexedDB refuse the game's storage until the test allows it again.
REFUSE_STORAGE = """
(() => {
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (name) {
    if (name === '/data' && !window.allowStorageForTheTest) throw new Error('refused for the test');
    return open.apply(this, arguments);
  };
})();
"""

# A browser's Web MIDI with one keyboard, "Page Keys" by "Test": counts how often the page asks
# for MIDI access, and lets the test strike its keys (window.__midi.input.onmidimessage).
FAKE_MIDI = """
(() => {
  const midi = window.__midi = {asked: 0};
  navigator.requestMIDIAccess = function () {
    midi.asked += 1;
    midi.input = {id: 'fake-1', name: 'Page Keys', manufacturer: 'Test', type: 'input',
                  state: 'connected', onmidimessage: null};
    midi.access = {inputs: new Map([['fake-1', midi.input]]), onstatechange: null};
    return Promise.resolve(midi.access);
  };
})();
"""


class Failed(Exception):
    pass


FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")


def check(condition, message):
    if not condition:
        raise Failed(message)


# ---- a tiny PNG reader (8-bit RGB / RGBA, as chromium writes them) ------------------------------
def read_png(data):
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            check(depth == 8 and color in (2, 6), "unexpected PNG format")
            channels = 4 if color == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line

    def pixel(x, y):
        r = rows[y]
        return tuple(r[x * channels:x * channels + 3])

    return width, height, pixel


def luminance(rgb):
    r, g, b = rgb
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


# ---- the server --------------------------------------------------------------------------------
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
    extensions_map.update({".wasm": "application/wasm", ".js": "text/javascript",
                           ".data": "application/octet-stream"})

    offline = False  # the network is off: every request is dropped unanswered
    dropped = []
    asked = []  # every path asked for

    missing = set()  # paths answered with 404

    def do_GET(self):
        Handler.asked.append(self.path)
        if self.path.split("?")[0] in Handler.missing:
            self.send_error(404, "not here")
            return
        if Handler.offline:
            Handler.dropped.append(self.path)
            self.send_error(503, "offline")
            return
        super().do_GET()

    # A slow network: the game's two big files go out at this many bytes a second (0: at once).
    # (DevTools' own network throttling has no effect on this headless chromium's loads.)
    slow = 0

    def copyfile(self, source, outputfile):
        if not Handler.slow or not self.path.split("?")[0].endswith((".wasm", ".data")):
            return super().copyfile(source, outputfile)
        chunk = 32768
        while True:
            data = source.read(chunk)
            if not data:
                return
            outputfile.write(data)
            outputfile.flush()
            time.sleep(chunk / Handler.slow)

    def log_message(self, *args):
        pass


def serve(site):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Handler, directory=site))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return server


# ---- the page ----------------------------------------------------------------------------------
class Game:
    def __init__(self, browser):
        self.b = browser

    def drive(self, line):
        answer = json.loads(self.b.evaluate("miravel.drive(%s)" % json.dumps(line)))
        check(answer.get("ok"), "driver refused %r: %s" % (line, answer.get("error")))
        return answer

    def canvas(self):
        return self.b.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")

    def design_rect(self):
        """The design area on the page: whole, centred in the canvas, at one scale."""
        left, top, w, h = self.canvas()
        scale = min(w / DESIGN_W, h / DESIGN_H)
        dw, dh = DESIGN_W * scale, DESIGN_H * scale
        return left + (w - dw) / 2, top + (h - dh) / 2, dw, dh

    def to_css(self, x, y):
        left, top, w, h = self.design_rect()
        return left + x / DESIGN_W * w, top + (1 - y / DESIGN_H) * h

    def node_centre(self, path):
        node = self.drive("node " + path)
        x, y, w, h = node["rect"]
        return x + w / 2, y + h / 2

    def wait_node(self, path, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            answer = json.loads(self.b.evaluate("miravel.drive(%s)" % json.dumps("node " + path)))
            if answer.get("ok") and answer.get("visible"):
                return answer
            time.sleep(0.1)
        raise Failed("node %s never became visible" % path)

    def settle(self, path, timeout=30):
        """Waits until the node is on screen and stays in place (pages slide, screens open)."""
        def centre():
            x, y, w, h = self.wait_node(path, timeout)["rect"]
            return x + w / 2, y + h / 2

        deadline = time.monotonic() + timeout
        last = centre()
        while time.monotonic() < deadline:
            time.sleep(0.3)
            now = centre()  # the centre: some buttons breathe, growing and shrinking in place
            vx, vy, vw, vh = self.drive("view")["view"]  # the design points the page shows
            on_screen = vx < now[0] < vx + vw and vy < now[1] < vy + vh
            if on_screen and abs(now[0] - last[0]) < 1 and abs(now[1] - last[1]) < 1:
                return
            last = now
        raise Failed("node %s never came to rest" % path)

    def wait_main_page(self, timeout=30):
        """Until only the main scene's own screens are open (sign-in and reward gone)."""
        deadline = time.monotonic() + timeout
        while not set(self.drive("state")["screens"]) <= {100, 1600}:
            check(time.monotonic() < deadline, "the main page stayed covered")
            time.sleep(0.1)

    def touch_node(self, path):
        self.settle(path)
        self.touch_design(*self.node_centre(path))

    def touch_design(self, x, y):
        cx, cy = self.to_css(x, y)
        self.b.tap(cx, cy)

    def board(self):
        return self.drive("board")

    def next_tile(self, board):
        waiting = [t for t in board["tiles"] if t["dark"] and not t["tapped"]
                   and 0 < t["rect"][1] + t["rect"][3] / 2 < DESIGN_H]
        return min(waiting, key=lambda t: t["rect"][1]) if waiting else None


def screenshot(browser, shots, name):
    path = os.path.join(shots, name) if shots else os.path.join(tempfile.gettempdir(), name)
    browser.screenshot(path)
    with open(path, "rb") as f:
        data = f.read()
    if not shots:
        os.unlink(path)
    return data


def check_board_pixels(game, png, board):
    width, height, pixel = read_png(png)
    left, top, w, h = game.design_rect()
    scale_x, scale_y = width / VIEW_W, height / VIEW_H
    dark_seen = light_seen = 0
    for t in board["tiles"]:
        x, y, tw, th = t["rect"]
        cx, cy = x + tw / 2, y + th / 2
        if not (th / 2 < cy < DESIGN_H - th / 2) or t["tapped"] or t["error"]:
            continue
        px = int((left + cx / DESIGN_W * w) * scale_x)
        py = int((top + (1 - cy / DESIGN_H) * h) * scale_y)
        lum = luminance(pixel(px, py))
        if t["dark"]:
            check(lum < 90, "dark tile at column %d row %d is drawn light (%.0f)"
                  % (t["column"], t["row"], lum))
            dark_seen += 1
        else:
            check(lum > 170, "light tile at column %d row %d is drawn dark (%.0f)"
                  % (t["column"], t["row"], lum))
            light_seen += 1
    check(dark_seen >= 2 and light_seen >= 6,
          "too few tiles on screen to judge (%d dark, %d light)" % (dark_seen, light_seen))


def run(args):
    site = os.path.abspath(args.site)
    if not os.path.exists(os.path.join(site, "index.html")):
        print("web test: no site at %s (run scripts/web-build); skipped" % site)
        return 77
    chromium = args.chromium or shutil.which("chromium")
    if not chromium:
        print("web test: no chromium; skipped")
        return 77
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    server = serve(site)
    url = "http://127.0.0.1:%d/index.html?seed=11" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="miravel-web-")
    browser = cdp.Browser(chromium, user_data_dir=profile)
    figures = {}
    try:
        browser.open_page(url, VIEW_W, VIEW_H)
        game = Game(browser)
        browser.wait_for("window.miravel && (miravel.firstFrameAt || miravel.failed)", 90)
        check(not browser.evaluate("miravel.failed || ''"), "the game did not start")
        figures["first_frame_ms"] = round(browser.evaluate("miravel.firstFrameAt"))
        check(game.drive("state")["scene"] == "main", "the game did not open on the main page")
        check(browser.evaluate("document.getElementById('loading').style.display") == "none",
              "the loading screen stayed over the game's first frame")
        # The mix is made on the audio thread, and the driver says how late the browser plays.
        audio = game.drive("audio")
        check(audio["output"] == "worklet" and audio["block"] == 128,
              "the sound does not run in the audio worklet: %r" % audio)
        for name in ("baseLatency", "outputLatency"):
            check(audio[name] is None or 0 <= audio[name] < 1, "a strange %s: %r" % (name, audio))
        figures["base_latency_ms"] = audio["baseLatency"] and round(audio["baseLatency"] * 1000, 1)
        figures["output_latency_ms"] = (audio["outputLatency"]
                                        and round(audio["outputLatency"] * 1000, 1))
        time.sleep(1.0)
        screenshot(browser, args.shots, "first-frame.png")
        # The sounds decode after the first frame, the selected song's notes first, in its order.
        browser.wait_for("miravel.soundsDecodedAt !== null", 30)
        figures["sounds_decoded_ms"] = round(browser.evaluate("miravel.soundsDecodedAt"))
        needed = browser.evaluate("miravel.firstNeeded || []")
        order = browser.evaluate("miravel.decodeOrder")
        check(needed and order[:len(needed)] == needed,
              "the selected song's notes were not decoded first: %r" % order[:len(needed) + 2])

        # A fresh player is greeted by the day's sign-in: signed, its coins fly to the badge.
        if 900 in game.drive("state")["screens"]:
            game.touch_node("day_sign/ok_btn")
            game.wait_main_page()
        time.sleep(1.0)
        png = screenshot(browser, args.shots, "main.png")

        # The canvas is the whole page; the main page's gradient fills the phone's screen above
        # and below the 9:16 area, where black bars used to be.
        left, top, w, h = game.canvas()
        check(abs(left) < 1 and abs(top) < 1 and abs(w - VIEW_W) < 1 and abs(h - VIEW_H) < 1,
              "the canvas does not cover the page: %r" % game.canvas())
        width, height, pixel = read_png(png)
        _, area_top, _, area_h = game.design_rect()
        check(area_top > 40, "the phone's page shows no more than the 9:16 area: %r"
              % (game.design_rect(),))
        for name, y in (("top", area_top / 2), ("bottom", area_top + area_h + area_top / 2)):
            colour = pixel(int(0.3 * VIEW_W * width / VIEW_W), int(y * height / VIEW_H))
            check(luminance(colour) > 80, "the %s of the phone's page is a black bar: %r"
                  % (name, colour))

        # Play, the Classic tile, its 25-tile variant: all by touch.
        game.touch_node("startBtn")
        game.touch_node("stage_Classic/Panel")
        game.touch_node("classic_25")
        deadline = time.monotonic() + 20
        while game.drive("state")["scene"] != "play" or game.board()["state"] != 4:
            check(time.monotonic() < deadline, "the Classic board never became ready")
            time.sleep(0.1)
        time.sleep(0.8)  # the fade into the play scene
        screenshot(browser, args.shots, "board-ready.png")

        # The start tile, then a few more, each by touch; each tap's note is timed in the page.
        for i in range(6):
            board = game.board()
            tile = game.next_tile(board)
            check(tile is not None, "no tile to tap")
            x, y, w, h = tile["rect"]
            game.touch_design(x + w / 2, y + h / 2)
            time.sleep(0.25)
            if i == 0:
                check(game.board()["state"] == 3, "the start tile's tap did not start the game")
        board = game.board()
        check(board["tapCount"] >= 6, "taps were lost: %d of 6" % board["tapCount"])
        png = screenshot(browser, args.shots, "board.png")
        check_board_pixels(game, png, game.board())
        # On a phone the first tap made the page full screen; a running board keeps it awake.
        check(browser.evaluate("document.fullscreenElement !== null"),
              "the phone's page did not go full screen on the first tap")
        browser.wait_for("miravel.boardRunning && miravel.wakeLockHeld", 5)

        # Losing focus is going to the background: the board's clock stops and the sound is
        # suspended; back in focus the sound goes on and the game waits in its pause dialog;
        # Resume goes on after the 3-2-1 count.
        browser.evaluate("window.dispatchEvent(new Event('blur'))")
        browser.wait_for("miravel.audioContext.state === 'suspended'", 5)
        check(not browser.evaluate("miravel.wakeLockHeld"), "the page kept the screen awake away")
        paused = game.board()["timer"]
        time.sleep(0.5)
        check(game.board()["timer"] == paused, "the board's clock ran on in the background")
        browser.evaluate("window.dispatchEvent(new Event('focus'))")
        browser.wait_for("miravel.audioContext.state === 'running'", 5)
        time.sleep(0.3)
        check(game.board()["paused"], "the game did not wait in its pause dialog")
        check(game.board()["timer"] == paused, "the board's clock ran on in the pause dialog")
        time.sleep(0.5)
        check(not browser.evaluate("miravel.wakeLockHeld"),
              "the screen was kept awake in the pause dialog")
        game.drive("key enter")
        time.sleep(2.6)
        check(not game.board()["paused"], "the game did not go on after the count")
        browser.wait_for("miravel.wakeLockHeld", 5)
        check(game.board()["timer"] > paused, "the board's clock did not go on in the foreground")

        # A running board's frame cost, over a second and a half of frames.
        browser.evaluate("miravel.frameCosts().length")
        time.sleep(1.5)
        costs = browser.evaluate("miravel.frameCosts(90)")
        figures["frame_ms_median"] = round(statistics.median(costs), 2)
        figures["frame_ms_p95"] = round(sorted(costs)[int(len(costs) * 0.95) - 1], 2)
        intervals = browser.evaluate("miravel.frameIntervals(90)")
        figures["frame_interval_ms_median"] = round(statistics.median(intervals), 2)

        latency = browser.evaluate("miravel.latency")
        check(len(latency) >= 3, "the notes of the taps never reached the audio graph")
        figures["touch_to_handler_ms"] = round(statistics.median(m["handled"] for m in latency), 2)
        figures["touch_to_first_sample_rendered_ms"] = round(
            statistics.median(m["rendered"] for m in latency), 1)
        outputs = [m["output"] for m in latency if "output" in m]
        if outputs:
            figures["touch_to_first_sample_output_ms"] = round(statistics.median(outputs), 1)

        # The bot plays the rest; the result page follows.
        game.drive("bot on")
        deadline = time.monotonic() + 60
        while game.drive("state")["scene"] != "main":
            check(time.monotonic() < deadline, "the game never ended")
            time.sleep(0.2)
        game.drive("bot off")
        game.wait_node("result/back_btn")
        time.sleep(1.5)
        screenshot(browser, args.shots, "result.png")
        check(not browser.evaluate("miravel.boardRunning || miravel.wakeLockHeld"),
              "the screen is still kept awake after the game ended")

        # Export: the run's replay goes into the game's folder and the page offers its bytes as
        # a download under the same name.
        game.touch_node("result/export_btn")
        browser.wait_for("miravel.offeredFiles().length > 0", 10)
        offered = browser.evaluate("miravel.offeredFiles()")[0]
        check(offered.startswith("miravel-replay-classic_25-") and offered.endswith(".json"),
              "the download is not named for the replay: %r" % offered)
        check(offered in game.drive("node export_note")["text"],
              "the page does not say where the replay went")

        record = json.dumps(game.drive("record")["record"])
        check("classic_25" in record, "the record in memory does not hold the game")
        browser.wait_for("miravel.flush().then(ok => ok)", 20)
        figures["write_back_ms_median"] = round(
            statistics.median(browser.evaluate("miravel.syncMs")), 1)
        stored = browser.evaluate("miravel.storedFile('report_new.json')")
        check(stored and "classic_25" in stored, "IndexedDB does not hold the played game")

        # A second tab while the first is open waits: two tabs would write their own copies of
        # the record over each other. Closing the first lets it start, with the record the
        # first one saved. This one is a landscape window of a high-density screen: the 9:16
        # view sits in the middle, and the touches below must still find their buttons.
        first = (browser.target, browser.session)
        browser.open_page(url, 900, 600, scale=2, before_load=FAKE_MIDI)
        browser.wait_for("window.miravel && miravel.waitingForOtherTab === true", 30)
        time.sleep(0.5)
        check(not browser.evaluate("miravel.firstFrameAt"),
              "a second tab started the game beside the first")
        second = (browser.target, browser.session)
        browser.target, browser.session = first
        browser.close_page()
        browser.target, browser.session = second
        browser.wait_for("window.miravel && (miravel.firstFrameAt || miravel.failed)", 90)
        cw, ch = game.canvas()[2:]
        left, top, w, h = game.design_rect()
        check(abs(cw - 900) < 1 and abs(ch - 600) < 1 and abs(h - 600) < 1
              and abs(left - (900 - w) / 2) < 1,
              "the 9:16 area is not the largest one in the middle of the page: %r"
              % ((game.canvas(), game.design_rect()),))
        buffer = browser.evaluate("[document.getElementById('canvas').width,"
                                  " document.getElementById('canvas').height]")
        check(abs(buffer[0] - 2 * cw) <= 1 and abs(buffer[1] - 2 * ch) <= 1,
              "the drawing buffer %r does not follow the screen's pixel density" % buffer)
        # The browser takes the WebGL context away and gives it back, as phones do: the game
        # draws again, with every picture.
        browser.evaluate("(() => { const lose = miravel.webgl().getExtension('WEBGL_lose_context');"
                         " lose.loseContext(); setTimeout(() => lose.restoreContext(), 300); })()")
        deadline = time.monotonic() + 10
        while not any("context is back" in line for line in game.drive("log")["lines"]):
            check(time.monotonic() < deadline, "the WebGL context never came back")
            time.sleep(0.1)
        game.settle("startBtn")
        width, height, pixel = read_png(screenshot(browser, args.shots, "landscape-restored.png"))
        x, y = game.to_css(*game.node_centre("startBtn"))
        r, g, b = pixel(int(x * width / 900) - 60, int(y * height / 600))
        check(g > 150 and g > r + 50, "the Play button is not drawn after the context came back: "
              "%r" % ((r, g, b),))
        background = pixel(int((left + 0.08 * w) * width / 900), int((top + 0.4 * h) * height / 600))
        check(luminance(background) > 120, "the page's background is not drawn after the context "
              "came back: %r" % (background,))
        beside = pixel(int(left / 2 * width / 900), int(300 * height / 600))
        check(luminance(beside) > 80, "beside the 9:16 area the page is a black bar: %r"
              % (beside,))
        again = json.dumps(game.drive("record")["record"])
        check("classic_25" in again, "a new tab did not find the played game")

        # The mouse is a finger too: a click on Songs opens the songs page.
        before = game.drive("state")["screens"]
        game.settle("musicBtn")
        browser.click(*game.to_css(*game.node_centre("musicBtn")))
        deadline = time.monotonic() + 10
        while game.drive("state")["screens"] == before:
            check(time.monotonic() < deadline, "a mouse click on Songs opened nothing")
            time.sleep(0.1)

        # Two fingers in one touch event: on Twins, both dark tiles of a row at once.
        game.drive("start twins_1")
        deadline = time.monotonic() + 20
        while game.drive("state")["scene"] != "play" or game.board()["state"] != 4:
            check(time.monotonic() < deadline, "the Twins board never became ready")
            time.sleep(0.1)
        time.sleep(0.8)
        board = game.board()
        tile = game.next_tile(board)
        x, y, w, h = tile["rect"]
        game.touch_design(x + w / 2, y + h / 2)
        time.sleep(0.2)
        board = game.board()
        taps_before = board["tapCount"]
        rows = {}
        for t in board["tiles"]:
            if t["dark"] and not t["tapped"] and t["rect"][1] > 300:
                rows.setdefault(t["row"], []).append(t)
        pair = rows[min(r for r, ts in rows.items() if len(ts) == 2)]
        # The board scrolls; aim a little below the centres, where the tiles will be.
        fingers = []
        for i, t in enumerate(pair):
            x, y, w, h = t["rect"]
            fingers.append(game.to_css(x + w / 2, y + h / 2 - 80) + (i,))
        browser.touch("touchStart", fingers)
        browser.touch("touchEnd", [])
        time.sleep(0.3)
        taps = game.board()["tapCount"] - taps_before
        check(taps == 2, "two fingers at once tapped %d tiles, not 2" % taps)

        # A MIDI file given to the page (as its file picker and a drop on the page do) becomes
        # one of the player's songs, kept in the browser's storage.
        midi = base64.b64encode(open(os.path.join(FIXTURES, "midi", "twinkle.mid"), "rb").read())
        browser.evaluate("miravel.importFile(new File([Uint8Array.from(atob('%s'), "
                         "c => c.charCodeAt(0))], 'twinkle.mid'))" % midi.decode())
        deadline = time.monotonic() + 10
        own = []
        while not own and time.monotonic() < deadline:
            time.sleep(0.1)
            own = [k for k in game.drive("record")["record"]["game_musics"] if k.startswith("own_")]
        check(own, "the MIDI file given to the page was not imported")
        steps = game.drive("song " + own[0])["steps"]
        check([s[0] for s in steps][:4] == ["C4", "C4", "G4", "G4"],
              "the imported song's notes are not the tune's: %r" % steps[:4])
        browser.wait_for("miravel.flush().then(ok => ok)", 20)
        check(browser.evaluate("miravel.storedFile('own_song_%s.json')" % own[0][4:]),
              "the imported song is not in the browser's storage")

        # A Classic game by the keyboard alone, with the desktop's lane keys D F J K: each key is
        # a finger on its lane's tile; Escape pauses, Enter resumes after the count.
        game.drive("start classic_25")
        deadline = time.monotonic() + 20
        while game.drive("state")["scene"] != "play" or game.board()["state"] != 4:
            check(time.monotonic() < deadline, "the Classic board never became ready")
            time.sleep(0.1)
        time.sleep(0.8)
        lanes = ["KeyD", "KeyF", "KeyJ", "KeyK"]
        paused_once = False
        taps = 0
        deadline = time.monotonic() + 60
        while game.drive("state")["scene"] == "play" and game.board().get("state") in (3, 4):
            check(time.monotonic() < deadline, "the keyboard game never ended")
            board = game.board()
            taps = max(taps, board.get("tapCount", 0))
            if board.get("paused"):
                time.sleep(0.1)
                continue
            tile = game.next_tile(board)
            if tile is None:
                time.sleep(0.05)
                continue
            x, _, w, _ = tile["rect"]
            browser.press(lanes[min(3, int((x + w / 2) / (DESIGN_W / 4)))])
            time.sleep(0.08)
            if not paused_once and game.board().get("tapCount", 0) >= 5:
                paused_once = True
                browser.press("Escape")
                time.sleep(0.3)
                check(game.board()["paused"], "Escape did not pause the board")
                browser.press("Enter")
                time.sleep(2.6)
                check(not game.board()["paused"], "Enter did not resume the board")
        check(paused_once, "the keyboard game ended before it could be paused")
        check(taps >= 24, "the keyboard game ended after %d taps, not on its last tile" % taps)
        deadline = time.monotonic() + 20
        while game.drive("state")["scene"] != "main":
            check(time.monotonic() < deadline, "the keyboard game did not end with a result")
            time.sleep(0.2)
        game.wait_node("result/back_btn")

        # A MIDI keyboard: the page has not asked for MIDI while the keyboard was off; turned on
        # in the settings, it asks once, lists the browser's keyboard, and a key that is the
        # song's next note taps the start tile of a Classic game.
        check(browser.evaluate("window.__midi.asked") == 0,
              "the page asked for MIDI access before the player turned the keyboard on")
        game.touch_node("result/back_btn")
        game.wait_main_page()
        for path in ("settingBtn", "btn_midi", "midi/btn_midi_on"):
            game.wait_node(path)
            game.drive("tap-node " + path)
            time.sleep(0.8)
        browser.wait_for("window.__midi.asked === 1", 10)
        deadline = time.monotonic() + 10
        while [d["id"] for d in game.drive("midi")["devices"]] != ["Test:Page Keys"]:
            check(time.monotonic() < deadline, "the browser's MIDI keyboard was not listed")
            time.sleep(0.1)
        check(game.drive("midi")["listening"], "the MIDI keyboard does not listen")
        game.drive("start classic_25")
        deadline = time.monotonic() + 20
        while game.drive("state")["scene"] != "play" or game.board()["state"] != 4:
            check(time.monotonic() < deadline, "the Classic board for the MIDI keys never came")
            time.sleep(0.1)
        time.sleep(0.8)  # the scene's fade takes no touches
        names = "C C# D D# E F F# G G# A A# B".split()
        opening = game.drive("song " + game.drive("state")["musicId"])["steps"][0][0]
        key = (int(opening[-1]) + 1) * 12 + names.index(opening[:-1])
        browser.evaluate("window.__midi.input.onmidimessage({data: new Uint8Array([0x90, %d, 100])})"
                         % key)
        check(game.board()["tapCount"] == 1, "the song's note on the MIDI keyboard did not tap")
        check(browser.evaluate("window.__midi.asked") == 1, "the page asked for MIDI again")

        # A browser that cannot read the saved game now: the game runs, says so, and writes
        # nothing over the record it could not read.
        browser.wait_for("miravel.flush().then(ok => ok)", 20)
        saved = browser.evaluate("miravel.storedFile('report_new.json')")
        check(saved, "nothing saved to compare with")
        browser.close_page()
        browser.open_page(url, VIEW_W, VIEW_H, before_load=REFUSE_STORAGE)
        browser.wait_for("window.miravel && (miravel.firstFrameAt || miravel.failed)", 90)
        check(browser.evaluate("document.getElementById('notice').style.display") == "block",
              "the player was not told that this session is not saved")
        check(game.drive("state")["tokens"] == 100,
              "the record was read although the storage refused")
        time.sleep(1.0)  # the fresh player's first saves
        browser.evaluate("window.allowStorageForTheTest = true")
        check(browser.evaluate("miravel.flush()") is False,
              "a session that could not read the record writes it back")
        check(browser.evaluate("miravel.storedFile('report_new.json')") == saved,
              "a session that could not read the record wrote over it")

        # A browser that asks for less motion starts the game with calm motion while the player
        # has not chosen it; the browser's wish is no choice of theirs and is not stored.
        browser.close_page()
        browser.open_page(url, VIEW_W, VIEW_H,
                          media=[{"name": "prefers-reduced-motion", "value": "reduce"}])
        browser.wait_for("window.miravel && (miravel.firstFrameAt || miravel.failed)", 90)
        check(browser.evaluate("matchMedia('(prefers-reduced-motion: reduce)').matches"),
              "the browser did not take the emulated reduced motion")
        check(game.drive("access")["calmMotion"],
              "a browser asking for reduced motion did not start with calm motion")
        check("access_calm_motion" not in game.drive("settings")["settings"],
              "the browser's reduced motion was stored as the player's choice")
        browser.close_page()
        browser.open_page(url, VIEW_W, VIEW_H)
        browser.wait_for("window.miravel && (miravel.firstFrameAt || miravel.failed)", 90)
        check(not game.drive("access")["calmMotion"],
              "calm motion without the browser asking for it")

        # Offline: the first visit cached the whole site in the service worker's cache, named
        # by the build's version. With the server gone the page loads again and plays.
        browser.close_page()
        browser.open_page(url, VIEW_W, VIEW_H)
        browser.wait_for("window.miravel && (miravel.firstFrameAt || miravel.failed)", 90)
        browser.wait_for("navigator.serviceWorker.controller !== null", 30)
        with open(os.path.join(site, "sw.js")) as f:
            version = f.read().split("var VERSION = '", 1)[1].split("'", 1)[0]
        caches = browser.evaluate("caches.keys()")
        check(caches == ["miravel-" + version],
              "the cache is not the build's own: %r (version %s)" % (caches, version))
        check(json.loads(browser.evaluate(
            "fetch('manifest.webmanifest').then(r => r.text())"))["orientation"] == "portrait",
            "the app's manifest does not ask for portrait")
        Handler.offline = True
        browser.call("Page.reload", {"ignoreCache": False})  # a hard reload passes by the worker
        time.sleep(0.5)
        browser.wait_for("window.miravel && (miravel.firstFrameAt || miravel.failed)", 90)
        check(not browser.evaluate("miravel.failed || ''"), "the game did not start offline")
        game.drive("start classic_25")
        deadline = time.monotonic() + 20
        while game.drive("state")["scene"] != "play" or game.board()["state"] != 4:
            check(time.monotonic() < deadline, "the Classic board never became ready offline")
            time.sleep(0.1)
        time.sleep(0.8)
        for _ in range(5):
            tile = game.next_tile(game.board())
            check(tile is not None, "no tile to tap offline")
            x, y, w, h = tile["rect"]
            game.touch_design(x + w / 2, y + h / 2)
            time.sleep(0.2)
        check(game.board()["tapCount"] >= 5, "taps were lost offline")
        browser.wait_for("miravel.latency.length >= 3", 10)  # the taps' notes reached the graph
        # Only the browser's look for a newer worker may try the network (it fails quietly).
        asked = [p for p in Handler.dropped if not p.startswith("/sw.js")]
        check(not asked, "the page asked the network offline for %r" % asked)
        Handler.offline = False
        worklet = browser.evaluate("miravel.latency")

        # The two start-ups side by side, both from the worker's cache: the game drawing as soon
        # as it can, and the former order (every sound decoded first, `?sounds=first`).
        for name, extra in (("first_frame_sounds_first_ms", "&sounds=first"),
                            ("first_frame_warm_ms", "")):
            browser.close_page()
            browser.open_page(url + extra, VIEW_W, VIEW_H)
            browser.wait_for("window.miravel && (miravel.firstFrameAt || miravel.failed)", 90)
            figures[name] = round(browser.evaluate("miravel.firstFrameAt"))
            if extra:
                check(browser.evaluate("miravel.soundsDecodedAt < miravel.firstFrameAt"),
                      "?sounds=first drew before the sounds were decoded")

        # The same taps with the script processor (`?audio=script`, a browser without worklets):
        # the two designs' touch-to-first-sample side by side.
        browser.close_page()
        browser.open_page(url + "&audio=script", VIEW_W, VIEW_H)
        browser.wait_for("window.miravel && (miravel.firstFrameAt || miravel.failed)", 90)
        check(game.drive("audio")["output"] == "script processor",
              "?audio=script did not play through the script processor")
        game.drive("start classic_25")
        deadline = time.monotonic() + 20
        while game.drive("state")["scene"] != "play" or game.board()["state"] != 4:
            check(time.monotonic() < deadline, "the Classic board never became ready")
            time.sleep(0.1)
        time.sleep(0.8)
        for _ in range(6):
            tile = game.next_tile(game.board())
            x, y, w, h = tile["rect"]
            game.touch_design(x + w / 2, y + h / 2)
            time.sleep(0.25)
        browser.wait_for("miravel.latency.length >= 3", 10)
        script = browser.evaluate("miravel.latency")
        for design, timings in (("worklet", worklet + latency), ("script_processor", script)):
            figures["touch_to_first_sample_%s_ms" % design] = round(
                statistics.median(m["rendered"] for m in timings), 1)
            outputs = [m["output"] for m in timings if "output" in m]
            if outputs:
                figures["touch_to_output_%s_ms" % design] = round(statistics.median(outputs), 1)

        # A first visit over a slow network: the loading screen's bar shows the bytes of the
        # game's download as they come (a browser context of its own has nothing cached).
        browser.close_page()
        Handler.slow = 2.5e6
        browser.open_page(url, VIEW_W, VIEW_H, context=browser.new_context())
        browser.wait_for("window.miravel && miravel.downloadProgress && miravel.downloadProgress"
                         ".some(p => p[0] > 0.3 * p[1] && p[0] < 0.7 * p[1])", 60, interval=0.05)
        png = screenshot(browser, args.shots, "loading.png")
        fill = browser.evaluate("document.getElementById('bar-fill').getBoundingClientRect().width"
                                " / document.getElementById('bar').getBoundingClientRect().width")
        check(0.25 < fill < 0.95, "the loading bar does not show the download: %r" % fill)
        width, height, pixel = read_png(png)
        bar = browser.evaluate("(() => { const r = document.getElementById('bar')"
                               ".getBoundingClientRect(); return [r.left, r.top, r.width,"
                               " r.height]; })()")
        filled = pixel(int((bar[0] + 0.1 * bar[2]) * width / VIEW_W),
                       int((bar[1] + bar[3] / 2) * height / VIEW_H))
        empty = pixel(int((bar[0] + 0.98 * bar[2]) * width / VIEW_W),
                      int((bar[1] + bar[3] / 2) * height / VIEW_H))
        check(luminance(filled) > luminance(empty) + 60,
              "the loading bar is not drawn filled: %r beside %r" % (filled, empty))
        progress = browser.evaluate("miravel.downloadProgress")
        check(all(a[0] <= b[0] for a, b in zip(progress, progress[1:])),
              "the loading bar went backwards: %r" % progress)
        site_bytes = sum(os.path.getsize(os.path.join(site, f))
                         for f in ("miravel.wasm", "miravel.data"))
        check(progress[-1][1] == site_bytes,
              "the bar measures %d bytes, the download is %d" % (progress[-1][1], site_bytes))
        browser.wait_for("miravel.firstFrameAt || miravel.failed", 90)
        check(not browser.evaluate("miravel.failed || ''"), "the slow first visit did not start")
        Handler.slow = 0

        # A download that breaks off leaves no bar standing: the page says what to do.
        browser.close_page()
        Handler.missing = {"/miravel.data"}
        browser.open_page(url, VIEW_W, VIEW_H, context=browser.new_context())
        said = browser.wait_for("window.miravel && miravel.failed &&"
                                " document.getElementById('status').textContent", 30)
        check("could not be downloaded" in said, "a broken download says %r" % said)
        Handler.missing = set()
    except Failed:
        # What the page showed when it went wrong, for whoever reads the failure.
        try:
            shot = os.path.join(tempfile.gettempdir(), "miravel-web-test-failure.png")
            browser.screenshot(shot)
            print("web test: the page at the failure: %s" % shot)
        except Exception:
            pass
        raise
    finally:
        for ev in browser.events:
            if ev.get("method") == "Runtime.exceptionThrown":
                print("page exception:", json.dumps(ev["params"])[:400])
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    check_without_webgl(chromium, site, args.shots)
    print("web figures: " + json.dumps(figures))
    return 0


def check_without_webgl(chromium, site, shots):
    """A browser with WebGL turned off: the page says so at once, in the browser's language,
    and downloads nothing of the game."""
    server = serve(site)
    profile = tempfile.mkdtemp(prefix="miravel-web-")
    browser = cdp.Browser(chromium, user_data_dir=profile,
                          extra_args=["--disable-webgl", "--disable-gpu"])
    try:
        base = "http://127.0.0.1:%d/index.html" % server.server_address[1]
        for query, language, words in (("", "en", "WebGL is turned off"),
                                       ("?lang=zh", "zh", "WebGL 已关闭"),
                                       ("?lang=jp", "ja", "WebGL がオフ")):
            Handler.asked = []
            browser.open_page(base + query, VIEW_W, VIEW_H)
            text = browser.wait_for("document.readyState === 'complete' && window.miravelCannotRun"
                                    " && document.getElementById('status').textContent", 30)
            check(words in text, "no clear message without WebGL (%s): %r" % (language, text))
            check(browser.evaluate("document.documentElement.lang") == language,
                  "the message is not marked as %s" % language)
            check(browser.evaluate("getComputedStyle(document.getElementById('bar')).display")
                  == "none", "the loading bar stayed beside the message")
            if not query:
                screenshot(browser, shots, "no-webgl.png")
            game_files = [p for p in Handler.asked if "miravel." in p]
            check(not game_files, "a browser without WebGL downloaded %r" % game_files)
            browser.close_page()
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web", "site"))
    parser.add_argument("--shots")
    parser.add_argument("--chromium")
    args = parser.parse_args()
    try:
        return run(args)
    except (Failed, cdp.ProtocolError, TimeoutError) as e:
        print("web test failed: %s" % e)
        return 1


if __name__ == "__main__":
    sys.exit(main())
