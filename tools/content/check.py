#!/usr/bin/python3
"""Checks the generated content against itself: every note a song names has its sample, every
sound decodes with the codec its name promises, every catalogue picture is an atlas frame inside
the sheet, the font has a glyph for every character of the texts, and a cleared tile of every
theme shows on the play background.

Usage: check.py RESOURCES_DIR      (exit status 1 and one line per fault when something is wrong)
"""
import json
import os
import re
import subprocess
import sys

from fontTools.ttLib import TTFont
from PIL import Image

CODECS = {".ogg": "vorbis", ".m4a": "aac", ".mp3": "mp3", ".wav": "pcm_s16le"}
EFFECTS = ["touch.m4a", "error.m4a", "error_piano.m4a", "error_typewriter.m4a",
           "typewriter.wav", "back.wav", "reward.wav", "add_token.wav", "result_1.mp3",
           "result_2.wav", "explode.wav", "seal_down.wav", "cue_tick.wav"]


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                          "stream=codec_name,sample_rate,channels", "-of", "json", path],
                         capture_output=True, text=True)
    if out.returncode != 0:
        return None
    streams = json.loads(out.stdout).get("streams", [])
    return streams[0] if streams else None


def check_play_background(res, themes):
    """The play background shows through every light tile. A cleared tile is its colour at a
    fifth over it, so in every theme a cleared tile must stay visibly off the background; and
    the background is never white, or the white column lines would vanish on it."""
    bg = Image.open(os.path.join(res, "res", "images", "game_bg.png")).convert("RGB")
    samples = [bg.getpixel((bg.width // 2, y)) for y in range(0, bg.height, bg.height // 8)]
    faults = ["game_bg.png is white at %s" % (b,) for b in samples if min(b) >= 253]
    colours = [("black", (0, 0, 0))]
    for theme in themes:
        for slot in range(1, 6):
            text = theme["color_%d" % slot].lstrip("#")
            colours.append(("theme %d" % theme["index"],
                            tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))))
    for name, c in colours:
        for b in samples:
            cleared = [c[i] / 5 + 0.8 * b[i] for i in range(3)]
            if sum((cleared[i] - b[i]) ** 2 for i in range(3)) ** 0.5 < 30:
                faults.append("%s: a cleared %s tile hardly shows on the background" % (name, c))
                break
    return faults


def main():
    res = sys.argv[1]
    faults = []
    load = lambda p: json.load(open(os.path.join(res, p), encoding="utf-8"))  # noqa: E731
    piano = os.path.join(res, "sounds", "Piano_mp3")
    for song in load("data/Music.json"):
        for step in load("data/" + song["music"]):
            for field in ("Tone", "Chord_1", "Chord_2", "Chord_3", "Chord_4", "Chord_5"):
                n = step[field]
                if n != "null" and not os.path.isfile(os.path.join(piano, n + ".ogg")):
                    faults.append("%s step %d: no sample %s" % (song["id"], step["ID"], n))
    sounds = [os.path.join("sounds", e) for e in EFFECTS]
    sounds += [os.path.join("sounds", "Piano_mp3", f) for f in sorted(os.listdir(piano))]
    for rel in sounds:
        info = probe(os.path.join(res, rel))
        want = CODECS[os.path.splitext(rel)[1]]
        if info is None or info.get("codec_name") != want or info.get("channels") != 1 \
                or info.get("sample_rate") != "48000":
            faults.append("%s: expected mono 48 kHz %s, found %s" % (rel, want, info))
    plist = open(os.path.join(res, "plist", "textures.plist"), encoding="utf-8").read()
    frames = {}
    for m in re.finditer(r"<key>(res/images/[^<]+)</key>\s*<dict>\s*<key>x</key><integer>(\d+)"
                         r"</integer>\s*<key>y</key><integer>(\d+)</integer>\s*<key>w</key>"
                         r"<integer>(\d+)</integer>\s*<key>h</key><integer>(\d+)</integer>"
                         r"\s*<key>rotated</key><(?:true|false)/>"
                         r"(?:\s*<key>sheet</key><string>([^<]+)</string>)?", plist):
        frames[m.group(1)] = tuple(int(v) for v in m.groups()[1:5]) + (m.group(6),)
    sizes = {}
    for name, (x, y, w, h, sheet) in frames.items():
        sheet = sheet or "textures.png"  # a frame of its own sheet names it
        if sheet not in sizes:
            sizes[sheet] = Image.open(os.path.join(res, "plist", sheet)).size
        sw, sh = sizes[sheet]
        if x + w > sw or y + h > sh:
            faults.append("frame %s lies outside its sheet %s" % (name, sheet))
    for e in load("data/GameMode.json"):
        for field in ("icon_image", "sign_image"):
            if e[field] and "res/images/" + e[field] not in frames:
                faults.append("%s: no frame %s" % (e["id"], e[field]))
    faults += check_play_background(res, load("data/ColorValue.json"))
    font = TTFont(os.path.join(res, "res", "fonts", "SourceHanSansCN-Bold.ttf"))
    cmap = font.getBestCmap()
    missing = sorted({ch for row in load("data/Language.json") for v in row.values() for ch in v
                      if ord(ch) not in cmap})
    if missing:
        faults.append("font lacks %s" % "".join(missing))
    for f in faults:
        print("check: " + f)
    print("check: %d frames, %d sounds, %s" % (len(frames), len(sounds),
                                               "ok" if not faults else "%d faults" % len(faults)))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
