"""Tile colour themes (data/ColorValue.json). Theme 0 is the built-in black; these are 1 and up.

Each theme cycles through five colours, dark and saturated enough to stand out against the white
light tiles and to carry white text, and close enough in value that no tile looks lighter than
another.
"""

THEMES = [
    ("ocean",    ["#0B4F8A", "#0E6BA8", "#1282A2", "#0A9396", "#145C9E"]),
    ("sunset",   ["#D1495B", "#E76F51", "#D9822B", "#C8553D", "#B5446E"]),
    ("forest",   ["#2D6A4F", "#40916C", "#1B4332", "#3F9E6E", "#386641"]),
    ("berry",    ["#7B2CBF", "#9D4EDD", "#5A189A", "#8E44C9", "#6A4C93"]),
    ("candy",    ["#FF5D8F", "#E85D8F", "#F15BB5", "#9B5DE5", "#00BBF9"]),
    ("rainbow",  ["#E63946", "#F77F00", "#D4A017", "#2A9D8F", "#3A86FF"]),
    ("ink",      ["#22223B", "#4A4E69", "#2B2D42", "#3D405B", "#1D3557"]),
    ("coral",    ["#EF476F", "#E6A100", "#06A77D", "#118AB2", "#073B4C"]),
]


def entries():
    out = []
    for i, (_name, colors) in enumerate(THEMES, 1):
        e = {"index": i}
        for slot, c in enumerate(colors, 1):
            e["color_%d" % slot] = c
        out.append(e)
    return out
