#!/usr/bin/env python3
"""Writes the layouts of the collection and reward screens: songs and their row, themes, the
free gift and its box, the reward popup, the daily sign-in, the tasks with their row and seal.

    python3 tools/layouts/collection.py            # writes the layouts
    python3 tools/layouts/collection.py --check    # exits 1 when a written file is stale
"""
import sys

from common import (ART, ART_ALL, DARK, FOG, GOLD, GREY, H, PINK, SHEET, W, WHITE, back_button,
                    backdrop, button, card, card_animations, fade, group, image, layout, node,
                    page, page_animations, panel, pop_in, root, sprite, text, track, write_all)


def songs():
    """The song list: the rows under the banner, the play order at the top right, and a video
    offer for coins at the bottom."""
    order = [
        button("play_mode_btn", (W - 130, H - 120), "res/images/btn_loop_all.png",
               size=(120, 120), z=6),
        text("order_caption", (W - 130, H - 212), "play_order", 32, WHITE, z=6),
    ]
    ad = panel("adContext", (0, 0), (W, 330), background="color", bg_color=WHITE, children=[
        button("watch_video_btn", (W / 2, 165), ART["btn_orange"], size=(860, 190), children=[
            sprite("icon", (85, 95), ART_ALL["glyph_video"], scale=0.8),
            text("caption", (490, 95), "watch_for_coins", 50, WHITE, area=[660, 150]),
        ]),
    ])
    # The balance sits at the top left of the sheet, as it does on the main page (the code puts
    # the token badge on "token_place"), with the tip beside it.
    body = [
        group("token_place", (40, 1870)),
        text("tip", (W / 2 + 200, 1870), "buy_song_tip", 40, GREY, area=[800, 130]),
        panel("list_panel", (21, 370), (1200, 1420)),
        ad,
    ]
    root_panel = page(body, "songs", top_buttons=[back_button("close_btn")] + order)
    return layout(root([root_panel]), **page_animations([("adContext", 0, 0)]))


def song_cell():
    """One song (1200 x 220): number and name on a plate, a tick when it is chosen for play; a
    lock and the price in coins while it is not owned. A song of the player's own (imported from
    a MIDI file) shows a note badge on its plate and a remove button instead of the lock; the
    row after the last song, the import row, shows a plus and "Import a MIDI file"."""
    pw, ph = 1160, 190
    plate = image("title_bg", (600, 110), ART_ALL["btn_white"], size=(pw, ph), children=[
        image("index_disc", (95, 95), ART["round"], size=(110, 110), color=[255, 180, 200]),
        text("index", (95, 95), "1", 54, WHITE),
        # clear of the lock and the price of a song not owned yet
        text("song_name", (500, 95), "", 50, DARK, area=[560, 160]),
    ])
    price = image("buy_song_btn", (1035, 110), ART_ALL["btn_orange_small"], size=(230, 104),
                  children=[
                      sprite("coin", (48, 52), ART_ALL["coin_small"]),
                      text("cost_text", (140, 52), "0", 50, WHITE),
                  ])
    return layout(root([
        panel("Panel", (0, 0), (1200, 220), children=[
            plate,
            image("image_lock", (860, 110), ART_ALL["btn_lock"], scale=0.7),
            price,
            image("check_image", (1060, 110), ART_ALL["check"]),
            image("own_mark", (205, 110), ART_ALL["btn_music"], scale=0.5, visible=False),
            button("remove_btn", (900, 110), ART_ALL["btn_close"], scale=0.7, visible=False),
        ]),
    ]))


def theme_ui():
    """Themes: a live preview of falling tiles in the middle and the colour bars below. The
    preview grid runs past the frame of "display"; the two covers in the page colour hide what
    lies outside it (the covers sit above the grid and below the page's texts and buttons)."""
    dw, dh = 720, 960
    dx, dy = (W - dw) / 2, 760
    lines = [panel("line_%d" % c, (dw / 4 * c - 2, 0), (4, dh), background="color",
                   bg_color=[215, 218, 230], z=2) for c in (1, 2, 3)]
    display = panel("display", (dx, dy), (dw, dh), background="color", bg_color=WHITE, z=1,
                    children=[panel("color_display", (0, 0), (dw, dh))] + lines)
    frame = panel("frame", (dx - 12, dy - 12), (dw + 24, dh + 24), background="color",
                  bg_color=DARK, z=0)
    covers = [
        panel("cover_top", (0, dy + dh + 12), (W, H - dy - dh - 12), background="color",
              bg_color=SHEET, z=3),
        panel("cover_bottom", (0, 0), (W, dy - 12), background="color", bg_color=SHEET, z=3),
    ]
    body = [frame, display] + covers + [
        text("tip", (W / 2, 1830), "theme_tip", 52, GREY, z=4),
        panel("list_panel", (40, 300), (1162, 240), z=4),
    ]
    root_panel = page(body, "themes", top_buttons=[back_button("close_btn")])
    return layout(root([root_panel]), **page_animations())


