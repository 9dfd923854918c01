#!/usr/bin/python3
"""Draws every piece of the game's UI art as SVG and renders it to PNG/JPEG.

    uiart.py ASSETS_DIR [SVG_DIR]

Sizes are given in content units (the 320 x 568 logical screen) and drawn at SCALE
pixels per unit (more for small icons), so everything stays sharp on retina screens.
Random placement (background dots, bokeh) comes from seeded generators: a run always
draws the same pictures.
"""
import os
import random
import subprocess
import sys

import icons as ic
from svglib import (BLUE, GOLD, GREEN, GREY, ORANGE, PINK, PURPLE, RED, TEAL, WHITE, Doc, candy, circle, group,
                    letter_paths, path, rrect, text_path)

FRED = "Fredoka-SemiBold.ttf"
BEBAS = "BebasNeue-Regular.otf"
SCALE = 2
TITLE = "Glimora"
LANGUAGES = ["en", "de", "es", "fr", "nl", "no", "da", "sv"]

IMAGES = {}


def image(name, w, h, scale=SCALE):
    """Registers a drawing function for assets/<name>, w x h content units."""
    def wrap(fn):
        IMAGES[name] = (w, h, scale, fn)
        return fn
    return wrap


# --- background and launch pictures ---------------------------------------------------

def background(d, seed=7):
    w, h = d.w, d.h
    sky = d.linear([(0, "#7FDBFF"), (0.55, "#4AA8F5"), (1, "#3D6FE0")])
    d.add(f'<rect width="{w}" height="{h}" fill="{sky}"/>')
    # soft sun glow behind the picture area
    glow = d.radial([(0, "#FFFFFF", 0.45), (1, "#FFFFFF", 0)], cx=0.5, cy=0.38, r=0.6)
    d.add(f'<rect width="{w}" height="{h}" fill="{glow}"/>')
    # gentle diagonal rays
    rays = []
    for k in range(7):
        x0 = -w * 0.3 + k * w * 0.28
        rays.append(path(f"M{x0:.1f} {-h * 0.1:.1f} L{x0 + w * 0.12:.1f} {-h * 0.1:.1f} "
                         f"L{x0 + w * 0.62:.1f} {h * 1.1:.1f} L{x0 + w * 0.5:.1f} {h * 1.1:.1f} Z",
                         fill="#FFFFFF", opacity="0.045"))
    d.add(*rays)
    rng = random.Random(seed)
    blur = d.blur(w / 160)
    dots = []
    for _ in range(26):  # bokeh
        r = rng.uniform(w * 0.02, w * 0.09)
        dots.append(circle(rng.uniform(0, w), rng.uniform(0, h), r, fill="#FFFFFF",
                           opacity=f"{rng.uniform(0.04, 0.12):.3f}"))
    d.add(group(dots, filter=blur))
    tiles = []
    for _ in range(16):  # faint letter tiles floating in the sky
        s = rng.uniform(w * 0.05, w * 0.11)
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        tiles.append(rrect(x - s / 2, y - s / 2, s, s, s * 0.22, fill="none", stroke="#FFFFFF",
                           stroke_width=f"{s * 0.08:.1f}", opacity=f"{rng.uniform(0.05, 0.11):.3f}",
                           transform=f"rotate({rng.uniform(-25, 25):.1f} {x:.1f} {y:.1f})"))
    d.add(*tiles)
    shade = d.linear([(0, "#000000", 0), (1, "#1A2A80", 0.25)])
    d.add(f'<rect y="{h * 0.6:.1f}" width="{w}" height="{h * 0.4:.1f}" fill="{shade}"/>')


@image("images/bgr.jpg", 320, 568)
def bgr(d):
    background(d)


def logo(d, cx, cy, size, shadow=True):
    """The title in chunky letters, each its own bright colour, with a white rim."""
    colours = ["#FF6A3D", "#FFC02E", "#41C85B", "#2FA4FF", "#9B5CFF", "#FF4F9A", "#FF8A00"]
    letters = letter_paths(TITLE, FRED, size, cx, cy + size * 0.34, tracking=size * 0.02)
    rim = size * 0.16
    parts = []
    if shadow:
        parts.append(group([path(p, fill="#1B1240", stroke="#1B1240", stroke_width=f"{rim * 1.2:.1f}",
                                 stroke_linejoin="round") for p, _ in letters],
                           transform=f"translate(0 {size * 0.07:.1f})", opacity="0.45", filter=d.blur(size * 0.03)))
    parts.append(group([path(p, fill="#FFFFFF", stroke="#FFFFFF", stroke_width=f"{rim:.1f}", stroke_linejoin="round")
                        for p, _ in letters]))
    for i, (p, lx) in enumerate(letters):
        c = colours[i % len(colours)]
        face = d.linear([(0, "#FFFFFF"), (0.18, c), (1, c)])
        parts.append(path(p, fill=face, stroke="#00000030", stroke_width=f"{size * 0.012:.2f}"))
        # a little shine on each letter
        parts.append(group([path(p, fill="#FFFFFF", opacity="0.35")],
                           clip_path=d.clip(rrect(lx - size, cy - size, 2 * size, size * 0.58, 0))))
    d.add(*parts)


def launch(d):
    background(d)
    logo(d, d.w / 2, d.h * 0.42, d.w * 0.22)
    # a row of little tiles under the title, as a promise of what's inside
    s = d.w * 0.085
    n = 5
    x0 = d.w / 2 - (n * s + (n - 1) * s * 0.2) / 2
    y = d.h * 0.42 + d.w * 0.16
    colours = [WHITE, ORANGE, WHITE, GREEN, WHITE]
    for k in range(n):
        d.add(*candy(d, x0 + k * s * 1.2, y, s, s, s * 0.22, colours[k], depth=s * 0.1))


