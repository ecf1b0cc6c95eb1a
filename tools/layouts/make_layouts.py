#!/usr/bin/env python3
"""Writes the layouts of the main flow screens into Resources/ui/.

One function per screen returns its layout (node tree and timeline) as plain Python data; the
format is the JSON layout format of docs/layout-format.md. Run it from anywhere:

    python3 tools/layouts/make_layouts.py            # writes every layout
    python3 tools/layouts/make_layouts.py --check    # exits 1 when a written file is stale

Portrait design area of 1242 x 2208 points, origin bottom-left. Pictures come from the texture
atlas (frame names listed in Resources/README.md); ART below is the one place that names them.
"""
import json
import os
import sys

W, H = 1242, 2208
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "Resources", "ui"))

# Atlas frames used by these screens (Resources/README.md lists them all). The screens also
# load a few frames by name from code (dots, ring, mode buttons, result icons, mode icons).
ART = {
    "card": "res/images/panel_card.png",          # rounded white card
    "btn_green": "res/images/btn_green.png",      # wide rounded buttons, 360 x 120
    "btn_blue": "res/images/btn_blue.png",
    "btn_blue_small": "res/images/btn_blue_small.png",
    "btn_orange": "res/images/btn_orange.png",
    "btn_grey": "res/images/btn_grey.png",
    "btn_close": "res/images/btn_close.png",      # round buttons with their glyph, 150 x 150
    "btn_gear": "res/images/btn_gear.png",
    "btn_video": "res/images/btn_video.png",
    "btn_tasks": "res/images/btn_tasks.png",
    "btn_theme": "res/images/btn_theme.png",
    "btn_random": "res/images/btn_random.png",
    "btn_share": "res/images/btn_share.png",
    "glyph_play": "res/images/glyph_play.png",    # white glyphs, 100 x 100
    "glyph_music": "res/images/glyph_music.png",
    "coin": "res/images/icon_coin.png",
    "red_dot": "res/images/dot_red.png",
    "token_bg": "res/images/badge_token.png",     # dark pill behind the balance
    "round": "res/images/image_round.png",        # white disc
    "ribbon": "res/images/title_ribbon.png",
    "note": "res/images/note_1.png",
}
# Image files (not atlas frames).
FILES = {
    "logo": "res/images/logo_en.png",             # replaced by the language's logo at run time
    "card9": "res/images/panel_card9.png",        # the white card, 200 x 200, drawn as nine slices
}
# The card's caps in its picture's pixels (left, top, right, bottom): drawn as nine slices, the
# small picture makes every card of the game (the result page's 1140 x 1700 one, the game-over
# card, every dialog) at its own size with the same round corners, without decoding a picture
# of that size.
CARD_SLICE = [80, 80, 80, 80]


def card_image(name, pos, size, **f):
    """The white card as nine slices, size in design points: its corners keep their radius at any
    size."""
    return image(name, pos, "", file=FILES["card9"], size=size, slice=CARD_SLICE, **f)

DARK = [58, 64, 90]
GREY = [120, 126, 150]
WHITE = [255, 255, 255]
GOLD = [255, 196, 40]


# ---- node builders -------------------------------------------------------------------------

def node(kind, name="", children=None, **fields):
    out = {"kind": kind}
    if name:
        out["name"] = name
    out.update(fields)
    if children:
        out["children"] = children
    return out


def group(name, pos, children=None, **f):
    return node("node", name, children, position=list(pos), **f)


def panel(name, pos, size, children=None, **f):
    return node("panel", name, children, position=list(pos), size=list(size), **f)


def image(name, pos, frame, size=None, children=None, **f):
    if size is not None:
        f["size"] = list(size)
    if frame:
        f["frame"] = frame
    return node("image", name, children, position=list(pos), **f)


def sprite(name, pos, frame, children=None, **f):
    return node("sprite", name, children, position=list(pos), frame=frame, **f)


def text(name, pos, key, size=48, color=None, children=None, **f):
    return node("text", name, children, position=list(pos), text=key, font_size=size,
                text_color=color or WHITE, **f)


def button(name, pos, frame, size=None, title=None, title_size=56, children=None,
           pressed=None, title_color=None, **f):
    if size is not None:
        f["size"] = list(size)
    if title is not None:
        f["title"] = title
        f["title_size"] = title_size
        f["title_color"] = title_color or WHITE
    return node("button", name, children, position=list(pos), normal=frame,
                pressed=pressed or frame, disabled=frame, **f)


def red_dot(x, y):
    """The hint dot in a button's top-right corner, hidden until the screen decides."""
    return sprite("dot", (x, y), ART["red_dot"], visible=False)


def screen_root(children):
    return node("node", "root", children)


