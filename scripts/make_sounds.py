#!/usr/bin/env python3
"""Synthesizes the game's sound effects into assets/sounds/ as small 16-bit mono WAV files.

Standard library only, and deterministic: the same script writes the same bytes, so the committed
WAVs can be checked against it. Usage: scripts/make_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 44100  # the mixer converts to its own rate on load
MUSIC_RATE = 22050  # the music loop is long; half the rate keeps the file small


def smoothstep(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3.0 - 2.0 * x)


def whoosh(seconds, low_hz, peak_hz, end_hz, peak_at, seed):
    """Noise through a band-pass whose centre sweeps up to peak_hz and back down, swelling and
    fading with it: air rushing past something thrown."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    # Two band-pass stages in a row: steep enough sides that the sweep is heard as a pitch, wide
    # enough (1/Q = 1) that it stays air and never whistles.
    stages = [[0.0, 0.0], [0.0, 0.0]]
    damping = 1.0
    out = []
    for i in range(n):
        t = i / n
        if t < peak_at:
            k = smoothstep(t / peak_at)
            centre = low_hz + (peak_hz - low_hz) * k
            gain = math.sin(0.5 * math.pi * t / peak_at) ** 2
        else:
            k = smoothstep((t - peak_at) / (1.0 - peak_at))
            centre = peak_hz + (end_hz - peak_hz) * k
            gain = (1.0 - k) ** 2
        f = 2.0 * math.sin(math.pi * centre / RATE)
        x = rng.uniform(-1.0, 1.0)
        for st in stages:
            # Chamberlin state-variable filter; st holds its low-pass and band-pass states.
            st[0] += f * st[1]
            high = x - st[0] - damping * st[1]
            st[1] += f * high
            x = st[1]
        out.append(x * gain)
    return out


