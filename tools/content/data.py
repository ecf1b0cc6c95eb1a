#!/usr/bin/python3
"""Writes the data files of the game under RESOURCES/data/.

Usage: data.py RESOURCES_DIR
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402
import language  # noqa: E402
import songs  # noqa: E402
import themes  # noqa: E402


def write(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    data = os.path.join(sys.argv[1], "data")
    os.makedirs(data, exist_ok=True)
    write(os.path.join(data, "GameMode.json"), catalogue.entries())
    write(os.path.join(data, "Music.json"), songs.catalogue())
    for s, entry in zip(songs.SONGS, songs.catalogue()):
        write(os.path.join(data, entry["music"]), songs.steps(s))
    write(os.path.join(data, "ColorValue.json"), themes.entries())
    write(os.path.join(data, "Language.json"), language.entries())


if __name__ == "__main__":
    main()