@image("Default.jpg", 320, 480)
def default_png(d):
    launch(d)


@image("Default-568h@2x.jpg", 320, 568)
def default_tall(d):
    launch(d)


# --- tiles ----------------------------------------------------------------------------

def tile(d, colors):
    s = d.w
    d.add(*candy(d, s * 0.04, s * 0.02, s * 0.92, s * 0.94, s * 0.2, colors, depth=s * 0.09))


@image("images/tile_white.png", 44, 44, scale=3)
def tile_white(d):
    tile(d, ("#FFFFFF", "#F3F5F9", "#AEB8C8"))


@image("images/tile_orange.png", 44, 44, scale=3)
def tile_orange(d):
    tile(d, ("#FFD08A", "#FFA735", "#D9730A"))


@image("images/tile_green.png", 44, 44, scale=3)
def tile_green(d):
    tile(d, ("#B6F5A8", "#6FDB72", "#2E9E47"))


@image("images/tile_red.png", 44, 44, scale=3)
def tile_red(d):
    tile(d, ("#FFB3AD", "#FF756C", "#C7423B"))


@image("images/tile_empty.png", 36, 36, scale=3)
def tile_empty(d):
    s = d.w
    inner = d.linear([(0, "#0E2A6B", 0.55), (1, "#1B3F8F", 0.35)])
    d.add(rrect(s * 0.05, s * 0.05, s * 0.9, s * 0.9, s * 0.2, fill=inner))
    # inner shadow along the top edge, light rim along the bottom: a slot pressed into the screen
    d.add(rrect(s * 0.05, s * 0.05, s * 0.9, s * 0.9, s * 0.2, fill="none", stroke="#FFFFFF", stroke_opacity="0.55",
                stroke_width=f"{s * 0.04:.2f}"))
    top = d.linear([(0, "#000000", 0.35), (0.35, "#000000", 0)])
    d.add(rrect(s * 0.07, s * 0.07, s * 0.86, s * 0.86, s * 0.18, fill=top))


# --- badges ---------------------------------------------------------------------------

@image("images/level_star.png", 70, 70, scale=3)
def level_star(d):
    s = d.w
    # a plump ten-point star with a deep centre, so the white caption and number read on it
    d.add(ic.drop(d, ic.place(ic.star(d, points=10, r=48, inner=0.78, width=6), 0, 0, s), dy=s * 0.03, sd=s * 0.02))
    d.add(ic.place(ic.star(d, points=10, fill=d.linear([(0, "#FFE680"), (0.5, "#FFB21E"), (1, "#FF7F00")]),
                           stroke="#FFFFFF", r=48, inner=0.78, width=5), 0, 0, s))
    centre = d.linear([(0, "#F08A00"), (1, "#C04A00")])
    d.add(circle(s / 2, s / 2, s * 0.33, fill=centre, stroke="#FFF3C4", stroke_width=f"{s * 0.02:.1f}"))


@image("images/menu_icon_currentlevel.png", 80, 80, scale=3)
def menu_level(d):
    s = d.w
    # a rosette: scalloped gold rim around a round medal
    d.add(ic.drop(d, ic.place(ic.star(d, points=14, inner=0.86, r=48, width=1), 0, 0, s), dy=s * 0.03,
                  sd=s * 0.02))
    d.add(ic.place(ic.star(d, points=14, inner=0.86, r=48, cy=50, stroke="#FFFFFF", width=4,
                           fill=d.linear([(0, "#FFE680"), (1, "#FF9A00")])), 0, 0, s))
    medal = d.linear([(0, "#B48CFF"), (1, "#6A3FD6")])
    d.add(circle(s / 2, s / 2, s * 0.34, fill=medal, stroke="#FFFFFF", stroke_width=f"{s * 0.03:.1f}"))
    d.add(path(f"M{s * 0.27:.1f} {s * 0.4:.1f} A{s * 0.26:.1f} {s * 0.26:.1f} 0 0 1 {s * 0.73:.1f} {s * 0.4:.1f}",
               fill="none", stroke="#FFFFFF", stroke_opacity="0.35", stroke_width=f"{s * 0.04:.1f}",
               stroke_linecap="round"))


# --- the picture plate ----------------------------------------------------------------

@image("images/image_plate_big.png", 280, 280)
def image_plate(d):
    u = d.w / 280.0
    d.add(rrect(6 * u, 10 * u, 268 * u, 266 * u, 22 * u, fill="#000000", opacity="0.3", filter=d.blur(4 * u)))
    d.add(rrect(6 * u, 8 * u, 268 * u, 266 * u, 22 * u, fill="#D8DEE9"))
    face = d.linear([(0, "#FFFFFF"), (1, "#F1F4F9")])
    d.add(rrect(6 * u, 4 * u, 268 * u, 264 * u, 22 * u, fill=face))
    # a soft recess where the 220 x 220 picture sits (8 units above the centre)
    d.add(rrect(26 * u, 18 * u, 228 * u, 228 * u, 10 * u, fill="#C9D2E0"))
    d.add(rrect(28 * u, 20 * u, 224 * u, 224 * u, 8 * u, fill="#E6EBF2"))


# --- buttons and plates ---------------------------------------------------------------

@image("images/button_orange.png", 248, 56)
def button_orange(d):
    d.add(*candy(d, 4, 2, d.w - 8, d.h - 6, (d.h - 6) * 0.5, ORANGE))


@image("images/hintsmenu_button.png", 256, 64)
def hintsmenu_button(d):
    d.add(*candy(d, 4, 2, d.w - 8, d.h - 6, (d.h - 6) * 0.5, PURPLE))


