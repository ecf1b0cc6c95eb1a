#!/usr/bin/python3
"""Cuts the game's font out of Debian's Noto Sans CJK Bold (the Simplified Chinese face).

The subset holds printable ASCII and the Latin-1 letters (the titles of songs the player
imports from MIDI files are often in them), the punctuation and symbols the screens show, and
every character of data/Language.json (texts and keys, since an untranslated key shows as itself).
The outlines stay CFF (an OpenType font); FreeType reads it whatever the file is called.

Usage: font.py RESOURCES_DIR
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

SOURCE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
FACE = "Noto Sans CJK SC Bold"
DEBIAN_COPYRIGHT = "/usr/share/doc/fonts-noto-cjk/copyright"
EXTRA = "×·•…—–‘’“”，。！？：；、（）「」『』【】《》〈〉・ー～￥€©®™°％＋－＝／ 　" \
        "０１２３４５６７８９←→↑↓★☆♥♡♪♫✓"


def characters(language_json):
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    chars.update(EXTRA)
    with open(language_json, encoding="utf-8") as f:
        for row in json.load(f):
            for value in row.values():
                chars.update(value)
    return sorted(c for c in chars if c not in "\n\r\t")


def licence_text(face):
    """The font's copyright lines and the full SIL OFL 1.1 text as Debian ships it."""
    with open(DEBIAN_COPYRIGHT, encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = max(i for i, line in enumerate(lines) if line.strip() == "License: SIL-1.1")
    body = []
    for line in lines[start + 1:]:
        if line and not line.startswith(" "):
            break
        body.append("" if line.strip() == "." else line[1:])
    name = face["name"]
    head = [
        "SourceHanSansCN-Bold.ttf is a subset of %s (%s)," % (name.getDebugName(4), SOURCE),
        "made by tools/content/font.py. It is a Modified Version under the licence below.",
        "",
        name.getDebugName(0),
        name.getDebugName(7),
        "",
    ]
    return "\n".join(head + body).rstrip() + "\n"


def main():
    res = sys.argv[1]
    out_dir = os.path.join(res, "res", "fonts")
    os.makedirs(out_dir, exist_ok=True)
    collection = TTCollection(SOURCE)
    face = next(f for f in collection.fonts if f["name"].getDebugName(4) == FACE)
    chars = characters(os.path.join(res, "data", "Language.json"))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(chars))
    subsetter.subset(face)
    face.recalcTimestamp = False  # the same input gives the same file
    face.save(os.path.join(out_dir, "SourceHanSansCN-Bold.ttf"))
    with open(os.path.join(out_dir, "OFL.txt"), "w", encoding="utf-8") as f:
        f.write(licence_text(face))
    missing = [c for c in chars if ord(c) not in face.getBestCmap()]
    if missing:
        print("font: no glyph for %s" % "".join(missing), file=sys.stderr)


if __name__ == "__main__":
    main()
