"""The songs: public-domain melodies, written note by note, with chords.

A song is a list of sections; a section is a list of bars written as "Chord: note note ...".
The chord (a name from CHORDS, or "-" for none) sounds with the first note of its bar. A note
may carry extra notes of its own with "+" ("E5+C5"). The form lists the sections in the order the
tune repeats them. Every step of a note file is one tap: its "Tone" is the melody note and
"Chord_1" ... "Chord_5" are the notes sounded with it.
"""
import notes

# Close triads just below the melody. Open fifths colour the Japanese tune.
CHORDS = {
    "C": ["C3", "E3", "G3"], "C7": ["C3", "E3", "A#3"], "Dm": ["D3", "F3", "A3"],
    "D": ["D3", "F#3", "A3"], "D7": ["D3", "F#3", "C4"], "Em": ["E3", "G3", "B3"],
    "E": ["E3", "G#3", "B3"], "F": ["F2", "A2", "C3"], "F#m": ["F#2", "A2", "C#3"],
    "G": ["G2", "B2", "D3"], "G7": ["G2", "B2", "F3"], "Am": ["A2", "C3", "E3"],
    "A": ["A2", "C#3", "E3"], "Bb": ["A#2", "D3", "F3"], "Bm": ["B2", "D3", "F#3"],
    "A5": ["A2", "E3"], "E5": ["E2", "B2"], "F5": ["F2", "C3"], "D5": ["D3", "A3"],
}

SONGS = []


def song(sid, title_key, price, sections, form):
    SONGS.append({"id": sid, "tid": title_key, "price": price, "sections": sections,
                  "form": form})


# Beethoven, Symphony No. 9, finale theme.
song("ode_to_joy", "song_ode_to_joy", 0, {
    "a": ["C: E4 E4 F4 G4", "G: G4 F4 E4 D4", "C: C4 C4 D4 E4", "G: E4 D4 D4"],
    "a2": ["C: E4 E4 F4 G4", "G: G4 F4 E4 D4", "C: C4 C4 D4 E4", "G: D4 C4", "C: C4"],
    "b": ["G: D4 D4 E4 C4", "G: D4 E4 F4 E4 C4", "G: D4 E4 F4 E4 D4", "C: C4 D4",
          "G: G3"],
}, ["a", "a2", "b", "a2", "a", "a2", "b", "a2"])

# English nursery tune ("Ah vous dirai-je, maman").
song("twinkle", "song_twinkle", 0, {
    "a": ["C: C4 C4 G4 G4", "F: A4 A4", "C: G4", "F: F4 F4", "C: E4 E4", "G: D4 D4", "C: C4"],
    "b": ["C: G4 G4", "F: F4 F4", "C: E4 E4", "G: D4", "C: G4 G4", "F: F4 F4", "C: E4 E4",
          "G: D4"],
    "a8": ["C: C5 C5 G5 G5", "F: A5 A5", "C: G5", "F: F5 F5", "C: E5 E5", "G: D5 D5",
           "C: C5"],
}, ["a", "b", "a", "a8", "b", "a8", "a", "b", "a"])

# French round; the same tune is sung in Chinese as "Two Tigers".
song("frere_jacques", "song_frere_jacques", 0, {
    "a": ["C: C4 D4 E4 C4", "C: C4 D4 E4 C4", "C: E4 F4 G4", "C: E4 F4 G4",
          "C: G4 A4 G4 F4", "C: E4 C4", "G: G4 A4 G4 F4", "C: E4 C4", "C: C4 G3", "C: C4",
          "G: C4 G3", "C: C4"],
}, ["a", "a", "a", "a"])

