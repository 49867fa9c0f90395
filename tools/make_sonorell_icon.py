#!/usr/bin/env python3
"""Draws Sonorell's icon, a sound wave on a blue disc, as 16x16 and 32x32
32-bit images, and writes it as an .ico file (Checkwyn's icon has its own
script, tools/make_checkwyn_icon.py).

    make_sonorell_icon.py OUT.ico
"""
import math
import struct
import sys


def draw(n):
    px = [[(0, 0, 0, 0)] * n for _ in range(n)]
    c = (n - 1) / 2.0
    r = n / 2.0 - 0.5
    disc = (40, 90, 200)
    for y in range(n):
        for x in range(n):
            d = math.hypot(x - c, y - c)
            if d <= r:
                edge = max(0.0, min(1.0, r - d + 0.5))
                px[y][x] = disc + (int(255 * edge),)
    # a wave across the disc
    for i in range(n * 4):
        x = i / 4.0
        if abs(x - c) > r * 0.8:
            continue
        y = c + math.sin((x - c) / r * math.pi * 2) * r * 0.35
        xi, yi = int(round(x)), int(round(y))
        for dy in (0, 1) if n >= 32 else (0,):
            if 0 <= yi + dy < n:
                px[yi + dy][xi] = (255, 255, 255, 255)
    return px


def bmp(px):
    n = len(px)
    header = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b"".join(bytes(v for p in px[y] for v in (p[2], p[1], p[0], p[3])) for y in range(n - 1, -1, -1))
    mask_row = ((n + 31) // 32) * 4
    mask = bytes(mask_row * n)
    return header + rows + mask


def main():
    out = sys.argv[1]
    images = [bmp(draw(n)) for n in (16, 32)]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, img in zip((16, 32), images):
        data += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    data += b"".join(images)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
