"""Small helpers for writing the game's UI art as SVG: shapes, gradients, candy-style
plates and text turned into outlines (so rendering never depends on installed fonts)."""
import os

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FONT_DIR = os.path.join(ROOT, "assets", "fonts")

# Palette: bright, friendly, one family of hues for every piece of UI.
ORANGE = ("#FFB23E", "#FF8A00", "#D9640A")
GREEN = ("#7BE07F", "#33B858", "#1F8A3F")
RED = ("#FF8A80", "#F0524B", "#B9302C")
BLUE = ("#6CC6FF", "#2F8BF5", "#1B5EC4")
PURPLE = ("#B994FF", "#8656EC", "#5E35B9")
TEAL = ("#6FE3DA", "#1FBFB2", "#138C84")
PINK = ("#FF9FCB", "#F2559A", "#B8306E")
GOLD = ("#FFE17A", "#FFBE1A", "#D68A00")
WHITE = ("#FFFFFF", "#EEF1F6", "#B9C2D0")
GREY = ("#D5DAE2", "#A9B2C0", "#737D8C")
INK = "#2B2540"


class Doc:
    """One SVG document in pixel units, with unique ids for its gradients and filters."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, stem):
        self._n += 1
        return f"{stem}{self._n}"

    def add(self, *parts):
        self.body.extend(parts)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in _stops(stops))
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.uid("r")
        s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in _stops(stops))
        f = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f}>{s}</radialGradient>')
        return f"url(#{gid})"

    def blur(self, sd):
        fid = self.uid("b")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{sd}"/></filter>')
        return f"url(#{fid})"

    def clip(self, shape):
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f"url(#{cid})"

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}"><defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>')


def _stops(stops):
    for st in stops:
        if len(st) == 2:
            yield st[0], st[1], 1
        else:
            yield st


def rrect(x, y, w, h, r, **attrs):
    return f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="{r:.2f}" ry="{r:.2f}"{_a(attrs)}/>'


def circle(cx, cy, r, **attrs):
    return f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}"{_a(attrs)}/>'


def path(d, **attrs):
    return f'<path d="{d}"{_a(attrs)}/>'


def group(parts, **attrs):
    return f"<g{_a(attrs)}>{''.join(parts)}</g>"


def _a(attrs):
    out = []
    for k, v in attrs.items():
        if v is None:
            continue
        out.append(f' {k.rstrip("_").replace("_", "-")}="{v}"')
    return "".join(out)


def candy(doc, x, y, w, h, r, colors, depth=None, shadow=True, gloss=True, stroke=True):
    """A plate in the game's style: soft drop shadow, a darker lip underneath, a vertical
    gradient face and a glossy highlight on the upper half."""
    light, mid, dark = colors
    depth = depth if depth is not None else max(2.0, h * 0.07)
    parts = []
    if shadow:
        parts.append(rrect(x, y + depth * 1.6, w, h - depth, r, fill="#000000", fill_opacity="0.28",
                           filter=doc.blur(max(1.0, depth * 0.9))))
    parts.append(rrect(x, y + depth, w, h - depth, r, fill=dark))
    face = doc.linear([(0, light), (1, mid)])
    parts.append(rrect(x, y, w, h - depth, r, fill=face,
                       stroke=dark if stroke else None, stroke_width=f"{max(1.0, h * 0.012):.2f}" if stroke else None))
    if gloss:
        g = doc.linear([(0, "#FFFFFF", 0.55), (1, "#FFFFFF", 0.05)])
        inset = max(2.0, min(w, h) * 0.06)
        gh = (h - depth) * 0.46
        parts.append(rrect(x + inset, y + inset * 0.7, w - 2 * inset, gh, max(0.0, r - inset * 0.8), fill=g))
    return parts


# --- text as outlines -----------------------------------------------------------------

_fonts = {}


def _font(name):
    if name not in _fonts:
        _fonts[name] = TTFont(os.path.join(FONT_DIR, name))
    return _fonts[name]


def text_width(text, font, size):
    f = _font(font)
    upm = f["head"].unitsPerEm
    cmap = f.getBestCmap()
    hmtx = f["hmtx"]
    return sum(hmtx[cmap[ord(c)]][0] for c in text) * size / upm


def text_path(text, font, size, x, y, anchor="middle", tracking=0.0):
    """Outline path data of `text` with its baseline at y; anchor is start, middle or end."""
    f = _font(font)
    upm = f["head"].unitsPerEm
    cmap = f.getBestCmap()
    glyphs = f.getGlyphSet()
    hmtx = f["hmtx"]
    scale = size / upm
    width = text_width(text, font, size) + tracking * (len(text) - 1)
    if anchor == "middle":
        x -= width / 2
    elif anchor == "end":
        x -= width
    pen = SVGPathPen(glyphs)
    pos = x
    for c in text:
        gname = cmap[ord(c)]
        glyphs[gname].draw(TransformPen(pen, (scale, 0, 0, -scale, pos, y)))
        pos += hmtx[gname][0] * scale + tracking
    return pen.getCommands()


def letter_paths(text, font, size, x, y, anchor="middle", tracking=0.0):
    """Like text_path, but one path per letter (for letters in different colours)."""
    f = _font(font)
    upm = f["head"].unitsPerEm
    cmap = f.getBestCmap()
    glyphs = f.getGlyphSet()
    hmtx = f["hmtx"]
    scale = size / upm
    width = text_width(text, font, size) + tracking * (len(text) - 1)
    if anchor == "middle":
        x -= width / 2
    elif anchor == "end":
        x -= width
    out = []
    pos = x
    for c in text:
        gname = cmap[ord(c)]
        pen = SVGPathPen(glyphs)
        glyphs[gname].draw(TransformPen(pen, (scale, 0, 0, -scale, pos, y)))
        adv = hmtx[gname][0] * scale
        out.append((pen.getCommands(), pos + adv / 2))
        pos += adv + tracking
    return out
