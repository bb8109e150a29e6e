#!/usr/bin/env python3
"""Makes the ground and road textures of the game's world, reproducibly.

    python3 tools/textures/make_textures.py [OUT_DIR]     (default: assets/resources/Textures)

Writes Grass.png (grass with patches of bare dirt, tiling seamlessly) and Road.png
(asphalt with a dashed centre line and solid edge lines, for a road 9 m wide
mapped one repeat across it). Only Python's standard library; a fixed seed, so the
same files come out every time. The files are committed: the build needs no run.
"""
import math
import os
import random
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b) or (r, g, b, a) tuples, 0..255, 8 bits a channel."""
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    colour_type = 6 if len(pixels[0][0]) == 4 else 2

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class PeriodicNoise:
    """Smooth value noise that repeats every `period` lattice cells, so textures tile."""

    def __init__(self, period, rng):
        self.period = period
        self.values = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        p = self.period
        v = lambda i, j: self.values[j % p][i % p]
        top = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx
        bottom = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx
        return top + (bottom - top) * sy


def fractal(layers, u, v):
    total, weight = 0.0, 0.0
    for noise, amount in layers:
        total += noise.at(u * noise.period, v * noise.period) * amount
        weight += amount
    return total / weight


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def clamp_colour(c):
    return tuple(max(0, min(255, int(round(x)))) for x in c)


def grass(size, rng):
    patches = [(PeriodicNoise(3, rng), 1.0), (PeriodicNoise(6, rng), 0.5), (PeriodicNoise(12, rng), 0.25)]
    tufts = [(PeriodicNoise(32, rng), 1.0), (PeriodicNoise(64, rng), 0.6)]
    green, dry, dirt = (92, 130, 52), (128, 138, 62), (122, 96, 62)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = x / size, y / size
            patch = fractal(patches, u, v)
            detail = fractal(tufts, u, v)
            colour = mix(green, dry, max(0.0, min(1.0, (detail - 0.35) * 1.6)))
            bare = max(0.0, min(1.0, (patch - 0.58) * 7))  # dirt where the broad noise runs high
            colour = mix(colour, dirt, bare)
            shade = 0.82 + 0.36 * detail + rng.uniform(-0.05, 0.05)
            row.append(clamp_colour(tuple(c * shade for c in colour)))
        rows.append(row)
    return rows


def road(width, height, rng):
    grain = [(PeriodicNoise(16, rng), 1.0), (PeriodicNoise(48, rng), 0.7)]
    asphalt, paint = (62, 62, 66), (228, 226, 214)
    rows = []
    for y in range(height):
        row = []
        v = y / height
        for x in range(width):
            u = x / width
            shade = 0.85 + 0.3 * fractal(grain, u, v) + rng.uniform(-0.04, 0.04)
            colour = tuple(c * shade for c in asphalt)
            # One repeat is the road's width: its middle column is both road edges, its rim the centre line.
            edge = 0.465 <= u <= 0.488 or 0.512 <= u <= 0.535
            centre = (u < 0.009 or u > 0.991) and v < 0.36
            if edge or centre:
                colour = mix(colour, paint, 0.9 - 0.15 * rng.random())
            row.append(clamp_colour(colour))
        rows.append(row)
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("assets", "resources", "Textures")
    os.makedirs(out, exist_ok=True)
    rng = random.Random(13)
    write_png(os.path.join(out, "Grass.png"), 256, 256, grass(256, rng))
    write_png(os.path.join(out, "Road.png"), 256, 256, road(256, 256, rng))


if __name__ == "__main__":
    main()
