#!/usr/bin/env python3
"""Writes the Graphics page's sample picture: a 200 x 168 24-bit BMP of three shaded spheres (red,
green, blue) on a light background. The shading is the one the Linux previews compute, so both
platforms show the same picture.

Usage: make_sample.py OUT.bmp
"""
import math
import struct
import sys

WIDTH, HEIGHT = 200, 168
# Centre x, centre y, radius, lit channel (0 blue, 1 green, 2 red: BMP order).
SPHERES = ((60, 62, 46, 2), (140, 62, 46, 1), (100, 118, 46, 0))


def shade(dx, dy, radius):
    """Light from the upper left: a soft highlight over a Lambert-like falloff; -1 outside."""
    d2 = (dx * dx + dy * dy) / (radius * radius)
    if d2 > 1:
        return -1.0
    z = math.sqrt(1 - d2)
    light = min(max(-0.5 * dx / radius - 0.5 * dy / radius + 0.7 * z, 0.0), 1.0)
    return 0.15 + 0.85 * light


def pixel(x, y):
    background = 235 - y * 30 // HEIGHT
    bgr = [background] * 3
    for cx, cy, radius, channel in SPHERES:
        s = shade(x - cx, y - cy, radius)
        if s < 0:
            continue
        highlight = math.pow(max(0.0, s - 0.8) / 0.2, 3) * 200
        for c in range(3):
            base = 255 * s if c == channel else 40 * s
            bgr[c] = int(min(max(base + highlight, 0.0), 255.0))
    return bytes(bgr)


def bmp():
    stride = (WIDTH * 3 + 3) & ~3
    rows = []
    for y in reversed(range(HEIGHT)):  # BMP rows run from the bottom
        row = b"".join(pixel(x, y) for x in range(WIDTH))
        rows.append(row + b"\0" * (stride - len(row)))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_sample.py OUT.bmp")
    with open(sys.argv[1], "wb") as out:
        out.write(bmp())


if __name__ == "__main__":
    main()
