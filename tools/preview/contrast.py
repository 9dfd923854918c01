#!/usr/bin/env python3
"""How well texts stand out from what lies beneath them, measured on screenshots.

    contrast.py SHOT.png MASK.png [--min 4.5]

SHOT is a screenshot (the script command `shot`), MASK the same screen black with only the
measured texts drawn (`mask`). The text's colour is read where the mask is fully lit; what lies
beneath is read on a thin ring just outside the letters, where an outline or shadow has to do its
work. Each ring pixel's contrast ratio against the text (the usual relative-luminance formula) is
taken, and the worst 1 % is what counts: a few stray pixels do not fail a text, a whole edge of
letters on a like colour does. Exit status 1 when that figure is below --min.
"""
import argparse
import sys

import numpy as np
from PIL import Image

RING = 2  # pixels just outside the letters, at the 2x scale of the shots
WORST = 1.0  # percent of ring pixels allowed to fall below the figure


def luminance(rgb):
    c = rgb.astype(np.float64) / 255.0
    lin = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    return 0.2126 * lin[..., 0] + 0.7152 * lin[..., 1] + 0.0722 * lin[..., 2]


def grow(mask, r):
    """The mask grown by r pixels in every direction (a square neighbourhood)."""
    h, w = mask.shape
    padded = np.pad(mask, r)
    out = np.zeros_like(mask)
    for dy in range(2 * r + 1):
        for dx in range(2 * r + 1):
            out |= padded[dy : dy + h, dx : dx + w]
    return out


def measure(shot, mask):
    """(worst-1 % contrast ratio, text luminance, ring pixel count) of arrays HxWx3 and HxW."""
    if shot.shape[:2] != mask.shape:
        raise ValueError("the shot and the mask differ in size")
    letters = mask >= 128
    inner = mask >= 250
    if inner.sum() == 0:
        raise ValueError("the mask shows no letters")
    ring = grow(letters, RING) & (mask < 8)
    if ring.sum() == 0:
        raise ValueError("the letters have no edge to measure")
    lum = luminance(shot)
    text = float(np.median(lum[inner]))
    beneath = lum[ring]
    hi = np.maximum(beneath, text)
    lo = np.minimum(beneath, text)
    ratios = (hi + 0.05) / (lo + 0.05)
    return float(np.percentile(ratios, WORST)), text, int(ring.sum())


def load(path, mode):
    return np.asarray(Image.open(path).convert(mode))


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("shot")
    p.add_argument("mask")
    p.add_argument("--min", type=float, default=4.5)
    a = p.parse_args(argv)
    try:
        ratio, _, n = measure(load(a.shot, "RGB"), load(a.mask, "L"))
    except (OSError, ValueError) as e:
        print(f"{a.shot}: {e}", file=sys.stderr)
        return 2
    ok = ratio >= a.min
    print(f"{a.shot}: {ratio:.1f}:1 at the worst 1 % of {n} edge pixels ({'ok' if ok else 'below ' + str(a.min)})")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
