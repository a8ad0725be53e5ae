#!/usr/bin/env python3
"""Draws the application's own image resources as PNG files (stdlib only).

Run from anywhere: python3 resources/draw_resources.py
"""
import math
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


# --- toolbar icons: 32 x 32, a glyph in light grey (or a state colour) on
# a dark rounded tile. Each glyph is a test of the pixel centre.

ICON = 32


def _tile(x, y, body):
    """Rounded dark tile of radius 6 with a lighter rim; body over it."""
    r = 6
    cx = min(max(x, r), ICON - 1 - r)
    cy = min(max(y, r), ICON - 1 - r)
    d2 = (x - cx) ** 2 + (y - cy) ** 2
    if d2 > r * r:
        return (0, 0, 0, 0)
    colour = body(x + 0.5, y + 0.5)
    if colour:
        return colour
    if d2 > (r - 1) ** 2 or x in (0, ICON - 1) or y in (0, ICON - 1):
        return (110, 110, 110, 255)
    shade = 70 - y
    return (shade, shade, shade + 4, 255)


GLYPH = (225, 225, 225, 255)


def _in_rect(px, py, l, t, r, b):
    return l <= px < r and t <= py < b


def _in_circle(px, py, cx, cy, rad):
    return (px - cx) ** 2 + (py - cy) ** 2 <= rad * rad


def _ring(px, py, cx, cy, outer, inner):
    return _in_circle(px, py, cx, cy, outer) and not _in_circle(px, py, cx, cy, inner)


