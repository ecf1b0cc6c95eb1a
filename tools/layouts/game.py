#!/usr/bin/env python3
"""Writes the in-game screen's layout (Resources/ui/GameUI.csb): what lies over the board
during play, in the menus' style.

    python3 tools/layouts/game.py            # writes the layout
    python3 tools/layouts/game.py --check    # exits 1 when the written file is stale

Along the top: the pause button in the corner, the progress bar (green fill in a pale groove)
beside it and the score on a white plate. Over the board before the first tap: the goal card,
white with the mode's title on the pink ribbon; it is gone with the first tap. During play: the
hint on a pink pill. At the end: why the game ended, on a larger pill. After a pause: the count
on a white disc. One hidden panel per mode that shows widgets of its own, named after the mode
type; the mode fills and moves their nodes, the layout gives them their place and look.

The pause dialog (PauseDialog.csb) is a card in the menus' style over the dimmed board: go on,
start again, or go home.

Everything over the board must read over a light tile (the pale play background) as well as
over a dark one (black or a theme colour): white pieces carry a lip and a shadow, texts sit on
their own plate. The pictures are image files drawn by tools/content/hud_art.py.
"""
import sys

from common import DARK, GREY, H, W, WHITE, backdrop, button, card, card_animations, group, \
    image, layout, node, panel, root, sprite, text, write_all

PIC = {name: "res/images/hud_%s.png" % name
       for name in ("score", "chip", "bar_groove", "bar_fill", "swatch", "count")}
# The large pieces, drawn as nine slices of a small picture: the picture, its caps in its pixels
# (left, top, right, bottom) and the size it is shown at unless a piece names its own.
SLICED = {
    "goal": ("res/images/hud_card9.png", [110, 110, 110, 110], [1160, 600]),
    "level": ("res/images/hud_card9.png", [110, 110, 110, 110], [1060, 440]),
    "hint": ("res/images/hud_hint9.png", [96, 74, 96, 74], [1120, 150]),
    "end": ("res/images/hud_end9.png", [136, 114, 136, 114], [1100, 230]),
    "ribbon": ("res/images/hud_ribbon9.png", [118, 74, 118, 74], [980, 150]),
}
PAUSE = "res/images/btn_pause.png"  # atlas frame, a round button as the menus' ones
HEART = "res/images/icon_heart.png"  # atlas frame

TOP = 2010           # the middle of the score plate and of the counters beside it
BAR_Y = 2162         # the progress bar, along the top edge, right of the pause button
BAR_X = 690          # its middle: from 170 to 1210
PAUSE_X, PAUSE_Y, PAUSE_SIZE = 84, 2132, 124  # the pause button, in the top-left corner
END_Y = 1230         # why the game ended, a little above the middle
COUNT_Y = 1104       # the count before a paused game goes on
SCORE_W, SCORE_H = 500, 196
CHIP_W, CHIP_H = 300, 136
GOAL_X, GOAL_Y, GOAL_W, GOAL_H = 41, 1130, 1160, 640   # just above the start row
CARD_H = 580  # the card itself: the goal text sits a little below the panel's middle
HINT_W, HINT_H = 1040, 130                               # the hint's text box
LEVEL_Y = 40  # the level card crosses the bottom row, clear of the start tile and the goal card


def pic(name, pos, key, **f):
    if key in SLICED:
        file, caps, size = SLICED[key]
        f.setdefault("size", size)
        return image(name, pos, "", file=file, slice=caps, **f)
    return image(name, pos, "", file=PIC[key], **f)


def chip(name, x, children):
    """A small white counter plate at the top, left or right of the score."""
    return group(name, (x - CHIP_W / 2, TOP - CHIP_H / 2), size=[CHIP_W, CHIP_H],
                 children=[pic("plate", (CHIP_W / 2, CHIP_H / 2), "chip", z=-1)] + children)


def mode_panel_of(name, children):
    """A mode's own panel: the whole screen, hidden until its mode runs."""
    return panel(name, (0, 0), (W, H), touch=False, visible=False, children=children)


def racing():
    """The level and the time left at the top; between levels the level card slides across."""
    cw = 1060
    level_card = panel("level_panel", (W, LEVEL_Y), (W, 420), touch=False, children=[
        pic("card", (W / 2, 210), "level"),
        pic("ribbon", (W / 2, 410), "ribbon", size=[820, 150]),
        text("title", (W / 2, 420), "Level 1", 72, WHITE),
        text("target_label", (W / 2, 296), "level_target", 44, GREY),
        text("target", (W / 2, 206), "30", 100, DARK),
        text("time", (W / 2, 86), "time", 44, GREY, area=[cw - 120, 70]),
    ])
    return mode_panel_of("Racing", [
        pic("level_index_plate", (180, TOP), "chip"),
        text("level_index", (180, TOP + 4), "Level 1", 52, DARK),
        pic("level_time_plate", (W - 180, TOP), "chip"),
        text("level_time", (W - 180, TOP + 4), "10.00s", 52, DARK),
        level_card,
    ])


def color():
    """The target colours, each a square in its white holder, left of the score."""
    def swatch(name, x):
        return group(name, (x, TOP - 75), size=[150, 150], children=[
            pic("holder", (75, 75), "swatch"),
            panel("Panel", (75, 80), (92, 92), anchor=[0.5, 0.5], touch=False,
                  background="color", bg_color=[40, 70, 235]),
        ])
    return mode_panel_of("Color", [swatch("color1_bg", 36), swatch("color2_bg", 196)])