def layout(root, animations=None, tracks=None, events=None, fps=60):
    out = {"version": 1, "root": root}
    if animations:
        out["timeline"] = {
            "fps": fps,
            "animations": [{"name": n, "from": a, "to": b} for n, a, b in animations],
            "tracks": tracks or [],
            "events": events or [],
        }
    return out


def track(node_path, prop, *keys):
    """keys: (frame, value) or (frame, value, ease)."""
    ks = []
    for k in keys:
        key = {"frame": k[0], "value": k[1]}
        if len(k) > 2:
            key["ease"] = k[2]
        ks.append(key)
    return {"node": node_path, "property": prop, "keys": ks}


def pop_in(node_path, start, end, frm=0.6):
    return track(node_path, "scale", (start, frm, "out"), (end, 1))


def pop_out(node_path, start, end, to=0.3):
    return track(node_path, "scale", (start, 1, "in"), (end, to))


def fade(node_path, start, end, a, b):
    return track(node_path, "opacity", (start, a), (end, b))


# ---- screens --------------------------------------------------------------------------------

def main_scene():
    """The main scene's panel: drifting gradient, the page view, the page dots, the top bar."""
    top = panel("topPanel", (0, H - 200), (W, 200), z=3, children=[
        button("settingBtn", (W - 110, 110), ART["btn_gear"], size=(150, 150)),
    ])
    root_panel = panel("rootPanel", (0, 0), (W, H), fill=True, background="gradient",
                       gradient_start=[175, 238, 245], gradient_end=[129, 123, 239],
                       children=[
                           node("page_view", "stageContext", position=[0, 0], size=[W, H],
                                fill=True, z=1),
                           group("dots", (0, 90), z=2),
                           top,
                       ])
    return layout(screen_root([root_panel]),
                  animations=[("show", 0, 15)],
                  tracks=[fade("topPanel", 0, 15, 0, 255)])


def main_ui():
    """Page 0: logo, the start button and the buttons of songs, coins, tasks and themes."""
    def round_button(name, x, frame, caption):
        return button(name, (x, 150), frame, size=(220, 220), children=[
            text("caption", (110, -45), caption, 44, WHITE),
            red_dot(200, 200),
        ])

    root_panel = panel("rootPanel", (0, 0), (W, H), fill=True, children=[
        image("logo", (W / 2, 1580), "", file=FILES["logo"]),
        button("startBtn", (W / 2, 1080), ART["btn_green"], size=(720, 240), title="start_game",
               title_size=92, children=[sprite("play", (80, 125), ART["glyph_play"], scale=0.8)]),
        panel("Panel_1", (0, 660), (W, 220), children=[
            button("musicBtn", (W / 2, 110), ART["btn_blue"], size=(600, 200), title="songs",
                   title_size=72, children=[
                       sprite("icon", (95, 105), ART["glyph_music"]),
                       red_dot(580, 180),
                   ]),
        ]),
        panel("Panel_2", (0, 250), (W, 320), children=[
            round_button("giftBtn", 281, ART["btn_video"], "watch_video"),
            round_button("taskBtn", 621, ART["btn_tasks"], "tasks"),
            round_button("themeBtn", 961, ART["btn_theme"], "themes"),
        ]),
    ])
    return layout(screen_root([root_panel]),
                  animations=[("show", 0, 18), ("idel", 20, 140)],
                  tracks=[
                      pop_in("logo", 0, 18, 0.7),
                      pop_in("startBtn", 4, 18, 0.5),
                      # the start button breathes while the page waits
                      track("startBtn", "scale", (20, 1, "in_out"), (80, 1.06, "in_out"),
                            (140, 1)),
                  ])


def stages_ui():
    """A grid page: the list the tiles are placed in, 3 columns 386 apart, rows 355 apart."""
    root_panel = panel("rootPanel", (0, 0), (W, H), fill=True, children=[
        panel("list", (70, 230), (1102, 1760)),
    ])
    return layout(screen_root([root_panel]))


def stage_node():
    """One mode tile, centred on the tile's own origin."""
    pw, ph = 340, 320
    tile = panel("Panel", (0, 0), (pw, ph), anchor=[0.5, 0.5], touch=True, swallow=False,
                 children=[
                     image("bg", (pw / 2, ph / 2), ART["card"], size=(pw, ph)),
                     image("icon", (pw / 2, 188), ""),
                     text("mode_text", (pw / 2, 52), "Classic", 40, DARK),
                     # the badge's word is the player's language's (the code fills it)
                     image("sign_image", (pw - 50, ph - 22), "", children=[
                         text("sign_text", (60, 31), "", 30, WHITE),
                     ]),
                     image("image_round", (40, ph - 36), ART["round"], size=(72, 72),
                           color=[255, 110, 140]),
                     text("mode_num", (40, ph - 36), "1", 40, WHITE),
                 ])
    return layout(screen_root([tile]),
                  animations=[("click", 0, 12)],
                  tracks=[track("Panel", "scale", (0, 1, "out"), (5, 0.9, "in_out"), (12, 1))])