def note_hz(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def add_note(out, rate, start, seconds, hz, level, voice):
    """Mixes one note into out from start seconds. The note wraps round the end of out, so a
    tail that rings past the loop point is heard at its beginning and the loop has no seam."""
    n = int(seconds * rate)
    first = int(start * rate)
    attack = max(1, int(0.004 * rate))
    for i in range(n):
        t = i / rate
        env = min(1.0, i / attack) * math.exp(-t * voice["decay"]) * (1.0 - i / n)
        phase = (hz * t) % 1.0
        out[(first + i) % len(out)] += level * env * voice["wave"](phase)


def triangle(phase):
    return 4.0 * abs(phase - 0.5) - 1.0


def soft_square(phase):
    # The first three odd harmonics: a square's hollow colour without its harsh top.
    x = 2.0 * math.pi * phase
    return math.sin(x) + math.sin(3.0 * x) / 3.0 + math.sin(5.0 * x) / 5.0


def add_kick(out, rate, start):
    n = int(0.18 * rate)
    first = int(start * rate)
    phase = 0.0
    for i in range(n):
        t = i / rate
        hz = 45.0 + 110.0 * math.exp(-t * 30.0)
        phase += hz / rate
        out[(first + i) % len(out)] += 0.9 * math.exp(-t * 18.0) * math.sin(2.0 * math.pi * phase)


def add_hat(out, rate, start, rng):
    n = int(0.05 * rate)
    first = int(start * rate)
    prev = 0.0
    for i in range(n):
        x = rng.uniform(-1.0, 1.0)
        high = x - prev  # a one-pole high-pass: only the hiss
        prev = x
        out[(first + i) % len(out)] += 0.12 * math.exp(-i / rate * 70.0) * high


def arena_loop(rate, seed):
    """Two bars at 120 beats a minute, A minor, F, C, G, one chord a bar half: a triangle bass on
    the beats, a soft square arpeggio in eighths, a kick on the beats and a hat between them.
    Exactly four seconds, so it loops in time."""
    beat = 0.5
    out = [0.0] * int(8 * beat * rate)
    rng = random.Random(seed)
    bass = {"wave": triangle, "decay": 3.0}
    lead = {"wave": soft_square, "decay": 7.0}
    # Semitones from A4 of each chord's root, then the arpeggio's chord tones.
    chords = [
        (-24, [0, 3, 7, 12]),
        (-28, [-4, 0, 3, 8]),
        (-21, [3, 7, 10, 15]),
        (-26, [-2, 2, 5, 10]),
    ]
    pattern = [0, 1, 2, 3, 2, 1, 2, 3]
    for c, (root, tones) in enumerate(chords):
        bar_half = c * 2 * beat
        for b in range(2):
            add_note(out, rate, bar_half + b * beat, beat * 0.95, note_hz(root), 0.45, bass)
        for e in range(4):
            tone = tones[pattern[(c * 4 + e) % len(pattern)]]
            add_note(out, rate, bar_half + e * beat / 2, beat / 2 * 0.9, note_hz(tone), 0.16, lead)
    for b in range(8):
        add_kick(out, rate, b * beat)
        add_hat(out, rate, b * beat + beat / 2, rng)
    return out


def chime(notes, step, ring):
    """Bell-like sine partials, one note every step seconds, each ringing for ring seconds: a
    sparkle for a pickup."""
    n = int((step * (len(notes) - 1) + ring) * RATE)
    out = [0.0] * n
    for k, semis in enumerate(notes):
        hz = note_hz(semis)
        first = int(k * step * RATE)
        for i in range(min(int(ring * RATE), n - first)):
            t = i / RATE
            env = min(1.0, i / (0.003 * RATE)) * math.exp(-t * 9.0)
            # A bell's partials: the fundamental, an octave and a bright inharmonic one.
            x = (math.sin(2.0 * math.pi * hz * t) + 0.5 * math.sin(4.0 * math.pi * hz * t)
                 + 0.25 * math.sin(2.0 * math.pi * hz * 2.76 * t))
            out[first + i] += env * x
    return out


def crack(seconds, thump_hz, decay, grit, seed):
    """Wood giving way: a burst of low-passed noise over a falling thump, then a few splinter
    clicks."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    low = 0.0
    phase = 0.0
    clicks = {int(rng.uniform(0.05, 0.8) * n): rng.uniform(0.4, 1.0) for _ in range(6)}
    for i in range(n):
        t = i / RATE
        x = rng.uniform(-1.0, 1.0)
        low += grit * (x - low)  # one-pole low-pass: grit sets how bright the splintering is
        hz = thump_hz * (0.6 + 0.4 * math.exp(-t * 25.0))
        phase += hz / RATE
        thump = math.sin(2.0 * math.pi * phase) * math.exp(-t * 14.0)
        click = 0.0
        for at, level in clicks.items():
            if 0 <= i - at < 200:
                click += level * math.exp(-(i - at) / 40.0) * rng.uniform(-1.0, 1.0)
        out.append((1.6 * low + 0.8 * thump) * math.exp(-t * decay) + 0.5 * click)
    return out


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def write_wav(path, samples, rate):
    frames = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


# name: (sample rate, maker)
SOUNDS = {
    # The hammer leaving the hand: a short rising and falling rush.
    "hammer_throw": (RATE, lambda: whoosh(0.38, 300.0, 1800.0, 500.0, 0.35, seed=7)),
    # The arena's music, played looping by the stage.
    "arena_music": (MUSIC_RATE, lambda: arena_loop(MUSIC_RATE, seed=11)),
    # A star collected: two quick rising bell notes, E6 then B6.
    "star": (RATE, lambda: chime([7 + 12, 14 + 12], 0.07, 0.3)),
    # A treasure appearing from a chest: a rising major arpeggio, C6 E6 G6 C7.
    "treasure": (RATE, lambda: chime([3 + 12, 7 + 12, 10 + 12, 15 + 12], 0.06, 0.32)),
    # A chest bursting open: a deep thump under a long, dark crack.
    "chest_burst": (RATE, lambda: crack(0.5, 110.0, 6.0, 0.18, seed=5)),
    # A box breaking: shorter, higher and brighter than the chest.
    "box_break": (RATE, lambda: crack(0.28, 190.0, 11.0, 0.35, seed=9)),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, (rate, make) in SOUNDS.items():
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, normalise(make(), 0.7), rate)
        print(path)


if __name__ == "__main__":
    main()
