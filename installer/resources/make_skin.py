#!/usr/bin/env python3
"""Draws the windows' bitmaps as 24-bit BMP files into the folder given:
the background of both windows and the pieces of the skinned progress bar.
Plain pictures in the sizes and colours the resources need; no artwork."""

import math
import pathlib
import struct
import sys

BLUE = (104, 164, 226)
PALE_BLUE = (220, 240, 255)
DARK_GREEN = (24, 92, 32)
GREEN = (52, 168, 60)
NEAR_WHITE = (236, 250, 236)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y counted from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    image = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(image), 0, 0, 14 + len(header))
    path.write_bytes(file_header + header + image)


def fade(width):
    """Blue on the left part, fading to pale blue over the right part."""
    return lambda x, y: mix(BLUE, PALE_BLUE, (x - width * 0.4) / (width * 0.6))


def fill_strip(x, y):
    if y < 2 or y >= 20:
        return DARK_GREEN
    t = (y - 2) / 17.0
    return mix(NEAR_WHITE, GREEN, t ** 0.8)


def right_cap(x, y):
    if y == 0 or y == 21:
        return DARK_GREEN
    return mix(GREEN, NEAR_WHITE, 1.0 - abs(y - 10.5) / 10.5)


def background(x, y):
    """A light page with a blue band across the top and a round emblem."""
    if y < 72:
        colour = mix((36, 92, 170), BLUE, y / 72.0)
        # The emblem: a ring crossed by a bar, at the band's right end.
        cx, cy = 490, 36
        distance = math.hypot(x - cx, y - cy)
        if 18 <= distance <= 25 or (abs(y - cy) <= 3 and abs(x - cx) <= 34):
            colour = (255, 255, 255)
        return colour
    if y < 76:
        return mix(BLUE, PALE_BLUE, (y - 72) / 4.0)
    return mix((255, 255, 255), PALE_BLUE, (y - 76) / 294.0)


BITMAPS = {
    # id: (width, height, pixel)
    102: (550, 370, background),
    103: (2, 22, lambda x, y: DARK_GREEN),
    104: (2, 22, right_cap),
    133: (1, 22, fill_strip),
    128: (2, 22, lambda x, y: BLUE),
    129: (2, 21, lambda x, y: mix((191, 222, 248), (221, 241, 255), y / 20.0)),
    125: (266, 2, fade(266)),
    130: (265, 2, fade(265)),
    126: (2, 2, lambda x, y: BLUE),
    127: (2, 2, lambda x, y: PALE_BLUE),
    131: (2, 2, lambda x, y: BLUE),
    132: (2, 2, lambda x, y: PALE_BLUE),
    # Present in the resources, loaded by nothing.
    111: (40, 8, lambda x, y: mix(BLUE, PALE_BLUE, x / 39.0)),
    136: (40, 2, lambda x, y: mix(BLUE, PALE_BLUE, x / 39.0)),
}


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for number, (width, height, pixel) in BITMAPS.items():
        write_bmp(out / ("skin_%d.bmp" % number), width, height, pixel)


if __name__ == "__main__":
    main()
