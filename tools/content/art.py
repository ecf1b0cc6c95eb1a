#!/usr/bin/python3
"""Draws every picture of the game in one flat, bright style and packs the small ones into the
texture atlas (plist/textures.png + plist/textures.plist). Large pictures (backgrounds, logos,
panels) are written as their own files under res/images/.

Shapes are drawn four times larger and scaled down, which gives smooth edges. Frame names are
"res/images/<name>.png", the names the game asks the sprite-frame cache for.

Usage: art.py RESOURCES_DIR
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import themes  # noqa: E402

SS = 4  # supersampling factor
FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
FONT_INDEX = 2  # the Simplified Chinese face

PINK = (255, 107, 139)
ORANGE = (255, 159, 67)
YELLOW = (254, 202, 87)
GREEN = (29, 209, 161)
TEAL = (0, 184, 196)
BLUE = (84, 160, 255)
PURPLE = (142, 108, 239)
RED = (238, 82, 83)
DARK = (47, 53, 66)
GREY = (164, 176, 190)
LIGHT = (241, 242, 246)
WHITE = (255, 255, 255)
GOLD = (255, 196, 0)
GOLD_DARK = (224, 150, 0)


def rgba(c, a=255):
    return tuple(c[:3]) + (a,)


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


class Canvas:
    """A picture drawn at SS times its size; coordinates are given in final pixels."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self.d = _BlendingDraw(self.img)

    @staticmethod
    def s(v):
        return [x * SS for x in v]

    def rect(self, box, fill, radius=0, outline=None, width=0):
        self.d.rounded_rectangle(self.s(box), radius=radius * SS, fill=rgba_or_none(fill),
                                 outline=rgba_or_none(outline), width=int(width * SS))

    def ellipse(self, box, fill=None, outline=None, width=0):
        self.d.ellipse(self.s(box), fill=rgba_or_none(fill), outline=rgba_or_none(outline),
                       width=int(width * SS))

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def poly(self, pts, fill):
        self.d.polygon([(x * SS, y * SS) for x, y in pts], fill=rgba_or_none(fill))

    def line(self, pts, fill, width, round_caps=True):
        p = [(x * SS, y * SS) for x, y in pts]
        self.d.line(p, fill=rgba_or_none(fill), width=int(width * SS), joint="curve")
        if round_caps:
            for x, y in (p[0], p[-1]):
                r = width * SS / 2
                self.d.ellipse((x - r, y - r, x + r, y + r), fill=rgba_or_none(fill))

    def arc(self, box, start, end, fill, width):
        self.d.arc(self.s(box), start, end, fill=rgba_or_none(fill), width=int(width * SS))

    def pie(self, box, start, end, fill):
        self.d.pieslice(self.s(box), start, end, fill=rgba_or_none(fill))

    def text(self, xy, txt, size, fill, anchor="mm"):
        font = ImageFont.truetype(FONT, int(size * SS), index=FONT_INDEX)
        self.d.text((xy[0] * SS, xy[1] * SS), txt, font=font, fill=rgba_or_none(fill),
                    anchor=anchor)

    def image(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


class _BlendingDraw:
    """ImageDraw replaces pixels; this one lays translucent colours over what is there.
    A fully transparent colour still replaces, which is how holes are cut."""

    def __init__(self, img):
        self.img = img
        self.d = ImageDraw.Draw(img)

    def __getattr__(self, op):
        def call(*args, **kw):
            colours = [kw.get(k) for k in ("fill", "outline")]
            translucent = any(c is not None and 0 < c[3] < 255 for c in colours)
            if not translucent:
                return getattr(self.d, op)(*args, **kw)
            layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
            getattr(ImageDraw.Draw(layer), op)(*args, **kw)
            self.img.alpha_composite(layer)
        return call


def rgba_or_none(c):
    if c is None:
        return None
    return c if len(c) == 4 else rgba(c)


def shadowed(img, offset=6, blur=6, alpha=70):
    """A soft drop shadow under a picture (the picture keeps its size; the shadow fits inside
    the margin the caller left)."""
    a = img.split()[3].point(lambda v: v * alpha // 255)
    shadow = Image.new("RGBA", img.size, (0, 0, 0, 0))
    shadow.putalpha(a)
    shadow = shadow.filter(ImageFilter.GaussianBlur(blur))
    base = Image.new("RGBA", img.size, (0, 0, 0, 0))
    base.paste(shadow, (0, offset), shadow)
    return Image.alpha_composite(base, img)


# ---------------------------------------------------------------- glyphs (white, on a 100 box)

def g_tiles(c, o, k, col=WHITE):
    """Board tiles: four columns, dark cells."""
    for i in range(4):
        x = o + k * (14 + i * 19)
        c.rect((x, o + k * 18, x + k * 16, o + k * 82), rgba(col, 90), radius=k * 3)
    c.rect((o + k * 33, o + k * 18, o + k * 49, o + k * 48), col, radius=k * 3)
    c.rect((o + k * 71, o + k * 52, o + k * 87, o + k * 82), col, radius=k * 3)


def g_joystick(c, o, k, col=WHITE):
    c.rect((o + k * 18, o + k * 62, o + k * 82, o + k * 84), col, radius=k * 8)
    c.line([(o + k * 50, o + k * 64), (o + k * 50, o + k * 36)], col, k * 9)
    c.circle(o + k * 50, o + k * 30, k * 14, col)
    c.circle(o + k * 30, o + k * 60, k * 6, col)


def g_stopwatch(c, o, k, col=WHITE):
    c.circle(o + k * 50, o + k * 56, k * 32, None, col, k * 9)
    c.rect((o + k * 42, o + k * 10, o + k * 58, o + k * 20), col, radius=k * 3)
    c.line([(o + k * 50, o + k * 56), (o + k * 50, o + k * 36)], col, k * 8)
    c.line([(o + k * 50, o + k * 56), (o + k * 64, o + k * 64)], col, k * 8)


def g_gauge(c, o, k, col=WHITE):
    c.arc((o + k * 14, o + k * 22, o + k * 86, o + k * 94), 180, 360, col, k * 10)
    c.line([(o + k * 50, o + k * 58), (o + k * 72, o + k * 36)], col, k * 8)
    c.circle(o + k * 50, o + k * 58, k * 8, col)
    c.rect((o + k * 20, o + k * 70, o + k * 80, o + k * 78), col, radius=k * 4)


def g_fast(c, o, k, col=WHITE):
    for dx in (0, 30):
        c.poly([(o + k * (16 + dx), o + k * 22), (o + k * (50 + dx), o + k * 50),
                (o + k * (16 + dx), o + k * 78)], col)


def g_moon(c, o, k, col=WHITE, bg=None):
    c.circle(o + k * 48, o + k * 50, k * 34, col)
    c.circle(o + k * 66, o + k * 38, k * 28, bg)
    c.circle(o + k * 76, o + k * 70, k * 5, col)
    c.circle(o + k * 84, o + k * 22, k * 4, col)


def g_flag(c, o, k, col=WHITE):
    c.line([(o + k * 22, o + k * 14), (o + k * 22, o + k * 88)], col, k * 8)
    x0, y0, cs = o + k * 26, o + k * 16, k * 13
    for r in range(3):
        for q in range(4):
            a = 255 if (r + q) % 2 == 0 else 110
            c.rect((x0 + q * cs, y0 + r * cs, x0 + (q + 1) * cs, y0 + (r + 1) * cs),
                   rgba(col, a))


def g_bomb(c, o, k, col=WHITE, spark=YELLOW):
    c.circle(o + k * 44, o + k * 58, k * 30, col)
    c.rect((o + k * 54, o + k * 20, o + k * 72, o + k * 36), col, radius=k * 3)
    c.line([(o + k * 64, o + k * 22), (o + k * 74, o + k * 12), (o + k * 84, o + k * 14)],
           col, k * 4)
    c.circle(o + k * 86, o + k * 13, k * 7, spark)


def g_layers(c, o, k, col=WHITE):
    c.rect((o + k * 30, o + k * 14, o + k * 86, o + k * 62), rgba(col, 120), radius=k * 8)
    c.rect((o + k * 14, o + k * 36, o + k * 70, o + k * 86), col, radius=k * 8)
    c.line([(o + k * 26, o + k * 74), (o + k * 42, o + k * 52)], rgba(DARK, 60), k * 4)


def g_shake(c, o, k, col=WHITE):
    c.rect((o + k * 34, o + k * 20, o + k * 66, o + k * 80), col, radius=k * 6)
    for s in (-1, 1):
        x = o + k * (50 + s * 28)
        c.line([(x, o + k * 30), (x + s * k * 6, o + k * 40), (x, o + k * 50),
                (x + s * k * 6, o + k * 60), (x, o + k * 70)], col, k * 5)


def g_leftright(c, o, k, col=WHITE):
    c.line([(o + k * 22, o + k * 50), (o + k * 78, o + k * 50)], col, k * 9)
    c.poly([(o + k * 8, o + k * 50), (o + k * 30, o + k * 30), (o + k * 30, o + k * 70)], col)
    c.poly([(o + k * 92, o + k * 50), (o + k * 70, o + k * 30), (o + k * 70, o + k * 70)], col)
    c.rect((o + k * 40, o + k * 18, o + k * 60, o + k * 40), col, radius=k * 3)


def g_colors(c, o, k, col=None):
    c.circle(o + k * 38, o + k * 38, k * 22, rgba(YELLOW))
    c.circle(o + k * 62, o + k * 38, k * 22, rgba(PINK, 230))
    c.circle(o + k * 50, o + k * 60, k * 22, rgba(BLUE, 220))
    c.circle(o + k * 50, o + k * 60, k * 22, None, WHITE, k * 4)
    c.circle(o + k * 38, o + k * 38, k * 22, None, WHITE, k * 4)
    c.circle(o + k * 62, o + k * 38, k * 22, None, WHITE, k * 4)


def heart_points(cx, cy, r, n=80):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((cx + x * r / 16, cy + y * r / 16))
    return pts


def g_heart(c, o, k, col=WHITE, pulse=None):
    c.poly(heart_points(o + k * 50, o + k * 50, k * 38), col)
    if pulse:
        c.line([(o + k * 18, o + k * 50), (o + k * 36, o + k * 50), (o + k * 44, o + k * 34),
                (o + k * 54, o + k * 66), (o + k * 62, o + k * 48), (o + k * 82, o + k * 48)],
               pulse, k * 5)


def g_candle(c, o, k, col=WHITE, flame=YELLOW):
    c.rect((o + k * 36, o + k * 40, o + k * 64, o + k * 88), col, radius=k * 4)
    c.line([(o + k * 50, o + k * 40), (o + k * 50, o + k * 32)], rgba(DARK, 160), k * 3)
    c.poly([(o + k * 50, o + k * 6), (o + k * 60, o + k * 24), (o + k * 50, o + k * 34),
            (o + k * 40, o + k * 24)], flame)


def g_updown(c, o, k, col=WHITE):
    c.line([(o + k * 36, o + k * 84), (o + k * 36, o + k * 30)], col, k * 9)
    c.poly([(o + k * 36, o + k * 10), (o + k * 16, o + k * 34), (o + k * 56, o + k * 34)], col)
    c.rect((o + k * 58, o + k * 50, o + k * 84, o + k * 86), col, radius=k * 4)


def g_flip(c, o, k, col=WHITE):
    c.arc((o + k * 18, o + k * 18, o + k * 82, o + k * 82), 200, 340, col, k * 9)
    c.arc((o + k * 18, o + k * 18, o + k * 82, o + k * 82), 20, 160, col, k * 9)
    c.poly([(o + k * 84, o + k * 30), (o + k * 86, o + k * 50), (o + k * 66, o + k * 42)], col)
    c.poly([(o + k * 16, o + k * 70), (o + k * 14, o + k * 50), (o + k * 34, o + k * 58)], col)


def g_twins(c, o, k, col=WHITE):
    c.rect((o + k * 14, o + k * 22, o + k * 44, o + k * 78), col, radius=k * 5)
    c.rect((o + k * 56, o + k * 22, o + k * 86, o + k * 78), col, radius=k * 5)


def g_grid(c, o, k, col=WHITE):
    for r in range(3):
        for q in range(3):
            a = 255 if (r * 3 + q) in (1, 5, 6) else 110
            x, y = o + k * (14 + q * 25), o + k * (14 + r * 25)
            c.rect((x, y, x + k * 21, y + k * 21), rgba(col, a), radius=k * 3)


def g_baton(c, o, k, col=WHITE):
    c.line([(o + k * 28, o + k * 74), (o + k * 72, o + k * 26)], col, k * 16)
    for i, y in enumerate((36, 52, 68)):
        c.line([(o + k * (8 + i * 4), o + k * y), (o + k * (24 + i * 4), o + k * y)],
               rgba(col, 170), k * 5)


def cloud_shape(c, x, y, w, h, col):
    c.ellipse((x, y + h * 0.35, x + w * 0.45, y + h), col)
    c.ellipse((x + w * 0.2, y, x + w * 0.7, y + h * 0.85), col)
    c.ellipse((x + w * 0.5, y + h * 0.2, x + w, y + h), col)
    c.rect((x + w * 0.2, y + h * 0.6, x + w * 0.8, y + h), col, radius=0)


def g_cloud(c, o, k, col=WHITE):
    cloud_shape(c, o + k * 10, o + k * 26, k * 80, k * 52, col)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def g_piano(c, o, k, col=WHITE):
    for i in range(4):
        x = o + k * (4 + i * 24)
        c.rect((x, o + k * 8, x + k * 21, o + k * 88), col, radius=k * 4)
    for i in (0, 1, 3):
        x = o + k * (18 + i * 24)
        c.rect((x, o + k * 8, x + k * 14, o + k * 52), DARK, radius=k * 3)


def g_sparkle(c, o, k, col=WHITE):
    c.poly(star_points(o + k * 42, o + k * 54, k * 36, k * 10, 4, -90), col)
    c.poly(star_points(o + k * 76, o + k * 24, k * 16, k * 5, 4, -90), col)


MODE_ICONS = {
    "classic": (DARK, g_tiles), "arcade": (PURPLE, g_joystick), "limit": (ORANGE, g_stopwatch),
    "variable_speed": (TEAL, g_gauge), "rush": (RED, g_fast), "flash": (DARK, g_moon),
    "racing": (BLUE, g_flag), "bomb": (RED, g_bomb), "bilayer": (TEAL, g_layers),
    "shaky": (ORANGE, g_shake), "shift": (GREEN, g_leftright), "color": (PURPLE, g_colors),
    "heartbeat": (PINK, g_heart), "candlelight": (DARK, g_candle), "overthrow": (BLUE, g_updown),
    "reverse": (GREEN, g_flip), "twins": (PINK, g_twins), "many_key": (YELLOW, g_grid),
    "relay": (ORANGE, g_baton), "cloudy": (BLUE, g_cloud), "variation": (PURPLE, g_sparkle),
    "practice": (GREEN, g_piano),
}


def mode_icon(name):
    bg, glyph = MODE_ICONS[name]
    size = 180
    c = Canvas(size, size)
    m = 8
    c.rect((m, m, size - m, size - m - 6), bg, radius=40)
    c.rect((m, m, size - m, size - m - 12), tuple(min(255, v + 18) for v in bg), radius=40)
    o, k = 32, 1.16
    if glyph is g_moon:
        glyph(c, o, k, WHITE, tuple(min(255, v + 18) for v in bg))
    elif glyph is g_heart:
        glyph(c, o, k, WHITE, bg)
    else:
        glyph(c, o, k)
    return shadowed(c.image(), offset=4, blur=4, alpha=60)


# ---------------------------------------------------------------- small pictures

def icon_on_circle(glyph, bg, size=150, **kw):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size / 2 - 6, bg)
    k = (size - 50) / 100
    glyph(c, 25, k, **kw)
    return c.image()


def coin(size=120):
    c = Canvas(size, size)
    r = size / 2 - 4
    c.circle(size / 2, size / 2 + 3, r, GOLD_DARK)
    c.circle(size / 2, size / 2, r, GOLD)
    c.circle(size / 2, size / 2, r * 0.72, None, rgba(WHITE, 150), size * 0.05)
    c.poly(star_points(size / 2, size / 2, r * 0.45, r * 0.2), WHITE)
    return c.image()


def star(size, filled=True):
    c = Canvas(size, size)
    pts = star_points(size / 2, size / 2 + size * 0.04, size * 0.46, size * 0.2)
    c.poly(pts, GOLD if filled else rgba(GREY, 120))
    return c.image()


def heart(size, col=PINK):
    c = Canvas(size, size)
    c.poly(heart_points(size / 2, size / 2, size * 0.45), col)
    c.ellipse((size * 0.22, size * 0.25, size * 0.38, size * 0.4), rgba(WHITE, 120))
    return c.image()


def broken_heart(size=200):
    c = Canvas(size, size)
    pts = heart_points(size / 2, size / 2, size * 0.45)
    c.poly(pts, RED)
    # the crack: a white zig-zag down the middle
    c.line([(size * 0.5, size * 0.22), (size * 0.42, size * 0.42), (size * 0.56, size * 0.55),
            (size * 0.46, size * 0.72), (size * 0.5, size * 0.86)], WHITE, size * 0.05)
    return c.image()


def bomb_picture(size=220):
    """A bomb on a white disc, so it shows on a tile of any colour."""
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size / 2 - 4, WHITE)
    g_bomb(c, size * 0.18, size * 0.0064, DARK, ORANGE)
    c.ellipse((size * 0.34, size * 0.48, size * 0.42, size * 0.56), rgba(WHITE, 140))
    return c.image()


