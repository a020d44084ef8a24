#!/usr/bin/env python3
"""Generate the end-of-run chime resources/sound/notify.wav.

Two soft sine tones (E5 then A5, a rising fourth), each with a short attack,
an exponential decay and a quiet octave overtone; the second tone starts while
the first still rings. 22050 Hz, 16-bit, mono, about 0.6 s.

Usage: scripts/make-notify-sound.py [output path]
"""
import math
import os
import struct
import sys
import wave

RATE = 22050
LENGTH = 0.6          # seconds
PEAK = 0.55           # of full scale, leaves headroom

# (start s, frequency Hz, amplitude, decay time constant s)
TONES = [
    (0.00, 659.26, 0.9, 0.16),
    (0.15, 880.00, 1.0, 0.20),
]
ATTACK = 0.008        # seconds, avoids a click at each onset
FADE_OUT = 0.04       # seconds, brings the tail smoothly to zero


def render():
    n = int(RATE * LENGTH)
    buf = [0.0] * n
    for start, freq, amp, tau in TONES:
        first = int(start * RATE)
        for i in range(first, n):
            t = (i - first) / RATE
            env = amp * math.exp(-t / tau) * min(1.0, t / ATTACK)
            s = math.sin(2 * math.pi * freq * t) + 0.18 * math.sin(4 * math.pi * freq * t)
            buf[i] += env * s
    fade = int(FADE_OUT * RATE)
    for k in range(fade):
        buf[n - 1 - k] *= k / fade
    top = max(abs(v) for v in buf) or 1.0
    return [int(round(v / top * PEAK * 32767)) for v in buf]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "sound", "notify.wav")
    samples = render()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


if __name__ == "__main__":
    main()