@image("images/hintsmenu_button_white.png", 240, 64)
def hintsmenu_button_white(d):
    # near-white so that the row's tint shows its true colour, with grey shading for depth
    d.add(*candy(d, 4, 2, d.w - 8, d.h - 6, (d.h - 6) * 0.36, ("#FFFFFF", "#E9EDF2", "#9AA3B0")))


@image("images/hintsmenu_plate_arrow_white.png", 20, 20, scale=4)
def hintsmenu_arrow(d):
    s = d.w
    d.add(ic.drop(d, ic.place(ic.chevron("#000000", 18), 0, 0, s), dy=s * 0.04, sd=s * 0.02, opacity=0.25))
    d.add(ic.place(ic.chevron("#FFFFFF", 18), 0, 0, s))


def hint_button(d, colors, icon_parts):
    u = d.h / 46.0
    d.add(*candy(d, 2 * u, 2 * u, d.w - 4 * u, d.h - 4 * u, 14 * u, colors))
    # round icon well on the left; the label goes on the right
    well = d.radial([(0, "#FFFFFF"), (1, "#E6ECF5")], cx=0.4, cy=0.35, r=0.7)
    d.add(circle(22 * u, 20.5 * u, 16 * u, fill="#000000", opacity="0.18"))
    d.add(circle(22 * u, 19.5 * u, 16 * u, fill=well, stroke=colors[2], stroke_width=f"{1.2 * u:.2f}"))
    d.add(ic.place(icon_parts, 8 * u, 5.5 * u, 28 * u))


@image("images/hint_key.png", 100, 46, scale=3)
def hint_key(d):
    hint_button(d, GREEN, ic.key(d))


@image("images/hint_reveal.png", 100, 46, scale=3)
def hint_reveal(d):
    hint_button(d, BLUE, ic.bulb(d))


@image("images/hint_bomb.png", 100, 46, scale=3)
def hint_bomb(d):
    hint_button(d, RED, ic.bomb(d))


@image("images/hint_zoom.png", 170, 50, scale=3)
def hint_zoom(d):
    hint_button_wide(d, TEAL, ic.magnifier(d))


def hint_button_wide(d, colors, icon_parts):
    u = d.h / 50.0
    d.add(*candy(d, 2 * u, 2 * u, d.w - 4 * u, d.h - 4 * u, 20 * u, colors))
    well = d.radial([(0, "#FFFFFF"), (1, "#E6ECF5")], cx=0.4, cy=0.35, r=0.7)
    d.add(circle(25 * u, 23 * u, 17 * u, fill="#000000", opacity="0.18"))
    d.add(circle(25 * u, 22 * u, 17 * u, fill=well, stroke=colors[2], stroke_width=f"{1.2 * u:.2f}"))
    d.add(ic.place(icon_parts, 10 * u, 7 * u, 30 * u))


def share_tab(d, colors, icon_parts, side):
    """A tab that sticks out from a screen edge; the rounded side faces the picture."""
    w, h = d.w, d.h
    u = w / 41.0
    r = 14 * u
    # the plate runs well past the screen edge, so its gloss and lip end outside the image
    x = -3 * r if side == "left" else 2 * u
    d.add(*candy(d, x, 2 * u, w + 3 * r - 2 * u, h - 4 * u, r, colors, depth=4 * u))
    cx = (w - 2 * u) / 2 if side == "left" else (w + 2 * u) / 2
    d.add(ic.place(icon_parts, cx - 14 * u, h / 2 - 17 * u, 28 * u))
    d.add(path(text_path("?", FRED, 15 * u, cx, h - 9 * u), fill="#FFFFFF", opacity="0.95"))


@image("images/hintshare_email.png", 41, 58, scale=3)
def hintshare_email(d):
    share_tab(d, ORANGE, ic.envelope(d), "right")


@image("images/hintshare_facebook.png", 41, 58, scale=3)
def hintshare_facebook(d):
    fb_blue = ("#6E9CF0", "#3A66D4", "#26469A")
    share_tab(d, fb_blue, [circle(50, 50, 44, fill="#FFFFFF", opacity="0.2")] + ic.letter_f(), "left")


@image("images/tutorial_arrow.png", 32, 32, scale=4)
def tutorial_arrow(d):
    s = d.w
    shape = "M8 38 L52 38 L52 18 L92 50 L52 82 L52 62 L8 62 Z"
    face = d.linear([(0, "#FFF3A0"), (1, "#FFB21E")])
    d.add(ic.drop(d, ic.place([path(shape, stroke_width="14", stroke_linejoin="round")], 0, 0, s), dy=s * 0.03,
                  sd=s * 0.02))
    d.add(ic.place([path(shape, fill="#FFFFFF", stroke="#FFFFFF", stroke_width="12", stroke_linejoin="round"),
                    path(shape, fill=face, stroke="#E07B00", stroke_width="3", stroke_linejoin="round")], 0, 0, s))


# --- top bar --------------------------------------------------------------------------

@image("images/bar_plate.png", 320, 60)
def bar_plate(d):
    u = d.h / 60.0
    d.add(f'<rect y="{46 * u:.1f}" width="{d.w}" height="{12 * u:.1f}" fill="#000000" opacity="0.35" '
          f'filter="{d.blur(3 * u)}"/>')
    face = d.linear([(0, "#7C5CFF"), (1, "#5638D8")])
    d.add(f'<rect width="{d.w}" height="{52 * u:.1f}" fill="{face}"/>')
    d.add(f'<rect y="{49 * u:.1f}" width="{d.w}" height="{3 * u:.1f}" fill="#3D23A8"/>')
    d.add(f'<rect y="0" width="{d.w}" height="{22 * u:.1f}" fill="#FFFFFF" opacity="0.12"/>')
    pattern = []
    for k in range(0, 40):  # faint dots for texture
        pattern.append(circle((k * 17.3 % 320) * 2 * u, (6 + (k * 7) % 40) * u, 1.6 * u, fill="#FFFFFF",
                              opacity="0.08"))
    d.add(*pattern)


