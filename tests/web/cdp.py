"""A small DevTools-protocol client for Debian's chromium, on the standard library only.

Chromium is started headless with --remote-debugging-pipe: it reads protocol messages on its file
descriptor 3 and writes on 4, each a JSON text ended by a NUL byte. No web socket, no port.
"""

import json
import os
import select
import subprocess
import time


class ProtocolError(RuntimeError):
    pass


class Browser:
    def __init__(self, chromium="chromium", extra_args=(), user_data_dir=None):
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        args = [
            chromium,
            "--headless=new",
            "--no-sandbox",
            "--remote-debugging-pipe",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-extensions",
            "--disable-background-networking",
            "--disable-component-update",
            "--mute-audio",
            "--autoplay-policy=no-user-gesture-required",
            # WebGL without a GPU: SwiftShader, the software renderer shipped with chromium.
            "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader",
            "--ignore-gpu-blocklist",
            "--window-size=540,960",
        ]
        if user_data_dir:
            args.append("--user-data-dir=" + user_data_dir)
        args += list(extra_args)
        args.append("about:blank")

        def child_fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.proc = subprocess.Popen(
            args,
            pass_fds=(3, 4),
            preexec_fn=child_fds,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
        )
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._w = to_browser_w
        self._r = from_browser_r
        self._buf = b""
        self._next_id = 1
        self.events = []
        self.session = None

    # -- transport -----------------------------------------------------------------------------
    def _send(self, message):
        data = json.dumps(message).encode() + b"\0"
        while data:
            n = os.write(self._w, data)
            data = data[n:]

    def _read_message(self, deadline):
        while b"\0" not in self._buf:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no answer from chromium")
            ready, _, _ = select.select([self._r], [], [], left)
            if not ready:
                continue
            chunk = os.read(self._r, 1 << 20)
            if not chunk:
                raise ProtocolError("chromium closed the pipe")
            self._buf += chunk
        text, self._buf = self._buf.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, params=None, timeout=30, session=True):
        msg_id = self._next_id
        self._next_id += 1
        message = {"id": msg_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        self._send(message)
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == msg_id:
                if "error" in reply:
                    raise ProtocolError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    # -- conveniences --------------------------------------------------------------------------
    def new_context(self):
        """A browser context of its own: no cookies, storage, cache or service worker of the
        others, as a first visit has."""
        return self.call("Target.createBrowserContext", {}, session=False)["browserContextId"]

    def open_page(self, url, width=540, height=960, scale=1, before_load=None, media=None,
                  context=None):
        """media: CSS media features the page sees, e.g. [{"name": "prefers-reduced-motion",
        "value": "reduce"}]. context: a browser context of its own (new_context)."""
        params = {"url": "about:blank"}
        if context:
            params["browserContextId"] = context
        target = self.call("Target.createTarget", params, session=False)
        attached = self.call(
            "Target.attachToTarget",
            {"targetId": target["targetId"], "flatten": True},
            session=False,
        )
        self.session = attached["sessionId"]
        self.target = target["targetId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True},
        )
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        if before_load:
            self.call("Page.addScriptToEvaluateOnNewDocument", {"source": before_load})
        if media:
            self.call("Emulation.setEmulatedMedia", {"features": media})
        self.call("Page.navigate", {"url": url})

    def close_page(self):
        """Closes the page's tab, as a player closing it would."""
        self.call("Target.closeTarget", {"targetId": self.target}, session=False)
        self.session = None

    def evaluate(self, expression, timeout=30):
        """Evaluates a JavaScript expression in the page (promises are awaited)."""
        result = self.call(
            "Runtime.evaluate",
            {"expression": expression, "awaitPromise": True, "returnByValue": True},
            timeout=timeout,
        )
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise ProtocolError("page threw: %s" % text)
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60, interval=0.1):
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("page never satisfied: " + expression)
            time.sleep(interval)

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y, id), ...] in CSS pixels."""
        self.call(
            "Input.dispatchTouchEvent",
            {
                "type": kind,
                "touchPoints": [
                    {"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
                    for (x, y, i) in points
                ],
            },
        )

    def tap(self, x, y, finger=0):
        self.touch("touchStart", [(x, y, finger)])
        self.touch("touchEnd", [])

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent",
                      {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def key(self, code, down):
        """One key of the keyboard going down or up, by its place (KeyboardEvent.code)."""
        key = {"Space": " ", "Enter": "Enter", "Escape": "Escape"}.get(code, code[-1:].lower())
        self.call("Input.dispatchKeyEvent",
                  {"type": "keyDown" if down else "keyUp", "code": code, "key": key})

    def press(self, code):
        self.key(code, True)
        self.key(code, False)

    def screenshot(self, path):
        import base64

        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self._w)
        os.close(self._r)