def reward_ui():
    """Coins for free: the timed gift, a video, and the button of the next thing to do. A tap
    beside the card closes it (the X above the card is part of the dimmed screen)."""
    cw, ch = 1040, 1220
    bw, bh = 920, 220

    def row(name, y, frame, icon, children):
        icons = [sprite("icon", (110, bh / 2), icon)] if icon else []
        return button(name, (cw / 2, y), frame, size=(bw, bh), children=icons + children)

    body = [
        text("caption", (cw / 2, ch - 190), "get_coins_tip", 46, GREY, area=[900, 140]),
        row("free_gift_btn", 790, ART["btn_orange"], None, [
            image("watch_image", (110, bh / 2), ART_ALL["stopwatch"], scale=0.6),
            # one line between the stopwatch and the box; the code shrinks a long text to fit
            text("time_text", (445, bh / 2), "free_gift", 60, WHITE),
            # where the code puts the wobbling gift box
            group("box_place", (785, 105)),
        ]),
        row("ad_btn", 530, ART["btn_blue"], ART_ALL["glyph_video"], [
            text("caption", (bw / 2 + 60, bh / 2), "watch_for_coins", 54, WHITE,
                 area=[660, 190]),
        ]),
        row("task_btn", 270, ART["btn_green"], ART_ALL["glyph_star"], [
            text("hint", (bw / 2 + 60, bh / 2), "to_finish_task", 54, WHITE, area=[660, 190]),
        ]),
    ]
    c = card("Panel", (cw, ch), "free_gift", body, touch=True)
    x_mark = image("close_mark", (W / 2 + cw / 2 - 40, H / 2 + ch / 2 + 110), ART["btn_close"],
                   size=(130, 130))
    return layout(root([backdrop([c, x_mark])]), **card_animations("Panel"))


def gift_box():
    """The gift on the free-gift button: it wobbles while a gift is ready."""
    return layout(root([sprite("gift", (0, 0), ART_ALL["btn_gift"])]),
                  animations=[("idel", 0, 60)],
                  tracks=[
                      track("gift", "rotation", (0, 0, "in_out"), (10, -12, "in_out"),
                            (20, 12, "in_out"), (30, -8, "in_out"), (40, 0)),
                      track("gift", "scale", (0, 1, "in_out"), (20, 1.12, "in_out"), (40, 1),
                            (60, 1)),
                  ])


def reward_get_ui():
    """The reward popup: coins burst from the middle of the screen (the code makes them). With
    a gift, the dimmed screen with its card ("Panel": the ribbon and "Congratulations!") and
    the open box with its amount ("box_node", over the card) show too."""
    cw, ch = 860, 900
    box = group("box_node", (W / 2, H / 2 + 30), children=[
        sprite("box", (0, 60), ART_ALL["btn_gift"], scale=2.2),
        text("token_num", (0, -230), "×0", 100, GOLD),
    ])
    c = card("card", (cw, ch), "congratulations", [])
    return layout(root([backdrop([c]) | {"name": "Panel"}, box]),
                  animations=[("show", 0, 16), ("idel", 20, 80), ("close", 90, 100)],
                  tracks=[
                      fade("Panel", 0, 8, 0, 255),
                      pop_in("Panel/card", 0, 14, 0.4),
                      pop_in("box_node", 2, 16, 0.2),
                      track("box_node/box", "rotation", (20, 0, "in_out"), (35, -8, "in_out"),
                            (50, 8, "in_out"), (65, -4, "in_out"), (80, 0)),
                      fade("box_node", 90, 100, 255, 0),
                      fade("Panel", 90, 100, 255, 0),
                  ])