# Chinese folk song "Mo Li Hua" (Jasmine Flower).
song("jasmine_flower", "song_jasmine_flower", 0, {
    "a": ["C: E4 E4 D4 E4", "F: G4 A4 C5 C5", "Am: A4 G4", "C: G4 A4 G4",
          "C: E4 E4 D4 E4", "F: G4 A4 C5 C5", "Am: A4 G4", "C: G4 A4 G4",
          "C: G4 G4 G4 E4", "Am: G4 A4 A4 G4",
          "Am: E4 D4 E4 G4", "G: E4 D4 C4", "C: C4 D4 C4",
          "C: E4 D4 C4 E4", "G: D4 E4 G4", "F: A4 C5 G4",
          "G: D4 E4 G4", "C: D4 E4 C4", "Am: A3 G3",
          "F: A3 C4 D4 E4", "C: C4 D4 C4", "Am: A3 G3"],
}, ["a", "a"])

# Japanese folk song "Sakura Sakura".
song("sakura", "song_sakura", 0, {
    "a": ["A5: A4 A4 B4", "A5: A4 A4 B4", "A5: A4 B4 C5 B4", "D5: A4 B4 A4 F4",
          "E5: E4 C4 E4 F4", "E5: E4 E4 C4 B3", "A5: A4 B4 C5 B4", "D5: A4 B4 A4 F4",
          "E5: E4 C4 E4 F4", "E5: E4 E4 C4 B3", "A5: A4 A4 B4", "A5: A4 A4 B4",
          "F5: E4 F4 B4 A4", "E5: F4 E4"],
}, ["a", "a", "a"])

# Beethoven, Bagatelle in A minor, the opening theme.
song("fur_elise", "song_fur_elise", 300, {
    "a": ["-: E5 D#5 E5 D#5 E5 B4 D5 C5", "Am: A4", "-: C4 E4 A4", "E: B4", "-: E4 G#4 B4",
          "Am: C5", "-: E4 E5 D#5 E5 D#5 E5 B4 D5 C5", "Am: A4", "-: C4 E4 A4", "E: B4",
          "-: E4 C5 B4", "Am: A4"],
    "b": ["C: B4 C5 D5 E5", "G: G4 F5 E5 D5", "Am: F4 E5 D5 C5", "E: E4 D5 C5 B4"],
}, ["a", "a", "b", "a", "b", "a"])

# Pachelbel, Canon in D: the ground with three of its upper lines.
song("canon_in_d", "song_canon_in_d", 500, {
    "v1": ["D: F#5", "A: E5", "Bm: D5", "F#m: C#5", "G: B4", "D: A4", "G: B4", "A: C#5"],
    "v2": ["D: D5", "A: C#5", "Bm: B4", "F#m: A4", "G: G4", "D: F#4", "G: G4", "A: E4"],
    "v3": ["D: D4 F#4", "A: A4 G4", "Bm: F#4 D4", "F#m: F#4 E4", "G: D4 B3", "D: D4 A4",
           "G: G4 B4", "A: A4 G4"],
    "v4": ["D: F#5+D5", "A: E5+C#5", "Bm: D5+B4", "F#m: C#5+A4", "G: B4+G4", "D: A4+F#4",
           "G: B4+G4", "A: C#5+A4"],
    "end": ["D: D5+F#4"],
}, ["v1", "v2", "v3", "v4", "v2", "v3", "v1", "v2", "v3", "v4", "v3", "end"])

# English tune of the sixteenth century.
song("greensleeves", "song_greensleeves", 500, {
    "verse": ["Am: A4", "Am: C5 D5 E5 F5 E5", "G: D5 B4 G4 A4 B4", "Am: C5 A4 A4 G#4 A4",
              "E: B4 G#4 E4", "Am: A4 C5 D5 E5 F5 E5", "G: D5 B4 G4 A4 B4",
              "Am: C5 B4 A4", "E: G#4 F#4 G#4", "Am: A4 A4"],
    "chorus": ["C: G5 F#5 E5", "G: D5 B4 G4 A4 B4", "Am: C5 A4 A4 G#4 A4", "E: B4 G#4 E4",
               "C: G5 F#5 E5", "G: D5 B4 G4 A4 B4", "Am: C5 B4 A4", "E: G#4 F#4 G#4",
               "Am: A4 A4"],
}, ["verse", "chorus", "verse", "chorus"])

