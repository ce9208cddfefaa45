#!/usr/bin/env python3
"""Writes receipt.pdf: a one-page 80 mm till receipt (text, rules, a bar code, a shaded box).

The PDF is written by hand (standard fonts, one content stream), so the sample can be rebuilt
without any PDF library:  python3 samples/make_receipt_pdf.py samples/receipt.pdf
"""
import sys

MM = 72 / 25.4
WIDTH = 80 * MM
HEIGHT = 130 * MM


def text(x_mm, y_mm, size, font, s):
    s = s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    return f"BT /{font} {size} Tf {x_mm * MM:.2f} {HEIGHT - y_mm * MM:.2f} Td ({s}) Tj ET\n"


def rule(y_mm, width=0.4):
    y = HEIGHT - y_mm * MM
    return f"{width:.2f} w {4 * MM:.2f} {y:.2f} m {76 * MM:.2f} {y:.2f} l S\n"


def content():
    c = []
    c.append(text(19, 14, 16, "F2", "HARBOUR CAFE"))
    c.append(text(14, 20, 8, "F1", "12 Harbour Street, Portside"))
    c.append(text(20, 24, 8, "F1", "Tel 0123 456 789"))
    c.append(rule(28))
    items = [("Flat white", 1, 3.40), ("Croissant", 2, 2.10), ("Orange juice", 1, 2.90),
             ("Bagel, cream cheese", 1, 3.80), ("Still water", 3, 1.20)]
    y = 34
    total = 0.0
    for name, qty, price in items:
        line = qty * price
        total += line
        c.append(text(5, y, 9, "F3", f"{qty} x {name}"))
        c.append(text(60, y, 9, "F3", f"{line:7.2f}"))
        y += 5
    c.append(rule(y))
    y += 6
    c.append(text(5, y, 11, "F2", "TOTAL"))
    c.append(text(55, y, 11, "F2", f"{total:8.2f}"))
    y += 5
    c.append(text(5, y, 8, "F1", "Card payment   ****1234   approved"))
    y += 8
    # A shaded box to exercise halftoning.
    for i in range(10):
        g = i / 10
        c.append(f"{g:.2f} g {(5 + i * 7) * MM:.2f} {HEIGHT - (y + 12) * MM:.2f} "
                 f"{7 * MM:.2f} {12 * MM:.2f} re f\n")
    c.append("0 g\n")
    y += 20
    # A bar code made of bars of 1 to 3 modules.
    x = 8.0
    pattern = "2113112231311221321131122113213111312221123121132111"
    for i, d in enumerate(pattern):
        w = int(d) * 0.33
        if i % 2 == 0:
            c.append(f"{x * MM:.2f} {HEIGHT - (y + 14) * MM:.2f} {w * MM:.2f} {14 * MM:.2f} re f\n")
        x += w
    y += 20
    c.append(text(18, y, 9, "F1", "Thank you for your visit!"))
    y += 5
    c.append(text(22, y, 7, "F1", "2026-12-16  10:42   #000471"))
    return "".join(c).encode("latin-1")


def write_pdf(path):
    stream = content()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {WIDTH:.2f} {HEIGHT:.2f}] "
         f"/Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >> >> >>").encode(),
        b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"endstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    write_pdf(sys.argv[1] if len(sys.argv) > 1 else "receipt.pdf")