def bar_logo(d):
    u = d.h / 60.0
    logo(d, d.w / 2, 25 * u, 34 * u)


for _code in LANGUAGES:
    # the title is the same word in every language; each language still gets its own file
    image(f"images/bar_logo_{_code}.png", 320, 60)(bar_logo)


def bar_button(d, colors, icon_parts, round_=False):
    w, h = d.w, d.h
    u = h / 36.0
    r = (h - 4 * u) / 2 if round_ else 10 * u
    d.add(*candy(d, 2 * u, 1 * u, w - 4 * u, h - 3 * u, r, colors, depth=3.5 * u))
    size = 22 * u
    d.add(ic.drop(d, ic.place(icon_parts, w / 2 - size / 2, 5.5 * u, size), dy=1 * u, sd=0.8 * u, opacity=0.3))
    d.add(ic.place(icon_parts, w / 2 - size / 2, 5 * u, size))


@image("images/icon_back.png", 50, 36, scale=3)
def icon_back(d):
    bar_button(d, ORANGE, ic.back_arrow())


@image("images/icon_shop.png", 50, 36, scale=3)
def icon_shop(d):
    u = d.h / 36.0
    d.add(*candy(d, 2 * u, 1 * u, d.w - 4 * u, d.h - 3 * u, 10 * u, GOLD, depth=3.5 * u))
    d.add(ic.place(ic.bulb(d), d.w / 2 - 15 * u, 4 * u, 24 * u))
    d.add(circle(d.w / 2 + 12 * u, 22 * u, 7 * u, fill="#33B858", stroke="#FFFFFF", stroke_width=f"{1.6 * u:.2f}"))
    d.add(ic.place(ic.plus(width=22), d.w / 2 + 7.5 * u, 17.5 * u, 9 * u))


@image("images/icon_plate.png", 50, 36, scale=3)
def icon_plate(d):
    u = d.h / 36.0
    d.add(*candy(d, 2 * u, 1 * u, d.w - 4 * u, d.h - 3 * u, 10 * u, ORANGE, depth=3.5 * u))


@image("images/bar_icon_close.png", 36, 36, scale=3)
def bar_icon_close(d):
    bar_button(d, RED, ic.cross(width=16), round_=True)


@image("images/bar_icon_info.png", 36, 36, scale=3)
def bar_icon_info(d):
    bar_button(d, BLUE, ic.info_i(), round_=True)


# --- main menu ------------------------------------------------------------------------

def main_button(d, colors, icon_parts=None):
    u = d.h / 70.0
    d.add(*candy(d, 3 * u, 3 * u, d.w - 6 * u, d.h - 7 * u, 22 * u, colors, depth=6 * u))
    if icon_parts:
        d.add(circle(40 * u, 33 * u, 22 * u, fill="#FFFFFF", opacity="0.25"))
        d.add(ic.drop(d, ic.place(icon_parts, 22 * u, 15 * u, 36 * u), dy=1.5 * u, sd=1 * u, opacity=0.3))
        d.add(ic.place(icon_parts, 22 * u, 15 * u, 36 * u))


@image("images/main_btn_play.png", 234, 70)
def main_play(d):
    main_button(d, GREEN)  # the level badge sits on its left


@image("images/main_btn_shop.png", 234, 70)
def main_shop(d):
    main_button(d, ORANGE, ic.bulb(d))


@image("images/main_btn_settings.png", 234, 70)
def main_settings(d):
    main_button(d, BLUE, ic.gear(d))


@image("images/main_btn_rate.png", 234, 70)
def main_rate(d):
    main_button(d, PINK, ic.star(d, fill="#FFFFFF", stroke="#FFFFFF", width=6))


# --- hint menu, rewards, win screen ---------------------------------------------------

def panel(d, x, y, w, h, r, rim="#FFFFFF"):
    """A light card with a coloured rim: the panels that hold dark text."""
    u = d.w / 320.0
    d.add(rrect(x, y + 4 * u, w, h, r, fill="#000000", opacity="0.3", filter=d.blur(5 * u)))
    d.add(rrect(x, y, w, h, r, fill=rim))
    face = d.linear([(0, "#FFFFFF"), (1, "#EEF3FA")])
    d.add(rrect(x + 5 * u, y + 5 * u, w - 10 * u, h - 10 * u, r - 4 * u, fill=face))
    d.add(rrect(x + 5 * u, y + 5 * u, w - 10 * u, h - 10 * u, r - 4 * u, fill="none", stroke="#D2DAE6",
                stroke_width=f"{1.5 * u:.1f}"))


@image("images/shop_plate.png", 320, 568)
def shop_plate(d):
    u = d.w / 320.0
    panel(d, 8 * u, 6 * u, 304 * u, 470 * u, 22 * u, rim="#FFC447")


@image("images/shop_scrollarrow.png", 24, 96)
def shop_scrollarrow(d):
    u = d.w / 24.0
    d.add(rrect(9 * u, 16 * u, 6 * u, 64 * u, 3 * u, fill="#000000"))
    d.add(path(f"M{2 * u} {20 * u} L{12 * u} {4 * u} L{22 * u} {20 * u} Z", fill="#000000", stroke="#000000",
               stroke_width=f"{3 * u}", stroke_linejoin="round"))
    d.add(path(f"M{2 * u} {76 * u} L{12 * u} {92 * u} L{22 * u} {76 * u} Z", fill="#000000", stroke="#000000",
               stroke_width=f"{3 * u}", stroke_linejoin="round"))


