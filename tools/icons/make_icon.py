#!/usr/bin/env python3
"""Draws the game's desktop icon, a dusk road running to the horizon, reproducibly.

    python3 tools/icons/make_icon.py [OUT_FOLDER]   (default: packaging/icons)

One list of shapes on a 256-unit square gives both the scalable icon (dustline.svg) and
the 8-bit RGBA pictures at 48, 64, 128 and 256 pixels (dustline-SIZE.png), each cut with
coverage (16 samples a pixel) so small sizes stay smooth. The 64-pixel one is also the
window's own icon, assets/resources/Icon.png. Only Python's standard
library; the files are committed and the build only installs them.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "textures"))
from make_textures import write_png  # noqa: E402

SIZES = (48, 64, 128, 256)
SAMPLES = 4  # per axis
SKY_TOP, SKY_BOTTOM = (0xF4, 0xA4, 0x60), (0x7B, 0x3F, 0x61)
HORIZON = 150
# (colour, kind, points): drawn in order over the sky.
SHAPES = [
    ((0xE8, 0xC0, 0x7A), "circle", (128, 150, 32)),
    ((0x3B, 0x2F, 0x2A), "polygon", ((0, 150), (256, 150), (256, 256), (0, 256))),
    ((0x55, 0x50, 0x49), "polygon", ((100, 150), (156, 150), (236, 256), (20, 256))),
    ((0xF2, 0xE6, 0xC9), "polygon", ((126, 160), (130, 160), (134, 190), (122, 190))),
    ((0xF2, 0xE6, 0xC9), "polygon", ((121, 205), (135, 205), (140, 240), (116, 240))),
]


def hex_colour(c):
    return "#%02x%02x%02x" % c


def svg():
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
        % (hex_colour(SKY_TOP), hex_colour(SKY_BOTTOM)),
        '<rect width="256" height="%d" fill="url(#sky)"/>' % HORIZON,
    ]
    for colour, kind, points in SHAPES:
        if kind == "circle":
            x, y, r = points
            parts.append('<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (x, y, r, hex_colour(colour)))
        else:
            path = " ".join("%d,%d" % p for p in points)
            parts.append('<polygon points="%s" fill="%s"/>' % (path, hex_colour(colour)))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def inside(kind, points, x, y):
    if kind == "circle":
        cx, cy, r = points
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    crossings = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            crossings = not crossings
    return crossings


def colour_at(x, y):
    t = min(max(y / HORIZON, 0.0), 1.0)
    c = tuple(a + (b - a) * t for a, b in zip(SKY_TOP, SKY_BOTTOM))
    for colour, kind, points in SHAPES:
        if inside(kind, points, x, y):
            c = colour
    return c


def picture(size):
    step = 256 / size
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            total = [0.0, 0.0, 0.0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    c = colour_at((i + (si + 0.5) / SAMPLES) * step, (j + (sj + 0.5) / SAMPLES) * step)
                    total = [a + b for a, b in zip(total, c)]
            row.append(tuple(round(v / SAMPLES**2) for v in total) + (255,))
        rows.append(row)
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../packaging/icons")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "dustline.svg"), "w") as f:
        f.write(svg())
    for size in SIZES:
        write_png(os.path.join(out, "dustline-%d.png" % size), size, size, picture(size))
    window_icon = os.path.join(os.path.dirname(__file__), "../../assets/resources/Icon.png")
    write_png(window_icon, 64, 64, picture(64))


if __name__ == "__main__":
    main()