def glass_picture(w=290, h=520):
    """The glass pane over a two-tap tile: translucent, with highlights and a rim."""
    c = Canvas(w, h)
    c.rect((6, 6, w - 6, h - 6), (200, 235, 255, 110), radius=18, outline=(255, 255, 255, 220),
           width=8)
    c.line([(w * 0.18, h * 0.30), (w * 0.45, h * 0.12)], (255, 255, 255, 200), 14)
    c.line([(w * 0.18, h * 0.45), (w * 0.70, h * 0.13)], (255, 255, 255, 140), 8)
    c.line([(w * 0.55, h * 0.88), (w * 0.84, h * 0.70)], (255, 255, 255, 150), 10)
    return c.image()


def candle(stage):
    """Candle that burns lower: stage 1 tall ... stage 4 a stub (the flame is a particle)."""
    w, h = 120, 320
    c = Canvas(w, h)
    height = [230, 170, 110, 55][stage - 1]
    top = h - 30 - height
    c.ellipse((10, h - 44, w - 10, h - 8), GREY)           # dish
    c.rect((32, top, w - 32, h - 26), (255, 244, 214), radius=10)
    c.rect((32, top, 46, h - 26), (255, 255, 240), radius=8)  # light side
    c.ellipse((32, top - 10, w - 32, top + 14), (255, 250, 232))
    # wax drips
    c.rect((66, top, 77, top + 26 + stage * 4), (255, 250, 232), radius=6)
    c.line([(w / 2, top), (w / 2, top - 22)], DARK, 5)
    return c.image()


