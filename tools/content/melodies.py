#!/usr/bin/env python3
"""Lists each song as a good run plays it: the first steps of its note file, one tap each, the
melody note with the notes sounded beside it in brackets, and under it the tune's opening as
openings.txt remembers it, so that a reader can see that every song is the tune it is named.

    python3 tools/content/melodies.py [Resources] [--steps 24]

Exit status 1 when a song's first notes do not move like its opening (compared step by step,
so the key does not matter) or a song has no opening to compare with.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
NAMES = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9,
         "A#": 10, "B": 11}


def midi(note):
    return NAMES[note[:-1]] + 12 * (int(note[-1]) + 1)


def steps_of(notes):
    return [midi(b) - midi(a) for a, b in zip(notes, notes[1:])]


def openings():
    out = {}
    with open(os.path.join(HERE, "openings.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                sid, notes = line.split(":", 1)
                out[sid.strip()] = notes.split()
    return out


def main(argv):
    count = 24
    if "--steps" in argv:
        i = argv.index("--steps")
        count = int(argv[i + 1])
        del argv[i:i + 2]
    res = argv[0] if argv else os.path.join(HERE, "..", "..", "Resources")
    known = openings()
    bad = []
    with open(os.path.join(res, "data", "Music.json"), encoding="utf-8") as f:
        songs = json.load(f)
    for song in songs:
        with open(os.path.join(res, "data", song["music"]), encoding="utf-8") as f:
            steps = json.load(f)
        shown, tones = [], []
        for s in steps[:count]:
            chord = [s[k] for k in ("Chord_1", "Chord_2", "Chord_3", "Chord_4", "Chord_5")
                     if s[k] != "null"]
            tones.append(s["Tone"])
            shown.append(s["Tone"] + ("[" + " ".join(chord) + "]" if chord else ""))
        opening = known.get(song["id"])
        ok = opening is not None and len(tones) >= len(opening) and \
            steps_of(tones[:len(opening)]) == steps_of(opening)
        if not ok:
            bad.append(song["id"])
        print("%2d %s%s" % (song["index"], song["id"], "" if ok else "   <-- differs"))
        print("   played : " + " ".join(shown))
        print("   opening: " + (" ".join(opening) if opening else "(none known)"))
    if bad:
        print("songs that do not open as their tune:", ", ".join(bad))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
