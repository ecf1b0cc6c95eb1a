#!/usr/bin/env python3
"""Writes the layouts of the settings page and what it opens: the language list and its row,
and the report card.

    python3 tools/layouts/settings.py            # writes the layouts
    python3 tools/layouts/settings.py --check    # exits 1 when a written file is stale
"""
import sys

from common import (ART, ART_ALL, DARK, GREY, H, W, WHITE, back_button, backdrop, button,
                    card, card_animations, group, image, layout, page, page_animations, panel,
                    root, sprite, text, write_all)


def setting_ui():
    """Settings: one wide row per choice, an icon at the left and its caption in the middle.
    The sound row's caption is the current sound ("Sound: Piano"), the ghost row's whether the
    best run is raced ("Ghost race: ON"); more games and rating are
    hidden where they are not possible, so they sit last."""
    rw, rh = 1000, 180
    rows = [
        ("btn_music", ART_ALL["btn_music"], "label", "songs"),
        ("btn_theme", ART_ALL["btn_theme"], "label", "themes"),
        ("btn_sound", ART_ALL["btn_sound_on"], "sound_text", "Sound: Piano"),
        ("btn_language", ART_ALL["btn_globe"], "label", "language"),
        ("btn_profile", ART_ALL["btn_trophy"], "label", "report_card"),
        ("btn_access", ART_ALL["btn_sound_on"], "label", "accessibility"),
        ("btn_ghost", "res/images/btn_replay.png", "ghost_text", "Ghost: ON"),
        ("btn_midi", ART_ALL["btn_music"], "label", "midi_keyboard"),
        ("btn_more", ART_ALL["btn_plus"], "label", "more_games"),
        ("btn_common", "res/images/btn_common.png", "label", "rate_us"),
    ]
    top, gap = 1770, 186
    nodes, placed = [], []
    for i, (name, icon, caption, key) in enumerate(rows):
        y = top - i * gap
        nodes.append(button(name, (W / 2, y), ART_ALL["btn_white"], size=(rw, rh), children=[
            sprite("icon", (110, rh / 2), icon),
            text(caption, (rw / 2 + 46, rh / 2), key, 54, DARK),
            sprite("arrow", (rw - 70, rh / 2), "res/images/glyph_play.png", scale=0.45,
                   color=list(GREY)),
        ]))
        placed.append((name, W / 2, y))
    root_panel = page(nodes, "settings", top_buttons=[back_button("closeBtn")])
    return layout(root([root_panel]), **page_animations(placed))


def hand_rows():
    """The accessibility page's rows of hands and text: the mirrored HUD, the menus for one
    thumb, the larger text."""
    return [
        ("btn_left", "left_text", "Left-handed: OFF"),
        ("btn_thumb", "thumb_text", "One thumb: OFF"),
        ("btn_large", "large_text", "Large text: OFF"),
    ]


def access_colour_sound_rows():
    """The Accessibility page's rows for colour and sound: the colour-safe tiles and the
    warning ticks before a mode's sudden events."""
    return [
        ("btn_safe", "safe_text", "Colour-safe tiles: OFF"),
        ("btn_ticks", "ticks_text", "Warning ticks: OFF"),
    ]


def access_ui():
    """Accessibility: one wide row per choice, its caption saying the choice and whether it is
    on ("Calm motion: ON"); each press turns it over."""
    rw, rh = 1000, 180
    rows = [
        ("btn_calm", "calm_text", "Calm motion: OFF"),
        ("btn_cues", "cues_text", "Colour cues: OFF"),
    ] + hand_rows() + access_colour_sound_rows()
    top, gap = 1770, 225
    nodes, placed = [], []
    for i, (name, caption, key) in enumerate(rows):
        y = top - i * gap
        nodes.append(button(name, (W / 2, y), ART_ALL["btn_white"], size=(rw, rh), children=[
            text(caption, (rw / 2, rh / 2), key, 54, DARK),
        ]))
        placed.append((name, W / 2, y))
    root_panel = page(nodes, "accessibility", top_buttons=[back_button("closeBtn")])
    return layout(root([root_panel]), **page_animations(placed))