def dot(size, col, ring=None):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size / 2 - 3, col)
    if ring:
        c.circle(size / 2, size / 2, size / 2 - 3, None, ring, 3)
    return c.image()


def note_dot(active):
    """A page dot: the current page's note in pink, the others' in dark slate; a white rim
    keeps both clear on every colour of the main scene's drifting background."""
    size = 56
    c = Canvas(size, size)
    col = PINK if active else DARK

    def note(fill, grow):
        c.ellipse((8 - grow, 32 - grow, 30 + grow, 50 + grow), fill)
        c.line([(28, 42), (28, 8 - grow)], fill, 5 + 2 * grow, round_caps=False)
        c.poly([(26 - grow, 6 - grow), (46 + grow, 14 - grow), (46 + grow, 22 + grow),
                (30 - grow, 16 + grow)], fill)

    note(WHITE, 3)
    note(col, 0)
    return c.image()


def ring(size=240):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2 + 4, size / 2 - 6, (0, 0, 0, 50))
    c.circle(size / 2, size / 2, size / 2 - 6, WHITE)
    return c.image()


def mode_button(size=240, glow=False):
    c = Canvas(size, size)
    if glow:
        c.circle(size / 2, size / 2, size / 2 - 4, (255, 255, 255, 120))
        c.circle(size / 2, size / 2, size / 2 - 16, (255, 255, 255, 255))
    else:
        c.circle(size / 2, size / 2, size / 2 - 14, (255, 255, 255, 255))
        c.ellipse((size * 0.2, size * 0.12, size * 0.8, size * 0.45), (255, 255, 255, 90))
    return c.image()


