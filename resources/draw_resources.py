#!/usr/bin/env python3
"""Draws the application's own image resources as PNG files (stdlib only).

Run from anywhere: python3 resources/draw_resources.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), rows from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter: none
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def fader_knob_blue(x, y):
    # 24 x 40 cap: a blue body getting darker downward, a white centre line,
    # a dark one-pixel frame.
    w, h = 24, 40
    if x in (0, w - 1) or y in (0, h - 1):
        return (20, 30, 60, 255)
    if y in (h // 2 - 1, h // 2):
        return (255, 255, 255, 255)
    shade = 220 - (y * 120) // h
    return (40, 90, shade, 255)


def main():
    write_png(os.path.join(HERE, "FaderKnobBlue.png"), 24, 40, fader_knob_blue)


if __name__ == "__main__":
    main()