def limit():
    """The seconds left, on a counter plate right of the score."""
    return mode_panel_of("Limit", [
        pic("time_left_plate", (W - 180, TOP), "chip"),
        text("time_left", (W - 180, TOP + 4), "10.00s", 52, DARK),
    ])


def heartbeat():
    """The stock of hearts on a counter plate left of the score; the heart pulses on a gain."""
    return mode_panel_of("Heartbeat", [
        chip("heart_bg", 180, [
            sprite("heart", (76, CHIP_H / 2 + 4), HEART),
            text("heart_num", (190, CHIP_H / 2 + 4), "50", 64, DARK),
        ]),
    ])


def game_ui():
    goal = panel("mode_panel", (GOAL_X, GOAL_Y), (GOAL_W, GOAL_H), touch=False, children=[
        pic("card", (GOAL_W / 2, CARD_H / 2), "goal"),
        pic("ribbon", (GOAL_W / 2, CARD_H - 4), "ribbon"),
        # the goal text below is the screen's own, placed in the card's lower half
        text("title", (GOAL_W / 2, CARD_H + 6), "title", 64, WHITE),
    ])
    hint = text("hint", (W / 2, 1380), "", 60, WHITE, area=[HINT_W, HINT_H], valign="center",
                opacity=0, children=[  # under the text widget's own label (z -1)
                    pic("plate", (HINT_W / 2, HINT_H / 2 - 8), "hint", z=-2)])
    score = panel("score_image", (W / 2 - SCORE_W / 2, TOP - SCORE_H / 2), (SCORE_W, SCORE_H),
                  touch=False, children=[
                      pic("plate", (SCORE_W / 2, SCORE_H / 2), "score"),
                      text("score_text", (SCORE_W / 2, SCORE_H / 2 + 8), "0", 100, DARK),
                  ])
    end = group("end_panel", (W / 2, END_Y), visible=False, children=[
        pic("plate", (0, 0), "end"),
        text("end_text", (0, 8), "end_game_over", 96, WHITE, area=[1000, 150], valign="center"),
    ])
    count = group("count_panel", (W / 2, COUNT_Y), visible=False, children=[
        pic("disc", (0, 0), "count"),
        text("count_text", (0, 10), "3", 220, DARK),
    ])
    pause = button("pause_btn", (PAUSE_X, PAUSE_Y), PAUSE, size=(PAUSE_SIZE, PAUSE_SIZE),
                   zoom=False)
    root_panel = panel("rootPanel", (0, 0), (W, H), touch=False, fill=True, children=[
        pic("progress_bg", (BAR_X, BAR_Y), "bar_groove"),
        node("loading_bar", "progress", position=[BAR_X, BAR_Y], file=PIC["bar_fill"],
             percent=0),
        score, hint, goal, racing(), color(), heartbeat(), limit(), pause, end, count,
    ])
    return layout(node("node", "root", [root_panel]))


def pause_dialog():
    """The pause dialog: the card with its title on the ribbon and three wide buttons."""
    cw, ch = 900, 900
    panel_ = card("Panel", (cw, ch), "paused", [
        button("resume_btn", (cw / 2, 560), ART_BTN["green"], size=(600, 150), title="resume",
               title_size=60),
        button("restart_btn", (cw / 2, 370), ART_BTN["orange"], size=(600, 150),
               title="restart", title_size=60),
        button("home_btn", (cw / 2, 180), ART_BTN["grey"], size=(600, 150), title="home",
               title_size=60),
    ])
    return layout(root([backdrop([panel_])]), **card_animations("Panel"))


ART_BTN = {c: "res/images/btn_%s.png" % c for c in ("green", "orange", "grey")}

REPLAY_Y = 1770  # the strip over a watched replay: just below the score plate
REPLAY_W, REPLAY_H = 1160, 120


def replay_banner():
    """Over a watched replay: "Replay" on a dark strip below the score plate, the 2x button (grey
    at the run's own pace, green while it runs twice as fast) and the way out. Pictures only:
    the Watch view finds which button a finger lifted on, so the replay's own taps pass through
    the strip to the board."""
    bh = 96

    def plate(name, x, w, children):
        return panel(name, (x, (REPLAY_H - bh) / 2), (w, bh), touch=False, children=children)

    fast = plate("fast_btn", 700, 200, [
        image("fast_off", (100, bh / 2), ART_BTN["grey"], size=(200, bh)),
        image("fast_on", (100, bh / 2), ART_BTN["green"], size=(200, bh), visible=False),
        text("caption", (100, bh / 2 + 4), "replay_fast", 52, WHITE),
    ])
    leave = plate("exit_btn", 930, 210, [
        image("plate", (105, bh / 2), ART_BTN["orange"], size=(210, bh)),
        text("caption", (105, bh / 2 + 4), "replay_exit", 48, WHITE, area=[200, bh],
             valign="center"),
    ])
    strip = panel("strip", ((W - REPLAY_W) / 2, REPLAY_Y), (REPLAY_W, REPLAY_H), touch=False,
                  background="color", bg_color=[20, 22, 40], bg_opacity=170, children=[
                      text("title", (300, REPLAY_H / 2 + 4), "replay_banner", 60, WHITE,
                           area=[520, REPLAY_H], valign="center"),
                      fast, leave,
                  ])
    root_panel = panel("rootPanel", (0, 0), (W, H), touch=False, fill=True, children=[strip])
    return layout(node("node", "root", [root_panel]))


LAYOUTS = {"GameUI.csb": game_ui, "PauseDialog.csb": pause_dialog,
           "ReplayBanner.csb": replay_banner}

if __name__ == "__main__":
    sys.exit(write_all(LAYOUTS, sys.argv[1:]))
