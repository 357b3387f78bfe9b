#!/usr/bin/env python3
"""Draws the status item's eight glyphs into assets/tray: a rounded-square
outline open at its upper-right corner, a dot there, a check mark inside.
Run once when the artwork changes; the host embeds the PNGs."""
import math
import struct
import sys
import zlib
from pathlib import Path

COLOURS = {"dark": (28, 28, 28), "white": (255, 255, 255)}
SIZES = (16, 20, 24, 32)
SAMPLES = 4


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def covered(x, y):
    """The glyph on a unit square (0..1), y downwards."""
    stroke = 0.055
    lo, hi, r = 0.14, 0.86, 0.2
    # Distance to the rounded square's outline.
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    inside_x = lo + r <= x <= hi - r
    inside_y = lo + r <= y <= hi - r
    if inside_x or inside_y:
        d = min(abs(x - lo), abs(x - hi)) if inside_y and not inside_x else min(abs(y - lo), abs(y - hi))
        if inside_x and inside_y:
            d = min(abs(x - lo), abs(x - hi), abs(y - lo), abs(y - hi))
    else:
        d = abs(math.hypot(x - cx, y - cy) - r)
    # Open at the upper-right corner.
    if x > 0.56 and y < 0.44:
        d = 9
    outline = d <= stroke
    dot = math.hypot(x - 0.8, y - 0.2) <= 0.1
    check = min(seg_dist(x, y, 0.32, 0.52, 0.46, 0.66), seg_dist(x, y, 0.46, 0.66, 0.72, 0.36)) <= stroke
    return outline or dot or check


def png(size, rgb):
    rows = []
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            hits = sum(
                covered((i + (a + 0.5) / SAMPLES) / size, (j + (b + 0.5) / SAMPLES) / size)
                for a in range(SAMPLES) for b in range(SAMPLES)
            )
            row += bytes(rgb) + bytes([round(255 * hits / SAMPLES ** 2)])
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def main(out):
    out.mkdir(parents=True, exist_ok=True)
    for name, rgb in COLOURS.items():
        for size in SIZES:
            (out / f"glyph-{name}-{size}.png").write_bytes(png(size, rgb))


if __name__ == "__main__":
    main(Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "tray")
