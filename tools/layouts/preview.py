#!/usr/bin/env python3
"""Draws a rough picture of a layout, to look at a screen without running the game.

    /usr/bin/python3 tools/layouts/preview.py ui/TaskUI.csb out.png [--lang en] [--sub ui/TaskCellNode.csb@x,y ...]

Pictures, panels and texts are drawn at their places and sizes (rotation, opacity and
animations are left out); texts that are language keys show in the chosen language. A --sub
draws another layout with its origin at a point, as a table row the code adds would sit. Needs
Pillow (Debian's python3-pil).
"""
import json
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, "..", "..", "Resources"))
W, H = 1242, 2208


def load_atlas():
    plist = open(os.path.join(RES, "plist", "textures.plist"), encoding="utf-8").read()
    sheets = {}
    frames = {}
    for m in re.finditer(r"<key>([^<]+\.png)</key>\s*<dict>(.*?)</dict>", plist, re.S):
        v = {k: int(n) for k, n in re.findall(r"<key>(\w)</key><integer>(-?\d+)</integer>",
                                               m.group(2))}
        own = re.search(r"<key>sheet</key><string>([^<]+)</string>", m.group(2))
        name = own.group(1) if own else "textures.png"
        if name not in sheets:
            sheets[name] = Image.open(os.path.join(RES, "plist", name)).convert("RGBA")
        sheet = sheets[name]
        pic = sheet.crop((v["x"], v["y"], v["x"] + v["w"], v["y"] + v["h"]))
        if "<key>rotated</key><true/>" in m.group(2):
            pic = pic.rotate(90, expand=True)
        frames[m.group(1)] = pic
    return frames


class Painter:
    def __init__(self, lang):
        self.frames = load_atlas()
        rows = json.load(open(os.path.join(RES, "data", "Language.json"), encoding="utf-8"))
        self.texts = {r["key"]: r[lang] for r in rows}
        self.font = os.path.join(RES, "res", "fonts", "SourceHanSansCN-Bold.ttf")
        self.img = Image.new("RGBA", (W, H), (200, 200, 210, 255))

    def picture(self, d):
        name = d.get("frame") or d.get("normal") or ""
        if name and d.get("texture", "frame") == "frame" and "file" not in d:
            return self.frames.get(name)
        path = d.get("file") or (name if d.get("texture") == "file" else "")
        if path and os.path.exists(os.path.join(RES, path)):
            return Image.open(os.path.join(RES, path)).convert("RGBA")
        return None

    def draw(self, d, ox, oy, sx, sy):
        """ox, oy: the parent's lower-left corner on screen; sx, sy: the parent's scale."""
        if not d.get("visible", True):
            return
        kind = d.get("kind")
        pic = self.picture(d) if kind in ("image", "sprite", "button", "loading_bar") else None
        size = d.get("size") or (list(pic.size) if pic else [0, 0])
        if kind == "text" and "area" in d:
            size = d["area"]
        default_anchor = [0, 0] if kind in ("node", "panel", "page_view") else [0.5, 0.5]
        ax, ay = d.get("anchor", default_anchor)
        sc = d.get("scale", 1)
        nsx, nsy = (sc, sc) if not isinstance(sc, list) else sc
        nsx, nsy = nsx * sx, nsy * sy
        px, py = d.get("position", [0, 0])
        left = ox + px * sx - ax * size[0] * nsx
        bottom = oy + py * sy - ay * size[1] * nsy
        w, h = size[0] * nsx, size[1] * nsy
        box = (int(left), int(H - bottom - h), int(left + w), int(H - bottom))
        tint = tuple(d.get("color", [255, 255, 255]))
        if kind == "panel" and d.get("background") == "color":
            c = tuple(d.get("bg_color", [255, 255, 255])) + (d.get("bg_opacity", 255),)
            layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
            ImageDraw.Draw(layer).rectangle(box, fill=c)
            self.img = Image.alpha_composite(self.img, layer)
        if pic is not None and w > 0 and h > 0:
            p = pic.resize((max(1, int(w)), max(1, int(h))))
            if tint != (255, 255, 255):
                r, g, b, a = p.split()
                r = r.point(lambda v: v * tint[0] // 255)
                g = g.point(lambda v: v * tint[1] // 255)
                b = b.point(lambda v: v * tint[2] // 255)
                p = Image.merge("RGBA", (r, g, b, a))
            self.img.alpha_composite(p, (box[0], box[1]))
        label = d.get("text") if kind == "text" else d.get("title") if kind == "button" else None
        if label:
            shown = self.texts.get(label, label)
            fs = d.get("font_size" if kind == "text" else "title_size", 30) * nsy
            font = ImageFont.truetype(self.font, max(8, int(fs)))
            col = tuple(d.get("text_color" if kind == "text" else "title_color", [255] * 3))
            cx = (box[0] + box[2]) / 2
            if kind == "text" and d.get("align") == "left" and "area" in d:
                anchor, cx = "lm", box[0]
            else:
                anchor = "mm"
            ImageDraw.Draw(self.img).text((cx, (box[1] + box[3]) / 2), shown, font=font,
                                          fill=col, anchor=anchor)
        kids = sorted(d.get("children", []), key=lambda c: c.get("z", 0))
        for c in kids:
            self.draw(c, left, bottom, nsx, nsy)


def main(argv):
    lang = "en"
    if "--lang" in argv:
        i = argv.index("--lang")
        lang = argv[i + 1]
        del argv[i:i + 2]
    subs = []
    while "--sub" in argv:
        i = argv.index("--sub")
        path, at = argv[i + 1].split("@")
        subs.append((path, [float(v) for v in at.split(",")]))
        del argv[i:i + 2]
    src, out = argv[0], argv[1]
    p = Painter(lang)
    p.draw(json.load(open(os.path.join(RES, src), encoding="utf-8"))["root"], 0, 0, 1, 1)
    for path, (x, y) in subs:
        p.draw(json.load(open(os.path.join(RES, path), encoding="utf-8"))["root"], x, y, 1, 1)
    p.img.convert("RGB").save(out)


if __name__ == "__main__":
    main(sys.argv[1:])
