#!/usr/bin/env python3
"""Synthesises every sound of the game as 44.1 kHz mono WAV files.

Only the standard library is used and every random choice comes from a seeded
generator, so a run always writes the same samples. make-sounds.sh adds the
room, levels the loudness with sox and encodes the MP3 files with lame.

    synth.py OUTDIR            writes OUTDIR/<name>.wav for every sound
    synth.py --list            prints the names with their kind (fx, music, ambience, hum)
"""
import math
import random
import sys
import wave
from array import array

RATE = 44100
TAU = 2 * math.pi

NOTE_INDEX = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def hz(note):
    """'A4' -> 440.0, 'C#5' -> 554.37."""
    name, octave = note[:-1], int(note[-1])
    return 440.0 * 2 ** ((NOTE_INDEX[name] + 12 * (octave + 1) - 69) / 12)


class Track:
    """A mono mix buffer. With loop=True everything that runs past the end wraps to
    the start, so the file loops without a seam."""

    def __init__(self, seconds, loop=False):
        self.n = int(seconds * RATE)
        self.buf = array("d", bytes(8 * self.n))
        self.loop = loop

    def add(self, start, samples, gain=1.0):
        i0 = int(start * RATE)
        buf, n = self.buf, self.n
        for k, s in enumerate(samples):
            i = i0 + k
            if i >= n:
                if not self.loop:
                    break
                i %= n
            buf[i] += s * gain

    def lowpass(self, cutoff):
        a = math.exp(-TAU * cutoff / RATE)
        y = 0.0
        for i in range(self.n):
            y = (1 - a) * self.buf[i] + a * y
            self.buf[i] = y

    def write(self, path):
        peak = max(1e-9, max(abs(s) for s in self.buf))
        scale = 0.89 / peak  # headroom for sox; the final level is set there
        data = array("h", (int(max(-32767, min(32767, s * scale * 32767))) for s in self.buf))
        if sys.byteorder == "big":
            data.byteswap()
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data.tobytes())


# --- envelopes and voices -------------------------------------------------------------

def env_adsr(n, attack, decay, sustain, release):
    """Attack/decay/sustain/release in seconds over n samples; release ends the note."""
    a, d, r = int(attack * RATE), int(decay * RATE), int(release * RATE)
    out = []
    for i in range(n):
        if i < a:
            e = i / max(1, a)
        elif i < a + d:
            e = 1 - (1 - sustain) * (i - a) / max(1, d)
        else:
            e = sustain
        if i > n - r:
            e *= max(0.0, (n - i) / max(1, r))
        out.append(e)
    return out


def bell(freq, dur, bright=1.0):
    """Struck bell or chime: inharmonic partials, each dying away faster than the last."""
    n = int(dur * RATE)
    partials = [(1.0, 1.0, 3.0), (2.0, 0.45 * bright, 5.0), (3.01, 0.22 * bright, 8.0), (4.17, 0.1 * bright, 12.0)]
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for mult, amp, rate in partials:
            s += amp * math.exp(-rate * t / dur * 1.5) * math.sin(TAU * freq * mult * t)
        click = min(1.0, i / 40.0)  # a few samples of attack keep the strike from clicking
        out.append(s * click)
    return out


def pluck(freq, dur, seed, damping=0.996):
    """Karplus-Strong string: a soft harp or marimba-like note."""
    rng = random.Random(seed)
    period = max(2, int(RATE / freq))
    ring = [rng.uniform(-1, 1) for _ in range(period)]
    # soften the excitation so the attack is round rather than scratchy
    for _ in range(3):
        ring = [(ring[i] + ring[i - 1]) / 2 for i in range(period)]
    n = int(dur * RATE)
    out = []
    idx = 0
    for i in range(n):
        nxt = (idx + 1) % period
        v = ring[idx]
        ring[idx] = damping * 0.5 * (ring[idx] + ring[nxt])
        idx = nxt
        out.append(v)
    fade = int(0.02 * RATE)
    for i in range(min(fade, n)):
        out[n - 1 - i] *= i / fade
    return out


def chip(freq, dur, harmonics=5, attack=0.01, decay=0.08, sustain=0.6, release=0.08, vibrato=0.0):
    """Soft square lead: only a few odd harmonics, so it is bright but never harsh."""
    n = int(dur * RATE)
    env = env_adsr(n, attack, decay, sustain, release)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + vibrato * math.sin(TAU * 5.5 * t) * min(1.0, t * 4))
        phase += TAU * f / RATE
        s = 0.0
        for h in range(1, 2 * harmonics, 2):
            s += math.sin(h * phase) / h
        out.append(s * env[i])
    return out


