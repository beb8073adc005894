#!/usr/bin/env python3
"""Draws the transfer list's round buttons (stop and lookup, each normal, hovered and pressed) and
the file manager's tool-button pictures as PNG files, at normal and double resolution. Run from
this folder."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources"))
from png_drawing import coverage, disc, png  # noqa: E402

LIST = "images/ft_window/"
TOOLS = "images/new_design/file_transfer/"


def layered(layers):
    """layers: (colour, inside) drawn in order, each over the ones before."""
    def pixel(x, y):
        r = g = b = a = 0.0
        for colour, inside in layers:
            c = coverage(inside, x, y)
            if c == 0:
                continue
            r = colour[0] * c + r * (1 - c)
            g = colour[1] * c + g * (1 - c)
            b = colour[2] * c + b * (1 - c)
            a = c + a * (1 - c)
        if a == 0:
            return (0, 0, 0, 0)
        return (int(round(r / a)), int(round(g / a)), int(round(b / a)), int(round(a * 255)))
    return pixel


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def segment(ax, ay, bx, by, w):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= w / 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


WHITE = (255, 255, 255)
# The round buttons: a filled disc with a white mark; hovered lighter, pressed darker.
BUTTONS = {
    "stopButton": ((214, 69, 65), lambda s: box(5 * s, 5 * s, 11 * s, 11 * s)),
    "lookupButton": ((96, 125, 160), lambda s: union(ring(7 * s, 7 * s, 3.6 * s, 1.4 * s),
                                                     segment(9.6 * s, 9.6 * s, 12 * s, 12 * s, 1.8 * s))),
}
SHADES = {"": 1.0, "_hover": 1.18, "_press": 0.78}


def shade(colour, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in colour)


for name, (colour, mark) in BUTTONS.items():
    for suffix, factor in SHADES.items():
        for scale, tail in ((1, ""), (2, "_2x")):
            side = 16 * scale
            png(LIST + name + suffix + tail + ".png", side, side,
                layered([(shade(colour, factor), disc(8 * scale, 8 * scale, 7.6 * scale)), (WHITE, mark(scale))]))

# The tool buttons: dark grey line drawings on a 17-pixel square; the pane header's computer.
INK = (70, 76, 86)
TOOL_SHAPES = {
    "home": lambda s: union(polygon([(2 * s, 8.5 * s), (8.5 * s, 2.5 * s), (15 * s, 8.5 * s)]),
                            box(4 * s, 8 * s, 13 * s, 14.5 * s)),
    "back": lambda s: union(polygon([(2.5 * s, 8.5 * s), (8 * s, 3.5 * s), (8 * s, 13.5 * s)]),
                            box(7.5 * s, 7 * s, 14.5 * s, 10 * s)),
    "up": lambda s: union(polygon([(8.5 * s, 2.5 * s), (3.5 * s, 8 * s), (13.5 * s, 8 * s)]),
                          box(7 * s, 7.5 * s, 10 * s, 14.5 * s)),
    "refresh": lambda s: union(ring(8.5 * s, 9 * s, 5.5 * s, 1.8 * s),
                               polygon([(9 * s, 1.5 * s), (13 * s, 3.5 * s), (9 * s, 6.5 * s)])),
    "trash": lambda s: union(box(3 * s, 3.5 * s, 14 * s, 5 * s), box(6.5 * s, 2 * s, 10.5 * s, 3.5 * s),
                             polygon([(4 * s, 6 * s), (13 * s, 6 * s), (12 * s, 15 * s), (5 * s, 15 * s)])),
    "folder": lambda s: union(box(2 * s, 5 * s, 15 * s, 14 * s), box(2 * s, 3.5 * s, 7.5 * s, 5.5 * s)),
    "send": lambda s: union(polygon([(14.5 * s, 8.5 * s), (9 * s, 3.5 * s), (9 * s, 13.5 * s)]),
                            box(2.5 * s, 7 * s, 9.5 * s, 10 * s)),
    "receive": lambda s: union(polygon([(2.5 * s, 8.5 * s), (8 * s, 3.5 * s), (8 * s, 13.5 * s)]),
                               box(7.5 * s, 7 * s, 14.5 * s, 10 * s)),
    "quicklook": lambda s: union(ring(8.5 * s, 8.5 * s, 6 * s, 1.6 * s), disc(8.5 * s, 8.5 * s, 2.2 * s)),
}
for name, drawing in TOOL_SHAPES.items():
    for scale, tail in ((1, ""), (2, "_2x")):
        png(TOOLS + name + tail + ".png", 17 * scale, 17 * scale, layered([(INK, drawing(scale))]))
for scale, tail in ((1, ""), (2, "_2x")):
    s = scale
    png(TOOLS + "computer" + tail + ".png", 32 * s, 32 * s,
        layered([(INK, union(box(3 * s, 4 * s, 29 * s, 22 * s), box(13 * s, 22 * s, 19 * s, 26 * s),
                             box(9 * s, 26 * s, 23 * s, 28 * s))),
                 ((120, 170, 225), box(5 * s, 6 * s, 27 * s, 20 * s))]))
