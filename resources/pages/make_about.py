#!/usr/bin/env python3
"""Draws the About page's picture (310 x 147, 256 colours) and the sheets' printer icons.

Usage: make_about.py OUTPUT_FOLDER
Writes about.bmp and printer_{plain,gaps,raster,raster_gaps}.ico (32 x 32 and 16 x 16) there.
Only the standard library is used, so a fresh machine builds them without further packages.
"""
import struct
import sys
from pathlib import Path

WIDTH, HEIGHT = 310, 147


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(y0, 0), min(y1, self.height)):
            row = self.pixels[y]
            for x in range(max(x0, 0), min(x1, self.width)):
                row[x] = colour

    def rounded(self, x0, y0, x1, y1, radius, colour):
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                dx = max(x0 + radius - x - 0.5, 0, x - (x1 - radius) + 0.5)
                dy = max(y0 + radius - y - 0.5, 0, y - (y1 - radius) + 0.5)
                if dx * dx + dy * dy <= radius * radius:
                    self.pixels[y][x] = colour


def about_picture():
    top, bottom = (18, 52, 96), (46, 120, 178)
    c = Canvas(WIDTH, HEIGHT, top)
    for y in range(HEIGHT):
        c.rect(0, y, WIDTH, y + 1, lerp(top, bottom, y / (HEIGHT - 1)))
    # A receipt printer with a receipt coming out of it.
    c.rounded(28, 62, 142, 124, 10, (206, 210, 216))
    c.rounded(28, 62, 142, 70, 4, (232, 234, 238))
    c.rect(44, 74, 126, 80, (60, 60, 64))
    c.rounded(116, 108, 132, 114, 3, (0, 153, 153))
    c.rect(50, 18, 120, 77, (255, 255, 255))
    for i, width in enumerate((52, 40, 58, 30, 46)):
        c.rect(56, 24 + i * 7, 56 + width, 27 + i * 7, (90, 90, 96))
    for i in range(24):
        if (i * 7) % 5 < 3:
            c.rect(58 + i * 2, 61, 59 + i * 2, 71, (20, 20, 24))
    # Label rolls beside it: labels on a liner with gaps.
    c.rect(170, 30, 286, 118, (222, 224, 228))
    for i in range(3):
        c.rounded(178, 36 + i * 28, 278, 60 + i * 28, 5, (255, 255, 255))
        c.rect(188, 44 + i * 28, 240, 47 + i * 28, (90, 90, 96))
        c.rect(188, 51 + i * 28, 226, 53 + i * 28, (150, 150, 156))
    c.rect(0, 134, WIDTH, 147, (12, 36, 70))
    for x in range(0, WIDTH, 12):
        c.rect(x, 139, x + 6, 142, (0, 153, 153))
    return c


def write_bmp8(canvas, path):
    palette = sorted({p for row in canvas.pixels for p in row})
    if len(palette) > 256:
        raise SystemExit("the picture has more than 256 colours")
    index = {p: i for i, p in enumerate(palette)}
    stride = (canvas.width + 3) & ~3
    rows = b"".join(
        bytes(index[p] for p in row) + bytes(stride - canvas.width)
        for row in reversed(canvas.pixels)
    )
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    colours += bytes(4 * (256 - len(palette)))
    offset = 14 + 40 + 256 * 4
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 8, 0, len(rows),
                       2835, 2835, 256, 0)
    path.write_bytes(header + info + colours + rows)


def printer_icon(size, raster, gaps):
    """A printer seen from the front with paper coming out; transparent around it."""
    c = Canvas(size, size, None)
    s = size / 32
    px = lambda v: round(v * s)
    c.rect(px(8), px(2), px(24), px(16), (255, 255, 255))
    if raster:
        for y in range(px(4), px(14), max(px(2), 1)):
            for x in range(px(10), px(22), max(px(2), 1)):
                c.rect(x, y, x + 1, y + 1, (40, 40, 40))
    if gaps:
        c.rect(px(8), px(8), px(24), px(9), (120, 120, 120))
    c.rounded(px(2), px(14), px(30), px(28), max(px(3), 1), (110, 118, 128))
    c.rect(px(6), px(17), px(26), px(19), (30, 30, 34))
    c.rect(px(22), px(23), px(26), px(25), (0, 170, 170))
    return c


def icon_image(canvas):
    size = canvas.width
    rows = b"".join(
        b"".join(struct.pack("<BBBB", p[2], p[1], p[0], 255) if p else bytes(4) for p in row)
        for row in reversed(canvas.pixels)
    )
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(canvas.pixels):
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(rows) + len(mask),
                       0, 0, 0, 0)
    return info + rows + mask


def write_ico(images, path):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    path.write_bytes(directory + entries + data)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_bmp8(about_picture(), out / "about.bmp")
    for name, raster, gaps in (("plain", False, False), ("gaps", False, True),
                               ("raster", True, False), ("raster_gaps", True, True)):
        images = [(size, icon_image(printer_icon(size, raster, gaps))) for size in (32, 16)]
        write_ico(images, out / f"printer_{name}.ico")


if __name__ == "__main__":
    main()
