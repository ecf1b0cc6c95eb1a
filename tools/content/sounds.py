#!/usr/bin/python3
"""Renders the piano samples and synthesises the sound effects.

Piano notes: a one-note MIDI file per key is rendered with fluidsynth from Debian's FluidR3_GM
sound font (acoustic grand piano), then sox makes it mono at 48 kHz (the mixer's rate, so nothing
is resampled on playback), trims the leading silence, cuts it to a short decay with a natural fade,
normalises it and oggenc encodes it. Effects are built from sox's synthesiser (or a few piano
notes) and encoded by ffmpeg into the format their file name says.

Usage: sounds.py OUTPUT_SOUNDS_DIR
"""
import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import notes  # noqa: E402

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 48000
NOTE_SECONDS = 1.5
FADE_SECONDS = 0.6
ALTO_SECONDS = 0.7


def run(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def write_midi(path, keys, velocity, hold_ticks):
    """A type-0 MIDI file: piano programme, the keys struck together, released after hold_ticks
    (480 ticks a beat at 120 bpm, so 960 ticks a second)."""
    events = bytearray()
    events += b"\x00\xff\x51\x03" + (500000).to_bytes(3, "big")  # tempo 120 bpm
    events += b"\x00\xc0\x00"                                      # programme 0: grand piano
    for k in keys:
        events += b"\x00" + bytes([0x90, k, velocity])
    for i, k in enumerate(keys):
        events += var_len(hold_ticks if i == 0 else 0) + bytes([0x80, k, 0])
    events += var_len(960) + b"\xff\x2f\x00"
    track = b"MTrk" + struct.pack(">I", len(events)) + bytes(events)
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
    with open(path, "wb") as f:
        f.write(header + track)


def render_piano(keys, out_ogg, seconds, tmp, velocity=100, gain_db=-1.0):
    mid = os.path.join(tmp, "n.mid")
    raw = os.path.join(tmp, "raw.wav")
    cut = os.path.join(tmp, "cut.wav")
    write_midi(mid, keys, velocity, int(seconds * 960))
    run("fluidsynth", "-ni", "-q", "-g", "0.8", "-r", str(RATE), "-F", raw, SOUND_FONT, mid)
    # Mono, leading silence off, a short note with a natural fade, peak normalised.
    # remix first: letting sox fold the stereo render down at the end would halve the level
    # after the normalisation.
    run("sox", "-R", raw, cut, "remix", "-", "rate", str(RATE),
        "silence", "1", "0.001", "0.1%",
        "trim", "0", str(seconds),
        "fade", "t", "0.003", str(seconds), str(FADE_SECONDS),
        "gain", "-n", str(gain_db))
    # A fixed stream serial keeps the output the same from run to run.
    run("oggenc", "-Q", "-q", "1", "-s", "1", "-o", out_ogg, cut)


def synth(out, tmp, *effects, seconds=0.2, source="sine 880", codec=None, gain_db=-3.0):
    """Synthesise with sox and encode with ffmpeg by the output's extension."""
    wav = os.path.join(tmp, "fx.wav")
    run("sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", wav,
        "synth", str(seconds), *source.split(), *effects, "gain", "-n", str(gain_db))
    encode(wav, out)


def encode(wav, out):
    ext = os.path.splitext(out)[1]
    if ext == ".wav":
        shutil.copyfile(wav, out)
        return
    codec = {".m4a": ["-c:a", "aac", "-b:a", "64k"],
             ".mp3": ["-c:a", "libmp3lame", "-b:a", "64k"]}[ext]
    run("ffmpeg", "-y", "-loglevel", "error", "-i", wav, "-ac", "1", "-ar", str(RATE),
        *codec, "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:a", "+bitexact", out)


def mix(out, tmp, parts):
    """Mix several sox sources (each a list of sox arguments after '-n') into one file."""
    files = []
    for i, args in enumerate(parts):
        f = os.path.join(tmp, "part%d.wav" % i)
        run("sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", f, *args)
        files.append(f)
    wav = os.path.join(tmp, "mix.wav")
    if len(files) == 1:
        run("sox", "-R", files[0], wav, "gain", "-n", "-3")
    else:
        run("sox", "-R", "-m", *files, wav, "gain", "-n", "-3")
    encode(wav, out)


def concat(out, tmp, parts):
    files = []
    for i, args in enumerate(parts):
        f = os.path.join(tmp, "seq%d.wav" % i)
        run("sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", f, *args)
        files.append(f)
    wav = os.path.join(tmp, "seq.wav")
    run("sox", "-R", *files, wav, "gain", "-n", "-3")
    encode(wav, out)


def piano_wav(keys, seconds, tmp, name, velocity=100):
    mid = os.path.join(tmp, name + ".mid")
    raw = os.path.join(tmp, name + "_raw.wav")
    wav = os.path.join(tmp, name + ".wav")
    write_midi(mid, keys, velocity, int(seconds * 960))
    run("fluidsynth", "-ni", "-q", "-g", "0.8", "-r", str(RATE), "-F", raw, SOUND_FONT, mid)
    run("sox", "-R", raw, wav, "remix", "-", "silence", "1", "0.001", "0.1%", "trim", "0", str(seconds),
        "fade", "t", "0.003", str(seconds), str(min(0.3, seconds / 2)))
    return wav


def effects(out_dir, tmp):
    p = lambda name: os.path.join(out_dir, name)  # noqa: E731
    # A soft, short tap: a damped high sine with a click of noise.
    mix(p("touch.m4a"), tmp, [
        ["synth", "0.09", "sine", "1320", "fade", "q", "0.002", "0.09", "0.07"],
        ["synth", "0.02", "pinknoise", "gain", "-12", "fade", "q", "0.001", "0.02", "0.015"]])
    # Errors: a low buzzing drop.
    synth(p("error.m4a"), tmp, "fade", "q", "0.005", "0.35", "0.2",
          seconds=0.35, source="square 220-110")
    # The piano error: a dissonant low cluster struck hard.
    wav = piano_wav([notes.midi_number(n) for n in ("C2", "C#2", "F#2", "G2")], 0.9, tmp,
                    "cluster", velocity=120)
    wav2 = os.path.join(tmp, "cluster_n.wav")
    run("sox", "-R", wav, wav2, "gain", "-n", "-2")
    encode(wav2, p("error_piano.m4a"))
    # Typewriter: a key strike (filtered noise burst with a wooden knock).
    mix(p("typewriter.wav"), tmp, [
        ["synth", "0.04", "whitenoise", "highpass", "2500", "fade", "q", "0.0005", "0.04",
         "0.035"],
        ["synth", "0.05", "sine", "180", "gain", "-6", "fade", "q", "0.001", "0.05", "0.045"]])
    # Typewriter error: the carriage bell.
    mix(p("error_typewriter.m4a"), tmp, [
        ["synth", "0.6", "sine", "2093", "fade", "q", "0.002", "0.6", "0.55"],
        ["synth", "0.6", "sine", "4186", "gain", "-10", "fade", "q", "0.002", "0.6", "0.58"]])
    # Back: a short falling blip.
    synth(p("back.wav"), tmp, "fade", "q", "0.003", "0.12", "0.08",
          seconds=0.12, source="sine 900-500")
    # Reward: a bright rising arpeggio.
    concat(p("reward.wav"), tmp, [
        ["synth", "0.07", "sine", f, "fade", "q", "0.003", "0.07", "0.03"]
        for f in ("1047", "1319", "1568")] + [
        ["synth", "0.3", "sine", "2093", "fade", "q", "0.003", "0.3", "0.25"]])
    # A coin lands in the purse.
    mix(p("add_token.wav"), tmp, [
        ["synth", "0.18", "sine", "1976", "fade", "q", "0.002", "0.18", "0.15"],
        ["synth", "0.18", "sine", "2637", "gain", "-6", "delay", "0.04", "fade", "q", "0.002",
         "0.22", "0.15"]])
    # Result fanfares on the piano: a C major chord, and a short run up to it.
    wav = piano_wav([notes.midi_number(n) for n in ("C4", "E4", "G4", "C5")], 1.6, tmp, "res1")
    out = os.path.join(tmp, "res1_n.wav")
    run("sox", "-R", wav, out, "gain", "-n", "-2")
    encode(out, p("result_1.mp3"))
    parts = [piano_wav([notes.midi_number(n)], 0.18, tmp, "run%d" % i)
             for i, n in enumerate(("G4", "C5", "E5"))]
    parts.append(piano_wav([notes.midi_number(n) for n in ("C5", "E5", "G5")], 1.0, tmp,
                           "runend"))
    out = os.path.join(tmp, "res2.wav")
    run("sox", "-R", *parts, out, "gain", "-n", "-2")
    encode(out, p("result_2.wav"))
    # The score panel thump: low noise burst with a falling sine.
    mix(p("explode.wav"), tmp, [
        ["synth", "0.45", "brownnoise", "lowpass", "900", "fade", "q", "0.002", "0.45", "0.4"],
        ["synth", "0.3", "sine", "120-40", "fade", "q", "0.002", "0.3", "0.25"]])
    # The cue tick before a mode's sudden event: a dry wooden tick, higher and shorter than any
    # tap sound so it is not taken for one.
    mix(p("cue_tick.wav"), tmp, [
        ["synth", "0.05", "sine", "2400", "fade", "q", "0.0005", "0.05", "0.045"],
        ["synth", "0.05", "sine", "1200", "gain", "-4", "fade", "q", "0.0005", "0.05", "0.04"],
        ["synth", "0.012", "whitenoise", "highpass", "3000", "gain", "-10", "fade", "q", "0.0005",
         "0.012", "0.01"]])
    # A stamp coming down on paper.
    mix(p("seal_down.wav"), tmp, [
        ["synth", "0.18", "pinknoise", "lowpass", "1500", "fade", "q", "0.001", "0.18", "0.16"],
        ["synth", "0.12", "sine", "90-60", "fade", "q", "0.001", "0.12", "0.1"]])


def main():
    out_dir = sys.argv[1]
    piano_dir = os.path.join(out_dir, "Piano_mp3")
    os.makedirs(piano_dir, exist_ok=True)
    jobs = [([notes.midi_number(n)], os.path.join(piano_dir, n + ".ogg"), NOTE_SECONDS, 100, -1.0)
            for n in notes.PIANO_KEYS]
    jobs += [([notes.midi_number(n)], os.path.join(piano_dir, "Alto_%d.ogg" % i), ALTO_SECONDS,
              80, -4.0) for i, n in enumerate(notes.ALTO_NOTES, 1)]
    with concurrent.futures.ProcessPoolExecutor(max_workers=6) as pool:
        for f in [pool.submit(render_job, j) for j in jobs]:
            f.result()
    with tempfile.TemporaryDirectory() as tmp:
        effects(out_dir, tmp)


def render_job(job):
    keys, out, seconds, velocity, gain_db = job
    with tempfile.TemporaryDirectory() as tmp:
        render_piano(keys, out, seconds, tmp, velocity, gain_db)


if __name__ == "__main__":
    main()
