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


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


SOUNDS = {
    # The hammer leaving the hand: a short rising and falling rush.
    "hammer_throw": lambda: whoosh(0.38, 300.0, 1800.0, 500.0, 0.35, seed=7),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, normalise(make(), 0.7))
        print(path)


if __name__ == "__main__":
    main()