# English ballad.
song("scarborough_fair", "song_scarborough_fair", 800, {
    "a": ["Dm: D4 D4", "Dm: A4 A4 A4", "C: E4 F4 E4", "Dm: D4",
          "F: A4 C5 D5", "C: C5 A4", "G: B4 G4", "Dm: A4",
          "Dm: D5 D5 D5", "C: C5 A4 A4", "Am: G4 F4 E4", "C: C4",
          "Dm: D4 A4", "C: G4 F4 E4", "C: D4 C4", "Dm: D4"],
}, ["a", "a", "a", "a"])

# Scottish song.
song("auld_lang_syne", "song_auld_lang_syne", 800, {
    "verse": ["C: C4", "F: F4 F4 F4 A4", "C: G4 F4 G4 A4", "F: F4 F4 A4 C5", "Bb: D5",
              "Bb: D5", "F: C5 A4 A4 F4", "C: G4 F4 G4 A4", "Dm: F4 D4 D4", "C: C4", "F: F4"],
    "chorus": ["Bb: D5", "F: C5 A4 A4 F4", "C: G4 F4 G4 D5", "F: C5 A4 A4 C5", "Bb: D5",
               "Bb: F5", "F: C5 A4 A4 F4", "C: G4 F4 G4 A4", "Dm: F4 D4 D4", "C: C4",
               "F: F4"],
}, ["verse", "chorus", "verse", "chorus"])

# American hymn tune "New Britain".
song("amazing_grace", "song_amazing_grace", 1000, {
    "a": ["G: D4 G4 B4 G4", "C: B4 A4", "G: G4 E4 D4",
          "G: D4 G4 B4 G4", "D: B4 A4 D5",
          "G: B4 D5 B4", "G7: D5 B4 G4", "C: D4 E4 G4", "G: G4 E4 D4",
          "G: D4 G4 B4 G4", "D: B4 A4", "G: G4"],
}, ["a", "a", "a", "a"])

# Tchaikovsky, Swan Lake, the swan theme.
song("swan_lake", "song_swan_lake", 1000, {
    "a": ["Bm: F#5", "Bm: B4 C#5 D5 E5", "D: F#5 D5 F#5 D5", "Bm: F#5 B4 D5 B4",
          "G: G4 D5", "Bm: B4"],
    "lo": ["Bm: F#4", "Bm: B3 C#4 D4 E4", "D: F#4 D4 F#4 D4", "Bm: F#4 B3 D4 B3",
           "G: G3 D4", "Bm: B3"],
    "hi": ["Bm: F#5+B4", "Bm: B4 C#5 D5 E5", "D: F#5+A4 D5 F#5 D5", "Bm: F#5+B4 B4 D5 B4",
           "G: G4 D5+B4", "Bm: B4+F#4"],
}, ["a", "a", "lo", "lo", "hi", "hi", "a"])

# American song of 1857.
song("jingle_bells", "song_jingle_bells", 1500, {
    "verse": ["G: D4 B4 A4 G4", "G: D4 D4 D4", "G: D4 B4 A4 G4", "C: E4", "C: E4 C5 B4 A4",
              "D: F#4", "D7: D5 D5 C5 A4", "G: B4", "G: D4 B4 A4 G4", "G: D4",
              "G: D4 D4 B4 A4 G4", "C: E4", "C: E4 C5 B4 A4", "D7: D5 D5 D5 D5",
              "D7: E5 D5 C5 A4", "G: G4 D5"],
    "c1": ["G: B4 B4 B4", "G: B4 B4 B4", "G: B4 D5 G4 A4", "G: B4", "C: C5 C5 C5 C5",
           "G: C5 B4 B4 B4 B4 B4", "A: A4 A4 B4", "D7: A4 D5"],
    "c2": ["G: B4 B4 B4", "G: B4 B4 B4", "G: B4 D5 G4 A4", "G: B4", "C: C5 C5 C5 C5",
           "G: C5 B4 B4 B4 B4", "D7: D5 D5 C5 A4", "G: G4"],
}, ["verse", "c1", "c2", "c1", "c2"])

