#!/usr/bin/env python3
"""Draws the windows' bitmaps as 24-bit BMP files: every bitmap that the
resource ids header names (IDB_X), into IDB_X.bmp in the folder given. They
are the background of both windows and the pieces of the skinned progress
bar: plain pictures in the sizes and colours the resources need; no artwork.

Usage: make_skin.py RESOURCE_IDS_HEADER OUT_DIR"""

import math
import pathlib
import re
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
    # name: (width, height, pixel)
    "IDB_BACKGROUND": (550, 370, background),
    "IDB_BAR_LEFT_CAP": (2, 22, lambda x, y: DARK_GREEN),
    "IDB_BAR_RIGHT_CAP": (2, 22, right_cap),
    "IDB_BAR_FILL": (1, 22, fill_strip),
    "IDB_FRAME_LEFT": (2, 22, lambda x, y: BLUE),
    "IDB_FRAME_RIGHT": (2, 21, lambda x, y: mix((191, 222, 248), (221, 241, 255), y / 20.0)),
    "IDB_FRAME_BOTTOM": (266, 2, fade(266)),
    "IDB_FRAME_TOP": (265, 2, fade(265)),
    "IDB_FRAME_BOTTOM_LEFT": (2, 2, lambda x, y: BLUE),
    "IDB_FRAME_BOTTOM_RIGHT": (2, 2, lambda x, y: PALE_BLUE),
    "IDB_FRAME_TOP_LEFT": (2, 2, lambda x, y: BLUE),
    "IDB_FRAME_TOP_RIGHT": (2, 2, lambda x, y: PALE_BLUE),
    "IDB_SPARE_BAND": (40, 8, lambda x, y: mix(BLUE, PALE_BLUE, x / 39.0)),
    "IDB_SPARE_LINE": (40, 2, lambda x, y: mix(BLUE, PALE_BLUE, x / 39.0)),
}


def bitmap_names(header):
    """The bitmap names that the header defines, in its order."""
    return re.findall(r"^#define\s+(IDB_\w+)\s", header.read_text(), re.MULTILINE)


def main():
    names = bitmap_names(pathlib.Path(sys.argv[1]))
    out = pathlib.Path(sys.argv[2])
    unknown = sorted(set(names) - set(BITMAPS))
    if unknown:
        sys.exit("make_skin.py: no drawing for " + ", ".join(unknown))
    out.mkdir(parents=True, exist_ok=True)
    for name in names:
        width, height, pixel = BITMAPS[name]
        write_bmp(out / (name + ".bmp"), width, height, pixel)


if __name__ == "__main__":
    main()
