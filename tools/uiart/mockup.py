#!/usr/bin/python3
"""Lays the UI art out roughly as the game does, to judge it together rather than one
piece at a time: a question screen, the main menu and the hint menu.

    mockup.py ASSETS_DIR OUT_DIR     writes OUT_DIR/ui_mock_*.png

The word pictures belong to the content pipeline, so a plain stand-in fills the frame.
"""
import base64
import os
import subprocess
import sys
import tempfile

from svglib import Doc, path, rrect, text_path

FRED = "Fredoka-SemiBold.ttf"
U = 2  # pixels per content unit


class Screen(Doc):
    def __init__(self, assets):
        super().__init__(320 * U, 568 * U)
        self.assets = assets

    def img(self, name, cx, cy, w, h, opacity=1.0, anchor="center", tint=None):
        """tint (r, g, b) multiplies the picture's colours, as the engine's tint does."""
        flt = ""
        if tint:
            fid = self.uid("t")
            r, g, b = (c / 255 for c in tint)
            self.defs.append(f'<filter id="{fid}"><feColorMatrix type="matrix" '
                             f'values="{r:.3f} 0 0 0 0 0 {g:.3f} 0 0 0 0 0 {b:.3f} 0 0 0 0 0 1 0"/></filter>')
            flt = f' filter="url(#{fid})"'
        with open(os.path.join(self.assets, name), "rb") as f:
            data = base64.b64encode(f.read()).decode()
        mime = "image/jpeg" if name.endswith(".jpg") else "image/png"
        x, y = (cx - w / 2, cy - h / 2) if anchor == "center" else (cx, cy)
        self.add(f'<image x="{x * U:.1f}" y="{y * U:.1f}" width="{w * U:.1f}" height="{h * U:.1f}" '
                 f'opacity="{opacity}"{flt} preserveAspectRatio="none" href="data:{mime};base64,{data}"/>')

    def text(self, s, x, y, size, fill="#FFFFFF", opacity=1.0, anchor="middle", shadow=None, font=FRED):
        """y is the vertical centre of capitals, as the game centres its labels."""
        base = (y + size * 0.35) * U
        if shadow:
            dy, op = shadow
            self.add(path(text_path(s, font, size * U, x * U, base + dy * U, anchor), fill="#000000", opacity=op))
        self.add(path(text_path(s, font, size * U, x * U, base, anchor), fill=fill, opacity=opacity))


def top_bar(s, left="back"):
    s.img("images/bar_plate.png", 0, 0, 320, 60, anchor="corner")
    s.img("images/bar_logo_en.png", 0, 0, 320, 60, anchor="corner")
    if left == "back":
        s.img("images/icon_back.png", 32, 22, 50, 36)
    else:
        s.img(f"images/bar_icon_{left}.png", 30, 22, 36, 36)
    s.img("images/icon_shop.png", 288, 22, 50, 36)


def question(assets):
    s = Screen(assets)
    s.img("images/bgr.jpg", 0, 0, 320, 568, anchor="corner")
    s.img("images/image_plate_big.png", 160, 220, 280, 280)
    photo = s.linear([(0, "#F6D365"), (1, "#FDA085")], x2=1, y2=1)
    s.add(rrect(50 * U, 102 * U, 220 * U, 220 * U, 0, fill=photo))
    s.add(path(f"M{110 * U} {250 * U} Q{160 * U} {150 * U} {210 * U} {250 * U} Z", fill="#C0392B"))
    s.img("images/hint_zoom.png", 160, 326, 170, 50)
    s.text("ZOOM OUT", 235, 324, 20, anchor="end", shadow=(2, 0.47))
    s.img("images/hintshare_facebook.png", 20.5, 216, 41, 58)
    s.img("images/hintshare_email.png", 299.5, 216, 41, 58)
    s.img("images/level_star.png", 40, 100, 70, 70)
    s.text("LEVEL", 40, 90, 12, shadow=(2, 0.5))
    s.text("12", 40, 108, 28, shadow=(2, 0.5))
    word = "APPLE"
    x0 = 160 - (len(word) - 1) * 18
    for i, c in enumerate(word):
        s.img("images/tile_empty.png", x0 + 36 * i, 386, 36, 36, opacity=0.8)
    for i, c in enumerate(word[:3]):
        tile = "images/tile_orange.png" if i == 0 else "images/tile_white.png"
        s.img(tile, x0 + 36 * i, 388, 41, 41)
        s.text(c, x0 + 36 * i, 387, 28, fill="#000000", opacity=0.85)
    for x, kind, label in ((58, "key", "SKIP"), (160, "reveal", "3"), (266, "bomb", "2")):
        s.img(f"images/hint_{kind}.png", x, 440, 100, 46)
        s.text(label, x + 40, 438, 24 if label != "SKIP" else 20, anchor="end", shadow=(2, 0.47))
    letters = "LPXEPAMQRAOTSK"
    for i, c in enumerate(letters):
        row, col = divmod(i, 7)
        cx, cy = 30 + 44 * col, 492 + 46 * row
        if c in "PA" and i in (1, 5):
            continue  # already on the board
        s.img("images/tile_white.png", cx, cy, 44, 44)
        s.text(c, cx, cy - 2, 28, fill="#000000", opacity=0.85)
    top_bar(s)
    return s