def check(size=100):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size / 2 - 4, GREEN)
    c.line([(size * 0.27, size * 0.52), (size * 0.44, size * 0.68), (size * 0.74, size * 0.36)],
           WHITE, size * 0.1)
    return c.image()


def color_bar(colors, w=480, h=116, pad=10):
    """A theme's colours on a white bar, drawn inside the frame of the chosen theme: both
    pictures share their size and corner, so the frame sits around the bar, and a theme cell
    (500 wide) holds either with room to spare."""
    c = Canvas(w, h)
    c.rect((pad + 4, pad + 4, w - pad - 4, h - pad - 4), WHITE, radius=22)
    n = len(colors)
    cw = (w - 2 * pad - 32 - (n - 1) * 8) / n
    for i, col in enumerate(colors):
        x = pad + 16 + i * (cw + 8)
        c.rect((x, pad + 16, x + cw, h - pad - 16), col, radius=12)
    return shadowed(c.image(), offset=3, blur=3, alpha=50)


def color_selected(w=480, h=116):
    c = Canvas(w, h)
    c.rect((4, 4, w - 4, h - 4), None, radius=30, outline=GREEN, width=8)
    return c.image()


def progress_ring(size=160, groove=False):
    c = Canvas(size, size)
    if groove:
        c.circle(size / 2, size / 2, size / 2 - 4, LIGHT)
        c.circle(size / 2, size / 2, size / 2 - 4, None, (223, 228, 234), 18)
    else:
        c.circle(size / 2, size / 2, size / 2 - 4, None, GREEN, 18)
    return c.image()


def rounded_button(w, h, col, radius=None):
    c = Canvas(w, h)
    r = radius if radius is not None else h / 2 - 4
    dark = tuple(max(0, v - 40) for v in col)
    c.rect((4, 10, w - 4, h - 2), dark, radius=r)
    c.rect((4, 2, w - 4, h - 10), col, radius=r)
    c.rect((20, 10, w - 20, (h - 10) * 0.45), rgba(WHITE, 50), radius=r * 0.6)
    return c.image()


def circle_button(size, col):
    c = Canvas(size, size)
    dark = tuple(max(0, v - 40) for v in col)
    c.circle(size / 2, size / 2 + 4, size / 2 - 6, dark)
    c.circle(size / 2, size / 2 - 2, size / 2 - 6, col)
    return c.image()


def sign(col):
    """A corner badge of a mode tile; its word ("HOT", "NEW") is a text of the player's
    language that the tile lays over it."""
    w, h = 120, 60
    c = Canvas(w, h)
    c.rect((4, 4, w - 4, h - 4), col, radius=24)
    return c.image()


# glyph icons for buttons (white on transparent, 100 px)
def glyph_icon(draw, size=100, col=WHITE):
    c = Canvas(size, size)
    draw(c, size / 100, col)
    return c.image()


def gi_play(c, k, col):
    c.poly([(30 * k, 18 * k), (82 * k, 50 * k), (30 * k, 82 * k)], col)


def gi_back(c, k, col):
    c.line([(78 * k, 50 * k), (26 * k, 50 * k)], col, 12 * k)
    c.line([(48 * k, 24 * k), (22 * k, 50 * k), (48 * k, 76 * k)], col, 12 * k)


def gi_close(c, k, col):
    c.line([(26 * k, 26 * k), (74 * k, 74 * k)], col, 12 * k)
    c.line([(74 * k, 26 * k), (26 * k, 74 * k)], col, 12 * k)


def gi_gear(c, k, col):
    c.poly(star_points(50 * k, 50 * k, 44 * k, 34 * k, 8, -90), col)
    c.circle(50 * k, 50 * k, 36 * k, col)
    c.circle(50 * k, 50 * k, 14 * k, (0, 0, 0, 0))


def gi_lock(c, k, col):
    c.arc((30 * k, 12 * k, 70 * k, 56 * k), 180, 360, col, 10 * k)
    c.line([(35 * k, 34 * k), (35 * k, 46 * k)], col, 10 * k, round_caps=False)
    c.line([(65 * k, 34 * k), (65 * k, 46 * k)], col, 10 * k, round_caps=False)
    c.rect((20 * k, 44 * k, 80 * k, 88 * k), col, radius=10 * k)
    c.circle(50 * k, 64 * k, 7 * k, (0, 0, 0, 0))


