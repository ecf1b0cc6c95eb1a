"""Shared pieces of the settings and collection layouts: the two looks every one of them uses.

A page (songs, themes, settings) is a light sheet under the pink banner, with its title in the
banner and a back arrow at the top left. A card (language, report card, sign-in, rewards, tasks)
is a white card over a dimmed screen, its title on a ribbon across the top. Node builders,
colours and the atlas names come from make_layouts, so every screen of the game shares one style.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_layouts import (  # noqa: E402,F401  (re-exported for the screen modules)
    ART, DARK, FILES, GOLD, GREY, H, OUT, W, WHITE, button, card_image, fade, group, image,
    layout, node, panel, pop_in, pop_out, sprite, text, track, write_all)

# The frames below are named in Resources/README.md beside those of make_layouts.ART.
MORE_ART = {
    "btn_back": "res/images/btn_back.png",
    "btn_music": "res/images/btn_music.png",
    "btn_theme": "res/images/btn_theme.png",
    "btn_globe": "res/images/btn_globe.png",
    "btn_sound_on": "res/images/btn_sound_on.png",
    "btn_trophy": "res/images/btn_trophy.png",
    "btn_plus": "res/images/btn_plus.png",
    "btn_gift": "res/images/btn_gift.png",
    "btn_calendar": "res/images/btn_calendar.png",
    "btn_lock": "res/images/btn_lock.png",
    "btn_white": "res/images/btn_white.png",
    "btn_pink": "res/images/btn_pink.png",
    "btn_orange_small": "res/images/btn_orange_small.png",
    "glyph_video": "res/images/glyph_video.png",
    "glyph_thumb": "res/images/glyph_thumb.png",
    "glyph_star": "res/images/icon_star.png",
    "coin_small": "res/images/icon_coin_small.png",
    "check": "res/images/check.png",
    "stamp": "res/images/stamp_done.png",
    "stopwatch": "res/images/icon_limit.png",
}
ART_ALL = dict(ART, **MORE_ART)
BANNER = "res/images/panel_banner.png"   # image file, 1242 x 260
FOG = "res/particles/fog.plist"

SHEET = [244, 245, 252]     # the page background
PINK = [255, 96, 130]
DIM = [10, 12, 30]


def page(children, title_key, top_buttons=()):
    """A full page: light sheet, pink banner with the title. top_buttons sit on the banner but
    stay direct children of "rootPanel", where the screens look their buttons up."""
    banner = image("banner", (W / 2, H - 130), "", file=BANNER, z=5, children=[
        text("title", (W / 2, 130), title_key, 84, WHITE),
    ])
    return panel("rootPanel", (0, 0), (W, H), fill=True, background="color", bg_color=SHEET,
                 touch=True, swallow=True, children=[banner] + list(top_buttons) + children)


def back_button(name):
    """The back arrow at the top left of a page, on the banner."""
    return button(name, (110, H - 130), ART_ALL["btn_back"], size=(150, 150), z=6)


def card(name, size, title_key, children, pos=None, touch=False):
    """A white card, anchored at its centre, with its title on the ribbon along its top."""
    cw, ch = size
    pos = pos or (W / 2, H / 2)
    f = {"touch": True, "swallow": True} if touch else {}
    return panel(name, pos, size, anchor=[0.5, 0.5], children=[
        card_image("card_bg", (cw / 2, ch / 2), (cw, ch)),
        image("ribbon", (cw / 2, ch - 10), ART["ribbon"], size=(760, 160), children=[
            text("title", (380, 92), title_key, 68, WHITE),
        ]),
    ] + children, **f)


def backdrop(children, touch=True):
    """The dimmed screen under a card; it keeps taps from the screen below."""
    return panel("rootPanel", (0, 0), (W, H), fill=True, background="color", bg_color=DIM,
                 bg_opacity=160, touch=touch, swallow=True, children=children)


def root(children):
    return node("node", "root", children)


def card_animations(card_name, backdrop_name="rootPanel"):
    """Cards pop in over a fading backdrop and shrink away when closed."""
    return dict(
        animations=[("show", 0, 14), ("close", 20, 30)],
        tracks=[
            pop_in(card_name, 0, 14, 0.4),
            fade(backdrop_name, 0, 8, 0, 255),
            pop_out(card_name, 20, 30, 0.3),
            fade(backdrop_name, 20, 30, 255, 0),
        ])


def page_animations(rows=()):
    """Pages fade in with their rows rising into place one after another; they fade out when
    closed. rows: (node name, x, y) of nodes whose resting place is (x, y)."""
    tracks = [fade("rootPanel", 0, 10, 0, 255), fade("rootPanel", 30, 40, 255, 0)]
    for i, (name, x, y) in enumerate(rows):
        tracks.append(track(name, "position", (0, [x, y - 140]), (i, [x, y - 140], "out"),
                            (i + 10, [x, y])))
    return dict(animations=[("show", 0, 20), ("close", 30, 40)], tracks=tracks)