def main_menu(assets):
    s = Screen(assets)
    s.img("images/bgr.jpg", 0, 0, 320, 568, anchor="corner")
    y = 96
    for kind, label in (("play", "PLAY"), ("shop", "HINTS"), ("settings", "SETTINGS"), ("rate", "RATE")):
        s.img(f"images/main_btn_{kind}.png", 160, y, 234, 70)
        s.text(label, 267, y - 2, 36 if len(label) < 6 else 30, anchor="end", shadow=(2, 0.3))
        if kind == "play":
            s.img("images/menu_icon_currentlevel.png", 80, y - 4, 80, 80)
            s.text("LEVEL", 80, y - 14, 12)
            s.text("12", 80, y + 4, 28)
        y += 86
    s.img("t_morecarousel/c_btn.png", 160, 450, 232, 72, tint=(25, 215, 115))
    s.img("t_morecarousel/c_icon.png", 77, 443, 60, 60)
    s.text("Quiz App", 190, 446, 24, shadow=(3, 0.24))
    s.img("t_morecarousel/c_new.png", 257, 436, 35, 41)
    s.img("t_moreapps/img/moreappsicon.png", 2, 488, 70, 80, anchor="corner")
    s.img("t_moreapps/empty.png", 37, 534, 54, 54)
    s.text("MORE APPS!", 37, 505, 14, font="BebasNeue-Regular.otf", shadow=(1, 0.8))
    top_bar(s, left="info")
    return s


def hint_menu(assets):
    s = Screen(assets)
    s.img("images/bgr.jpg", 0, 0, 320, 568, anchor="corner")
    s.add(f'<rect width="{320 * U}" height="{568 * U}" fill="#000000" opacity="0.6"/>')
    s.img("images/shop_plate.png", 0, 40, 320, 568, anchor="corner")
    s.text("Get more hints!", 160, 92, 36, fill="#FF8A00", shadow=(2, 0.15))
    s.text("Bonus", 28, 140, 24, fill="#FF8A00", anchor="start")
    tints = [((150, 50, 240), "reveals"), ((80, 220, 220), "bombs"), ((0, 140, 255), "reveals"),
             ((0, 190, 225), "bombs"), ((250, 80, 0), "bombs")]
    y = 180
    for tint, kind in tints:
        s.img("images/hintsmenu_button_white.png", 160, y, 240, 64, tint=tint)
        s.img(f"images/shop_icon_{kind}.png", 66, y - 2, 40, 40)
        s.text("+1", 100, y - 2, 24)
        s.text("Share it", 246, y - 2, 24, anchor="end")
        s.img("images/hintsmenu_plate_arrow_white.png", 264, y - 2, 20, 20)
        y += 64
    s.img("images/purchased_plate.png", 160, 420, 160, 160)
    s.img("images/purchased_bomb.png", 130, 400, 80, 80)
    s.text("X", 170, 410, 20)
    s.text("1", 190, 410, 40, anchor="start")
    s.text("YOU GOT HINTS!", 160, 460, 16)
    top_bar(s, left="close")
    return s


