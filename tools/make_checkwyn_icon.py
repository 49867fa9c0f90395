#!/usr/bin/env python3
"""Draws Checkwyn's icon (a disc with a green tick) as checkwyn.ico:
32 x 32 and 16 x 16 images of 16 colours, with a transparency mask."""
import math
import struct
import sys

# The standard 16-colour palette (RGB).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
NAVY, GREEN, SILVER, GREY, LIME, BLUE, WHITE = 4, 2, 7, 8, 10, 12, 15
TICK = [(0.20, 0.50), (0.42, 0.74), (0.84, 0.24)]


def segment_distance(p, a, b):
    ax, ay = a
    bx, by = b
    px, py = p
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def colour_at(x, y, size):
    """Palette index at pixel (x, y), or None for transparent."""
    p = ((x + 0.5) / size, (y + 0.5) / size)
    tick = min(segment_distance(p, TICK[i], TICK[i + 1]) for i in range(len(TICK) - 1))
    width = 0.07 if size >= 32 else 0.09
    if tick <= width:
        return LIME
    if tick <= width + 0.05:
        return GREEN
    r = math.hypot(p[0] - 0.5, p[1] - 0.5)
    if r <= 0.05 and size >= 32:
        return None
    if r <= 0.13:
        return SILVER if size >= 32 else WHITE
    if r <= 0.40:
        return BLUE
    if r <= 0.48:
        return NAVY
    return None


def image(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    xor_rows, and_rows = [], []
    for y in reversed(range(size)):  # bottom-up
        pixels = [colour_at(x, y, size) for x in range(size)]
        nibbles = [0 if c is None else c for c in pixels]
        row = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        xor_rows.append(row.ljust((len(row) + 3) // 4 * 4, b"\0"))
        bits = 0
        mask = bytearray()
        for i, c in enumerate(pixels):
            bits = (bits << 1) | (1 if c is None else 0)
            if i % 8 == 7:
                mask.append(bits)
                bits = 0
        and_rows.append(bytes(mask).ljust((len(mask) + 3) // 4 * 4, b"\0"))
    return header + palette + b"".join(xor_rows) + b"".join(and_rows)


def main(path):
    sizes = [32, 16]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "checkwyn.ico")
