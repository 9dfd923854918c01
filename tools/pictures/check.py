#!/usr/bin/env python3
"""Checks the committed word pictures against what the renderer promised (facts.json, masks.png).

For every word, on the files as they are:
  - all three pictures are there, SIZE x SIZE baseline JPEGs;
  - picture 3: the object is as bright as its artwork (a darkened look shows here), and its outline
    stands apart from the backdrop just above and beside it (a colour distance, CIE L*a*b*);
  - picture 1: the close-up's detail score (edge pixels in per cent plus a quarter point per
    distinct colour, measured as the renderer measures it) is above FLOOR.
and the pictures together stay under BUDGET bytes. Each failing picture is named on its own line.

    python3 tools/pictures/check.py [--pictures DIR] [--facts FILE] [--masks FILE] [--keys FILE]

Needs Pillow and NumPy (python3-pil, python3-numpy).
"""
import argparse
import json
import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

SIZE = 660
BUDGET = 20 * 1024 * 1024
FLOOR = 3.0  # the close-up's detail score; the renderer aims for a little more
MIN_CONTRAST = 20  # the renderer aims for more; JPEG and the backdrop's gradient take a little
DARKER = 0.93  # the object may lose this much of its artwork's brightness to the lens fall-off
LIGHTER = 8  # levels it may gain (compression)
WHITE_LOSS = 14  # levels the brightest parts may lose

# The close-up measure: the window sampled to SIDE x SIDE, a Sobel step of the brightness above
# EDGE_STEP is an edge, a colour (3 bits a channel) counts when it covers COLOUR_SHARE of it.
SIDE = 330
EDGE_STEP = 60
COLOUR_SHARE = 0.005


def detail(rgb):
    """Edge share and distinct colours of an RGB array (h, w, 3), as the renderer measures them."""
    rgb = rgb.astype(np.float32)
    y = 0.299 * rgb[..., 0] + 0.587 * rgb[..., 1] + 0.114 * rgb[..., 2]
    gx = (y[:-2, 2:] + 2 * y[1:-1, 2:] + y[2:, 2:]) - (y[:-2, :-2] + 2 * y[1:-1, :-2] + y[2:, :-2])
    gy = (y[2:, :-2] + 2 * y[2:, 1:-1] + y[2:, 2:]) - (y[:-2, :-2] + 2 * y[:-2, 1:-1] + y[:-2, 2:])
    edges = float(np.mean(gx * gx + gy * gy > EDGE_STEP * EDGE_STEP))
    q = np.clip(rgb // 32, 0, 7).astype(np.int32)
    bins = np.bincount((q[..., 0] * 64 + q[..., 1] * 8 + q[..., 2]).ravel(), minlength=512)
    colours = int(np.sum(bins >= COLOUR_SHARE * y.size))
    return edges, colours


def score(edges, colours):
    return edges * 100 + colours / 4


def lab(rgb):
    """sRGB (..., 3) in 0..255 to CIE L*a*b* (D65)."""
    c = np.asarray(rgb, dtype=np.float64) / 255
    c = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    x = (0.4124 * c[..., 0] + 0.3576 * c[..., 1] + 0.1805 * c[..., 2]) / 0.95047
    y = 0.2126 * c[..., 0] + 0.7152 * c[..., 1] + 0.0722 * c[..., 2]
    z = (0.0193 * c[..., 0] + 0.1192 * c[..., 1] + 0.9505 * c[..., 2]) / 1.08883

    def f(t):
        return np.where(t > 216 / 24389, np.cbrt(t), (24389 / 27 * t + 16) / 116)

    fx, fy, fz = f(x), f(y), f(z)
    return np.stack([116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)], axis=-1)