def icon_image(d, parts, pad=0.04):
    s = d.w
    d.add(ic.drop(d, ic.place(parts, s * pad, s * pad, s * (1 - 2 * pad)), dy=s * 0.03, sd=s * 0.02, opacity=0.28))
    d.add(ic.place(parts, s * pad, s * pad, s * (1 - 2 * pad)))


@image("images/shop_icon_reveals.png", 40, 40, scale=3)
def shop_icon_reveals(d):
    icon_image(d, ic.bulb(d))


@image("images/shop_icon_bombs.png", 40, 40, scale=3)
def shop_icon_bombs(d):
    icon_image(d, ic.bomb(d))


@image("images/bonus_icon_reveals.png", 64, 64, scale=3)
def bonus_icon_reveals(d):
    icon_image(d, ic.bulb(d))


@image("images/bonus_icon_bombs.png", 64, 64, scale=3)
def bonus_icon_bombs(d):
    icon_image(d, ic.bomb(d))


@image("images/purchased_reveal.png", 100, 100)
def purchased_reveal(d):
    icon_image(d, ic.bulb(d), pad=0.06)


@image("images/purchased_bomb.png", 100, 100)
def purchased_bomb(d):
    icon_image(d, ic.bomb(d), pad=0.06)


@image("images/purchased_key.png", 100, 100)
def purchased_key(d):
    icon_image(d, ic.key(d), pad=0.06)


@image("images/purchased_plate.png", 160, 160)
def purchased_plate(d):
    s = d.w
    u = s / 160.0
    rays = []
    for k in range(12):  # a burst of light behind the reward
        rays.append(path(f"M{s / 2} {s / 2} L{s / 2 - 10 * u} {-20 * u} L{s / 2 + 10 * u} {-20 * u} Z",
                         fill="#FFFFFF", opacity="0.12", transform=f"rotate({k * 30} {s / 2} {s / 2})"))
    body = d.linear([(0, "#9C6BFF"), (1, "#5A32C8")])
    d.add(rrect(6 * u, 9 * u, 148 * u, 148 * u, 30 * u, fill="#000000", opacity="0.35", filter=d.blur(4 * u)))
    d.add(rrect(6 * u, 6 * u, 148 * u, 148 * u, 30 * u, fill="#FFFFFF"))
    d.add(rrect(11 * u, 11 * u, 138 * u, 138 * u, 26 * u, fill=body))
    d.add(group(rays, clip_path=d.clip(rrect(11 * u, 11 * u, 138 * u, 138 * u, 26 * u))))
    d.add(rrect(11 * u, 112 * u, 138 * u, 37 * u, 0, fill="#000000", opacity="0.18",
                clip_path=d.clip(rrect(11 * u, 11 * u, 138 * u, 138 * u, 26 * u))))


# --- settings and how-to-play ---------------------------------------------------------

@image("images/info_plate.png", 300, 568)
def info_plate(d):
    u = d.w / 300.0
    sy = d.h / 568.0
    # kept free of detail near the edges: the how-to-play panel draws it 492 units high
    d.add(rrect(4 * u, 4 * sy, 292 * u, 556 * sy, 24 * u, fill="#000000", opacity="0.3", filter=d.blur(4 * u)))
    d.add(rrect(4 * u, 2 * sy, 292 * u, 556 * sy, 24 * u, fill="#FFC447"))
    face = d.linear([(0, "#FFFFFF"), (1, "#EEF3FA")])
    d.add(rrect(10 * u, 8 * sy, 280 * u, 544 * sy, 19 * u, fill=face))
    d.add(rrect(10 * u, 8 * sy, 280 * u, 544 * sy, 19 * u, fill="none", stroke="#D2DAE6",
                stroke_width=f"{1.5 * u:.1f}"))


@image("images/unlock/screenplate.png", 320, 568)
def screenplate(d):
    u = d.w / 320.0
    panel(d, 6 * u, 6 * u, 308 * u, 556 * u, 24 * u, rim="#7C5CFF")


def toggle(d, on, u):
    s = d.w
    colors = GREEN if on else GREY
    d.add(circle(s / 2, s / 2 + 3 * u, s * 0.45, fill="#000000", opacity="0.28", filter=d.blur(2 * u)))
    d.add(circle(s / 2, s / 2 + 2.5 * u, s * 0.45, fill=colors[2]))
    face = d.linear([(0, colors[0]), (1, colors[1])])
    d.add(circle(s / 2, s / 2, s * 0.45, fill=face, stroke="#FFFFFF", stroke_width=f"{s * 0.035:.1f}"))
    shine = d.linear([(0, "#FFFFFF", 0.5), (1, "#FFFFFF", 0)])
    d.add(path(f"M{s * 0.2:.1f} {s * 0.42:.1f} A{s * 0.32:.1f} {s * 0.3:.1f} 0 0 1 {s * 0.8:.1f} {s * 0.42:.1f} "
               f"Q{s * 0.5:.1f} {s * 0.3:.1f} {s * 0.2:.1f} {s * 0.42:.1f} Z", fill=shine))
    parts = ic.speaker(on)
    d.add(ic.drop(d, ic.place(parts, s * 0.22, s * 0.22, s * 0.56), dy=s * 0.015, sd=s * 0.01, opacity=0.3))
    d.add(ic.place(parts, s * 0.22, s * 0.22, s * 0.56))


