#!/usr/bin/env python3
"""Draws the programs' icons (16x16 and 32x32, 32-bit) and writes .ico files.

    make_icon.py sonorell OUT.ico   a sound wave on a blue disc
    make_icon.py checkwyn OUT.ico   a tick over a wave on a green disc
"""
import math
import struct
import sys


def draw(kind, n):
    px = [[(0, 0, 0, 0)] * n for _ in range(n)]
    c = (n - 1) / 2.0
    r = n / 2.0 - 0.5
    disc = (40, 90, 200) if kind == "sonorell" else (30, 140, 70)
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
    if kind == "checkwyn":
        for i in range(n * 4):
            t = i / (n * 4.0)
            # a tick from lower left up to upper right
            if t < 0.35:
                x, y = c - r * 0.5 + t / 0.35 * r * 0.35, c + t / 0.35 * r * 0.35
            else:
                u = (t - 0.35) / 0.65
                x, y = c - r * 0.15 + u * r * 0.75, c + r * 0.35 - u * r * 0.9
            xi, yi = int(round(x)), int(round(y))
            for dx in (0, 1) if n >= 32 else (0,):
                if 0 <= xi + dx < n and 0 <= yi < n:
                    px[yi][xi + dx] = (255, 220, 60, 255)
    return px


def bmp(px):
    n = len(px)
    header = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b"".join(bytes(v for p in px[y] for v in (p[2], p[1], p[0], p[3])) for y in range(n - 1, -1, -1))
    mask_row = ((n + 31) // 32) * 4
    mask = bytes(mask_row * n)
    return header + rows + mask


def main():
    kind, out = sys.argv[1], sys.argv[2]
    images = [bmp(draw(kind, n)) for n in (16, 32)]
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