def midi_ui():
    """The MIDI keyboard: whether it plays, which keyboard (every one, or one by its own name),
    whether any key taps or only the song's note; each press turns a row over or moves on to
    the next keyboard. A line below says what was found, or why nothing can be."""
    rw, rh = 1000, 180
    rows = [
        ("btn_midi_on", "on_text", "MIDI keyboard: OFF"),
        ("btn_midi_device", "device_text", "Keyboard: every one"),
        ("btn_midi_any", "any_text", "Notes: the song's"),
    ]
    top, gap = 1770, 225
    nodes, placed = [], []
    for i, (name, caption, key) in enumerate(rows):
        y = top - i * gap
        nodes.append(button(name, (W / 2, y), ART_ALL["btn_white"], size=(rw, rh), children=[
            text(caption, (rw / 2, rh / 2), key, 54, DARK),
        ]))
        placed.append((name, W / 2, y))
    nodes.append(text("status_text", (W / 2, top - len(rows) * gap + 40), "midi_found", 46,
                      GREY))
    root_panel = page(nodes, "midi_keyboard", top_buttons=[back_button("closeBtn")])
    return layout(root([root_panel]), **page_animations(placed))


def language_ui():
    """The language card: three rows, the chosen one ticked, OK to apply, X to keep the old."""
    cw, ch = 1160, 1200
    body = [
        panel("list_panel", (30, 300), (1100, 660)),
        button("done_btn", (cw / 2, 150), ART["btn_green"], size=(600, 160), title="ok",
               title_size=70),
        button("close_btn", (cw - 40, ch - 40), ART["btn_close"], size=(130, 130), zoom=False),
    ]
    # "bg" is a child of the root itself, the dimmed screen behind it its elder sibling.
    bg = card("bg", (cw, ch), "language", body)
    return layout(root([backdrop([]), bg]), **card_animations("bg"))


def language_cell():
    """One row of the language list (1100 x 220): a plate with the globe, the name, the tick."""
    rw, rh = 1100, 220
    return layout(root([
        image("plate", (rw / 2, rh / 2), ART_ALL["btn_white"], size=(1040, 180)),
        sprite("globe", (130, rh / 2), ART_ALL["btn_globe"], scale=0.8),
        text("language_name", (rw / 2, rh / 2), "English", 68, DARK),
        image("check_image", (970, rh / 2), ART_ALL["check"]),
    ]))


def reprot_card_ui():
    """The report card: a tall card with the column heads over the rows the code builds. The
    rows (1142 wide) put the mode at 200, the best at 485, plays at 726 and taps at 1000. The
    list and the X are direct children of "rootPanel", placed over the card."""
    cw, ch = 1200, 1960
    cx, cy = W / 2, H / 2 - 40
    left, bottom = (W - 1142) / 2, cy - ch / 2      # the card's lower left corner on screen
    heads = group("heads", (left, bottom + ch - 230), z=1, children=[
        text("head_mode", (200, 0), "mode", 46, GREY),
        text("head_best", (485, 0), "best", 46, GREY),
        text("head_plays", (726, 0), "plays", 46, GREY),
        text("head_taps", (1000, 0), "taps", 46, GREY),
    ])
    c = card("Panel", (cw, ch), "report_card", [
        image("rule", (cw / 2, ch - 285), "res/images/progress_bar_groove.png", size=(1142, 8)),
    ], pos=(cx, cy))
    return layout(root([backdrop([
        c, heads,
        panel("list_panel", (left, bottom + 60), (1142, ch - 360), z=1),
        button("close_btn", (cx + cw / 2 - 40, cy + ch / 2 - 40), ART["btn_close"],
               size=(130, 130), zoom=False, z=1),
    ])]), **card_animations("Panel"))


LAYOUTS = {
    "SettingUI.csb": setting_ui,
    "AccessUI.csb": access_ui,
    "MidiUI.csb": midi_ui,
    "LanguageUI.csb": language_ui,
    "LanguageCell.csb": language_cell,
    "ReprotCardUI.csb": reprot_card_ui,
}

if __name__ == "__main__":
    sys.exit(write_all(LAYOUTS, sys.argv[1:]))
