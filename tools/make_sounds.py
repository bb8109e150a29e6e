#!/usr/bin/env python3
"""Writes the game's sound clips into assets/resources/Audio/ as 22 kHz mono WAV files.

Every clip is synthesised from tones and noise, so the game ships sounds it made
itself. Run it by hand after changing a sound and keep the WAV files with the
assets:  python3 tools/make_sounds.py
"""
import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050
OUT = Path(__file__).resolve().parent.parent / "assets" / "resources" / "Audio"

A4 = 440.0
NOTE_NAMES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def frequency(note):
    """'A4', 'C#5', 'Bb3' to hertz."""
    name, rest = note[0], note[1:]
    shift = 0
    if rest and rest[0] in "#b":
        shift = 1 if rest[0] == "#" else -1
        rest = rest[1:]
    semitones = NOTE_NAMES[name] + shift + 12 * (int(rest) - 4)
    return A4 * 2 ** (semitones / 12)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def add(track, sound, at):
    start = int(at * RATE)
    if len(track) < start + len(sound):
        track.extend([0.0] * (start + len(sound) - len(track)))
    for i, s in enumerate(sound):
        track[start + i] += s


def pluck(freq, seconds, volume=0.3, brightness=0.35):
    """A tone that starts at once and dies away, with a little of its octave."""
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        envelope = min(1.0, t / 0.005) * math.exp(-4.0 * t / seconds)
        wave_ = math.sin(2 * math.pi * freq * t) + brightness * math.sin(4 * math.pi * freq * t)
        out.append(volume * envelope * wave_)
    return out


def song(tempo, bars, chords, melody, bass_octave=3, chord_octave=4):
    """Four beats a bar: a bass note and a chord on each bar, the melody as (beat, note, beats)."""
    beat = 60.0 / tempo
    track = silence(bars * 4 * beat)
    for bar in range(bars):
        root, third, fifth = chords[bar % len(chords)]
        at = bar * 4 * beat
        add(track, pluck(frequency(root + str(bass_octave)), 2 * beat, 0.28, 0.1), at)
        add(track, pluck(frequency(root + str(bass_octave)), 2 * beat, 0.22, 0.1), at + 2 * beat)
        for offbeat in (1, 3):
            for n in (root, third, fifth):
                add(track, pluck(frequency(n + str(chord_octave)), 0.8 * beat, 0.07, 0.2), at + offbeat * beat)
    for start, note, beats in melody:
        add(track, pluck(frequency(note), beats * beat, 0.18, 0.5), start * beat)
    # Notes that ring past the end come back at the start, so the loop has no seam.
    length = int(bars * 4 * beat * RATE)
    for i in range(length, len(track)):
        track[i - length] += track[i]
    return track[:length]


def noise_burst(seconds, decay, seed, volume=1.0):
    rng = random.Random(seed)
    out, low = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        low += 0.3 * (rng.uniform(-1, 1) - low)  # a touch of low-pass: a boom, not a hiss
        out.append(volume * low * math.exp(-t / decay))
    return out


def click():
    return [0.6 * math.sin(2 * math.pi * 1800 * i / RATE) * math.exp(-i / (RATE * 0.006)) for i in range(int(0.04 * RATE))]


def shotgun():
    bang = noise_burst(0.7, 0.09, seed=7, volume=2.2)
    thump = [0.9 * math.sin(2 * math.pi * 55 * i / RATE) * math.exp(-i / (RATE * 0.08)) for i in range(len(bang))]
    return [a + b for a, b in zip(bang, thump)]


def deer():
    """A short bleat: a rising, wavering call with some breath in it."""
    rng = random.Random(3)
    out, phase = [], 0.0
    seconds = 0.7
    for i in range(int(seconds * RATE)):
        t = i / RATE
        freq = 520 + 380 * (t / seconds) + 25 * math.sin(2 * math.pi * 11 * t)
        phase += 2 * math.pi * freq / RATE
        envelope = math.sin(math.pi * t / seconds) ** 0.6
        tone = math.sin(phase) + 0.4 * math.sin(2 * phase) + 0.2 * math.sin(3 * phase)
        out.append(0.35 * envelope * (tone + 0.25 * rng.uniform(-1, 1)))
    return out


def lion():
    """A roar: a low, rough growl that swells and falls."""
    rng = random.Random(5)
    out, phase, rough = [], 0.0, 0.0
    seconds = 1.4
    for i in range(int(seconds * RATE)):
        t = i / RATE
        freq = 95 + 45 * math.sin(math.pi * t / seconds)
        phase += freq / RATE
        saw = 2 * (phase % 1.0) - 1
        rough += 0.05 * (rng.uniform(-1, 1) - rough)
        envelope = math.sin(math.pi * min(1.0, t / seconds)) ** 0.8
        out.append(0.5 * envelope * (saw * (1 + 3 * rough) + 0.6 * rough))
    return out