def gi_gift(c, k, col):
    c.rect((16 * k, 40 * k, 84 * k, 56 * k), col, radius=4 * k)
    c.rect((22 * k, 56 * k, 78 * k, 88 * k), col, radius=4 * k)
    c.ellipse((26 * k, 16 * k, 50 * k, 40 * k), None, col, 8 * k)
    c.ellipse((50 * k, 16 * k, 74 * k, 40 * k), None, col, 8 * k)


def gi_calendar(c, k, col):
    c.rect((14 * k, 20 * k, 86 * k, 86 * k), None, radius=10 * k, outline=col, width=8 * k)
    c.rect((14 * k, 20 * k, 86 * k, 40 * k), col, radius=6 * k)
    for x in (32, 68):
        c.line([(x * k, 10 * k), (x * k, 26 * k)], col, 8 * k)
    for r in range(2):
        for q in range(3):
            c.rect(((28 + q * 17) * k, (50 + r * 16) * k, (38 + q * 17) * k, (60 + r * 16) * k),
                   col, radius=2 * k)


def gi_tasks(c, k, col):
    c.rect((18 * k, 10 * k, 82 * k, 90 * k), None, radius=10 * k, outline=col, width=8 * k)
    for i, y in enumerate((32, 52, 72)):
        c.line([(30 * k, y * k), (36 * k, (y + 6) * k), (44 * k, (y - 4) * k)], col, 5 * k)
        c.line([(52 * k, y * k), (70 * k, y * k)], col, 6 * k)


def gi_music(c, k, col):
    c.ellipse((14 * k, 62 * k, 40 * k, 84 * k), col)
    c.ellipse((56 * k, 54 * k, 82 * k, 76 * k), col)
    c.line([(37 * k, 72 * k), (37 * k, 20 * k)], col, 7 * k, round_caps=False)
    c.line([(79 * k, 64 * k), (79 * k, 12 * k)], col, 7 * k, round_caps=False)
    c.poly([(34 * k, 16 * k), (82 * k, 6 * k), (82 * k, 22 * k), (34 * k, 32 * k)], col)


def gi_theme(c, k, col):
    c.circle(50 * k, 50 * k, 40 * k, col)
    for (x, y, cc) in ((34, 34, PINK), (58, 28, YELLOW), (70, 50, GREEN), (36, 60, BLUE)):
        c.circle(x * k, y * k, 8 * k, cc)
    c.circle(60 * k, 70 * k, 9 * k, (0, 0, 0, 0))


def gi_globe(c, k, col):
    c.circle(50 * k, 50 * k, 38 * k, None, col, 7 * k)
    c.ellipse((34 * k, 12 * k, 66 * k, 88 * k), None, col, 6 * k)
    c.line([(14 * k, 50 * k), (86 * k, 50 * k)], col, 6 * k, round_caps=False)
    c.line([(20 * k, 32 * k), (80 * k, 32 * k)], col, 5 * k, round_caps=False)
    c.line([(20 * k, 68 * k), (80 * k, 68 * k)], col, 5 * k, round_caps=False)


def gi_sound(c, k, col, on=True):
    c.poly([(14 * k, 38 * k), (32 * k, 38 * k), (54 * k, 18 * k), (54 * k, 82 * k),
            (32 * k, 62 * k), (14 * k, 62 * k)], col)
    if on:
        c.arc((44 * k, 30 * k, 76 * k, 70 * k), -50, 50, col, 7 * k)
        c.arc((44 * k, 14 * k, 92 * k, 86 * k), -50, 50, col, 7 * k)
    else:
        c.line([(66 * k, 36 * k), (88 * k, 64 * k)], col, 8 * k)
        c.line([(88 * k, 36 * k), (66 * k, 64 * k)], col, 8 * k)


def gi_share(c, k, col):
    pts = [(72, 22), (28, 50), (72, 78)]
    c.line([(x * k, y * k) for x, y in pts], col, 7 * k)
    for x, y in pts:
        c.circle(x * k, y * k, 13 * k, col)


def gi_home(c, k, col):
    c.poly([(50 * k, 12 * k), (90 * k, 50 * k), (10 * k, 50 * k)], col)
    c.rect((22 * k, 46 * k, 78 * k, 88 * k), col, radius=4 * k)
    c.rect((42 * k, 62 * k, 58 * k, 88 * k), (0, 0, 0, 0))


def gi_replay(c, k, col):
    c.arc((18 * k, 18 * k, 82 * k, 82 * k), 300, 200 + 360, col, 10 * k)
    c.poly([(16 * k, 26 * k), (40 * k, 44 * k), (12 * k, 52 * k)], col)


def gi_video(c, k, col):
    c.rect((10 * k, 28 * k, 66 * k, 74 * k), col, radius=10 * k)
    c.poly([(70 * k, 44 * k), (90 * k, 30 * k), (90 * k, 72 * k), (70 * k, 58 * k)], col)


def gi_trophy(c, k, col):
    c.rect((28 * k, 12 * k, 72 * k, 50 * k), col, radius=14 * k)
    c.arc((12 * k, 18 * k, 38 * k, 46 * k), 90, 270, col, 6 * k)
    c.arc((62 * k, 18 * k, 88 * k, 46 * k), 270, 90, col, 6 * k)
    c.rect((44 * k, 48 * k, 56 * k, 70 * k), col)
    c.rect((28 * k, 70 * k, 72 * k, 86 * k), col, radius=4 * k)


def gi_plus(c, k, col):
    c.line([(50 * k, 20 * k), (50 * k, 80 * k)], col, 14 * k)
    c.line([(20 * k, 50 * k), (80 * k, 50 * k)], col, 14 * k)


def gi_loop(c, k, col):
    c.arc((14 * k, 22 * k, 86 * k, 78 * k), 200, 340, col, 9 * k)
    c.arc((14 * k, 22 * k, 86 * k, 78 * k), 20, 160, col, 9 * k)
    c.poly([(80 * k, 22 * k), (90 * k, 42 * k), (68 * k, 40 * k)], col)
    c.poly([(20 * k, 78 * k), (10 * k, 58 * k), (32 * k, 60 * k)], col)


