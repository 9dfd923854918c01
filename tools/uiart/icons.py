"""Icon glyphs drawn in a 100 x 100 box. Each function returns SVG parts; place() puts
them at a position and size in an image."""
import math

from svglib import GOLD, INK, circle, group, path, rrect, text_path

FRED = "Fredoka-SemiBold.ttf"


def place(parts, x, y, size, rotate=0):
    s = size / 100.0
    rot = f" rotate({rotate} 50 50)" if rotate else ""
    return group(parts, transform=f"translate({x:.2f} {y:.2f}) scale({s:.4f}){rot}")


def drop(doc, parts, dy=4, opacity=0.3, sd=2.5):
    """The same shapes as a blurred dark shadow below them."""
    return group(parts, transform=f"translate(0 {dy})", opacity=opacity, filter=doc.blur(sd),
                 style="fill:#000;stroke:#000")


def bulb(doc):
    glow = doc.radial([(0, "#FFFFFF"), (0.35, "#FFF4B0"), (1, "#FFC21A")], cx=0.42, cy=0.38, r=0.62)
    return [
        path("M50 8 C72 8 86 24 86 43 C86 56 79 64 72 72 C68 76 66 80 66 84 L34 84 C34 80 32 76 28 72 "
             "C21 64 14 56 14 43 C14 24 28 8 50 8 Z", fill=glow, stroke="#B87900", stroke_width="4"),
        rrect(33, 82, 34, 9, 4, fill="#9AA5B5", stroke="#5E6878", stroke_width="3"),
        rrect(36, 89, 28, 8, 4, fill="#7F8A9B", stroke="#5E6878", stroke_width="3"),
        path("M42 72 L42 60 C42 52 58 52 58 60 L58 72", fill="none", stroke="#E39A00", stroke_width="3.5",
             stroke_linecap="round", stroke_linejoin="round"),
        path("M30 36 C31 26 38 19 47 17", fill="none", stroke="#FFFFFF", stroke_width="6", stroke_linecap="round",
             opacity="0.9"),
    ]


def bomb(doc):
    body = doc.radial([(0, "#6B7388"), (0.5, "#2E3344"), (1, "#12141C")], cx=0.38, cy=0.35, r=0.7)
    spark = "M80 6 L84 16 L95 14 L87 22 L94 31 L83 28 L79 38 L75 28 L64 30 L71 21 L64 13 L75 16 Z"
    return [
        path("M62 30 C66 20 70 18 78 21", fill="none", stroke="#8A5A2B", stroke_width="5", stroke_linecap="round"),
        rrect(50, 24, 20, 16, 4, fill="#4A5064", stroke="#12141C", stroke_width="3", transform="rotate(40 60 32)"),
        circle(44, 60, 34, fill=body, stroke="#0B0C12", stroke_width="3"),
        path("M24 50 C26 40 33 33 42 30", fill="none", stroke="#FFFFFF", stroke_width="6", stroke_linecap="round",
             opacity="0.75"),
        path(spark, fill="#FFD23F", stroke="#FF7A00", stroke_width="3", stroke_linejoin="round"),
        circle(79, 22, 4, fill="#FFFFFF"),
    ]


def key(doc):
    metal = doc.linear([(0, GOLD[0]), (1, GOLD[2])], x2=0, y2=1)
    return [
        path("M38 44 L88 44 Q93 44 93 49 L93 53 Q93 58 88 58 L84 58 L84 70 Q84 73 81 73 L77 73 Q74 73 74 70 "
             "L74 58 L68 58 L68 66 Q68 69 65 69 L61 69 Q58 69 58 66 L58 58 L38 58 Z",
             fill=metal, stroke="#9A6200", stroke_width="3.5", stroke_linejoin="round"),
        circle(28, 51, 22, fill=metal, stroke="#9A6200", stroke_width="3.5"),
        circle(24, 51, 8, fill="#FFF8E0", stroke="#9A6200", stroke_width="3.5"),
        path("M15 40 C19 34 25 31 31 31", fill="none", stroke="#FFFFFF", stroke_width="5", stroke_linecap="round",
             opacity="0.85"),
        path("M42 48 L86 48", stroke="#FFFFFF", stroke_width="3", stroke_linecap="round", opacity="0.7"),
    ]


def magnifier(doc, minus=True):
    lens = doc.radial([(0, "#FFFFFF"), (1, "#CDEBFF")], cx=0.4, cy=0.35, r=0.7)
    parts = [
        path("M60 60 L86 86", stroke="#5A3A1A", stroke_width="16", stroke_linecap="round"),
        path("M60 60 L86 86", stroke="#A8703C", stroke_width="9", stroke_linecap="round"),
        circle(42, 42, 28, fill=lens, stroke="#FFFFFF", stroke_width="9"),
        circle(42, 42, 28, fill="none", stroke="#33405A", stroke_width="3"),
    ]
    if minus:
        parts.append(path("M30 42 L54 42", stroke="#2F8BF5", stroke_width="8", stroke_linecap="round"))
    return parts