def cells(img, n):
    """Mean colour of each of n x n cells of an RGB array."""
    h, w, _ = img.shape
    return img[: h // n * n, : w // n * n].reshape(n, h // n, n, w // n, 3).mean(axis=(1, 3))


def rings(mask):
    """The object's outline cells inside (2 next to anything else) and the backdrop cells just
    outside it (0 next to the outline), both in the upper half of the object only: the shadows
    fall below."""
    obj = mask == 2
    rows = np.nonzero(obj)[0]
    middle = rows.mean() if rows.size else mask.shape[0] / 2
    pad = np.pad(mask, 1, constant_values=0)
    near = [pad[1:-1, :-2], pad[1:-1, 2:], pad[:-2, 1:-1], pad[2:, 1:-1]]
    inner = obj & np.logical_or.reduce([n != 2 for n in near])
    outer = (mask == 0) & np.logical_or.reduce([n == 1 for n in near])
    upper = (np.arange(mask.shape[0])[:, None] <= middle) & np.ones_like(obj)
    return inner & upper, outer & upper


def load(path):
    with Image.open(path) as im:
        if im.format != "JPEG":
            raise ValueError("not a JPEG")
        if im.info.get("progressive") or im.info.get("progression"):
            raise ValueError("progressive, not baseline")
        if im.size != (SIZE, SIZE):
            raise ValueError(f"{im.size[0]} x {im.size[1]}, not {SIZE} x {SIZE}")
        return im.convert("RGB")


def check_word(fact, mask, files):
    """Problems of one word's pictures; `files` are its three paths."""
    problems = []
    pics = []
    for f in files:
        try:
            pics.append(load(f))
        except (OSError, ValueError) as e:
            problems.append(f"{os.path.basename(f)}: {e}")
    if problems:
        return problems
    name = [os.path.basename(f) for f in files]
    if fact["closeup"] is not None:
        close = np.asarray(pics[0].resize((SIDE, SIDE), Image.BOX))
        e, c = detail(close)
        if score(e, c) < FLOOR:
            problems.append(f"{name[0]}: close-up detail {score(e, c):.2f} ({e * 100:.1f} % edges, {c} colours) is under {FLOOR}")
    whole = np.asarray(pics[2], dtype=np.float64)
    n = mask.shape[0]
    grid = cells(whole, n)
    luma = 0.299 * grid[..., 0] + 0.587 * grid[..., 1] + 0.114 * grid[..., 2]
    obj = luma[mask == 2]
    if obj.size:
        art = fact["object"]
        mean = float(obj.mean())
        p95 = float(np.sort(obj)[min(obj.size - 1, int(obj.size * 0.95))])
        if mean < art["luma"] * DARKER or mean > art["luma"] + LIGHTER:
            problems.append(f"{name[2]}: object brightness {mean:.0f}, its artwork's is {art['luma']:.0f}")
        if p95 < art["p95"] - WHITE_LOSS:
            problems.append(f"{name[2]}: the object's brightest parts reach {p95:.0f}, its artwork's {art['p95']:.0f}")
        inner, outer = rings(mask)
        if inner.any() and outer.any():
            d = float(np.linalg.norm(lab(grid[inner].mean(axis=0)) - lab(grid[outer].mean(axis=0))))
            if d < MIN_CONTRAST:
                problems.append(f"{name[2]}: object and backdrop differ by {d:.0f} (L*a*b*), under {MIN_CONTRAST}")
    return problems


def masks_of(path, n, columns, count):
    sheet = np.asarray(Image.open(path).convert("L"))
    out = []
    for i in range(count):
        tile = sheet[(i // columns) * n : (i // columns + 1) * n, (i % columns) * n : (i % columns + 1) * n]
        out.append(np.rint(tile / 127).astype(np.int8))
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--pictures", default=os.path.join(ROOT, "assets", "content", "arcade"))
    ap.add_argument("--fallback", default=os.path.join(ROOT, "assets", "content", "en"))
    ap.add_argument("--facts", default=os.path.join(HERE, "facts.json"))
    ap.add_argument("--masks", default=os.path.join(HERE, "masks.png"))
    ap.add_argument("--keys", default=os.path.join(ROOT, "tools", "words", "keys.json"))
    a = ap.parse_args(argv)

    with open(a.facts, encoding="utf-8") as f:
        facts = json.load(f)
    with open(a.keys, encoding="utf-8") as f:
        keys = [e["key"] for e in json.load(f)]
    pictures = facts["pictures"]
    problems = []
    listed = [p["key"] for p in pictures if p["key"] != "airfield"]
    if listed != keys:
        problems.append(f"{a.facts} lists other words than {a.keys}: render the pictures again")
    masks = masks_of(a.masks, facts["mask"], facts["columns"], len(pictures))
    total = 0
    for fact, mask in zip(pictures, masks):
        key = fact["key"]
        if key == "airfield":
            files = [os.path.join(a.fallback, f"airfield_{i}.jpg") for i in (1, 2, 3)]
            fact = {**fact, "closeup": None}
        else:
            files = [os.path.join(a.pictures, f"{key}{i}.jpg") for i in (1, 2, 3)]
            total += sum(os.path.getsize(f) for f in files if os.path.exists(f))
        problems += check_word(fact, mask, files)
    if total > BUDGET:
        problems.append(f"the word pictures take {total} bytes, over {BUDGET}")
    for p in problems:
        print(p)
    print(f"pictures: {len(pictures)} words, {total / 1048576:.1f} MiB, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