def gi_random(c, k, col):
    c.line([(12 * k, 30 * k), (34 * k, 30 * k), (64 * k, 70 * k), (80 * k, 70 * k)], col, 8 * k)
    c.line([(12 * k, 70 * k), (34 * k, 70 * k), (64 * k, 30 * k), (80 * k, 30 * k)], col, 8 * k)
    c.poly([(78 * k, 18 * k), (94 * k, 30 * k), (78 * k, 42 * k)], col)
    c.poly([(78 * k, 58 * k), (94 * k, 70 * k), (78 * k, 82 * k)], col)


def gi_thumb(c, k, col):
    c.rect((12 * k, 44 * k, 28 * k, 86 * k), col, radius=4 * k)
    c.poly([(34 * k, 46 * k), (52 * k, 14 * k), (62 * k, 18 * k), (58 * k, 40 * k),
            (84 * k, 40 * k), (88 * k, 50 * k), (78 * k, 86 * k), (34 * k, 86 * k)], col)


def gi_pause(c, k, col):
    c.rect((26 * k, 20 * k, 42 * k, 80 * k), col, radius=5 * k)
    c.rect((58 * k, 20 * k, 74 * k, 80 * k), col, radius=5 * k)


GLYPHS = {"play": gi_play, "pause": gi_pause, "back": gi_back, "close": gi_close, "gear": gi_gear,
          "lock": gi_lock, "gift": gi_gift, "calendar": gi_calendar, "tasks": gi_tasks,
          "music": gi_music, "theme": gi_theme, "globe": gi_globe, "sound_on": gi_sound,
          "sound_off": lambda c, k, col: gi_sound(c, k, col, False), "share": gi_share,
          "home": gi_home, "replay": gi_replay, "video": gi_video, "trophy": gi_trophy,
          "plus": gi_plus, "loop": gi_loop, "random": gi_random, "thumb": gi_thumb}


def icon_button(glyph, col, size=150):
    """A round coloured button with a white glyph."""
    base = circle_button(size, col)
    g = glyph_icon(GLYPHS[glyph], int(size * 0.56))
    base.alpha_composite(g, (int(size * 0.22), int(size * 0.2)))
    return base


# ---------------------------------------------------------------- colour cues

def cue_shape_points(index, cx, cy, r):
    """The outline of Color mode's shape for palette colour `index`: circle, square, triangle,
    diamond, star, plus, heart, hourglass. Each is told from the others by its outline alone."""
    if index == 0:
        return [(cx + r * math.cos(2 * math.pi * i / 72), cy + r * math.sin(2 * math.pi * i / 72))
                for i in range(72)]
    if index == 1:
        q = r * 0.82
        return [(cx - q, cy - q), (cx + q, cy - q), (cx + q, cy + q), (cx - q, cy + q)]
    if index == 2:
        return [(cx, cy - r), (cx + r * 0.95, cy + r * 0.75), (cx - r * 0.95, cy + r * 0.75)]
    if index == 3:
        return [(cx, cy - r), (cx + r * 0.8, cy), (cx, cy + r), (cx - r * 0.8, cy)]
    if index == 4:
        return star_points(cx, cy, r * 1.05, r * 0.45)
    if index == 5:
        a, b = r * 0.34, r * 0.95
        return [(cx - a, cy - b), (cx + a, cy - b), (cx + a, cy - a), (cx + b, cy - a),
                (cx + b, cy + a), (cx + a, cy + a), (cx + a, cy + b), (cx - a, cy + b),
                (cx - a, cy + a), (cx - b, cy + a), (cx - b, cy - a), (cx - a, cy - a)]
    if index == 6:
        return heart_points(cx, cy + r * 0.05, r * 0.95)
    q = r * 0.85
    return [(cx - q, cy - r), (cx + q, cy - r), (cx + r * 0.12, cy), (cx + q, cy + r),
            (cx - q, cy + r), (cx - r * 0.12, cy)]


def cue_shape(index, size=160):
    """A white shape with a dark rim: it shows on every colour of Color mode's tiles, the
    yellow as well as the black."""
    c = Canvas(size, size)
    pts = [(x * SS, y * SS) for x, y in cue_shape_points(index, size / 2, size / 2, size * 0.38)]
    # The rim is a line along the outline, half of it outside: the fill covers the inner half.
    rim = int(size * 0.055 * SS)
    c.d.line(pts + pts[:2], fill=rgba(DARK), width=2 * rim, joint="curve")
    for x, y in pts:
        c.d.ellipse((x - rim, y - rim, x + rim, y + rim), fill=rgba(DARK))
    c.d.polygon(pts, fill=rgba(WHITE))
    return c.image()


def cue_bomb_stripes(w=156, h=276):
    """Stripes from edge to edge of a bomb tile (drawn at half the tile, stretched over it):
    white bands at a slant, translucent, so the tile's own colour shows between them."""
    c = Canvas(w, h)
    band, gap = 18, 22
    for x0 in range(-h, w + h, band + gap):
        c.poly([(x0, h), (x0 + band, h), (x0 + band + h * 0.6, 0), (x0 + h * 0.6, 0)],
               rgba(WHITE, 120))
    return c.image()


