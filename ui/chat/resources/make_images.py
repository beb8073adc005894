#!/usr/bin/env python3
"""Draws the chat window's small pictures (counter pieces, marks, typing and group icons) as
PNG files, at normal and double resolution, each also in white. Run from this folder."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources"))
from png_drawing import coverage, disc, png  # noqa: E402

OUT = "images/new_design/chat/"


def shape(color, inside):
    def pixel(x, y):
        a = coverage(inside, x, y)
        return (color[0], color[1], color[2], int(round(a * 255)))
    return pixel


def union(*parts):
    return lambda x, y: any(p(x, y) for p in parts)


RED = (0xe0, 0x4b, 0x3a)
GREEN = (0x4c, 0xb8, 0x4c)
GREY = (0xb0, 0xb0, 0xb0)
DARK = (0x80, 0x80, 0x80)
WHITE = (0xff, 0xff, 0xff)


def pictures(s):
    """(name, width, height, color, inside) at scale s."""
    h = 12 * s
    return [
        ("counter_back_left", 6 * s, h, RED, lambda x, y: (x - 6 * s) ** 2 + (y - h / 2) ** 2 <= (h / 2) ** 2 or x >= 6 * s),
        ("counter_back_center", 1 * s, h, RED, lambda x, y: True),
        ("counter_back_right", 6 * s, h, RED, lambda x, y: x ** 2 + (y - h / 2) ** 2 <= (h / 2) ** 2 or x <= 0),
        ("icon_typing", 11 * s, 11 * s, DARK,
         union(disc(2 * s, 5.5 * s, 1.3 * s), disc(5.5 * s, 5.5 * s, 1.3 * s), disc(9 * s, 5.5 * s, 1.3 * s))),
        ("icon_group", 10 * s, 8 * s, DARK,
         union(disc(3.5 * s, 2.2 * s, 1.8 * s), disc(7 * s, 2.6 * s, 1.6 * s),
               lambda x, y: y >= 4.6 * s and (x - 3.5 * s) ** 2 / (3.2 * s) ** 2 + (y - 8 * s) ** 2 / (3.2 * s) ** 2 <= 1,
               lambda x, y: y >= 4.8 * s and (x - 7.2 * s) ** 2 / (2.6 * s) ** 2 + (y - 8 * s) ** 2 / (3 * s) ** 2 <= 1)),
        ("mark_offline", 8 * s, 8 * s, GREY, disc(4 * s, 4 * s, 3.5 * s)),
        ("mark_online", 8 * s, 8 * s, GREEN, disc(4 * s, 4 * s, 3.5 * s)),
    ]


for scale, suffix in ((1, ""), (2, "_2x")):
    for name, w, hgt, color, inside in pictures(scale):
        png(OUT + name + suffix + ".png", w, hgt, shape(color, inside))
        png(OUT + name + "_white" + suffix + ".png", w, hgt, shape(WHITE, inside))

# The error mark (a red disc with a white bar) and the twelve frames of the sending spinner (a
# ring of twelve spokes, the bright one moving one step per frame).
ERROR = (0xe2, 0x45, 0x38)


def error_mark(s):
    ring = disc(6 * s, 6 * s, 5.5 * s)
    bar = lambda x, y: abs(x - 6 * s) <= 0.9 * s and 2.8 * s <= y <= 9.2 * s and not (6.9 * s < y < 8.1 * s)
    def pixel(x, y):
        a = coverage(ring, x, y)
        if coverage(bar, x, y) > 0.5:
            return (255, 255, 255, int(round(a * 255)))
        return (ERROR[0], ERROR[1], ERROR[2], int(round(a * 255)))
    return pixel


def spinner(s, frame):
    def pixel(x, y):
        cx, cy = 7 * s, 7 * s
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        if r < 3 * s or r > 6.5 * s:
            return (0, 0, 0, 0)
        angle = (math.degrees(math.atan2(dx, -dy)) + 360) % 360
        spoke = int((angle + 15) // 30) % 12
        off = abs(angle - spoke * 30)
        off = min(off, 360 - off)
        if off > 9:
            return (0, 0, 0, 0)
        age = (frame - spoke) % 12
        alpha = int(255 * (1 - age / 12.0))
        return (0x8e, 0x94, 0x98, alpha)
    return pixel


for scale, suffix in ((1, ""), (2, "_2x")):
    png(OUT + "icon_error" + suffix + ".png", 12 * scale, 12 * scale, error_mark(scale))
    for frame in range(12):
        png(OUT + "spinner/chat_spinner%d%s.png" % (frame + 1, suffix), 14 * scale, 14 * scale, spinner(scale, frame))

# The send button: a paper plane in a circle, plain, hovered and pressed.
SEND = ((0x9e, 0xa0, 0xaf), (0x4a, 0x90, 0xd9), (0x2f, 0x6d, 0xb0))


def plane(s):
    def inside(x, y):
        u, v = x / s, y / s
        # A triangle pointing right with a notch at its back.
        if not (5 <= u <= 20):
            return False
        half = (20 - u) * 7 / 15
        if abs(v - 12) > half:
            return False
        return not (u < 9 and abs(v - 12) < (9 - u) * 0.9)
    return inside


for scale, suffix in ((1, ""), (2, "_2x")):
    for name, color in zip(("icon_send", "icon_send_hover", "icon_send_pressed"), SEND):
        png(OUT + name + suffix + ".png", 24 * scale, 24 * scale, shape(color, plane(scale)))