def pad(freq, dur, attack=0.6, release=0.9, detune=0.004):
    """Warm pad: three slightly detuned sines with their octave, slow in and out."""
    n = int(dur * RATE)
    env = env_adsr(n, attack, 0.2, 0.85, release)
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for d in (-detune, 0.0, detune):
            f = freq * (1 + d)
            s += math.sin(TAU * f * t) + 0.25 * math.sin(TAU * 2 * f * t)
        out.append(s / 3.75 * env[i])
    return out


def sweep(f0, f1, dur, shape=2.5, attack=0.003):
    """Sine gliding from f0 to f1 with a fast exponential fade: pops, blips, thumps."""
    n = int(dur * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        x = i / n
        f = f0 * (f1 / f0) ** x
        phase += TAU * f / RATE
        e = min(1.0, i / max(1, attack * RATE)) * math.exp(-shape * x) * (1 - x)
        out.append(math.sin(phase) * e)
    return out


def noise(dur, seed, cutoff_lo, cutoff_hi, shape=6.0, attack=0.002, swell=False):
    """Band-limited noise burst (two one-pole filters); with swell it rises and falls like a breeze."""
    rng = random.Random(seed)
    n = int(dur * RATE)
    a_hi = math.exp(-TAU * cutoff_hi / RATE)
    a_lo = math.exp(-TAU * cutoff_lo / RATE)
    low = high_state = 0.0
    out = []
    for i in range(n):
        x = i / n
        w = rng.uniform(-1, 1)
        low = (1 - a_hi) * w + a_hi * low  # keeps what lies below cutoff_hi
        high_state = (1 - a_lo) * low + a_lo * high_state
        s = low - high_state  # and drops what lies below cutoff_lo
        if swell:
            e = math.sin(math.pi * x) ** 2
        else:
            e = min(1.0, i / max(1, attack * RATE)) * math.exp(-shape * x) * (1 - x)
        out.append(s * e)
    return out


def chirp(f0, f1, dur, warble=30.0):
    """Little bird-like call: a fast glide with a warble."""
    n = int(dur * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        x = i / n
        f = f0 + (f1 - f0) * math.sin(math.pi * x * 0.5) + 0.04 * f0 * math.sin(TAU * warble * i / RATE)
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.sin(math.pi * x) ** 1.5)
    return out


# --- effects --------------------------------------------------------------------------

def fx_pop_effect():
    t = Track(0.2)
    t.add(0, sweep(620, 240, 0.09, shape=3.0))
    t.add(0, sweep(1240, 480, 0.05, shape=4.0), 0.25)
    return t


def fx_buttonpress():
    t = Track(0.18)
    t.add(0, sweep(1500, 900, 0.035, shape=4.0), 0.8)
    t.add(0.012, bell(hz("E6"), 0.15, bright=0.4), 0.35)
    return t


def fx_tile_pressed():
    t = Track(0.16)
    t.add(0, pluck(hz("G5"), 0.14, seed=11, damping=0.985), 0.9)
    t.add(0, noise(0.02, 12, 1800, 6000, shape=8.0), 0.35)
    t.add(0, sweep(420, 260, 0.04, shape=3.0), 0.5)  # a little body, like wood on wood
    return t


def fx_tileback():
    t = Track(0.18)
    t.add(0, sweep(380, 720, 0.08, shape=1.5), 0.8)
    t.add(0.01, noise(0.05, 21, 600, 3000, shape=5.0), 0.2)
    return t


def fx_game_started():
    t = Track(0.9)
    for k, note in enumerate(["C5", "E5", "G5"]):
        t.add(0.07 * k, pluck(hz(note), 0.6, seed=30 + k), 0.7)
    t.add(0.21, bell(hz("C6"), 0.6), 0.35)
    return t


def fx_photo_flick():
    t = Track(0.35)
    t.add(0, noise(0.05, 41, 2500, 9000, shape=7.0), 0.9)  # shutter snap
    t.add(0.05, noise(0.25, 42, 700, 5000, swell=True), 0.35)  # the flick of the page
    t.add(0.0, sweep(900, 500, 0.03, shape=3.0), 0.3)
    return t


def fx_correct_word():
    t = Track(1.0)
    t.add(0.0, bell(hz("E6"), 0.8), 0.7)
    t.add(0.09, bell(hz("B6"), 0.9), 0.6)
    t.add(0.0, pluck(hz("E5"), 0.5, seed=51), 0.35)
    t.add(0.09, pluck(hz("B5"), 0.5, seed=52), 0.3)
    return t


def fx_win_screen():
    t = Track(1.6)
    notes = [("C5", 0.0, 0.12), ("E5", 0.1, 0.12), ("G5", 0.2, 0.12), ("C6", 0.3, 0.6)]
    for note, start, dur in notes:
        t.add(start, chip(hz(note), dur + 0.1, harmonics=4, release=0.12, vibrato=0.004 if dur > 0.3 else 0), 0.5)
    for note in ["C5", "E5", "G5"]:  # the chord under the last note
        t.add(0.3, pad(hz(note), 1.1, attack=0.05, release=0.7), 0.35)
    t.add(0.3, bell(hz("C7"), 1.0, bright=0.5), 0.25)
    t.add(0.3, noise(0.8, 61, 5000, 12000, shape=4.0), 0.05)  # a touch of sparkle
    return t


def fx_wrong_word():
    t = Track(0.55)
    for k, note in enumerate(["D#3", "C3"]):
        v = chip(hz(note), 0.22, harmonics=6, attack=0.01, decay=0.05, sustain=0.7, release=0.08, vibrato=0.01)
        t.add(0.2 * k, v, 0.6)
    t.lowpass(1200)
    return t


def fx_bomb_letter():
    t = Track(0.6)
    t.add(0, sweep(160, 45, 0.45, shape=2.0, attack=0.002), 1.0)
    t.add(0, noise(0.45, 71, 80, 1500, shape=5.0), 0.6)
    t.add(0, noise(0.04, 72, 2000, 8000, shape=8.0), 0.2)
    return t


def fx_reveal_letter():
    t = Track(0.8)
    for k, note in enumerate(["G5", "C6", "E6", "G6", "C7"]):
        t.add(0.045 * k, bell(hz(note), 0.45, bright=0.6), 0.45 - 0.04 * k)
    t.add(0, noise(0.5, 81, 4000, 12000, swell=True), 0.06)
    return t


def fx_final_screen():
    t = Track(3.0)
    melody = [("G4", 0.0, 0.14), ("C5", 0.15, 0.14), ("E5", 0.3, 0.14), ("G5", 0.45, 0.3),
              ("E5", 0.78, 0.14), ("G5", 0.93, 0.14), ("C6", 1.08, 1.2)]
    for note, start, dur in melody:
        t.add(start, chip(hz(note), dur + 0.08, harmonics=4, release=0.15, vibrato=0.005 if dur > 0.5 else 0), 0.45)
    for note in ["C4", "G4", "C5", "E5"]:
        t.add(1.08, pad(hz(note), 1.8, attack=0.08, release=1.1), 0.28)
    for k, note in enumerate(["C6", "E6", "G6", "C7"]):
        t.add(1.08 + 0.06 * k, bell(hz(note), 1.2, bright=0.5), 0.18)
    t.add(0.0, pad(hz("C3"), 1.0, attack=0.05, release=0.4), 0.25)
    t.add(1.08, pad(hz("C3"), 1.7, attack=0.05, release=1.0), 0.3)
    return t


def fx_ka_ching():
    t = Track(0.9)
    t.add(0.0, chip(hz("B5"), 0.08, harmonics=3, release=0.02), 0.4)
    t.add(0.08, chip(hz("E6"), 0.35, harmonics=3, decay=0.1, sustain=0.4, release=0.25), 0.4)
    t.add(0.08, bell(hz("E7"), 0.7, bright=0.6), 0.35)
    t.add(0.09, bell(hz("B6"), 0.6, bright=0.6), 0.25)
    t.add(0.08, noise(0.5, 91, 6000, 14000, shape=5.0), 0.08)
    return t


def fx_pushsound():
    t = Track(1.1)
    t.add(0.0, bell(hz("G5"), 0.8), 0.6)
    t.add(0.16, bell(hz("D6"), 0.9), 0.55)
    return t


def fx_correct_screen():
    t = Track(1.4)
    for k, note in enumerate(["G4", "C5", "E5", "G5"]):
        t.add(0.08 * k, bell(hz(note), 1.0, bright=0.7), 0.45)
        t.add(0.08 * k, pluck(hz(note), 0.7, seed=100 + k), 0.25)
    t.add(0.32, pad(hz("C4"), 0.9, attack=0.1, release=0.6), 0.2)
    return t


EFFECTS = {
    "pop_effect": fx_pop_effect,
    "buttonpress": fx_buttonpress,
    "game_started": fx_game_started,
    "photo_flick": fx_photo_flick,
    "tile_pressed": fx_tile_pressed,
    "tileback": fx_tileback,
    "correct_word": fx_correct_word,
    "win_screen": fx_win_screen,
    "wrong_word": fx_wrong_word,
    "bomb_letter": fx_bomb_letter,
    "reveal_letter": fx_reveal_letter,
    "final_screen": fx_final_screen,
    "ka_ching": fx_ka_ching,
    "pushsound": fx_pushsound,
    "correct_screen": fx_correct_screen,
}


# --- music: four calm loops -----------------------------------------------------------

SCALE = [0, 2, 4, 5, 7, 9, 11]

# key, tempo, chord roots as scale degrees (0 = tonic), seed
PIECES = {
    "bg1": ("C4", 84, [0, 5, 3, 4], 1),
    "bg2": ("F4", 78, [0, 3, 5, 4], 2),
    "bg3": ("G4", 88, [0, 4, 5, 3], 3),
    "bg4": ("D4", 80, [5, 3, 0, 4], 4),
}


def degree_hz(tonic, degree, octave_shift=0):
    base = hz(tonic)
    octave, step = divmod(degree, 7)
    return base * 2 ** ((SCALE[step] + 12 * (octave + octave_shift)) / 12)


def music(name):
    tonic, bpm, roots, seed = PIECES[name]
    rng = random.Random(seed)
    beat = 60.0 / bpm
    bar = 4 * beat
    bars = 8  # the progression twice, the second time with a new melody
    t = Track(bars * bar, loop=True)
    for b in range(bars):
        root = roots[b % len(roots)]
        start = b * bar
        chord = [root, root + 2, root + 4]
        for deg in chord:  # pad chord, octave below the melody
            t.add(start, pad(degree_hz(tonic, deg, -1), bar + 0.8, attack=0.7, release=1.2), 0.16)
        t.add(start, pluck(degree_hz(tonic, root, -2), 2 * beat, seed=seed * 100 + b, damping=0.998), 0.35)
        t.add(start + 2 * beat, pluck(degree_hz(tonic, root + 4, -2), 2 * beat, seed=seed * 100 + 50 + b,
                                       damping=0.998), 0.25)
        # gentle arpeggio in eighth notes, a few left out so it breathes
        pattern = [0, 1, 2, 1, 3, 2, 1, 2]
        for k, p in enumerate(pattern):
            if rng.random() < 0.18:
                continue
            deg = chord[p] if p < 3 else chord[0] + 7
            t.add(start + k * beat / 2, pluck(degree_hz(tonic, deg), 1.2, seed=seed * 1000 + b * 10 + k), 0.22)
        # a sparse bell melody on chord tones
        for k in range(4):
            if rng.random() < 0.55:
                deg = rng.choice(chord) + 7
                t.add(start + k * beat, bell(degree_hz(tonic, deg), 2.2, bright=0.4), 0.12)
    t.lowpass(4500)  # keep the plucks round: this plays under everything else
    return t


# --- ambience and hum -----------------------------------------------------------------

PENTATONIC = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6"]


def ambience(number):
    rng = random.Random(500 + number)
    kind = number % 3
    if kind == 0:  # wind chimes
        t = Track(3.0)
        for k in range(rng.randint(4, 7)):
            t.add(k * rng.uniform(0.12, 0.3), bell(hz(rng.choice(PENTATONIC)), 1.8, bright=0.6),
                  rng.uniform(0.2, 0.4))
    elif kind == 1:  # a soft breeze with a single chime in it
        t = Track(3.2)
        t.add(0, noise(3.1, 600 + number, 200, 1800, swell=True), 0.6)
        t.add(rng.uniform(0.8, 1.6), bell(hz(rng.choice(PENTATONIC[3:])), 1.5, bright=0.4), 0.25)
    else:  # a bird far away
        t = Track(2.0)
        at = 0.1
        for _ in range(rng.randint(2, 4)):
            f0 = rng.uniform(2200, 3200)
            d = rng.uniform(0.07, 0.14)
            t.add(at, chirp(f0, f0 * rng.uniform(1.1, 1.4), d, warble=rng.uniform(25, 45)), 0.4)
            at += d + rng.uniform(0.05, 0.15)
    return t


def hum():
    """Low, soft drone. Every modulation completes whole cycles in the loop, so it loops seamlessly."""
    length = 8.0
    t = Track(length, loop=True)
    n = t.n
    for i in range(n):
        x = i / RATE
        swell = 0.75 + 0.25 * math.sin(TAU * x / length)
        s = (math.sin(TAU * 55 * x) + 0.5 * math.sin(TAU * 110 * x + 0.3 * math.sin(TAU * x / 4))
             + 0.2 * math.sin(TAU * 165 * x) * (0.5 + 0.5 * math.sin(TAU * 2 * x / length)))
        t.buf[i] = s * swell
    return t


def all_sounds():
    sounds = {name: ("fx", fn) for name, fn in EFFECTS.items()}
    for name in PIECES:
        sounds[name] = ("music", lambda name=name: music(name))
    for k in range(1, 15):
        sounds[f"random_bg_{k}"] = ("ambience", lambda k=k: ambience(k))
    sounds["bgbg1"] = ("hum", hum)
    return sounds


def main(argv):
    sounds = all_sounds()
    if len(argv) > 1 and argv[1] == "--list":
        for name, (kind, _) in sounds.items():
            print(name, kind)
        return 0
    if len(argv) < 2:
        print(__doc__)
        return 2
    out = argv[1]
    only = set(argv[2:])
    for name, (_, make) in sounds.items():
        if only and name not in only:
            continue
        make().write(f"{out}/{name}.wav")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
