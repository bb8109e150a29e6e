#!/usr/bin/env python3
"""Makes the backdrop of the menu and the loading screen, reproducibly.

    python3 tools/textures/make_backdrop.py [OUT_FILE]   (default: assets/resources/Loading/Background.png)

A dusk road running to the horizon over rolling hills: a sky from night blue to the
glow round a low sun, hills in two layers, dry ground, the road with its edge lines
and centre dashes. Edges are cut with coverage, so the picture stays smooth at any
window size. Only Python's standard library; the file is committed.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_textures import write_png  # noqa: E402

WIDTH, HEIGHT = 1280, 720
HORIZON = 0.69 * HEIGHT
VANISH_X = WIDTH / 2
SUN = (0.72 * WIDTH, HORIZON - 18)


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def sky(x, y):
    t = y / HORIZON
    colour = mix((38, 46, 88), (122, 96, 118), t * 1.3)
    colour = mix(colour, (232, 150, 90), (t - 0.55) / 0.45)
    glow = math.exp(-math.hypot(x - SUN[0], (y - SUN[1]) * 1.8) / 140)
    colour = mix(colour, (255, 214, 150), glow * 0.8)
    if math.hypot(x - SUN[0], y - SUN[1]) < 16:
        colour = (255, 236, 196)
    return colour


def hill(x, scale, phase, height):
    """Height above the horizon of a hill line at column x."""
    u = x / WIDTH
    return height * (0.55 + 0.25 * math.sin(u * scale + phase) + 0.2 * math.sin(u * scale * 2.7 + phase * 1.9))


def ground(y):
    t = max(y - HORIZON, 0.0) / (HEIGHT - HORIZON)
    return mix((150, 118, 72), (92, 70, 42), t ** 0.7)


def road_half_width(y):
    return max(y - HORIZON, 0.0) / (HEIGHT - HORIZON) * 0.42 * WIDTH


def coverage(value):
    """How much of a pixel lies inside, for a signed distance in pixels (inside > 0)."""
    return min(max(value + 0.5, 0.0), 1.0)


def road(x, y, base):
    half = road_half_width(y)
    if half <= 0:
        return base
    across = abs(x - VANISH_X)
    colour = mix(base, (104, 102, 100), coverage(half - across))
    line = max(half * 0.035, 0.4)
    edge = coverage(line - abs(across - half * 0.9))
    colour = mix(colour, (222, 214, 196), edge)
    depth = (y - HORIZON) / (HEIGHT - HORIZON)
    dashes = math.sin(6.0 / max(depth, 0.02)) > 0.2
    if dashes:
        colour = mix(colour, (236, 200, 96), coverage(line - across))
    return colour


def pixel(x, y):
    far = HORIZON - hill(x, 7.0, 0.4, 26)
    near = HORIZON - hill(x, 4.0, 2.1, 14)
    colour = sky(x, y)
    colour = mix(colour, (112, 84, 96), coverage(y - far))
    colour = mix(colour, (86, 74, 60), coverage(y - near))
    if y >= HORIZON - 0.5:
        colour = mix(colour, road(x, y, ground(y)), coverage(y - HORIZON))
    return tuple(int(round(c)) for c in colour)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("assets", "resources", "Loading", "Background.png")
    rows = [[pixel(x + 0.5, y + 0.5) for x in range(WIDTH)] for y in range(HEIGHT)]
    write_png(out, WIDTH, HEIGHT, rows)


if __name__ == "__main__":
    main()