@image("images/settings_sound_on.png", 100, 100)
def settings_sound_on(d):
    toggle(d, True, d.w / 100.0)


@image("images/settings_sound_off.png", 100, 100)
def settings_sound_off(d):
    toggle(d, False, d.w / 100.0)


@image("images/sound_on.png", 56, 56, scale=3)
def sound_on(d):
    toggle(d, True, d.w / 100.0)


@image("images/sound_off.png", 56, 56, scale=3)
def sound_off(d):
    toggle(d, False, d.w / 100.0)


# --- language picker ------------------------------------------------------------------

def flag_card(d, draw):
    """A 3:2 flag with rounded corners and a white rim, centred in a square with room
    around it for the highlight that lies behind the current language."""
    s = d.w
    fw, fh = s * 0.8, s * 0.8 * 2 / 3
    x, y = (s - fw) / 2, (s - fh) / 2
    r = s * 0.07
    rim = s * 0.035
    d.add(rrect(x - rim, y - rim + s * 0.025, fw + 2 * rim, fh + 2 * rim, r * 1.3, fill="#000000", opacity="0.3",
                filter=d.blur(s * 0.015)))
    d.add(rrect(x - rim, y - rim, fw + 2 * rim, fh + 2 * rim, r * 1.3, fill="#FFFFFF"))
    inner = []
    draw(d, inner, fw, fh)
    d.add(group([group(inner, transform=f"translate({x:.2f} {y:.2f})")], clip_path=d.clip(rrect(x, y, fw, fh, r))))
    gloss = d.linear([(0, "#FFFFFF", 0.28), (0.5, "#FFFFFF", 0.0), (1, "#000000", 0.1)])
    d.add(rrect(x, y, fw, fh, r, fill=gloss))