def every_day_sign_ui():
    """The daily greeting: today's coins large in the middle, tomorrow's promise below, one
    button to take them (it also signs in by itself after a moment)."""
    cw, ch = 1000, 1150
    context = group("context", (cw / 2, 640), children=[
        sprite("calendar", (0, 170), ART_ALL["btn_calendar"], scale=1.2),
        sprite("coin", (-110, -20), ART["coin"], scale=1.3),
        text("context_text", (60, -20), "0", 120, GOLD),
    ])
    body = [
        context,
        text("tomrrow_text", (cw / 2, 420), "tomorrow_reward", 44, GREY, area=[860, 140]),
        button("ok_btn", (cw / 2, 170), ART["btn_green"], size=(600, 170), title="sign_in",
               title_size=70),
    ]
    c = card("Panel", (cw, ch), "daily_sign", body)
    return layout(root([backdrop([c])]), **card_animations("Panel"))


def task_ui():
    """The daily tasks: five rows in a tall card; the card shakes when a reward is stamped."""
    cw, ch = 1140, 1880
    body = [
        node("node", "list", position=[(cw - 1050) / 2, 90], size=[1050, 1450]),
        text("caption", (cw / 2, ch - 200), "task_tip", 44, GREY, area=[1000, 140]),
        button("closeBtn", (cw - 40, ch - 40), ART["btn_close"], size=(130, 130), zoom=False),
    ]
    c = card("Panel", (cw, ch), "tasks", body)
    return layout(root([backdrop([c])]), **card_animations("Panel"))


def task_cell_node():
    """One task (1050 x 290): its title on the left, and on the right either the progress ring
    (the code puts it at 800, 140) with the coins to win, a green "Get", or the red stamp."""
    bw, bh = 1010, 260
    ox, oy = (1050 - bw) / 2, (290 - bh) / 2     # the button's lower left corner in the cell
    rx, ry = 800 - ox, 140 - oy                  # the ring's centre in the button

    def coins(name):
        return group(name, (0, 0), children=[
            sprite("coin", (90, 75), ART["coin"], scale=0.7),
            text("reward_num", (150, 75), "0", 54, [240, 150, 20], anchor=[0, 0.5]),
        ])

    get = coins("get")
    get["children"].append(
        image("get_plate", (rx, ry), ART["btn_green"], size=(330, 130), children=[
            text("caption", (165, 65), "get", 48, WHITE)]))
    return layout(root([
        button("btn", (1050 / 2, 290 / 2), ART_ALL["btn_white"], size=(bw, bh), zoom=False,
               children=[
                   # two lines at most, above the coins and left of the ring or "Get"
                   text("title", (60, 188), "task_1", 46, DARK, anchor=[0, 0.5], align="left",
                        area=[540, 140]),
                   coins("reward"),
                   get,
                   group("geted", (rx, ry), children=[
                       image("stamp", (0, 0), ART_ALL["stamp"], scale=0.8),
                   ]),
               ]),
    ]))


def seal_node():
    """The stamp that lands on a collected task: it drops from large, strikes ("stamp_key", the
    reward is paid then) with a puff of dust, and settles."""
    return layout(root([
        image("seal", (0, 0), ART_ALL["stamp"], scale=0.8),
        node("particle", "fog", file=FOG, autostart=False, visible=False),
    ]),
        animations=[("show", 0, 60)],
        tracks=[
            track("seal", "scale", (0, 3.0, "in"), (12, 0.8, "out"), (16, 0.9, "in_out"),
                  (20, 0.8)),
            track("seal", "opacity", (0, 0), (8, 255)),
            track("seal", "rotation", (0, -25, "in"), (12, 0)),
        ],
        events=[{"frame": 12, "event": "stamp_key"}])


LAYOUTS = {
    "Songs.csb": songs,
    "SongCell.csb": song_cell,
    "ThemeUI.csb": theme_ui,
    "RewardUI.csb": reward_ui,
    "GiftBox.csb": gift_box,
    "RewardGetUI.csb": reward_get_ui,
    "EveryDaySignUI.csb": every_day_sign_ui,
    "TaskUI.csb": task_ui,
    "TaskCellNode.csb": task_cell_node,
    "SealNode.csb": seal_node,
}

if __name__ == "__main__":
    sys.exit(write_all(LAYOUTS, sys.argv[1:]))