SEAM = 400  # samples over which a loop's end runs into its start


def looped(sound, length):
    """The first `length` samples of `sound` as a loop without a click: its start is
    faded in from what followed its end, so the last sample leads into the first as
    any two neighbours do. `sound` runs SEAM samples past `length`."""
    out = sound[:length]
    for i in range(SEAM):
        w = i / SEAM
        out[i] = sound[i] * w + sound[length + i] * (1 - w)
    return out


def engine():
    """One second of idling engine that loops without a seam: firing pulses at a
    whole number of cycles per second, with a rough edge. The car raises its pitch
    with its speed."""
    rng = random.Random(11)
    out, rough = [], 0.0
    for i in range(RATE + SEAM):
        t = i / RATE
        rough += 0.08 * (rng.uniform(-1, 1) - rough)
        firing = math.sin(2 * math.pi * 30 * t)
        pulse = max(0.0, firing) ** 3
        out.append(0.6 * pulse + 0.25 * math.sin(2 * math.pi * 60 * t) + 0.15 * math.sin(2 * math.pi * 90 * t) + 0.4 * rough)
    return looped(out, RATE)


def tyres():
    """Tyres rolling on grit: one second of low rumble that loops."""
    rng = random.Random(13)
    out, low, lower = [], 0.0, 0.0
    for i in range(RATE + SEAM):
        low += 0.15 * (rng.uniform(-1, 1) - low)
        lower += 0.02 * (low - lower)
        out.append(0.5 * low + 1.5 * lower)
    return looped(out, RATE)


def footstep():
    """A step on dry ground: a soft thud with a crunch."""
    crunch = noise_burst(0.18, 0.03, seed=17, volume=0.7)
    thud = [0.8 * math.sin(2 * math.pi * 70 * i / RATE) * math.exp(-i / (RATE * 0.025)) for i in range(len(crunch))]
    return [a + b for a, b in zip(crunch, thud)]


def hit():
    """A blow landing on an animal or a rock: a short, dull smack."""
    smack = noise_burst(0.25, 0.02, seed=19, volume=1.2)
    body = [0.7 * math.sin(2 * math.pi * 120 * i / RATE) * math.exp(-i / (RATE * 0.04)) for i in range(len(smack))]
    return [a + b for a, b in zip(smack, body)]


def fit():
    """A car part clicking into its place: a clunk, then two notes rising."""
    clunk = noise_burst(0.08, 0.015, seed=29, volume=0.9)
    track = silence(0.5)
    add(track, clunk, 0)
    add(track, pluck(frequency("C5"), 0.25, volume=0.35), 0.05)
    add(track, pluck(frequency("G5"), 0.35, volume=0.35), 0.15)
    return track


def swish():
    """A knife, a hammer or an arrow cutting the air."""
    rng = random.Random(23)
    out, low = [], 0.0
    seconds = 0.22
    for i in range(int(seconds * RATE)):
        t = i / RATE
        low += 0.5 * (rng.uniform(-1, 1) - low)
        out.append(0.6 * low * math.sin(math.pi * t / seconds) ** 2)
    return out


MUSIC = {
    "MusicOnFoot": song(100, 2, [("A", "C", "E"), ("F", "A", "C")],
                        [(0, "E5", 1), (1, "D5", 1), (2, "C5", 1.5), (3.5, "A4", 0.5), (4, "C5", 1), (5, "A4", 1),
                         (6, "G4", 2)]),
    "CarSong1": song(128, 2, [("E", "G#", "B"), ("A", "C#", "E")],
                     [(0, "B4", 0.5), (0.5, "E5", 0.5), (1, "G#5", 1), (2, "F#5", 1), (3, "E5", 1), (4, "C#5", 1),
                      (5, "E5", 1), (6, "A5", 1), (7, "G#5", 1)]),
    "CarSong2": song(112, 2, [("D", "F#", "A"), ("G", "B", "D")],
                     [(0, "A4", 1), (1, "D5", 1), (2, "F#5", 1.5), (3.5, "E5", 0.5), (4, "D5", 1), (5, "B4", 1),
                      (6, "G4", 2)]),
}

CLIPS = {"Click": click, "ShotgunBang": shotgun, "DeerCall": deer, "LionRoar": lion, "Engine": engine,
         "Tyres": tyres, "Footstep": footstep, "Hit": hit, "Swish": swish,
         "Fit": fit}


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(str(OUT / (name + ".wav")), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print(f"{name}.wav: {len(samples) / RATE:.2f} s")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, samples in MUSIC.items():
        write(name, samples)
    for name, make in CLIPS.items():
        write(name, make())


if __name__ == "__main__":
    main()
