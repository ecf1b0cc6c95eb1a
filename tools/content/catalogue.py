"""The game catalogue (data/GameMode.json): every mode of the menu with its variants.

Each entry: "id" (unique; the key of the game's scores), "mode" (the mode type, also the text id
of the mode's name), "value" (the variant's number, read by the board), "value_tid" (text id of
the variant's label), "target_title" (a title format filled with the variant's label),
"target_tid" (the goal text), "icon_image" and "sign_image" (atlas frames under res/images/).

Classic puts its raw "value_tid" into the goal text, so its labels are plain numbers.
"""

# Menu order of the mode pages.
MODE_TYPES = ["Classic", "Arcade", "Limit", "Variable_speed", "Rush", "Flash", "Racing", "Bomb",
              "Bilayer", "Shaky", "Shift", "Color", "Heartbeat", "Candlelight", "Overthrow",
              "Reverse", "Twins", "Many_key", "Relay", "Cloudy", "Variation", "Practice"]

# Corner badges of a few mode tiles.
SIGNS = {"Classic": "sign_hot.png", "Arcade": "sign_hot.png", "Color": "sign_new.png",
         "Candlelight": "sign_new.png", "Cloudy": "sign_new.png", "Variation": "sign_new.png"}

# mode -> list of (value, value_tid, target_tid)
VARIANTS = {
    "Classic": [(25, "25", "target_classic"), (50, "50", "target_classic"),
                (100, "100", "target_classic")],
    "Arcade": [(0, "v_normal", "target_arcade")],
    "Limit": [(15, "v_sec_15", "target_limit_15"), (30, "v_sec_30", "target_limit_30"),
              (60, "v_sec_60", "target_limit_60")],
    "Variable_speed": [(1, "v_normal", "target_variable_speed_1"),
                       (2, "v_flicker", "target_variable_speed_2")],
    "Rush": [(0, "v_normal", "target_rush")],
    "Flash": [(0, "v_normal", "target_flash")],
    "Racing": [(0, "v_normal", "target_racing")],
    "Bomb": [(0, "v_normal", "target_bomb")],
    "Bilayer": [(0, "v_normal", "target_bilayer")],
    "Shaky": [(1, "v_shake", "target_shaky_1"), (2, "v_shuffle", "target_shaky_2")],
    "Shift": [(0, "v_normal", "target_shift")],
    "Color": [(1, "v_one_color", "target_color_1"), (2, "v_two_colors", "target_color_2")],
    "Heartbeat": [(0, "v_normal", "target_heartbeat")],
    "Candlelight": [(0, "v_normal", "target_candlelight")],
    "Overthrow": [(0, "v_normal", "target_overthrow")],
    "Reverse": [(0, "v_normal", "target_reverse")],
    "Twins": [(1, "v_free", "target_twins_1"), (2, "v_mirror", "target_twins_2")],
    "Many_key": [(5, "v_grid_5", "target_many_key_5"), (6, "v_grid_6", "target_many_key_6")],
    "Relay": [(10, "v_sec_10", "target_relay_10"), (12, "v_sec_12", "target_relay_12"),
              (15, "v_sec_15", "target_relay_15")],
    "Cloudy": [(0, "v_normal", "target_cloudy")],
    "Variation": [(0, "v_normal", "target_variation")],
    # Practice plays the whole song. Wait (value 0): the board stands still until the next tile
    # is tapped. Slow: the board scrolls at that per cent of Arcade's start speed, never faster.
    "Practice": [(0, "v_wait", "target_practice_wait"),
                 (50, "v_slow_50", "target_practice_slow"),
                 (75, "v_slow_75", "target_practice_slow"),
                 (100, "v_slow_100", "target_practice_slow")],
}

# Ids that do not follow the rule of game_id: Practice's Wait keeps the id it had while it was
# Practice's only variant, so the scores older records keep under it stay its own.
FIXED_IDS = {("Practice", 0): "practice"}


def icon_of(mode):
    return "icon_%s.png" % mode.lower()


def title_of(mode):
    return "title_%s" % mode.lower()


def game_id(mode, value, single):
    if (mode, value) in FIXED_IDS:
        return FIXED_IDS[(mode, value)]
    return mode.lower() if single else "%s_%d" % (mode.lower(), value)


def entries():
    out = []
    for mode in MODE_TYPES:
        variants = VARIANTS[mode]
        for value, value_tid, target_tid in variants:
            out.append({
                "id": game_id(mode, value, len(variants) == 1),
                "mode": mode,
                "value": value,
                "value_tid": value_tid,
                "target_title": title_of(mode),
                "target_tid": target_tid,
                "icon_image": icon_of(mode),
                "sign_image": SIGNS.get(mode, ""),
            })
    return out