def atlas_frames():
    f = {}
    for mode in MODE_ICONS:
        f["icon_%s" % mode] = mode_icon(mode)
    f["sign_hot"] = sign(RED)
    f["sign_new"] = sign(GREEN)
    f["note_1"] = note_dot(False)
    f["note_2"] = note_dot(True)
    f["image_round"] = ring()
    f["image_mode_btn"] = mode_button()
    f["image_glow"] = mode_button(glow=True)
    f["image_mistake_heart"] = broken_heart()
    for i in range(1, 5):
        f["image_candle_%d" % i] = candle(i)
    f["image_bomb"] = bomb_picture()
    f["image_glass"] = glass_picture()
    for i in range(8):
        f["cue_shape_%d" % i] = cue_shape(i)
    f["cue_bomb_stripes"] = cue_bomb_stripes()
    f["image_task"] = icon_button("tasks", BLUE)
    f["image_gift"] = icon_button("gift", PINK)
    f["image_music_setting"] = icon_button("music", PURPLE)
    f["btn_common"] = icon_button("thumb", ORANGE)
    f["btn_share"] = icon_button("share", GREEN)
    f["btn_loop_all"] = icon_button("loop", TEAL, 120)
    f["btn_random"] = icon_button("random", ORANGE, 120)
    bars = [["#000000"] * 5] + [cols for _name, cols in themes.THEMES]
    for i, cols in enumerate(bars):
        f["image_color_bar_%d" % i] = color_bar([hex_rgb(x) for x in cols])
    f["image_color_selected"] = color_selected()
    f["check"] = check()
    f["image_reward"] = coin(120)
    f["progress_task"] = progress_ring()
    f["progress_task_groove"] = progress_ring(groove=True)
    # The general set for the screens.
    f["icon_coin"] = coin(80)
    f["icon_coin_small"] = coin(48)
    f["icon_star"] = star(100)
    f["icon_star_empty"] = star(100, False)
    f["icon_heart"] = heart(100)
    f["dot_red"] = dot(36, RED, WHITE)
    f["dot_on"] = dot(28, PINK)
    f["dot_off"] = dot(28, rgba(GREY, 200))
    for name in GLYPHS:
        f["glyph_%s" % name] = glyph_icon(GLYPHS[name], 100, WHITE)
    for name, col in (("play", GREEN), ("back", BLUE), ("close", RED), ("gear", PURPLE),
                      ("gift", PINK), ("calendar", ORANGE), ("tasks", BLUE), ("music", PURPLE),
                      ("theme", TEAL), ("globe", BLUE), ("sound_on", GREEN),
                      ("sound_off", GREY), ("home", ORANGE), ("replay", GREEN),
                      ("video", RED), ("trophy", YELLOW), ("lock", GREY), ("plus", GREEN),
                      ("pause", PURPLE)):
        f["btn_%s" % name] = icon_button(name, col)
    colors = {"green": GREEN, "blue": BLUE, "orange": ORANGE, "pink": PINK, "purple": PURPLE,
              "yellow": YELLOW, "red": RED, "grey": GREY}
    for cname, col in colors.items():
        f["btn_%s" % cname] = rounded_button(360, 120, col)
        if cname in ("green", "blue", "orange", "pink", "grey"):
            f["btn_%s_small" % cname] = rounded_button(220, 100, col)
    f["btn_white"] = rounded_button(360, 120, (250, 250, 252))
    f["tile_white"] = tile(False)
    f["tile_black"] = tile(True)
    f["progress_bar"] = bar(600, 32, GREEN)
    f["progress_bar_groove"] = bar(600, 32, (223, 228, 234))
    f["badge_token"] = badge(360, 110)
    f["panel_card"] = panel(300, 280, WHITE, 40)
    f["title_ribbon"] = ribbon(560, 120, PINK)
    f["stamp_done"] = stamp(200)
    return f


def tile(dark):
    w, h = 80, 140
    c = Canvas(w, h)
    if dark:
        c.rect((0, 0, w, h), DARK, radius=8)
    else:
        c.rect((0, 0, w, h), WHITE)
        c.rect((0, 0, 2, h), GREY)
    return c.image()


def bar(w, h, col):
    c = Canvas(w, h)
    c.rect((0, 0, w, h), col, radius=h / 2)
    return c.image()


def badge(w, h):
    c = Canvas(w, h)
    c.rect((4, 4, w - 4, h - 4), (0, 0, 0, 90), radius=h / 2 - 4)
    return c.image()


def panel(w, h, col, radius):
    c = Canvas(w, h)
    c.rect((6, 6, w - 6, h - 6), (0, 0, 0, 30), radius=radius)
    c.rect((6, 2, w - 6, h - 10), col, radius=radius)
    return c.image()


def ribbon(w, h, col):
    c = Canvas(w, h)
    dark = tuple(max(0, v - 50) for v in col)
    c.poly([(0, 30), (90, 30), (90, h - 10), (0, h - 10), (40, (h + 20) / 2)], dark)
    c.poly([(w, 30), (w - 90, 30), (w - 90, h - 10), (w, h - 10), (w - 40, (h + 20) / 2)],
           dark)
    c.rect((50, 10, w - 50, h - 30), col, radius=18)
    return c.image()


def stamp(size):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size / 2 - 8, None, RED, 10)
    c.circle(size / 2, size / 2, size / 2 - 26, None, RED, 4)
    c.line([(size * 0.3, size * 0.52), (size * 0.45, size * 0.66), (size * 0.72, size * 0.36)],
           RED, 14)
    return c.image()


# ---------------------------------------------------------------- big pictures (own files)

def game_bg():
    """The play background, seen through every light tile: the menus' mint-to-violet sky,
    washed out nearly to white so the light tiles still read as white, and light enough that a
    cleared tile (its colour at a fifth over this) and a wrong tap (red over 40 % of this) show
    in every theme."""
    w, h = 1242, 2208
    img = Image.new("RGBA", (w, h))
    top, middle, bottom = (233, 247, 246), (238, 243, 252), (244, 239, 255)
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / (h - 1)
        a, b, u = (top, middle, t * 2) if t < 0.5 else (middle, bottom, t * 2 - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(a[i] + (b[i] - a[i]) * u + 0.5)
                                            for i in range(3)) + (255,))
    return img


def cloud_image():
    w, h = 1000, 560
    c = Canvas(w, h)
    cloud_shape(c, 40, 60, w - 80, h - 100, (228, 234, 242))
    cloud_shape(c, 60, 40, w - 120, h - 110, (250, 251, 253))
    img = c.image().filter(ImageFilter.GaussianBlur(2))
    return img


def bg_report():
    w, h = 1142, 169
    c = Canvas(w, h)
    c.rect((4, 6, w - 4, h - 4), (0, 0, 0, 25), radius=28)
    c.rect((4, 2, w - 4, h - 10), (246, 247, 252), radius=28)
    return c.image()


LOGO_TEXT = {"en": "Miravel", "zh": "妙音方块", "jp": "ミラベル"}


def logo(lang):
    w, h = 1000, 440
    c = Canvas(w, h)
    # three board tiles above the word
    for i, col in enumerate((PINK, YELLOW, TEAL)):
        x = 270 + i * 160
        c.rect((x, 16, x + 140, 196), col, radius=24)
        c.rect((x + 42, 16, x + 98, 110), rgba(DARK, 230), radius=12)
    c.text((w / 2 + 6, 322 + 8), LOGO_TEXT[lang], 150, rgba(DARK, 80))
    c.text((w / 2, 322), LOGO_TEXT[lang], 150, DARK)
    return c.image()


# The card's corners (radius 60, the shadow 10 below) lie within 80 pixels of each edge; what
# lies between them is the same along each edge, so it stretches without showing.
PANEL_SIZE, PANEL_CAPS = 200, 80