def stage_select_ui():
    """The ring of a mode's variants around its icon; tapping the dark backdrop closes it."""
    cw = 380
    # the code shrinks a long mode name until it fits inside the disc
    centre = group("Panel", (W / 2, H / 2), size=[cw, cw], anchor=[0.5, 0.5], children=[
        image("disc", (cw / 2, cw / 2), ART["round"], size=(cw, cw)),
        image("mode_icon", (cw / 2, cw / 2 + 62), "", scale=0.9),
        text("mode_text", (cw / 2, 125), "Classic", 52, DARK),
    ])
    root_panel = panel("rootPanel", (0, 0), (W, H), fill=True, background="color",
                       bg_color=[20, 22, 40], bg_opacity=190, touch=True, swallow=True,
                       children=[centre])
    return layout(screen_root([root_panel]),
                  animations=[("show", 0, 12), ("close", 20, 30)],
                  tracks=[
                      pop_in("Panel", 0, 12, 0.2),
                      pop_out("Panel", 20, 30, 0.2),
                      fade("rootPanel", 20, 30, 255, 0),
                  ])


def token_btn():
    """The token badge: a pill with a coin, the balance, and a red dot for a ready gift."""
    return layout(screen_root([
        button("btn_token", (0, 0), ART["token_bg"], size=(360, 110), anchor=[0, 0.5],
               zoom=False),
        sprite("coin", (58, 0), ART["coin"]),
        text("num", (215, 0), "0", 56, WHITE),
        sprite("dot_image", (350, 45), ART["red_dot"], visible=False),
    ]))


def replay_buttons():
    """Either side of "home" on the result page: watch the run again, and export its replay. The
    line below the card says where an exported replay went."""
    return [
        button("watch_btn", (216, 390), ART["btn_blue"], size=(290, 140), title="watch_replay",
               title_size=54),
        button("export_btn", (1026, 390), ART["btn_orange"], size=(290, 140),
               title="export_replay", title_size=54),
        text("export_note", (W / 2, 170), "", 40, WHITE, area=[1160, 130], valign="center",
             opacity=0),
    ]


def game_result():
    """The result page: mode, song, score and best, tokens won, replay and the other ways on."""
    cx = W / 2
    row_y = 720

    def round_button(name, x, icon, caption):
        # The button is its round picture and the caption under it: a tap on either is a tap
        # on the button. The picture is the icon child, so that the multi-purpose button can
        # change it, and the one that wiggles or pulses, so that the caption stays still.
        bw, bh = 340, 320
        return button(name, (x, row_y - 60), "", size=(bw, bh), zoom=False, children=[
            image("icon", (bw / 2, bh - 100), icon, size=(200, 200)),
            text("caption", (bw / 2, 55), caption, 38, DARK, area=[bw, 110]),
        ])

    content = panel("Panel", (0, 0), (W, H), children=[
        card_image("card", (cx, 1110), (1140, 1700)),
        image("ribbon", (cx, 1950), ART["ribbon"], size=(820, 170)),
        text("game_type", (cx, 1968), "Classic", 80, WHITE),
        text("game_subtype", (cx, 1810), "", 56, GREY),
        text("song_name", (cx, 1730), "", 46, GREY),
        text("current_score", (cx, 1530), "0", 170, DARK),
        text("best_score", (cx, 1350), "0", 68, [255, 96, 130]),
        # this run against the best one ("+0.42 s ahead of your best"); empty without a ghost
        text("ghost_delta", (cx, 1268), "", 48, GREY),
        group("token_add", (cx, 1180), children=[
            sprite("coin", (-80, 0), ART["coin"]),
            text("add_num", (50, 0), "+0", 72, [240, 170, 20]),
        ]),
        button("start_again_btn", (cx, 1000), ART["btn_green"], size=(720, 200),
               title="play_again", title_size=90),
        round_button("random_btn", 261, ART["btn_random"], "random_game"),
        round_button("vedio_btn", cx, ART["btn_video"], "watch_video"),
        # the multi-purpose button's caption follows its role
        round_button("share_btn", 981, ART["btn_share"], "game_end_button_5"),
        button("back_btn", (cx, 390), ART["btn_grey"], size=(480, 140), title="home",
               title_size=64),
    ] + replay_buttons())
    # The page keeps the main scene's drifting background and its token badge in view.
    root_panel = panel("rootPanel", (0, 0), (W, H), fill=True, children=[content])
    return layout(screen_root([root_panel]),
                  animations=[("show", 0, 24), ("close", 30, 42)],
                  tracks=[
                      fade("Panel", 0, 14, 0, 255),
                      pop_in("card", 0, 16, 0.85),
                      pop_in("start_again_btn", 8, 24, 0.4),
                      pop_in("random_btn", 10, 24, 0.2),
                      pop_in("vedio_btn", 12, 24, 0.2),
                      pop_in("share_btn", 14, 24, 0.2),
                      fade("Panel", 30, 42, 255, 0),
                  ])


