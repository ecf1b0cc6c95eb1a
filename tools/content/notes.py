"""Piano key names shared by the song tables and the sample renderer.

Keys are named with sharps only: "A0", "A#0", "B0", "C1", ... "C8" (the 88 keys of a piano).
"""

NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
FLAT_TO_SHARP = {"Db": "C#", "Eb": "D#", "Gb": "F#", "Ab": "G#", "Bb": "A#"}


def midi_number(name):
    """MIDI key number of a note name such as "C4" (60), "F#3" or "Bb2"."""
    letter = name[:-1]
    octave = int(name[-1])
    letter = FLAT_TO_SHARP.get(letter, letter)
    return 12 * (octave + 1) + NAMES.index(letter)


def name_of(number):
    return NAMES[number % 12] + str(number // 12 - 1)


def canonical(name):
    """The sample name of a note, sharps only ("Bb3" -> "A#3")."""
    return name_of(midi_number(name))


LOWEST = midi_number("A0")    # 21
HIGHEST = midi_number("C8")   # 108
PIANO_KEYS = [name_of(n) for n in range(LOWEST, HIGHEST + 1)]

# The click sounds of the piano style: one short note of a C major scale each.
ALTO_NOTES = ["C5", "D5", "E5", "F5", "G5", "A5", "B5"]