def big_panel(w, h, col, radius=60):
    c = Canvas(w, h)
    c.rect((10, 16, w - 10, h - 4), (0, 0, 0, 40), radius=radius)
    c.rect((10, 6, w - 10, h - 14), col, radius=radius)
    return c.image()


def app_icon(size=512):
    c = Canvas(size, size)
    c.rect((0, 0, size, size), PINK, radius=size * 0.22)
    for i in range(4):
        x = size * (0.16 + i * 0.18)
        c.rect((x, size * 0.18, x + size * 0.15, size * 0.82), WHITE, radius=size * 0.03)
    c.rect((size * 0.34, size * 0.18, size * 0.49, size * 0.52), DARK, radius=size * 0.03)
    c.rect((size * 0.70, size * 0.48, size * 0.85, size * 0.82), DARK, radius=size * 0.03)
    return c.image()


# ---------------------------------------------------------------- atlas packing

def pack(frames, width=2048, pad=2):
    """Skyline packing, largest first: each picture goes where its top edge lands lowest.
    Returns (positions, sheet height). The sheet is only as tall as its pictures (rounded up to
    a multiple of 8 rows): the game draws it without mipmaps and clamped at its edges, which
    OpenGL ES 2.0 allows at any size, and a software GL driver keeps every texel of it in the
    game's memory, so rows nothing is drawn from would cost memory for nothing."""
    order = sorted(frames, key=lambda n: (-frames[n].size[1] * frames[n].size[0], n))
    sky = [(0, width, 0)]  # segments (x, width, y)
    pos = {}
    for name in order:
        w, h = frames[name].size
        w, h = w + pad, h + pad
        best = None
        for i in range(len(sky)):
            x = sky[i][0]
            if x + w > width:
                break
            # the height the picture would rest on across the segments it spans
            top, j, span = 0, i, 0
            while span < w:
                top = max(top, sky[j][2])
                span += sky[j][1]
                j += 1
            if best is None or (top + h, x) < (best[0] + best[2], best[1]):
                best = (top, x, h)
        top, x, _ = best
        pos[name] = (x, top)
        # raise the skyline under the new picture
        new = []
        for sx, sw, sy in sky:
            a, b = sx, sx + sw
            if b <= x or a >= x + w:
                new.append((sx, sw, sy))
                continue
            if a < x:
                new.append((a, x - a, sy))
            if b > x + w:
                new.append((x + w, b - x - w, sy))
        new.append((x, w, top + h))
        new.sort()
        merged = []
        for seg in new:
            if merged and merged[-1][2] == seg[2] and merged[-1][0] + merged[-1][1] == seg[0]:
                merged[-1] = (merged[-1][0], merged[-1][1] + seg[1], seg[2])
            else:
                merged.append(seg)
        sky = merged
    height = max(pos[n][1] + frames[n].size[1] for n in frames)
    return pos, (height + 7) // 8 * 8


# Art only one mode or page shows, each group in a small sheet of its own: the game opens a
# sheet the first time one of its frames is asked for, so a game that never shows them never
# holds them (a software GL driver keeps every texel of a sheet in the game's memory).
OWN_SHEETS = {
    "textures_glass.png": ["image_glass"],
    "textures_bomb.png": ["image_bomb", "cue_bomb_stripes"],
    "textures_heart.png": ["image_mistake_heart"],
    "textures_candle.png": ["image_candle_%d" % i for i in range(1, 5)],
    "textures_shapes.png": ["cue_shape_%d" % i for i in range(8)],
    "textures_themes.png": ["image_color_bar_%d" % i for i in range(9)] +
                           ["image_color_selected"],
}


def write_sheet(frames, path, width):
    pos, height = pack(frames, width)
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for name, img in frames.items():
        sheet.paste(img, pos[name])
    sheet.save(path, optimize=True)
    return pos


def write_atlas(frames, plist_dir):
    own = {n: sheet for sheet, names in OWN_SHEETS.items() for n in names}
    missing = [n for n in own if n not in frames]
    if missing:
        raise SystemExit("art: sheets name frames that are not drawn: %s" % missing)
    main = {n: img for n, img in frames.items() if n not in own}
    pos = write_sheet(main, os.path.join(plist_dir, "textures.png"), 2048)
    for sheet, names in OWN_SHEETS.items():
        group = {n: frames[n] for n in names}
        # as narrow as its widest picture allows, at most the main sheet's width
        width = min(2048, max(sum(img.size[0] + 2 for img in group.values()) // 2,
                              max(img.size[0] + 2 for img in group.values())))
        pos.update(write_sheet(group, os.path.join(plist_dir, sheet), width))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<plist version="1.0">', "<dict>", "  <key>frames</key>", "  <dict>"]
    for name in sorted(frames):
        x, y = pos[name]
        w, h = frames[name].size
        lines += ["    <key>res/images/%s.png</key>" % name, "    <dict>",
                  "      <key>x</key><integer>%d</integer>" % x,
                  "      <key>y</key><integer>%d</integer>" % y,
                  "      <key>w</key><integer>%d</integer>" % w,
                  "      <key>h</key><integer>%d</integer>" % h,
                  "      <key>rotated</key><false/>"]
        if name in own:
            lines.append("      <key>sheet</key><string>%s</string>" % own[name])
        lines.append("    </dict>")
    lines += ["  </dict>", "  <key>metadata</key>", "  <dict>",
              "    <key>texture</key><string>textures.png</string>", "  </dict>",
              "</dict>", "</plist>"]
    with open(os.path.join(plist_dir, "textures.plist"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    res = sys.argv[1]
    images = os.path.join(res, "res", "images")
    plist = os.path.join(res, "plist")
    os.makedirs(images, exist_ok=True)
    os.makedirs(plist, exist_ok=True)
    write_atlas(atlas_frames(), plist)
    files = {"game_bg": game_bg(), "cloud": cloud_image(), "bg_report": bg_report(),
             # the white card, drawn as nine slices at any size (every card and dialog)
             "panel_card9": big_panel(PANEL_SIZE, PANEL_SIZE, WHITE),
             "panel_banner": big_panel(1242, 260, PINK, 0), "app_icon": app_icon()}
    for lang in LOGO_TEXT:
        files["logo_%s" % lang] = logo(lang)
    import hud_art  # it draws with this module's canvas
    files.update(hud_art.files())
    for name, img in files.items():
        img.save(os.path.join(images, name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