def _in_triangle(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1 = side((px, py), a, b)
    d2 = side((px, py), b, c)
    d3 = side((px, py), c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def _plus(px, py):
    return _in_rect(px, py, 21, 17, 29, 19) or _in_rect(px, py, 24, 14, 26, 22)


def _minus(px, py):
    return _in_rect(px, py, 21, 17, 29, 19)


def _device(px, py):
    # a 1U unit front: a bar with two knobs
    if _in_rect(px, py, 4, 11, 20, 21):
        return not (_in_circle(px, py, 9, 16, 2) or _in_circle(px, py, 15, 16, 2))
    return False


def _rack(px, py):
    return (_in_rect(px, py, 4, 6, 6, 26) or _in_rect(px, py, 16, 6, 18, 26) or
            _in_rect(px, py, 6, 9, 16, 11) or _in_rect(px, py, 6, 15, 16, 17) or _in_rect(px, py, 6, 21, 16, 23))


def _glyph(test, colour=GLYPH):
    return lambda x, y: _tile(x, y, lambda px, py: colour if test(px, py) else None)


def _power(colour):
    def test(px, py):
        if _in_rect(px, py, 15, 5, 17, 16):
            return True
        return _ring(px, py, 16, 17, 10, 8) and not _in_rect(px, py, 12, 4, 20, 12)
    return _glyph(test, colour)


def _folder(px, py):
    return _in_rect(px, py, 5, 10, 27, 25) or _in_rect(px, py, 5, 7, 14, 10)


def _disk(px, py):
    if not _in_rect(px, py, 6, 6, 26, 26):
        return False
    return not (_in_rect(px, py, 10, 6, 22, 13) and not _in_rect(px, py, 17, 7, 20, 12)) and \
        not _in_rect(px, py, 10, 17, 22, 24)


def _curved_arrow(mirror):
    def test(px, py):
        if mirror:
            px = ICON - px
        ring = _ring(px, py, 17, 18, 9, 6) and py >= 18 - 9 and not (px < 17 and py < 18)
        head = _in_triangle(px, py, (4, 12), (13, 6), (13, 18))
        stem = _in_rect(px, py, 12, 9, 18, 12)
        return ring or head or stem
    return test


def _speaker(px, py):
    return _in_rect(px, py, 6, 12, 11, 20) or _in_triangle(px, py, (10, 16), (18, 6), (18, 26))


def _mute_off(px, py):
    return _speaker(px, py) or _ring(px, py, 18, 16, 9, 7) and px > 21


def _mute_on(px, py):
    cross = abs((px - 24) - (py - 16)) < 1.2 and abs(px - 24) < 4 or abs((px - 24) + (py - 16)) < 1.2 and abs(px - 24) < 4
    return _speaker(px, py) or cross


def _gear(px, py):
    import math
    dx, dy = px - 16, py - 16
    rad = math.hypot(dx, dy)
    ang = math.atan2(dy, dx)
    tooth = math.cos(ang * 8) > 0.3
    return (rad <= 11 if tooth else rad <= 8.5) and rad > 4


def _monitor(px, py):
    if _in_rect(px, py, 4, 6, 28, 22) and not _in_rect(px, py, 6, 8, 26, 20):
        return True
    bars = any(_in_rect(px, py, 8 + 4 * i, 19 - h, 10 + 4 * i, 20) for i, h in enumerate((6, 10, 4, 8, 11)))
    return bars or _in_rect(px, py, 12, 22, 20, 24) or _in_rect(px, py, 9, 24, 23, 26)


def _chain(px, py):
    def link(cx, cy):
        return _ring(px, py, cx, cy, 6, 4)
    return link(11, 19) or link(21, 13) or (abs((px - 16) + (py - 16)) < 1.5 and abs(px - 16) < 3)


def _camera(px, py):
    body = _in_rect(px, py, 4, 10, 28, 25) and not _ring(px, py, 16, 17, 6, 4) and not _in_circle(px, py, 16, 17, 4)
    return body or _in_rect(px, py, 11, 7, 20, 10) or _in_circle(px, py, 16, 17, 2.5)


ACTIVE = (110, 220, 120, 255)
WARN = (235, 80, 70, 255)
TOOLBAR_ICONS = {
    "Online": _power(ACTIVE),
    "Offline": _power(GLYPH),
    "FileOpenIcon": _glyph(_folder),
    "FileSaveIcon": _glyph(_disk),
    "AddDeviceIcon": _glyph(lambda px, py: _device(px, py) or _plus(px, py)),
    "DeleteDeviceIcon": _glyph(lambda px, py: _device(px, py) or _minus(px, py)),
    "AddRackButton": _glyph(lambda px, py: _rack(px, py) or _plus(px, py)),
    "DeleteRackButton": _glyph(lambda px, py: _rack(px, py) or _minus(px, py)),
    "UndoIcon": _glyph(_curved_arrow(False)),
    "RedoIcon": _glyph(_curved_arrow(True)),
    "GlobalMuteButtonOn": _glyph(_mute_on, WARN),
    "GlobalMuteButtonOff": _glyph(_mute_off),
    "AppSettingsIcon": _glyph(_gear),
    "MonitorPanelIcon": _glyph(_monitor),
    "LinkingPanelIcon": _glyph(_chain),
    "LinkingPanelIconOn": _glyph(_chain, ACTIVE),
    "SnapshotIconOff": _glyph(_camera),
    "SnapshotIconOn": _glyph(_camera, ACTIVE),
}


def logo(x, y):
    # 200 x 60 word mark behind the system monitor: three stacked sound
    # waves and a bar, white (drawn at 30% opacity by the panel).
    import math
    w, h = 200, 60
    wave = any(abs(y - (30 + 14 * math.sin((x + 16 * k) / 18.0) * (0.5 + 0.25 * k))) < 2.2 for k in range(3))
    bar = 8 <= y < 12 and 20 <= x < w - 20 or 48 <= y < 52 and 20 <= x < w - 20
    return (255, 255, 255, 255) if (wave or bar) and 10 <= x < w - 10 else (0, 0, 0, 0)


# --- filter-type icons: 40 x 40, a small response curve on transparent ---
# Each shape maps x (0 left .. 1 right, a log frequency) to y (0 top .. 1
# bottom); 0.5 is the flat line.
def _bump(x, centre, width, height):
    return height * math.exp(-((x - centre) / width) ** 2)


def _smooth_step(x, centre, width):
    return 1.0 / (1.0 + math.exp(-(x - centre) / width))


FILTER_SHAPES = {
    "PEQButtonIcon": lambda x: 0.62 - _bump(x, 0.5, 0.14, 0.38),
    "LowShelfButtonIcon": lambda x: 0.28 + 0.34 * _smooth_step(x, 0.45, 0.06),
    "HighShelfButtonIcon": lambda x: 0.62 - 0.34 * _smooth_step(x, 0.55, 0.06),
    "BandPassButtonIcon": lambda x: 0.85 - _bump(x, 0.5, 0.12, 0.6),
    "NotchButtonIcon": lambda x: 0.35 + _bump(x, 0.5, 0.05, 0.5),
    "PhaseButtonIcon": lambda x: 0.5 + 0.3 * math.sin((x - 0.5) * math.pi * 1.6),
    "AllPassButtonIcon": lambda x: 0.5 - 0.3 * math.sin(x * math.pi * 2.0),
    "LPFButtonIcon": lambda x: 0.35 + 0.55 * _smooth_step(x, 0.62, 0.07),
    "HPFButtonIcon": lambda x: 0.9 - 0.55 * _smooth_step(x, 0.38, 0.07),
}

# Glow colours of the three looks; the plain icon is light grey.
GLOWS = {
    "": None,
    "_Glow": (120, 255, 150),
    "_Glow_Trelis": (90, 170, 255),
    "_Glow_Cindral": (255, 160, 60),
}


def filter_icon(shape, glow):
    size = 40
    margin = 4
    line = (225, 225, 225) if glow is None else tuple(min(255, c + 60) for c in glow)

    def curve(px):
        x = (px - margin) / (size - 2 * margin)
        return margin + shape(min(1.0, max(0.0, x))) * (size - 2 * margin)

    def pixel(px, py):
        # Distance to the curve across its slope, for an even line width.
        cx = px + 0.5
        y = curve(cx)
        slope = (curve(cx + 0.5) - curve(cx - 0.5))
        d = abs(py + 0.5 - y) / math.sqrt(1.0 + slope * slope)
        inside = margin - 0.5 <= cx <= size - margin + 0.5
        core = max(0.0, min(1.0, 1.6 - d)) if inside else 0.0
        halo = 0.0
        if glow is not None and inside:
            halo = max(0.0, 1.0 - d / 6.0) ** 2 * 0.7
        a = max(core, halo)
        if a <= 0.0:
            return (0, 0, 0, 0)
        if core >= halo:
            rgb = line
        else:
            rgb = glow
        return (rgb[0], rgb[1], rgb[2], int(round(255 * a)))

    return pixel


# --- Karvo control panel pictures ---------------------------------------
# A 5 x 7 pixel font for the few captions drawn into button pictures.
GLYPHS = {
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    " ": ["00000"] * 7,
}


def _text_hit(text, x, y, left, top, scale=1):
    """Whether pixel (x, y) is lit by the text drawn at (left, top)."""
    cx = (x - left) // scale
    cy = (y - top) // scale
    if cy < 0 or cy >= 7 or cx < 0:
        return False
    index, column = divmod(cx, 6)
    if index >= len(text) or column >= 5:
        return False
    return GLYPHS[text[index]][cy][column] == "1"


def _text_width(text, scale=1):
    return (len(text) * 6 - 1) * scale


def _pill(w, h, top_rgb, bottom_rgb, rim, text=None, text_rgb=(255, 255, 255), radius=None):
    """A rounded button face with a vertical gradient, a rim and a caption."""
    r = radius if radius is not None else min(4, h // 2)

    def pixel(x, y):
        cx = min(max(x, r), w - 1 - r)
        cy = min(max(y, r), h - 1 - r)
        d2 = (x + 0.5 - (cx + 0.5)) ** 2 + (y + 0.5 - (cy + 0.5)) ** 2
        if d2 > (r + 0.5) ** 2:
            return (0, 0, 0, 0)
        edge = d2 > (r - 0.7) ** 2 or x in (0, w - 1) or y in (0, h - 1)
        if edge:
            return rim + (255,)
        f = y / max(1, h - 1)
        rgb = tuple(int(a + (b - a) * f) for a, b in zip(top_rgb, bottom_rgb))
        if text and _text_hit(text, x, y, (w - _text_width(text)) // 2, (h - 7) // 2):
            return text_rgb + (255,)
        return rgb + (255,)

    return pixel


def fader_knob_red(x, y):
    w, h = 24, 40
    if x in (0, w - 1) or y in (0, h - 1):
        return (60, 20, 20, 255)
    if y in (h // 2 - 1, h // 2):
        return (255, 255, 255, 255)
    shade = 220 - (y * 120) // h
    return (shade, 50, 40, 255)


def tiny_knob(x, y):
    # 34 x 34: a dark round cap with a lighter rim and a highlight.
    c = 17.0
    d = math.hypot(x + 0.5 - c, y + 0.5 - c)
    if d > 11.5:
        return (0, 0, 0, 0)
    if d > 10.5:
        return (20, 20, 20, 255)
    if d > 9.0:
        return (150, 150, 155, 255)
    light = max(0.0, 1.0 - math.hypot(x - 13, y - 12) / 12.0)
    v = int(45 + 70 * light)
    return (v, v, v + 5, 255)


def routing_button(on):
    # 30 x 30 crosspoint: a ring, filled green when routed.
    def pixel(x, y):
        c = 15.0
        d = math.hypot(x + 0.5 - c, y + 0.5 - c)
        if d > 11.5:
            return (0, 0, 0, 0)
        if d > 9.5:
            return (210, 210, 210, 255)
        if on:
            light = max(0.0, 1.0 - math.hypot(x - 12, y - 11) / 10.0)
            return (30 + int(60 * light), 170 + int(70 * light), 60 + int(40 * light), 255)
        return (40, 40, 40, 255)

    return pixel


def gain_text_background(inverse):
    def pixel(x, y):
        w, h = 52, 15
        if x in (0, w - 1) or y in (0, h - 1):
            return (90, 90, 90, 255) if not inverse else (160, 160, 160, 255)
        if inverse:
            return (225 - y * 2, 225 - y * 2, 220 - y * 2, 255)
        return (18 + y, 18 + y, 22 + y, 255)

    return pixel


def karvo_logo(word, rgb, accent):
    # 120 x 30 word mark: the brand word in block letters over a swoosh; it
    # fits the 40-unit rack strip at its own size and scales in the panel.
    w, h = 120, 30
    scale = 3 if _text_width(word, 3) <= w - 8 else 2
    tw = _text_width(word, scale)
    left = max(2, (w - tw) // 2)
    top = 2 if scale == 3 else 5

    def pixel(x, y):
        if _text_hit(word, x, y, left, top, scale):
            return rgb + (255,)
        wave = 26 + 2 * math.sin(x / 10.0)
        if abs(y - wave) < 1.2 and 4 <= x < w - 4:
            return accent + (255,)
        return (0, 0, 0, 0)

    return pixel


def warning_icon(x, y):
    # 16 x 16: a yellow triangle with a dark exclamation mark.
    px, py = x + 0.5, y + 0.5
    inside = _in_triangle(px, py, (8, 1), (15, 15), (1, 15))
    if not inside:
        return (0, 0, 0, 0)
    if 7 <= x <= 8 and (5 <= y <= 10 or 12 <= y <= 13):
        return (30, 30, 30, 255)
    return (250, 210, 40, 255)


def bypass_button(on):
    # 15 x 15: a small square lamp, amber when the band is bypassed.
    def pixel(x, y):
        if x in (0, 14) or y in (0, 14):
            return (150, 150, 150, 255)
        if on:
            light = max(0.0, 1.0 - math.hypot(x - 6, y - 5) / 9.0)
            return (230, 140 + int(80 * light), 20, 255)
        return (35, 35, 35, 255)

    return pixel


KARVO_LOGOS = {
    "KarvoLogo": ("KARVO", (235, 240, 245), (0, 180, 220)),
    "KarvoLogoTrelis": ("TRELIS", (245, 225, 235), (200, 60, 130)),
    "KarvoLogoMarvik": ("MARVIK", (240, 220, 240), (190, 60, 190)),
    "KarvoLogoSendra": ("SENDRA", (230, 230, 230), (0, 150, 180)),
    "KarvoLogoVardel": ("VARDEL", (230, 230, 230), (140, 140, 140)),
    "KarvoLogoFerrow": ("FERROW", (240, 240, 240), (120, 120, 120)),
    "KarvoLogoWendel": ("WENDEL", (220, 240, 245), (0, 140, 170)),
    "KarvoLogo216": ("KARVO T", (235, 240, 245), (0, 180, 220)),
    "KarvoLogo224": ("KARVO R", (250, 230, 230), (220, 40, 40)),
}


def draw_karvo_panel():
    out = lambda name: os.path.join(HERE, name + ".png")
    write_png(out("FaderKnobRed"), 24, 40, fader_knob_red)
    write_png(out("MuteButtonOff"), 52, 15, _pill(52, 15, (70, 70, 70), (40, 40, 40), (110, 110, 110), "MUTE", (190, 190, 190)))
    write_png(out("MuteButtonOn"), 52, 15, _pill(52, 15, (230, 40, 40), (150, 10, 10), (255, 120, 120), "MUTE"))
    write_png(out("PhaseButtonOff"), 52, 15, _pill(52, 15, (70, 70, 70), (40, 40, 40), (110, 110, 110), "PHASE", (190, 190, 190)))
    write_png(out("PhaseButtonOn"), 52, 15, _pill(52, 15, (225, 215, 40), (160, 150, 10), (255, 250, 150), "PHASE", (30, 30, 30)))
    write_png(out("AutoButtonOff"), 40, 15, _pill(40, 15, (70, 70, 70), (40, 40, 40), (110, 110, 110), "AUTO", (190, 190, 190)))
    write_png(out("AutoButtonOn"), 40, 15, _pill(40, 15, (60, 190, 80), (20, 120, 40), (150, 240, 160), "AUTO"))
    write_png(out("RoutingButtonOff"), 30, 30, routing_button(False))
    write_png(out("RoutingButtonOn"), 30, 30, routing_button(True))
    write_png(out("GainTextBackground"), 52, 15, gain_text_background(False))
    write_png(out("GainTextBackgroundInverse"), 52, 15, gain_text_background(True))
    write_png(out("TinyKnob"), 34, 34, tiny_knob)
    write_png(out("BypassButtonOff"), 15, 15, bypass_button(False))
    write_png(out("BypassButtonOn"), 15, 15, bypass_button(True))
    write_png(out("TrelisButtonOn"), 50, 20, _pill(50, 20, (200, 60, 130), (120, 20, 70), (250, 170, 210)))
    write_png(out("WarningIcon"), 16, 16, warning_icon)
    for name, (word, rgb, accent) in KARVO_LOGOS.items():
        write_png(out(name), 120, 30, karvo_logo(word, rgb, accent))


# --- Brumo control panel pictures ---------------------------------------
def fader_knob_small(x, y):
    # 18 x 30 cap of the graphic-EQ faders: grey, a white centre line.
    w, h = 18, 30
    if x in (0, w - 1) or y in (0, h - 1):
        return (30, 30, 30, 255)
    if y in (h // 2 - 1, h // 2):
        return (255, 255, 255, 255)
    shade = 200 - (y * 100) // h
    return (shade, shade, shade + 10, 255)


def narrow_bypass_button(on):
    # 11 x 15: the bypass lamp for the dense output bands.
    def pixel(x, y):
        if x in (0, 10) or y in (0, 14):
            return (150, 150, 150, 255)
        if on:
            light = max(0.0, 1.0 - math.hypot(x - 4, y - 5) / 8.0)
            return (230, 140 + int(80 * light), 20, 255)
        return (35, 35, 35, 255)

    return pixel


BRUMO_LOGOS = {
    "BrumoLogo": ("BRUMO", (235, 240, 245), (0, 180, 220)),
    "BrumoLogoTrelis": ("TRELIS", (245, 225, 235), (200, 60, 130)),
    "BrumoLogoMarvik": ("MARVIK", (240, 220, 240), (190, 60, 190)),
    "BrumoLogoSendra": ("SENDRA", (230, 230, 230), (0, 150, 180)),
    "BrumoLogoGrelt": ("GRELT", (225, 235, 250), (30, 110, 210)),
    "BrumoLogoVelmor": ("VELMOR", (235, 240, 245), (0, 180, 220)),
    "BrumoLogoWendel": ("WENDEL", (220, 240, 245), (0, 140, 170)),
    "BrumoLogoVardel": ("VARDEL", (230, 230, 230), (140, 140, 140)),
}


def draw_brumo_panel():
    out = lambda name: os.path.join(HERE, name + ".png")
    write_png(out("FaderKnobSmall"), 18, 30, fader_knob_small)
    write_png(out("BypassButtonNarrowOff"), 11, 15, narrow_bypass_button(False))
    write_png(out("BypassButtonNarrowOn"), 11, 15, narrow_bypass_button(True))
    write_png(out("TrelisMixerButton"), 50, 20, _pill(50, 20, (200, 60, 130), (120, 20, 70), (250, 170, 210), "MIX"))
    write_png(out("TrelisEQButton"), 50, 20, _pill(50, 20, (200, 60, 130), (120, 20, 70), (250, 170, 210), "EQ"))
    for name, (word, rgb, accent) in BRUMO_LOGOS.items():
        write_png(out(name), 120, 30, karvo_logo(word, rgb, accent))


# --- Corvel control panel pictures ---------------------------------------
CORVEL_LOGOS = {
    "CorvelLogo": ("CORVEL", (235, 240, 245), (0, 180, 220)),
    "CorvelLogoTrelis": ("TRELIS", (245, 225, 235), (200, 60, 130)),
    "CorvelLogoMarvik": ("MARVIK", (240, 220, 240), (190, 60, 190)),
    "CorvelLogoSendra": ("SENDRA", (230, 230, 230), (0, 150, 180)),
    "CorvelLogoGrelt": ("GRELT", (225, 235, 250), (30, 110, 210)),
    "CorvelLogoVelmor": ("VELMOR", (235, 240, 245), (0, 180, 220)),
}


def corvel_logo(word, rgb, accent):
    # 480 x 120: the 120 x 30 word mark at four times its size; the panel
    # shows it at a quarter.
    small = karvo_logo(word, rgb, accent)
    return lambda x, y: small(x // 4, y // 4)


def network_logo_vertical(x, y):
    # 80 x 460: "NETWORK" in letters stacked downward on a dark bar with a
    # cyan rim; the network matrix page shows it at a quarter of its size.
    w, h = 80, 460
    if x in (0, 1, w - 2, w - 1) or y in (0, 1, h - 2, h - 1):
        return (0, 170, 210, 255)
    word = "NETWORK"
    scale = 8
    left = (w - 5 * scale) // 2
    index, row = divmod(y - 6, 64)
    if 0 <= index < len(word) and _text_hit(word[index], x, row, left, 0, scale):
        return (235, 240, 245, 255)
    return (25, 35, 45, 255)


def draw_corvel_panel():
    out = lambda name: os.path.join(HERE, name + ".png")
    for name, (word, rgb, accent) in CORVEL_LOGOS.items():
        write_png(out(name), 480, 120, corvel_logo(word, rgb, accent))
    write_png(out("NetworkLogoVertical"), 80, 460, network_logo_vertical)
    write_png(out("TavriButtonOn"), 50, 20, _pill(50, 20, (40, 160, 90), (15, 90, 45), (150, 230, 180)))


# --- Tarvex control panel pictures ---------------------------------------
TARVEX_LOGOS = {
    "TarvexLogo": ("TARVEX", (235, 240, 245), (0, 180, 220)),
    "TarvexLogoTrelis": ("TRELIS", (245, 225, 235), (200, 60, 130)),
    "TarvexLogoMarvik": ("MARVIK", (240, 220, 240), (190, 60, 190)),
    "TarvexLogoSendra": ("SENDRA", (230, 230, 230), (0, 150, 180)),
    "TarvexLogoGrelt": ("GRELT", (225, 235, 250), (30, 110, 210)),
    "TarvexLogoVelmor": ("VELMOR", (235, 240, 245), (0, 180, 220)),
}


def tarvex_logo(word, rgb, accent):
    # 120 x 60: the brand word over two swooshes, twice as wide as high; the
    # panel shows it 100 wide, the rack at its own size.
    w, h = 120, 60
    scale = 3 if _text_width(word, 3) <= w - 8 else 2
    left = max(2, (w - _text_width(word, scale)) // 2)
    top = 12

    def pixel(x, y):
        if _text_hit(word, x, y, left, top, scale):
            return rgb + (255,)
        for base in (42, 50):
            wave = base + 2 * math.sin((x + base) / 10.0)
            if abs(y - wave) < 1.2 and 4 <= x < w - 4:
                return accent + (255,)
        return (0, 0, 0, 0)

    return pixel


def draw_tarvex_panel():
    out = lambda name: os.path.join(HERE, name + ".png")
    for name, (word, rgb, accent) in TARVEX_LOGOS.items():
        write_png(out(name), 120, 60, tarvex_logo(word, rgb, accent))


# --- Scarn pictures ------------------------------------------------------
SCARN_LOGOS = {
    "ScarnLogo": ("SCARN", (235, 235, 240), (90, 170, 90)),
    "ScarnLogoTrelis": ("TRELIS", (245, 225, 235), (200, 60, 130)),
    "ScarnLogoMarvik": ("MARVIK", (240, 220, 240), (190, 60, 190)),
    "ScarnLogoSendra": ("SENDRA", (230, 230, 230), (0, 150, 180)),
    "ScarnLogoFerrow": ("FERROW", (240, 235, 225), (210, 140, 40)),
    "ScarnLogoVelmor": ("VELMOR", (235, 240, 245), (0, 180, 220)),
}


def draw_scarn():
    out = lambda name: os.path.join(HERE, name + ".png")
    for name, (word, rgb, accent) in SCARN_LOGOS.items():
        write_png(out(name), 120, 30, karvo_logo(word, rgb, accent))


# --- Caimo pictures ------------------------------------------------------
def caimo_round_button(minus):
    # 24 x 24: a teal disc with a white plus or minus.
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if not _in_circle(px, py, 12, 12, 11):
            return (0, 0, 0, 0)
        bar = _in_rect(px, py, 6, 11, 18, 13)
        if bar or (not minus and _in_rect(px, py, 11, 6, 13, 18)):
            return (255, 255, 255, 255)
        return (0, 140, 165, 255) if _in_circle(px, py, 12, 12, 10) else (200, 235, 240, 255)
    return pixel


def draw_caimo():
    out = lambda name: os.path.join(HERE, name + ".png")
    write_png(out("CaimoLogoSmall"), 120, 30, karvo_logo("CAIMO", (235, 240, 245), (0, 170, 200)))
    write_png(out("CaimoButtonAdd"), 24, 24, caimo_round_button(False))
    write_png(out("CaimoButtonRemove"), 24, 24, caimo_round_button(True))


def main():
    write_png(os.path.join(HERE, "FaderKnobBlue.png"), 24, 40, fader_knob_blue)
    for name, pixel in TOOLBAR_ICONS.items():
        write_png(os.path.join(HERE, name + ".png"), ICON, ICON, pixel)
    write_png(os.path.join(HERE, "WendelLogo.png"), 200, 60, logo)
    for name, shape in FILTER_SHAPES.items():
        for suffix, glow in GLOWS.items():
            write_png(os.path.join(HERE, name + suffix + ".png"), 40, 40, filter_icon(shape, glow))
    draw_karvo_panel()
    draw_brumo_panel()
    draw_corvel_panel()
    draw_tarvex_panel()
    draw_scarn()
    draw_caimo()


if __name__ == "__main__":
    main()