def _rect(parts, x, y, w, h, c):
    parts.append(f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" fill="{c}"/>')


def nordic(field, cross, across, down, inner=None):
    """Nordic cross. `across` and `down` are the flag's bands in its own units, e.g.
    Sweden (5, 2, 9) and (4, 2, 4); with `inner`, the cross has a narrower cross of that
    colour inside it (Norway: 6, 1, 2, 1, 12 across and 6, 1, 2, 1, 6 down)."""
    def draw(_d, p, w, h):
        _rect(p, 0, 0, w, h, field)
        ux, uy = w / sum(across), h / sum(down)
        if inner:
            _rect(p, across[0] * ux, 0, (across[1] + across[2] + across[3]) * ux, h, cross)
            _rect(p, 0, down[0] * uy, w, (down[1] + down[2] + down[3]) * uy, cross)
            _rect(p, (across[0] + across[1]) * ux, 0, across[2] * ux, h, inner)
            _rect(p, 0, (down[0] + down[1]) * uy, w, down[2] * uy, inner)
        else:
            _rect(p, across[0] * ux, 0, across[1] * ux, h, cross)
            _rect(p, 0, down[0] * uy, w, down[1] * uy, cross)
    return draw


def tricolour_h(a, b, c):
    def draw(_d, p, w, h):
        _rect(p, 0, 0, w, h / 3 + 0.5, a)
        _rect(p, 0, h / 3, w, h / 3 + 0.5, b)
        _rect(p, 0, 2 * h / 3, w, h / 3, c)
    return draw


def france(_d, p, w, h):
    _rect(p, 0, 0, w / 3 + 0.5, h, "#002395")
    _rect(p, w / 3, 0, w / 3 + 0.5, h, "#FFFFFF")
    _rect(p, 2 * w / 3, 0, w / 3, h, "#ED2939")


def spain(_d, p, w, h):
    # the civil flag: red, yellow twice as high, red
    _rect(p, 0, 0, w, h, "#AA151B")
    _rect(p, 0, h / 4, w, h / 2, "#F1BF00")


def united_kingdom(d, p, w, h):
    """Union flag measured 30 units high: white saltire 6, red saltire 2 (counterchanged),
    white cross 10, red cross 6."""
    u = h / 30.0
    cx, cy = w / 2, h / 2
    diag = f"M0 0 L{w:.2f} {h:.2f} M{w:.2f} 0 L0 {h:.2f}"
    _rect(p, 0, 0, w, h, "#012169")
    p.append(path(diag, stroke="#FFFFFF", stroke_width=f"{6 * u:.2f}"))
    # the red saltire lies on the clockwise side of each diagonal: clip a 4-unit stroke to
    # four triangles that each keep one half of it
    tri = (f"M{cx:.2f} {cy:.2f} L{w:.2f} {cy:.2f} L{w:.2f} {h:.2f} Z "
           f"M{cx:.2f} {cy:.2f} L{cx:.2f} {h:.2f} L0 {h:.2f} Z "
           f"M{cx:.2f} {cy:.2f} L0 {cy:.2f} L0 0 Z "
           f"M{cx:.2f} {cy:.2f} L{cx:.2f} 0 L{w:.2f} 0 Z")
    p.append(path(diag, stroke="#C8102E", stroke_width=f"{4 * u:.2f}", clip_path=d.clip(path(tri))))
    _rect(p, cx - 5 * u, 0, 10 * u, h, "#FFFFFF")
    _rect(p, 0, cy - 5 * u, w, 10 * u, "#FFFFFF")
    _rect(p, cx - 3 * u, 0, 6 * u, h, "#C8102E")
    _rect(p, 0, cy - 3 * u, w, 6 * u, "#C8102E")


FLAGS = {
    "en": united_kingdom,
    "de": tricolour_h("#000000", "#DD0000", "#FFCE00"),
    "es": spain,
    "fr": france,
    "nl": tricolour_h("#AE1C28", "#FFFFFF", "#21468B"),
    "no": nordic("#BA0C2F", "#FFFFFF", (6, 1, 2, 1, 12), (6, 1, 2, 1, 6), inner="#00205B"),
    "da": nordic("#C8102E", "#FFFFFF", (12, 4, 21), (12, 4, 12)),
    "sv": nordic("#006AA7", "#FECC02", (5, 2, 9), (4, 2, 4)),
}

for _code, _draw in FLAGS.items():
    image(f"t_language/{_code}.png", 100, 100)(lambda d, _draw=_draw: flag_card(d, _draw))


@image("t_language/highlight.png", 100, 100)
def highlight(d):
    s = d.w
    glow = d.radial([(0, "#FFF6A0", 1), (0.6, "#FFD23F", 0.9), (1, "#FFB000", 0)], r=0.5)
    d.add(rrect(0, 0, s, s, s * 0.2, fill=glow))
    d.add(rrect(s * 0.05, s * 0.14, s * 0.9, s * 0.72, s * 0.12, fill="none", stroke="#FFFFFF",
                stroke_width=f"{s * 0.03:.1f}", opacity="0.9"))


# --- loader ---------------------------------------------------------------------------

@image("t_options/loader.png", 100, 100)
def loader(d):
    s = d.w
    n = 12
    dots = []
    for k in range(n):
        a = k * 360 / n
        op = 0.15 + 0.85 * (k + 1) / n
        dots.append(group([rrect(s / 2 - s * 0.045, s * 0.06, s * 0.09, s * 0.24, s * 0.045, fill="#FFFFFF",
                                 opacity=f"{op:.3f}")], transform=f"rotate({a} {s / 2} {s / 2})"))
    d.add(*dots)


# --- more-apps screen -----------------------------------------------------------------

PAPER = ("#FFF7E6", "#FDEBC8", "#E2C08A")


@image("t_moreapps/img/bg.jpg", 320, 568)
def ma_bg(d):
    w, h = d.w, d.h
    paper = d.linear([(0, "#FFE9B8"), (1, "#FFD08A")])
    d.add(f'<rect width="{w}" height="{h}" fill="{paper}"/>')
    rng = random.Random(21)
    shapes = []
    u = w / 320.0
    for row in range(0, 20):
        for col in range(0, 8):
            x = col * 44 * u + (22 * u if row % 2 else 0)
            y = row * 32 * u
            shapes.append(circle(x, y, 3 * u, fill="#FFFFFF", opacity=f"{rng.uniform(0.25, 0.45):.2f}"))
    d.add(*shapes)


@image("t_moreapps/img/border.png", 320, 58)
def ma_border(d):
    u = d.h / 58.0
    face = d.linear([(0, "#FFFBF0"), (1, "#FCE3B0")])
    d.add(f'<rect width="{d.w}" height="{d.h}" fill="{face}"/>')
    d.add(f'<rect y="{d.h - 4 * u:.1f}" width="{d.w}" height="{4 * u:.1f}" fill="#E9A23B"/>')
    d.add(f'<rect y="{d.h - 6 * u:.1f}" width="{d.w}" height="{2 * u:.1f}" fill="#FFFFFF" opacity="0.7"/>')


@image("t_moreapps/img/shadow.png", 320, 20)
def ma_shadow(d):
    g = d.linear([(0, "#000000", 1), (1, "#000000", 0)])
    d.add(f'<rect width="{d.w}" height="{d.h}" fill="{g}"/>')


@image("t_moreapps/img/close.png", 46, 46, scale=3)
def ma_close(d):
    s = d.w
    d.add(circle(s / 2, s / 2 + s * 0.03, s * 0.44, fill="#000000", opacity="0.25", filter=d.blur(s * 0.02)))
    face = d.linear([(0, "#FF8A80"), (1, "#E0443D")])
    d.add(circle(s / 2, s / 2, s * 0.44, fill=face, stroke="#FFFFFF", stroke_width=f"{s * 0.06:.1f}"))
    d.add(ic.place(ic.cross(width=15), s * 0.2, s * 0.2, s * 0.6))


@image("t_moreapps/img/logo.png", 92, 32, scale=3)
def ma_logo(d):
    u = d.h / 32.0
    p = text_path("TAVORIN", BEBAS, 34 * u, d.w / 2, 28.5 * u, tracking=1.5 * u)
    d.add(path(p, fill="#FFFFFF", stroke="#FFFFFF", stroke_width=f"{3 * u:.1f}", stroke_linejoin="round"))
    face = d.linear([(0, "#FF8A3D"), (1, "#C8401A")])
    d.add(path(p, fill=face))


@image("t_moreapps/img/plate.png", 300, 100)
def ma_plate(d):
    u = d.h / 100.0
    d.add(*candy(d, 3 * u, 3 * u, d.w - 6 * u, d.h - 8 * u, 18 * u, ("#FFFFFF", "#FFF3DC", "#E0BC80"), depth=5 * u,
                 shadow=False))
    # the icon's frame on the left
    d.add(rrect(16 * u, 10 * u, 78 * u, 78 * u, 18 * u, fill="#F3DDB4"))


@image("t_moreapps/img/moreappsicon.png", 70, 80, scale=3)
def ma_button(d):
    u = d.w / 70.0
    d.add(*candy(d, 2 * u, 2 * u, d.w - 4 * u, d.h - 4 * u, 14 * u, ORANGE, depth=4 * u))
    # caption band at the top, icon well below (the app's icon is laid over it)
    d.add(rrect(6 * u, 6 * u, d.w - 12 * u, 14 * u, 7 * u, fill="#000000", opacity="0.15"))
    d.add(rrect(6 * u, 19 * u, 58 * u, 58 * u, 12 * u, fill="#FFFFFF", opacity="0.9"))


@image("t_moreapps/img/emptybanner.jpg", 320, 150)
def ma_emptybanner(d):
    w, h = d.w, d.h
    sky = d.linear([(0, "#8FE0FF"), (1, "#4A9BF5")], x2=1, y2=1)
    d.add(f'<rect width="{w}" height="{h}" fill="{sky}"/>')
    rng = random.Random(5)
    u = w / 320.0
    for _ in range(12):
        s = rng.uniform(18, 34) * u
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        d.add(rrect(x, y, s, s, s * 0.25, fill="#FFFFFF", opacity=f"{rng.uniform(0.12, 0.25):.2f}",
                    transform=f"rotate({rng.uniform(-20, 20):.1f} {x:.1f} {y:.1f})"))
    d.add(ic.place(ic.app_glyph(), w / 2 - 30 * u, h / 2 - 30 * u, 60 * u))


@image("t_moreapps/empty.png", 70, 70, scale=3)
def ma_empty(d):
    s = d.w
    d.add(*candy(d, s * 0.03, s * 0.03, s * 0.94, s * 0.94, s * 0.22, GREY, depth=s * 0.05, shadow=False))
    d.add(ic.place(ic.app_glyph("#FFFFFF"), s * 0.25, s * 0.22, s * 0.5))


# --- carousel -------------------------------------------------------------------------

@image("t_morecarousel/c_btn.png", 310, 80)
def c_btn(d):
    # white and grey only: the tile is tinted with each app's colour
    u = d.h / 80.0
    d.add(*candy(d, 3 * u, 3 * u, d.w - 6 * u, d.h - 8 * u, 22 * u, ("#FFFFFF", "#E6E9EE", "#8C95A3"), depth=6 * u))


@image("t_morecarousel/c_icon.png", 80, 80, scale=3)
def c_icon(d):
    s = d.w
    d.add(rrect(s * 0.04, s * 0.07, s * 0.92, s * 0.9, s * 0.24, fill="#000000", opacity="0.3",
                filter=d.blur(s * 0.02)))
    d.add(rrect(s * 0.04, s * 0.04, s * 0.92, s * 0.9, s * 0.24, fill="#FFFFFF"))
    d.add(rrect(s * 0.1, s * 0.1, s * 0.8, s * 0.78, s * 0.2, fill="#E9EDF3"))


@image("t_morecarousel/c_new.png", 46, 46, scale=3)
def c_new(d):
    s = d.w
    d.add(ic.drop(d, ic.place(ic.star(d, points=12, inner=0.78, r=47, cy=50, width=1), 0, 0, s), dy=s * 0.03,
                  sd=s * 0.02))
    d.add(ic.place(ic.star(d, points=12, inner=0.78, r=47, cy=50, stroke="#FFFFFF", width=4,
                           fill=d.linear([(0, "#FF8A80"), (1, "#E0243B")])), 0, 0, s))


# --- promotion pop-ups and rating panel -----------------------------------------------

@image("t_promo/close.png", 40, 40, scale=3)
def promo_close(d):
    ma_close(d)


@image("t_promo/closeplate.png", 40, 40, scale=3)
def promo_closeplate(d):
    s = d.w
    d.add(circle(s / 2, s / 2 + s * 0.03, s * 0.44, fill="#000000", opacity="0.25", filter=d.blur(s * 0.02)))
    face = d.linear([(0, "#9AA5B5"), (1, "#5E6878")])
    d.add(circle(s / 2, s / 2, s * 0.44, fill=face, stroke="#FFFFFF", stroke_width=f"{s * 0.06:.1f}"))


@image("t_promo/fade.png", 320, 568)
def promo_fade(d):
    vignette = d.radial([(0, "#000000", 0.62), (1, "#000000", 0.82)], r=0.75)
    d.add(f'<rect width="{d.w}" height="{d.h}" fill="{vignette}"/>')


@image("t_infoscreen/infoplate.png", 320, 568)
def infoplate(d):
    u = d.w / 320.0
    panel(d, 14 * u, 70 * u, 292 * u, 440 * u, 26 * u, rim="#FFC447")
    # a star crest on the top edge: the prompt asks for a rating
    d.add(ic.drop(d, ic.place(ic.star(d, width=5), 130 * u, 40 * u, 60 * u), dy=2 * u, sd=2 * u))
    d.add(ic.place(ic.star(d, stroke="#FFFFFF", width=5), 130 * u, 40 * u, 60 * u))


# --- rendering ------------------------------------------------------------------------

def render(assets, svg_dir, only=()):
    for name, (w, h, scale, fn) in sorted(IMAGES.items()):
        if only and name not in only:
            continue
        pw, ph = int(round(w * scale)), int(round(h * scale))
        d = Doc(pw, ph)
        fn(d)
        svg_path = os.path.join(svg_dir, name.replace("/", "__") + ".svg")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(d.svg())
        out = os.path.join(assets, name)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        if name.endswith(".jpg"):
            tmp = out + ".tmp.png"
            subprocess.run(["rsvg-convert", "-w", str(pw), "-h", str(ph), "-o", tmp, svg_path], check=True)
            subprocess.run(["convert", tmp, "-strip", "-quality", "88", "-sampling-factor", "4:2:0", out], check=True)
            os.remove(tmp)
        else:
            subprocess.run(["rsvg-convert", "-w", str(pw), "-h", str(ph), "-o", out, svg_path], check=True)
        print(f"{name}: {pw} x {ph}")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    svg_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join("/tmp", "uiart-svg")
    os.makedirs(svg_dir, exist_ok=True)
    render(sys.argv[1], svg_dir, set(sys.argv[3:]))