def settings(assets):
    s = Screen(assets)
    s.img("images/bgr.jpg", 0, 0, 320, 568, anchor="corner")
    s.add(f'<rect width="{320 * U}" height="{568 * U}" fill="#000000" opacity="0.6"/>')
    s.img("images/info_plate.png", 160, 308, 300, 568)
    s.text("Settings", 160, 120, 42, fill="#FF8A00", shadow=(2, 0.15))
    s.text("Sound", 90, 190, 28, fill="#000000", opacity=0.6)
    s.img("images/settings_sound_on.png", 90, 260, 100, 100)
    s.text("Sound is on", 90, 320, 22, fill="#000000", opacity=0.4)
    s.text("Language", 230, 190, 28, fill="#000000", opacity=0.6)
    s.img("t_language/highlight.png", 230, 260, 100, 100)
    s.img("t_language/en.png", 230, 260, 100, 100)
    s.text("English", 230, 320, 22, fill="#000000", opacity=0.4)
    s.img("images/button_orange.png", 160, 470, 223, 50)
    s.text("Restart levels", 160, 468, 28, shadow=(2, 0.3))
    top_bar(s, left="close")
    return s


def win(assets):
    s = question(assets)
    s.add(f'<rect width="{320 * U}" height="{568 * U}" fill="#000000" opacity="0.8"/>')
    s.text("Great!", 160, 130, 80, shadow=(6, 1.0))
    s.text("You are a star", 160, 190, 32, shadow=(4, 1.0))
    for i, c in enumerate("APPLE"):
        s.img("images/tile_white.png", 88 + 36 * i, 260, 41, 41)
        s.text(c, 88 + 36 * i, 259, 28, fill="#000000", opacity=0.85)
    s.text("Level bonus!", 160, 330, 28)
    s.img("images/bonus_icon_bombs.png", 120, 380, 64, 64)
    s.text("x", 165, 385, 22)
    s.text("2", 190, 380, 42, anchor="start")
    s.img("images/button_orange.png", 160, 480, 248, 56)
    s.text("Next word!", 160, 477, 32, shadow=(2, 0.3))
    return s


def more_apps(assets):
    s = Screen(assets)
    s.img("t_moreapps/img/bg.jpg", 0, 0, 320, 568, anchor="corner")
    s.img("t_moreapps/img/emptybanner.jpg", 0, 52, 320, 150, anchor="corner")
    y = 214
    for name in ("Word Garden", "Photo Quiz", "Tiny Towns"):
        s.img("t_moreapps/img/shadow.png", 160, y + 96, 260, 20, opacity=0.2)
        s.img("t_moreapps/img/plate.png", 10, y, 300, 100, anchor="corner")
        s.img("t_moreapps/empty.png", 10 + 55, y + 49, 70, 70)
        s.text(name, 120, y + 46, 30, fill="#422800", anchor="start", font="DancingScript-Bold.otf")
        y += 110
    s.img("t_moreapps/img/border.png", 0, 0, 320, 58, anchor="corner")
    s.img("t_moreapps/img/shadow.png", 0, 48, 320, 20, opacity=0.1, anchor="corner")
    s.text("MORE APPS FROM", 150, 29, 17, fill="#5A3232", anchor="end", font="BebasNeue-Regular.otf")
    s.img("t_moreapps/img/logo.png", 152, 12, 60, 21, anchor="corner")
    s.img("t_moreapps/img/close.png", 293, 29, 46, 46)
    return s


def render(doc, out):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(doc.svg())
        name = f.name
    subprocess.run(["rsvg-convert", "-o", out, name], check=True)
    os.remove(name)
    print(out)


if __name__ == "__main__":
    assets, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    render(question(assets), os.path.join(out_dir, "ui_mock_question.png"))
    render(main_menu(assets), os.path.join(out_dir, "ui_mock_mainmenu.png"))
    render(hint_menu(assets), os.path.join(out_dir, "ui_mock_hintmenu.png"))
    render(settings(assets), os.path.join(out_dir, "ui_mock_settings.png"))
    render(win(assets), os.path.join(out_dir, "ui_mock_win.png"))
    render(more_apps(assets), os.path.join(out_dir, "ui_mock_moreapps.png"))
