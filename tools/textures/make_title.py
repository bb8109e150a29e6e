#!/usr/bin/env python3
"""Makes the loading screen's title, the word DUSTLINE over a stretch of road, reproducibly.

    python3 tools/textures/make_title.py [OUT_FILE]   (default: assets/resources/Loading/Title.png)

The letters are strokes along straight segments on a grid of 4 by 6 units each, with
round ends: a sand-to-ember fill, a dark outline and a soft shadow, cut by their
distance to the strokes, so the edges stay smooth. Under them runs a road with its
centre dashes. 640 × 160 pixels with transparency, the size the loading screen shows
it at. Only Python's standard library; the file is committed.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_textures import write_png  # noqa: E402

WIDTH, HEIGHT = 640, 160
UNIT = 14            # pixels per grid unit
STROKE = 9.0         # half the letters' stroke width, pixels
OUTLINE = 4.0        # outline width round the stroke
SHADOW = (5, 6)      # shadow offset
TOP = 22             # the letters' top
GAP = 1.6            # units between letters

# Each letter: its width in units and its strokes, polylines on the grid (y down).
LETTERS = {
    "D": (4, [[(0, 0), (2.6, 0), (4, 1.5), (4, 4.5), (2.6, 6), (0, 6), (0, 0)]]),
    "U": (4, [[(0, 0), (0, 4.8), (1.2, 6), (2.8, 6), (4, 4.8), (4, 0)]]),
    "S": (4, [[(4, 0.8), (3.2, 0), (0.8, 0), (0, 0.8), (0, 2.2), (0.8, 3), (3.2, 3), (4, 3.8),
               (4, 5.2), (3.2, 6), (0.8, 6), (0, 5.2)]]),
    "T": (4, [[(0, 0), (4, 0)], [(2, 0), (2, 6)]]),
    "L": (3.4, [[(0, 0), (0, 6), (3.4, 6)]]),
    "I": (0, [[(0, 0), (0, 6)]]),
    "N": (4, [[(0, 6), (0, 0), (4, 6), (4, 0)]]),
    "E": (3.6, [[(3.6, 0), (0, 0), (0, 6), (3.6, 6)], [(0, 3), (2.8, 3)]]),
}
WORD = "DUSTLINE"

SAND, EMBER = (0xF6, 0xDA, 0x96), (0xD9, 0x6F, 0x2A)
OUTLINE_COLOUR = (0x2B, 0x1D, 0x14)
ROAD, DASH = (0x4A, 0x45, 0x40), (0xF2, 0xE6, 0xC9)
ROAD_TOP, ROAD_BOTTOM = 128, 146


def segments():
    """The word's strokes as pixel segments, centred across the picture."""
    total = sum(LETTERS[c][0] for c in WORD) + GAP * (len(WORD) - 1)
    x = (WIDTH / UNIT - total) / 2
    out = []
    for c in WORD:
        width, strokes = LETTERS[c]
        for line in strokes:
            points = [((x + px) * UNIT, TOP + py * UNIT) for px, py in line]
            out.extend(zip(points, points[1:]))
        x += width + GAP
    return out


def distance(px, py, segment):
    (ax, ay), (bx, by) = segment
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def coverage(d, radius):
    return max(0.0, min(1.0, radius - d + 0.5))


def over(under, colour, alpha):
    """`colour` at `alpha` over the premultiplied-free pixel `under` (r, g, b, a), 0..1."""
    r, g, b, a = under
    out_a = alpha + a * (1 - alpha)
    if out_a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = [(c * alpha + u * a * (1 - alpha)) / out_a for c, u in zip(colour, (r, g, b))]
    return (mix[0], mix[1], mix[2], out_a)


def road(x, y):
    if not ROAD_TOP <= y < ROAD_BOTTOM:
        return None
    middle = (ROAD_TOP + ROAD_BOTTOM) / 2
    if abs(y - middle) < 2 and (x // 36) % 2 == 0:
        return DASH
    return ROAD


def pixel(x, y, strokes):
    px, py = x + 0.5, y + 0.5
    colour = (0.0, 0.0, 0.0, 0.0)
    ground = road(x, y)
    if ground:
        colour = over(colour, tuple(c / 255 for c in ground), 1.0)
    near = [s for s in strokes if distance(px, py, s) < STROKE + OUTLINE + 12]
    if near:
        shadow = min(distance(px - SHADOW[0], py - SHADOW[1], s) for s in near)
        colour = over(colour, (0, 0, 0), 0.45 * coverage(shadow, STROKE + OUTLINE + 1))
        d = min(distance(px, py, s) for s in near)
        colour = over(colour, tuple(c / 255 for c in OUTLINE_COLOUR), coverage(d, STROKE + OUTLINE))
        t = (py - TOP) / (6 * UNIT)
        fill = tuple((a + (b - a) * max(0.0, min(1.0, t))) / 255 for a, b in zip(SAND, EMBER))
        colour = over(colour, fill, coverage(d, STROKE))
    return tuple(round(c * 255) for c in colour)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "../../assets/resources/Loading/Title.png")
    strokes = segments()
    rows = [[pixel(x, y, strokes) for x in range(WIDTH)] for y in range(HEIGHT)]
    write_png(out, WIDTH, HEIGHT, rows)


if __name__ == "__main__":
    main()