def game_over_dialog():
    """Offered after a failed game that may still go on: pay 500 tokens, watch a video, or end."""
    pw, ph = 1000, 1100
    card = panel("Panel", (W / 2, H / 2), (pw, ph), anchor=[0.5, 0.5], children=[
        card_image("bg", (pw / 2, ph / 2), (pw, ph)),
        text("title", (pw / 2, ph - 130), "Never give up!", 60, DARK, area=[900, 150]),
        text("score_text", (pw / 2, ph - 330), "0", 170, DARK),
        text("tips", (pw / 2, ph - 500), "one_more_time", 46, GREY, area=[900, 130]),
        button("continue_btn", (265, 400), ART["btn_orange"], size=(420, 140),
               title="continue", title_size=56, children=[
                   sprite("token_img", (170, -50), ART["coin"], scale=0.6, children=[
                       text("token_cost", (150, 40), "500", 70, [240, 150, 20]),
                   ]),
               ]),
        button("continue_free_btn", (735, 400), ART["btn_blue"], size=(420, 140),
               title="free_continue", title_size=48),
        button("over_btn", (pw / 2, 150), ART["btn_grey"], size=(560, 150), title="give_up",
               title_size=56),
    ])
    root_panel = panel("rootPanel", (0, 0), (W, H), fill=True, background="color",
                       bg_color=[10, 12, 30], bg_opacity=170, touch=True, swallow=True,
                       children=[card])
    return layout(screen_root([root_panel]),
                  animations=[("show", 0, 14), ("close", 20, 30)],
                  tracks=[
                      pop_in("Panel", 0, 14, 0.4),
                      fade("rootPanel", 0, 8, 0, 255),
                      pop_out("Panel", 20, 30, 0.3),
                      fade("rootPanel", 20, 30, 255, 0),
                  ])


def dialog():
    """The message box. Its buttons sit in a full-width card so that "half the width of
    rootPanel" is the card's centre too (the one-button kind centres its ok button there)."""
    ch = 760
    card = group("card", (W / 2, H / 2), size=[W, ch], anchor=[0.5, 0.5], children=[
        card_image("bg", (W / 2, ch / 2), (1000, ch)),
        text("content_text", (W / 2, 450), "", 56, DARK, area=[800, 300]),
        button("cancel_btn", (W / 2 - 230, 130), ART["btn_grey"], size=(400, 140),
               title="cancel", title_size=56),
        button("ok_btn", (W / 2 + 230, 130), ART["btn_green"], size=(400, 140), title="ok",
               title_size=56),
        button("close_btn", (W / 2 + 450, ch - 50), ART["btn_close"], size=(110, 110),
               zoom=False),
    ])
    root_panel = panel("rootPanel", (0, 0), (W, H), fill=True, background="color",
                       bg_color=[10, 12, 30], bg_opacity=150, touch=True, swallow=True,
                       children=[card])
    return layout(screen_root([root_panel]),
                  animations=[("show", 0, 12), ("close", 20, 30)],
                  tracks=[
                      pop_in("card", 0, 12, 0.5),
                      fade("rootPanel", 0, 8, 0, 255),
                      pop_out("card", 20, 30, 0.2),
                      fade("rootPanel", 20, 30, 255, 0),
                  ])


LAYOUTS = {
    "MainScene.csb": main_scene,
    "MainUI.csb": main_ui,
    "StagesUI.csb": stages_ui,
    "StageNode.csb": stage_node,
    "StageSelectUI.csb": stage_select_ui,
    "TokenBtn.csb": token_btn,
    "GameResult.csb": game_result,
    "GameOverDialog.csb": game_over_dialog,
    "Dialog.csb": dialog,
}


def render(fn):
    return json.dumps(fn(), ensure_ascii=False, indent=1) + "\n"


def write_all(layouts, argv):
    """Writes the given {file name: function} layouts; with --check only reports stale ones."""
    check = "--check" in argv
    os.makedirs(OUT, exist_ok=True)
    stale = []
    for name, fn in layouts.items():
        path = os.path.join(OUT, name)
        data = render(fn)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == data:
            continue
        if check:
            stale.append(name)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(data)
            print("wrote", os.path.relpath(path))
    if stale:
        print("stale layouts:", ", ".join(stale))
        return 1
    return 0


def main(argv):
    return write_all(LAYOUTS, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
