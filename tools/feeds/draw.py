#!/usr/bin/env python3
"""Draws the pictures of the example feeds in feeds/img/: one icon per app of the example maker,
the more-apps banner in English and German, and the pictures of the example picture promotions, one
for each layout (a strip for the top, a strip for the bottom, a full screen and a centred card).

Everything is drawn from shapes and the game's own fonts (assets/fonts/), so the pictures are ours.
Icons are palette PNGs and the banners small JPEGs, a few KB each.
    /usr/bin/python3 tools/feeds/draw.py          (needs Pillow: Debian package python3-pil)
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "feeds", "img")
FONT = os.path.join(ROOT, "assets", "fonts", "Fredoka-SemiBold.ttf")
BEBAS = os.path.join(ROOT, "assets", "fonts", "BebasNeue-Regular.otf")

# App id -> (top colour, bottom colour, motif)
APPS = {
    "t40": ((255, 196, 60), (240, 110, 40), "sun"),      # Lumo Lines
    "t41": ((120, 200, 255), (40, 90, 200), "drop"),     # Tidal Tiles
    "t42": ((150, 230, 120), (40, 150, 70), "leaf"),     # Sprout Sums
    "t43": ((250, 150, 200), (170, 60, 150), "star"),    # Pebble Pairs
    "t44": ((200, 200, 210), (90, 90, 120), "cloud"),    # Cloudy Clues
}


def gradient(w, h, top, bottom):
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return img


def motif(d, kind, cx, cy, r):
    white = (255, 255, 255)
    if kind == "sun":
        d.ellipse([cx - r * 0.5, cy - r * 0.5, cx + r * 0.5, cy + r * 0.5], fill=white)
        for k in range(8):
            a = k * math.pi / 4
            d.line([(cx + math.cos(a) * r * 0.65, cy + math.sin(a) * r * 0.65),
                    (cx + math.cos(a) * r * 0.95, cy + math.sin(a) * r * 0.95)], fill=white, width=int(r * 0.14))
    elif kind == "drop":
        d.polygon([(cx, cy - r * 0.9), (cx + r * 0.55, cy + r * 0.15), (cx - r * 0.55, cy + r * 0.15)], fill=white)
        d.ellipse([cx - r * 0.55, cy - r * 0.2, cx + r * 0.55, cy + r * 0.85], fill=white)
    elif kind == "leaf":
        d.ellipse([cx - r * 0.45, cy - r * 0.85, cx + r * 0.45, cy + r * 0.65], fill=white)
        d.line([(cx, cy - r * 0.5), (cx, cy + r * 0.95)], fill=(40, 150, 70), width=int(r * 0.1))
    elif kind == "star":
        pts = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            rr = r * (0.9 if k % 2 == 0 else 0.4)
            pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
        d.polygon(pts, fill=white)
    elif kind == "cloud":
        for dx, dy, rr in ((-0.4, 0.1, 0.38), (0.05, -0.15, 0.5), (0.45, 0.12, 0.36)):
            d.ellipse([cx + (dx - rr) * r, cy + (dy - rr) * r, cx + (dx + rr) * r, cy + (dy + rr) * r], fill=white)
        d.rectangle([cx - 0.4 * r, cy + 0.1 * r, cx + 0.45 * r, cy + 0.48 * r], fill=white)


def icon(app_id, top, bottom, kind, size=128):
    img = gradient(size, size, top, bottom).convert("RGBA")
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=size // 5, fill=255)
    img.putalpha(mask)
    motif(ImageDraw.Draw(img), kind, size / 2, size / 2, size * 0.36)
    img.quantize(colors=32, method=Image.Quantize.FASTOCTREE).save(os.path.join(OUT, app_id + ".png"), optimize=True)


def banner(name, title, line):
    w, h = 640, 300
    img = gradient(w, h, (60, 40, 120), (230, 90, 110))
    d = ImageDraw.Draw(img)
    for i, (aid, (top, bottom, kind)) in enumerate(APPS.items()):
        x = 70 + i * 125
        d.ellipse([x - 46, 180 - 46, x + 46, 180 + 46], fill=bottom)
        motif(d, kind, x, 180, 40)
    d.text((w / 2, 62), title, font=ImageFont.truetype(BEBAS, 70), fill=(255, 255, 255), anchor="mm")
    d.text((w / 2, 268), line, font=ImageFont.truetype(FONT, 26), fill=(255, 240, 220), anchor="mm")
    img.save(os.path.join(OUT, name), quality=60, optimize=True)


def pill(d, cx, cy, w, h, text, size, fill, ink):
    d.rounded_rectangle([cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2], radius=h // 2, fill=fill)
    d.text((cx, cy + 2), text, font=ImageFont.truetype(BEBAS, size), fill=ink, anchor="mm")


def promo(name):
    w, h = 640, 200
    img = gradient(w, h, (40, 90, 200), (120, 200, 255))
    d = ImageDraw.Draw(img)
    motif(d, "drop", 90, 100, 70)
    d.text((380, 80), "TIDAL TILES", font=ImageFont.truetype(BEBAS, 72), fill=(255, 255, 255), anchor="mm")
    d.text((380, 150), "Slide the sea into place", font=ImageFont.truetype(FONT, 28), fill=(230, 245, 255),
           anchor="mm")
    img.save(os.path.join(OUT, name), quality=60, optimize=True)


def promo_bottom(name):
    # A strip for the bottom of the screen (240 units high at 2x): Lumo Lines.
    w, h = 640, 240
    img = gradient(w, h, (255, 196, 60), (240, 110, 40))
    d = ImageDraw.Draw(img)
    motif(d, "sun", 110, 120, 80)
    d.text((400, 78), "LUMO LINES", font=ImageFont.truetype(BEBAS, 76), fill=(255, 255, 255), anchor="mm")
    d.text((400, 132), "Draw light across the night", font=ImageFont.truetype(FONT, 26), fill=(255, 245, 225),
           anchor="mm")
    pill(d, 400, 190, 200, 52, "GET IT FREE", 34, (255, 255, 255), (220, 90, 30))
    img.save(os.path.join(OUT, name), quality=60, optimize=True)


def promo_big(name):
    # The whole screen (640 x 1136): Cloudy Clues, a sky with its clouds and a big call to play.
    w, h = 640, 1136
    img = gradient(w, h, (150, 170, 230), (60, 60, 110))
    d = ImageDraw.Draw(img)
    for cx, cy, r in ((140, 250, 90), (470, 180, 70), (380, 420, 120), (150, 640, 60), (520, 720, 80)):
        motif(d, "cloud", cx, cy, r)
    d.rounded_rectangle([60, 780, 580, 1000], radius=40, fill=(40, 40, 80))
    d.text((320, 840), "CLOUDY CLUES", font=ImageFont.truetype(BEBAS, 92), fill=(255, 255, 255), anchor="mm")
    d.text((320, 920), "Find the words behind the weather", font=ImageFont.truetype(FONT, 28),
           fill=(215, 220, 245), anchor="mm")
    pill(d, 320, 1070, 320, 76, "PLAY NOW", 50, (255, 210, 90), (60, 50, 90))
    img.save(os.path.join(OUT, name), quality=55, optimize=True)


def promo_card(name):
    # A card for the middle of the dimmed screen (240 x 280 units at 2x): Sprout Sums.
    w, h = 480, 560
    img = gradient(w, h, (150, 230, 120), (40, 150, 70))
    d = ImageDraw.Draw(img)
    d.ellipse([140, 50, 340, 250], fill=(30, 120, 60))
    motif(d, "leaf", 240, 150, 90)
    d.text((240, 320), "SPROUT SUMS", font=ImageFont.truetype(BEBAS, 80), fill=(255, 255, 255), anchor="mm")
    d.text((240, 385), "Grow a garden one sum", font=ImageFont.truetype(FONT, 28), fill=(235, 255, 230),
           anchor="mm")
    d.text((240, 420), "at a time", font=ImageFont.truetype(FONT, 28), fill=(235, 255, 230), anchor="mm")
    pill(d, 240, 495, 260, 68, "TRY IT", 46, (255, 255, 255), (30, 120, 60))
    img.save(os.path.join(OUT, name), quality=60, optimize=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    for app_id, (top, bottom, kind) in APPS.items():
        icon(app_id, top, bottom, kind)
    banner("banner_en.jpg", "NEW FROM TAVORIN", "Five little puzzles for rainy days")
    banner("banner_de.jpg", "NEU VON TAVORIN", "Fünf kleine Rätsel für Regentage")
    promo("promo_top.jpg")
    promo_bottom("promo_bottom.jpg")
    promo_big("promo_big.jpg")
    promo_card("promo_card.jpg")
    total = sum(os.path.getsize(os.path.join(OUT, f)) for f in os.listdir(OUT))
    print(f"draw.py: {len(os.listdir(OUT))} pictures in {OUT}, {total} bytes")


if __name__ == "__main__":
    sys.exit(main())