def envelope(doc):
    paper = doc.linear([(0, "#FFFFFF"), (1, "#E4EAF3")])
    return [
        rrect(8, 22, 84, 58, 8, fill=paper, stroke="#7C8AA0", stroke_width="3.5"),
        path("M12 28 L50 56 L88 28", fill="none", stroke="#7C8AA0", stroke_width="3.5", stroke_linejoin="round",
             stroke_linecap="round"),
        path("M12 76 L38 50 M88 76 L62 50", fill="none", stroke="#A9B5C7", stroke_width="3", stroke_linecap="round"),
    ]


def letter_f():
    # A plain lower-case "f" from our own font, standing for the social network.
    return [path(text_path("f", FRED, 92, 52, 84), fill="#FFFFFF")]


def star(doc, fill=None, stroke="#C77800", points=5, inner=0.48, r=44, cx=50, cy=52, width=5):
    pts = []
    for i in range(points * 2):
        rad = r if i % 2 == 0 else r * inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append(f"{cx + rad * math.cos(a):.2f} {cy + rad * math.sin(a):.2f}")
    fill = fill or doc.linear([(0, "#FFF3A6"), (0.5, GOLD[1]), (1, "#FF9E00")])
    return [path("M" + " L".join(pts) + " Z", fill=fill, stroke=stroke, stroke_width=str(width),
                 stroke_linejoin="round")]


def gear(doc, color="#FFFFFF"):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = i * 2 * math.pi / (teeth * 4) - math.pi / (teeth * 4) * 1.5
        rad = 44 if (i % 4) in (1, 2) else 33
        pts.append(f"{50 + rad * math.cos(a):.2f} {50 + rad * math.sin(a):.2f}")
    return [path("M" + " L".join(pts) + " Z M64 50 A14 14 0 1 0 36 50 A14 14 0 1 0 64 50 Z",
                 fill=color, fill_rule="evenodd", stroke_linejoin="round", stroke=color, stroke_width="4")]


def speaker(on, color="#FFFFFF"):
    parts = [path("M14 38 L32 38 L54 18 L54 82 L32 62 L14 62 Z", fill=color, stroke=color, stroke_width="6",
                  stroke_linejoin="round")]
    if on:
        parts.append(path("M66 36 Q74 50 66 64", fill="none", stroke=color, stroke_width="8", stroke_linecap="round"))
        parts.append(path("M76 24 Q92 50 76 76", fill="none", stroke=color, stroke_width="8", stroke_linecap="round"))
    else:
        parts.append(path("M66 36 L90 64 M90 36 L66 64", stroke=color, stroke_width="9", stroke_linecap="round"))
    return parts


def back_arrow(color="#FFFFFF"):
    return [path("M14 50 L46 20 L46 38 L84 38 L84 62 L46 62 L46 80 Z", fill=color, stroke=color, stroke_width="8",
                 stroke_linejoin="round")]


def cross(color="#FFFFFF", width=14):
    return [path("M28 28 L72 72 M72 28 L28 72", stroke=color, stroke_width=str(width), stroke_linecap="round")]


def info_i(color="#FFFFFF"):
    return [circle(50, 24, 9, fill=color), rrect(41, 40, 18, 44, 8, fill=color)]


def plus(color="#FFFFFF", width=16):
    return [path("M50 18 L50 82 M18 50 L82 50", stroke=color, stroke_width=str(width), stroke_linecap="round")]


def chevron(color="#FFFFFF", width=16):
    return [path("M34 16 L68 50 L34 84", fill="none", stroke=color, stroke_width=str(width), stroke_linecap="round",
                 stroke_linejoin="round")]


def app_glyph(color="#FFFFFF"):
    """Four rounded squares: 'an app' in general, for the icon placeholder."""
    return [rrect(18, 18, 28, 28, 8, fill=color), rrect(54, 18, 28, 28, 8, fill=color),
            rrect(18, 54, 28, 28, 8, fill=color), rrect(54, 54, 28, 28, 14, fill=color)]


def play_triangle(color="#FFFFFF"):
    return [path("M34 20 L80 50 L34 80 Z", fill=color, stroke=color, stroke_width="10", stroke_linejoin="round")]


def heart(color):
    return [path("M50 84 C20 62 10 48 10 34 C10 22 20 13 31 13 C40 13 46 18 50 25 C54 18 60 13 69 13 "
                 "C80 13 90 22 90 34 C90 48 80 62 50 84 Z", fill=color)]


__all__ = ["place", "drop", "bulb", "bomb", "key", "magnifier", "envelope", "letter_f", "star", "gear", "speaker",
           "back_arrow", "cross", "info_i", "plus", "chevron", "app_glyph", "play_triangle", "heart", "INK"]
