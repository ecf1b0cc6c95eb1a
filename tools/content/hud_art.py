"""The pictures of the in-game screen, in the menus' style: the same white cards with a pink
ribbon, the same pills with a darker lip underneath and a soft shadow, the same green fill.

Everything here is drawn over the board, where a light tile is the pale play background and a
dark tile can be black or any theme colour, so each picture carries its own edge: a lip and a
shadow on light tiles, a white body or rim on dark ones. They are image files under res/images/
(hud_*.png), not atlas frames. art.py writes them beside its other files.
"""
from PIL import Image

from art import DARK, GREEN, PINK, WHITE, Canvas, ribbon, rgba, shadowed

# The lip under every white pill and card, as under the menus' white buttons.
LIP = (206, 211, 228)


def white_pill(w, h, radius=None):
    """A white pill on a lavender lip with a soft shadow; the picture keeps a margin of 10 for
    the shadow. The score plate and the small counters of the mode panels."""
    c = Canvas(w, h)
    r = radius if radius is not None else (h - 28) / 2
    c.rect((10, 18, w - 10, h - 8), LIP, radius=r)
    c.rect((10, 8, w - 10, h - 18), WHITE, radius=r)
    return shadowed(c.image(), offset=6, blur=6, alpha=60)


def card(w, h, radius=56):
    """A white card with a lip and a shadow, as the menus' cards."""
    c = Canvas(w, h)
    c.rect((12, 22, w - 12, h - 8), LIP, radius=radius)
    c.rect((12, 10, w - 12, h - 20), WHITE, radius=radius)
    return shadowed(c.image(), offset=8, blur=10, alpha=70)


def bar_groove(w=1040, h=44):
    """The groove of the progress bar: a pale pill in a thin dark ring, so it shows over a
    light tile as well as over a dark one."""
    c = Canvas(w, h)
    c.rect((0, 0, w, h), rgba(DARK, 80), radius=h / 2)
    c.rect((4, 4, w - 4, h - 4), (236, 239, 246, 240), radius=h / 2 - 4)
    return c.image()


def bar_fill(w=1040, h=44):
    """The fill of the progress bar: the green of the menus' main button, its darker lip and
    its light stripe, inside the groove's ring."""
    c = Canvas(w, h)
    lip = tuple(max(0, v - 40) for v in GREEN)
    r = h / 2 - 4
    c.rect((4, 4, w - 4, h - 4), lip, radius=r)
    c.rect((4, 4, w - 4, h - 10), GREEN, radius=r)
    c.rect((18, 9, w - 18, 17), rgba(WHITE, 90), radius=4)
    return c.image()


def hint_pill(w=1120, h=150):
    """The hint's pill: the pink of the ribbons, a white rim, a little see-through so the tiles
    under it still show."""
    c = Canvas(w, h)
    r = (h - 24) / 2
    c.rect((10, 8, w - 10, h - 16), rgba(PINK, 215), radius=r)
    c.rect((10, 8, w - 10, h - 16), None, radius=r, outline=rgba(WHITE, 235), width=6)
    return shadowed(c.image(), offset=5, blur=6, alpha=50)


def end_pill(w=1100, h=230):
    """Why the game ended: the hint's pink pill, larger and solid, with its white rim."""
    c = Canvas(w, h)
    r = (h - 24) / 2
    c.rect((10, 8, w - 10, h - 16), PINK, radius=r)
    c.rect((10, 8, w - 10, h - 16), None, radius=r, outline=WHITE, width=8)
    return shadowed(c.image(), offset=6, blur=8, alpha=70)


def count_disc(size=340):
    """The white disc the count stands on, with the lip and shadow of the white pills."""
    c = Canvas(size, size)
    c.circle(size / 2, size / 2 + 6, size / 2 - 14, LIP)
    c.circle(size / 2, size / 2 - 2, size / 2 - 14, WHITE)
    return shadowed(c.image(), offset=6, blur=8, alpha=70)


def swatch_holder(size=150):
    """The white rounded holder a target colour sits in (the colour square is the layout's)."""
    c = Canvas(size, size)
    c.rect((10, 18, size - 10, size - 8), LIP, radius=30)
    c.rect((10, 8, size - 10, size - 18), WHITE, radius=30)
    return shadowed(c.image(), offset=5, blur=5, alpha=60)


# The large pieces are drawn small and shown as nine slices (tools/layouts/game.py gives each
# its caps, SLICED): their corners and ends as they are, their straight middles stretched. At
# the sizes the board shows them they are the same pictures, within 3 of 255 in any channel
# where the shadow's blur fades, for a tenth of the pixels decoded and uploaded.
def files():
    """{name: picture} of every in-game picture, written as res/images/<name>.png."""
    return {
        "hud_score": white_pill(520, 196),
        "hud_chip": white_pill(320, 136),
        "hud_bar_groove": bar_groove(),
        "hud_bar_fill": bar_fill(),
        "hud_hint9": hint_pill(200, 150),      # the hint's pill, 1120 x 150
        "hud_card9": card(240, 240),           # the goal card (1160 x 600), the level card
        "hud_ribbon9": ribbon(240, 150, PINK),  # the cards' ribbon, 980 or 820 x 150
        "hud_swatch": swatch_holder(),
        "hud_end9": end_pill(280, 230),        # why the game ended, 1100 x 230
        "hud_count": count_disc(),
    }


def sample(path):
    """A quick look at the pictures on a half-light, half-black board strip."""
    pics = files()
    w = 1242
    h = sum(p.size[1] + 30 for p in pics.values()) + 30
    sheet = Image.new("RGBA", (w, h), (240, 242, 250, 255))
    sheet.paste((0, 0, 0, 255), (w // 2, 0, w, h))
    y = 30
    for p in pics.values():
        sheet.alpha_composite(p, ((w - p.size[0]) // 2, y))
        y += p.size[1] + 30
    sheet.save(path)


if __name__ == "__main__":
    import sys
    sample(sys.argv[1])