# Minuet in G major from the Notebook for Anna Magdalena Bach.
song("minuet_in_g", "song_minuet_in_g", 1500, {
    "a": ["G: D5 G4 A4 B4 C5", "G: D5 G4 G4", "C: E5 C5 D5 E5 F#5", "G: G5 G4 G4",
          "C: C5 D5 C5 B4 A4", "G: B4 C5 B4 A4 G4", "D: F#4 G4 A4 B4 G4", "D: A4",
          "G: D5 G4 A4 B4 C5", "G: D5 G4 G4", "C: E5 C5 D5 E5 F#5", "G: G5 G4 G4",
          "C: C5 D5 C5 B4 A4", "G: B4 C5 B4 A4 G4", "D: A4 B4 A4 G4 F#4", "G: G4"],
}, ["a", "a"])

# Brahms, Wiegenlied.
song("lullaby", "song_lullaby", 2000, {
    "a": ["C: E4 E4 G4", "C: E4 E4 G4", "C: E4 G4 C5", "G: B4 A4 A4 G4",
          "G: D4 E4 F4", "G: D4 D4 E4 F4", "G7: D4 F4 B4 A4 G4", "C: B4 C5"],
    "b": ["C: C4 C4 C5", "F: A4 F4", "C: G4 E4 C4", "F: F4 G4 A4", "C: G4",
          "C: C4 C4 C5", "F: A4 F4", "C: G4 E4 C4", "G: F4 E4 D4", "C: C4"],
}, ["a", "b", "a", "b", "b"])

# Stephen Foster, 1848.
song("oh_susanna", "song_oh_susanna", 2000, {
    "v1": ["C: C4 D4 E4 G4 G4", "C: A4 G4 E4", "C: C4 D4 E4 E4", "G: D4 C4 D4"],
    "v2": ["C: C4 D4 E4 G4 G4", "C: A4 G4 E4", "C: C4 D4 E4 E4", "G: D4 D4", "C: C4"],
    "ch": ["F: F4 F4 A4 A4 A4", "C: G4 G4 E4 C4", "G: D4"],
}, ["v1", "v2", "ch", "v2", "v1", "v2", "ch", "v2"])

# American spiritual.
song("saints", "song_saints", 2500, {
    "a": ["C: C4 E4 F4 G4", "C: C4 E4 F4 G4", "C: C4 E4 F4 G4", "C: E4 C4 E4", "G: D4",
          "C: E4 E4 D4 C4", "C7: C4 E4", "F: G4 G4 F4", "C: E4 F4 G4 E4", "G: C4 D4",
          "C: C4"],
    "a8": ["C: C5 E5 F5 G5", "C: C5 E5 F5 G5", "C: C5 E5 F5 G5", "C: E5 C5 E5", "G: D5",
           "C: E5 E5 D5 C5", "C7: C5 E5", "F: G5 G5 F5", "C: E5 F5 G5 E5", "G: C5 D5",
           "C: C5"],
}, ["a", "a", "a8", "a"])


def steps(s):
    """The note file of a song: one element per tap."""
    out = []
    for name in s["form"]:
        for bar in s["sections"][name]:
            chord_name, _, melody = bar.partition(":")
            chord = CHORDS[chord_name.strip()] if chord_name.strip() != "-" else []
            for i, token in enumerate(melody.split()):
                tone, *extra = token.split("+")
                sounding = [notes.canonical(n) for n in extra + (chord if i == 0 else [])]
                if len(sounding) > 5:
                    raise ValueError("too many notes in one step of %s" % s["id"])
                step = {"ID": len(out) + 1, "Tone": notes.canonical(tone)}
                for k in range(5):
                    step["Chord_%d" % (k + 1)] = sounding[k] if k < len(sounding) else "null"
                out.append(step)
    return out


def catalogue():
    return [{"id": s["id"], "index": i, "price": s["price"], "tid": s["tid"],
             "music": "music_%s.json" % s["id"]} for i, s in enumerate(SONGS, 1)]
