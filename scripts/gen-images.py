#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generate Dropstone's images: the XPM files built into the game and the
application icons of the desktop.

    resources/toolbar.xpm  toolbar_xpm  128 x 16, eight 16 x 16 toolbar images
    resources/icon1.xpm    icon1_xpm     32 x 32, window icon
    resources/about.xpm    about_xpm    200 x 79, About banner
    data/icons/dropstone-N.png          application icon, N x N for N = 16,
                                        22, 24, 32, 48, 64, 128, 256, 512
    data/icons/dropstone.svg            application icon, scalable
    data/icons/dropstone-symbolic.svg   symbolic icon, 16 x 16, one colour

The toolbar images are hand-drawn pixel art, written out below one
character per pixel; the characters are also the colour keys of the XPM,
so the generated file can be read like the art here (at other sizes the
game draws the same pictures as shapes: platform/qt/icons.cpp).  The icon is built
from fixed pixel stamps.  The About banner is rendered with 4 x 4
supersampling and reduced to at most 256 colours.  The application icon
is the window icon's picture drawn for each size (see appicons below).

The generated files are committed, so a build needs no Python.  After a
change here, run from anywhere (half a minute):

    python3 scripts/gen-images.py

Only the Python standard library is needed; the output is the same on
every run.
"""

import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RESOURCES = os.path.join(ROOT, "resources")
ICONS = os.path.join(ROOT, "data", "icons")


# --------------------------------------------------------------------------
# XPM output

# Characters usable as colour keys inside a C string literal.  '"' and '\\'
# would need escaping and '?' could start a trigraph.
KEYCHARS = ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
            "#$%&'()*+,-./:;<=>@[]^_`{|}~!")


def hexcolour(rgb):
    return "#%02X%02X%02X" % rgb


def write_xpm(path, name, comment, width, height, keys, rows):
    """keys: list of (key, colour) with colour an (r, g, b) tuple or None;
    rows: list of strings, already made of keys."""
    cpp = len(keys[0][0])
    assert all(len(k) == cpp for k, _ in keys)
    assert len(rows) == height and all(len(r) == width * cpp for r in rows)
    lines = ["/* XPM */",
             "/* %s */" % comment,
             "static const char *%s[] = {" % name,
             "/* columns rows colours chars-per-pixel */",
             '"%d %d %d %d",' % (width, height, len(keys), cpp)]
    for key, colour in keys:
        lines.append('"%s c %s",' % (key, "None" if colour is None else hexcolour(colour)))
    lines.append("/* pixels */")
    for i, row in enumerate(rows):
        lines.append('"%s"%s' % (row, "," if i + 1 < len(rows) else ""))
    lines.append("};")
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_indexed(path, name, comment, pixels):
    """pixels: rows of colour tuples (or None for transparent)."""
    height = len(pixels)
    width = len(pixels[0])
    colours = []
    seen = set()
    for row in pixels:
        for c in row:
            if c not in seen:
                seen.add(c)
                colours.append(c)
    # transparent first, then dark to light: a stable, readable order
    colours.sort(key=lambda c: (-1,) if c is None else (sum(c), c))
    n = len(colours)
    if n <= len(KEYCHARS):
        keylist = [" "] + list(KEYCHARS) if colours[0] is None else list(KEYCHARS)
    else:
        keylist = [a + b for a in KEYCHARS for b in KEYCHARS]
        if colours[0] is None:
            keylist = ["  "] + keylist
    keymap = {c: keylist[i] for i, c in enumerate(colours)}
    rows = ["".join(keymap[c] for c in row) for row in pixels]
    write_xpm(path, name, comment, width, height,
              [(keymap[c], c) for c in colours], rows)
    return n


# --------------------------------------------------------------------------
# Toolbar: seven 16 x 16 images, drawn by hand.
#
#   .  transparent            #  outline, dark blue-grey
#   l  blue, lit              y  amber, lit
#   b  blue                   a  amber
#   s  blue, shaded           o  amber, shaded

TOOLBAR_PALETTE = [
    (".", None),
    ("#", (0x1C, 0x28, 0x3A)),
    ("s", (0x2B, 0x52, 0x94)),
    ("b", (0x45, 0x78, 0xC4)),
    ("l", (0x9C, 0xC2, 0xF2)),
    ("o", (0xC0, 0x78, 0x0A)),
    ("a", (0xF2, 0xAE, 0x22)),
    ("y", (0xFF, 0xE2, 0x8A)),
]

TOOLBAR_ART = [
    # 0  take back: left-pointing triangle
    """
    ................
    ................
    ...........##...
    .........##l#...
    .......##llb#...
    .....##llbbb#...
    ...##llbbbbb#...
    ..#llbbbbbbb#...
    ..#ssbbbbbbb#...
    ...##ssbbbbb#...
    .....##ssbbb#...
    .......##ssb#...
    .........##s#...
    ...........##...
    ................
    ................
    """,
    # 1  forward: right-pointing triangle
    """
    ................
    ................
    ...##...........
    ...#l##.........
    ...#lll##.......
    ...#lbbll##.....
    ...#lbbbbll##...
    ...#lbbbbbbll#..
    ...#lbbbbbbss#..
    ...#lbbbbss##...
    ...#lbbss##.....
    ...#lss##.......
    ...#s##.........
    ...##...........
    ................
    ................
    """,
    # 2  play: exclamation mark
    """
    ................
    ......####......
    .....#yyaa#.....
    .....#yaaa#.....
    .....#yaao#.....
    .....#yaao#.....
    ......#ao#......
    ......#ao#......
    ......#ao#......
    .......##.......
    ................
    ......####......
    .....#yaao#.....
    .....#aaoo#.....
    ......####......
    ................
    """,
    # 3  new game: the letter N
    """
    ................
    ..##........##..
    .#ll#......#lb#.
    .#lbl#.....#lb#.
    .#lbbl#....#lb#.
    .#lb#bl#...#lb#.
    .#lb##bl#..#lb#.
    .#lb#.#bl#.#lb#.
    .#lb#.#bb#.#lb#.
    .#lb#..#bb##lb#.
    .#lb#...#bb#lb#.
    .#lb#....#bbbb#.
    .#lb#.....#bbs#.
    .#ss#......#ss#.
    ..##........##..
    ................
    """,
    # 4  help: question mark
    """
    .....######.....
    ....#llllll#....
    ...#lbbbbbbb#...
    ..#lbb####bbs#..
    ..#ls#....#bs#..
    ...##...##bbs#..
    .......#bbbs#...
    ......#lbs##....
    ......#ls#......
    .......##.......
    ................
    .......##.......
    ......#lb#......
    ......#bs#......
    .......##.......
    ................
    """,
    # 5  save: arrow pointing down into a tray
    """
    ......####......
    .....#yyaa#.....
    .....#yaao#.....
    .....#yaao#.....
    ...###yaao###...
    ..#yyyyaaaaao#..
    ...#yaaaaaao#...
    ....#yaaaao#....
    .....#aaao#.....
    .##...#ao#...##.
    #lb#...##...#bs#
    #lb##########bs#
    #lllllllllllllb#
    #bbssssssssssss#
    .##############.
    ................
    """,
    # 6  load: arrow pointing up out of a tray
    """
    .......##.......
    ......#yy#......
    .....#yyaa#.....
    ....#yyaaao#....
    ...#yyaaaaao#...
    ..#yaaaaaaaao#..
    ...###yaao###...
    .....#yaao#.....
    .....#yaao#.....
    .##..#yaao#..##.
    #lb#.#aaoo#.#bs#
    #lb##########bs#
    #lllllllllllllb#
    #bbssssssssssss#
    .##############.
    ................
    """,
    # 7  hint: a light bulb
    """
    ................
    ......####......
    ....##yyaa##....
    ...#yyyaaaaa#...
    ..#yyyaaaaaao#..
    ..#yyaaaaaaao#..
    ..#yaaaaaaaoo#..
    ...#aaaaaaoo#...
    ....#aaaaoo#....
    .....#aaoo#.....
    .....######.....
    .....#llbs#.....
    .....######.....
    .....#lbbs#.....
    ......####......
    ................
    """,
]


def toolbar():
    keys = {k for k, _ in TOOLBAR_PALETTE}
    images = []
    for n, art in enumerate(TOOLBAR_ART):
        rows = [line.strip() for line in art.strip().split("\n")]
        assert len(rows) == 16, (n, len(rows))
        for r in rows:
            assert len(r) == 16 and set(r) <= keys, (n, r)
        images.append(rows)
    comment = "Dropstone toolbar: take back, forward, play, new game, help, save, load, hint"
    strip = ["".join(img[y] for img in images) for y in range(16)]
    write_xpm(os.path.join(RESOURCES, "toolbar.xpm"), "toolbar_xpm", comment,
              16 * len(images), 16, TOOLBAR_PALETTE, strip)
    return len(TOOLBAR_PALETTE)


# --------------------------------------------------------------------------
# Window icon: a 4 x 4 corner of the board with a yellow diagonal four.
# 32 x 32: 3 pixels of frame, holes 5 pixels wide on a 7 pixel pitch.

ICON_COLOURS = {
    ".": None,
    "k": (0x08, 0x12, 0x30),   # frame outline
    "d": (0x18, 0x3C, 0x98),   # frame, shaded
    "B": (0x2A, 0x5E, 0xD2),   # frame
    "L": (0x74, 0xA4, 0xF4),   # frame, lit
    "h": (0x0A, 0x16, 0x36),   # empty hole
    "H": (0x1A, 0x2C, 0x5C),   # empty hole, lower rim
    "1": (0xFF, 0xF4, 0xA8),   # yellow, lit
    "2": (0xFF, 0xD0, 0x1C),   # yellow
    "3": (0xC0, 0x8A, 0x00),   # yellow, shaded
    "4": (0xFF, 0x9A, 0x88),   # red, lit
    "5": (0xE0, 0x22, 0x22),   # red
    "6": (0x8E, 0x0E, 0x12),   # red, shaded
}

DISC_STAMP = [       # 1 lit, 2 base, 3 shaded
    ".112.",
    "11223",
    "12223",
    "22233",
    ".233.",
]
HOLE_STAMP = [
    ".hhh.",
    "hhhhh",
    "hhhhh",
    "hhhhH",
    ".HHH.",
]

# (column, row) from the bottom left; 'Y' yellow, 'R' red, missing = empty
ICON_DISCS = {
    (0, 0): "Y", (0, 1): "R",
    (1, 0): "R", (1, 1): "Y",
    (2, 0): "Y", (2, 1): "R", (2, 2): "Y",
    (3, 0): "R", (3, 1): "Y", (3, 2): "R", (3, 3): "Y",
}


DISC_STAMPS = {5: DISC_STAMP, 4: [
    ".12.",
    "1223",
    "2233",
    ".33.",
], 6: [
    ".1122.",
    "111223",
    "112223",
    "122233",
    "222333",
    ".2333.",
]}
HOLE_STAMPS = {5: HOLE_STAMP, 4: [
    ".hh.",
    "hhhh",
    "hhhH",
    ".HH.",
], 6: [
    ".hhhh.",
    "hhhhhh",
    "hhhhhh",
    "hhhhhh",
    "hhhhhH",
    ".HHHH.",
]}


def pixelboard(size, holes, frame, disc, gap):
    """A corner of the board, holes x holes, as pixel art of size x size:
    frame pixels round the holes, discs of the given width, gap pixels
    between them.  Returns rows of ICON_COLOURS keys."""
    assert 2 * frame + holes * disc + (holes - 1) * gap == size
    last = size - 1
    g = [["B"] * size for _ in range(size)]
    if frame >= 2:
        # bevel: lit along the top and left, shaded along the bottom and right
        for i in range(size):
            g[1][i] = g[i][1] = "L"
            g[last - 1][i] = g[i][last - 1] = "d"
    if frame >= 2:
        # outline with rounded corners
        for i in range(size):
            g[0][i] = g[last][i] = g[i][0] = g[i][last] = "k"
    else:
        # no room for an outline: it would run into the holes
        for i in range(size):
            g[0][i] = g[i][0] = "L"
            g[last][i] = g[i][last] = "d"
    for y, x in ((0, 0), (0, last), (last, 0), (last, last)):
        g[y][x] = "."
    if frame >= 2:
        for y, x in ((0, 1), (1, 0), (0, last - 1), (1, last),
                     (last - 1, 0), (last, 1), (last, last - 1), (last - 1, last)):
            g[y][x] = "."
        for y, x in ((1, 1), (1, last - 1), (last - 1, 1), (last - 1, last - 1)):
            g[y][x] = "k"
        g[1][2] = g[2][1] = "L"
    pitch = disc + gap
    for col in range(holes):
        for row in range(holes):
            x0 = frame + pitch * col
            y0 = frame + pitch * (holes - 1 - row)
            colour = ICON_DISCS.get((col, row))
            stamp = (HOLE_STAMPS if colour is None else DISC_STAMPS)[disc]
            shade = {"Y": "123", "R": "456"}.get(colour)
            for dy in range(disc):
                for dx in range(disc):
                    ch = stamp[dy][dx]
                    if ch == ".":
                        continue
                    if shade:
                        ch = shade[int(ch) - 1]
                    g[y0 + dy][x0 + dx] = ch
            # a shadow line above each hole where the frame overhangs it
            for dx in range(1, disc - 1):
                if g[y0 - 1][x0 + dx] == "B":
                    g[y0 - 1][x0 + dx] = "d"
    return g


def icon():
    g = pixelboard(32, 4, 3, 5, 2)
    pixels = [[ICON_COLOURS[ch] for ch in row] for row in g]
    return write_indexed(os.path.join(RESOURCES, "icon1.xpm"), "icon1_xpm",
                         "Dropstone window icon", pixels)


# --------------------------------------------------------------------------
# About banner, 200 x 79

AW, AH = 200, 79
SS = 4  # supersampling per axis


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def clamp01(t):
    return 0.0 if t < 0 else 1.0 if t > 1 else t


def smooth(t):
    t = clamp01(t)
    return t * t * (3 - 2 * t)


# board geometry
BX0, BY0 = 6, 6                 # frame top left
PITCH = 17
HOLE_R = 6.6
BORDER = 4.5
BCOLS, BROWS = 4, 4
BX1 = BX0 + 2 * BORDER + PITCH * (BCOLS - 1) + 2 * HOLE_R
BY1 = AH + 20                    # the frame runs off the bottom edge


def hole_centre(col, row):      # row 0 = bottom
    cx = BX0 + BORDER + HOLE_R + PITCH * col
    cy = BY0 + BORDER + HOLE_R + PITCH * (BROWS - 1 - row)
    return cx, cy


ABOUT_DISCS = ICON_DISCS
WIN_LINE = [(0, 0), (1, 1), (2, 2), (3, 3)]

YELLOW = ((0xFF, 0xF6, 0xB8), (0xFF, 0xCE, 0x1E), (0xB8, 0x7E, 0x00))
RED = ((0xFF, 0xA0, 0x90), (0xE2, 0x24, 0x22), (0x80, 0x0C, 0x10))


def background(x, y):
    top = (0x08, 0x12, 0x2E)
    bottom = (0x17, 0x33, 0x72)
    c = mix(top, bottom, smooth(y / AH))
    # soft glow behind the title
    d = math.hypot((x - 142) / 70.0, (y - 36) / 34.0)
    glow = (1 - smooth(d)) * 0.55
    c = mix(c, (0x2E, 0x5C, 0xB8), glow)
    return c


def disc_colour(colours, dx, dy, r):
    """Colour of a disc of radius r at offset (dx, dy) from its centre."""
    lit, base, dark = colours
    d = math.hypot(dx, dy) / r
    # light from the top left
    facing = clamp01(0.5 - 0.5 * (dx + dy) / (r * 1.41421))
    c = mix(dark, base, smooth(0.35 + 0.9 * facing))
    # the raised ring of a playing piece
    if 0.52 < d < 0.70:
        c = mix(c, lit if dx + dy < 0 else dark, 0.35)
    elif 0.70 <= d < 0.76 or 0.46 < d <= 0.52:
        c = mix(c, dark, 0.25)
    # outer rim
    if d > 0.86:
        c = mix(c, dark, smooth((d - 0.86) / 0.14) * 0.8)
    # specular spot
    s = math.hypot(dx + 0.38 * r, dy + 0.42 * r) / (0.26 * r)
    if s < 1:
        c = mix(c, (255, 255, 255), (1 - smooth(s)) * 0.85)
    return c


def board_colour(x, y, bg):
    """None if (x, y) is outside the frame, else the colour there."""
    if not (BX0 <= x < BX1 and BY0 <= y < BY1):
        return None
    # rounded top corners
    rc = 4.0
    if y < BY0 + rc:
        cxr = BX0 + rc if x < BX0 + rc else BX1 - rc if x > BX1 - rc else None
        if cxr is not None and math.hypot(x - cxr, y - (BY0 + rc)) > rc:
            return None
    # nearest hole
    col = min(BCOLS - 1, max(0, int((x - BX0 - BORDER + (PITCH - 2 * HOLE_R) / 2) // PITCH)))
    row = BROWS - 1 - min(BROWS - 1, max(0, int((y - BY0 - BORDER + (PITCH - 2 * HOLE_R) / 2) // PITCH)))
    cx, cy = hole_centre(col, row)
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    if d < HOLE_R:
        disc = ABOUT_DISCS.get((col, row))
        if disc is None:
            # looking through an empty hole: the background, darkened at the
            # top where the frame casts its shadow
            shade = 0.55 + 0.3 * clamp01((dy + HOLE_R) / (2 * HOLE_R))
            c = mix((0, 0, 0), bg, shade)
        else:
            r = HOLE_R - 0.6
            if d > r:
                c = (0x06, 0x0C, 0x22)
            else:
                c = disc_colour(YELLOW if disc == "Y" else RED, dx, dy, r)
        return c
    # frame: blue with a slight vertical gradient
    c = mix((0x32, 0x6C, 0xE4), (0x1E, 0x4C, 0xBC), clamp01((y - BY0) / 80.0))
    # bevel round each hole: shaded above, lit below
    if d < HOLE_R + 1.6:
        t = 1 - (d - HOLE_R) / 1.6
        if dy < 0:
            c = mix(c, (0x10, 0x2A, 0x78), t * clamp01(-dy / HOLE_R + 0.3))
        else:
            c = mix(c, (0x7C, 0xAA, 0xFA), t * clamp01(dy / HOLE_R) * 0.8)
    # outer bevel of the frame
    if x < BX0 + 1.5 or y < BY0 + 1.5:
        c = mix(c, (0x86, 0xB2, 0xFF), 0.7)
    elif x > BX1 - 1.5:
        c = mix(c, (0x10, 0x2A, 0x78), 0.7)
    return c


def win_line_alpha(x, y):
    """Alpha of the faint line drawn through the four winning discs."""
    (ax, ay), (bx, by) = hole_centre(*WIN_LINE[0]), hole_centre(*WIN_LINE[-1])
    vx, vy = bx - ax, by - ay
    L2 = vx * vx + vy * vy
    t = ((x - ax) * vx + (y - ay) * vy) / L2
    if t < -0.08 or t > 1.08:
        return 0.0
    ends = smooth((t + 0.08) / 0.1) * smooth((1.08 - t) / 0.1)
    px, py = ax + t * vx, ay + t * vy
    dist = math.hypot(x - px, y - py)
    return (1 - smooth(dist / 1.7)) * 0.42 * ends


def render_about_base():
    img = [[None] * AW for _ in range(AH)]
    n = SS * SS
    for py in range(AH):
        for px in range(AW):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    bg = background(x, y)
                    c = board_colour(x, y, bg)
                    if c is None:
                        c = bg
                    else:
                        a = win_line_alpha(x, y)
                        if a > 0:
                            c = mix(c, (255, 255, 235), a)
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
            img[py][px] = [v / n for v in acc]
    return img


# Pixel glyphs for the title, cap height 14, x-height 10, descender 4.
# Rows 0..17; row 13 is the baseline row.
TITLE_GLYPHS = {
    "D": [
        "XXXXXXX....",
        "XXXXXXXXX..",
        "XXX...XXXX.",
        "XXX....XXX.",
        "XXX.....XXX",
        "XXX.....XXX",
        "XXX.....XXX",
        "XXX.....XXX",
        "XXX.....XXX",
        "XXX.....XXX",
        "XXX....XXX.",
        "XXX...XXXX.",
        "XXXXXXXXX..",
        "XXXXXXX....",
    ],
    "r": [
        "XXX..XXXX",
        "XXX.XXXXX",
        "XXXXX....",
        "XXXX.....",
        "XXX......",
        "XXX......",
        "XXX......",
        "XXX......",
        "XXX......",
        "XXX......",
    ],
    "o": [
        "..XXXXXX..",
        ".XXXXXXXX.",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
        ".XXXXXXXX.",
        "..XXXXXX..",
    ],
    "p": [
        "XXX.XXXX..",
        "XXXXXXXXX.",
        "XXXX...XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXXX...XXX",
        "XXXXXXXXX.",
        "XXX.XXXX..",
        "XXX.......",
        "XXX.......",
        "XXX.......",
        "XXX.......",
    ],
    "s": [
        "..XXXXXX.",
        ".XXXXXXXX",
        "XXX......",
        "XXX......",
        ".XXXXXX..",
        "..XXXXXX.",
        "......XXX",
        "......XXX",
        "XXXXXXXX.",
        ".XXXXXX..",
    ],
    "t": [
        ".XXX...",
        ".XXX...",
        ".XXX...",
        "XXXXXXX",
        "XXXXXXX",
        ".XXX...",
        ".XXX...",
        ".XXX...",
        ".XXX...",
        ".XXX...",
        ".XXX...",
        ".XXXXXX",
        "..XXXXX",
    ],
    "n": [
        "XXX.XXXX..",
        "XXXXXXXXX.",
        "XXXX...XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
        "XXX....XXX",
    ],
    "e": [
        "..XXXXXX..",
        ".XXXXXXXX.",
        "XXX....XXX",
        "XXX....XXX",
        "XXXXXXXXXX",
        "XXXXXXXXXX",
        "XXX.......",
        "XXX.......",
        ".XXXXXXXXX",
        "..XXXXXXX.",
    ],
}
# first row of each glyph, counted from the top of the capitals
TITLE_TOP = {"D": 0, "t": 1, "p": 4}

# 5 x 7 capitals for the tag line
SMALL_GLYPHS = {
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
}


def text_mask(text, glyphs, top_of, spacing, space):
    """Return (width, height, set of (x, y)) for the text."""
    pts = set()
    x = 0
    height = 0
    for i, ch in enumerate(text):
        if ch == " ":
            x += space
            continue
        g = glyphs[ch]
        top = top_of(ch)
        for gy, line in enumerate(g):
            for gx, v in enumerate(line):
                if v in "X#":
                    pts.add((x + gx, top + gy))
        height = max(height, top + len(g))
        x += len(g[0]) + (spacing if i + 1 < len(text) else 0)
    return x, height, pts


def title_top(ch):
    if ch in TITLE_TOP:
        return TITLE_TOP[ch]
    return 4  # x-height letters


def paint_title(img, ox, oy):
    w, h, pts = text_mask("Dropstone", TITLE_GLYPHS, title_top, 2, 5)
    # outline (8-neighbour) and a soft shadow down and to the right
    outline = set()
    for (x, y) in pts:
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                q = (x + dx, y + dy)
                if q not in pts:
                    outline.add(q)
    shadow = {}
    for (x, y) in pts | outline:
        for (sx, sy, a) in ((2, 2, 0.45), (3, 3, 0.25), (1, 1, 0.2)):
            q = (x + sx, y + sy)
            shadow[q] = max(shadow.get(q, 0), a)
    for (x, y), a in shadow.items():
        px, py = ox + x, oy + y
        if 0 <= px < AW and 0 <= py < AH:
            img[py][px] = list(mix(img[py][px], (0, 0, 0), a))
    for (x, y) in outline:
        img[oy + y][ox + x] = [0x0A, 0x10, 0x24]
    gold_top = (0xFF, 0xF4, 0xC0)
    gold_mid = (0xFF, 0xCC, 0x2A)
    gold_bottom = (0xE0, 0x8A, 0x0C)
    for (x, y) in pts:
        t = y / 17.0
        if t < 0.45:
            c = mix(gold_top, gold_mid, t / 0.45)
        else:
            c = mix(gold_mid, gold_bottom, (t - 0.45) / 0.55)
        # a lit edge along the upper left of every stroke
        if (x, y - 1) not in pts or (x - 1, y) not in pts:
            c = mix(c, (255, 255, 240), 0.45)
        img[oy + y][ox + x] = list(c)
    return w, h


def paint_tagline(img, text, ox, oy, colour):
    w, h, pts = text_mask(text, SMALL_GLYPHS, lambda ch: 0, 2, 5)
    for (x, y) in pts:
        px, py = ox + x + 1, oy + y + 1
        img[py][px] = list(mix(img[py][px], (0, 0, 0), 0.5))
    for (x, y) in pts:
        img[oy + y][ox + x] = list(colour)
    return w, h


def paint_rule(img, x0, x1, y):
    mid = (x0 + x1) / 2.0
    half = (x1 - x0) / 2.0
    for x in range(x0, x1):
        t = 1 - smooth(abs(x + 0.5 - mid) / half)
        img[y][x] = list(mix(img[y][x], (0xFF, 0xCC, 0x2A), 0.85 * t))
        img[y + 1][x] = list(mix(img[y + 1][x], (0, 0, 0), 0.35 * t))


def paint_disc_pair(img, cx, cy):
    """Two small discs, yellow and red, as the centre piece of the rule."""
    for colours, ox in ((YELLOW, -4), (RED, 4)):
        for py in range(cy - 4, cy + 5):
            for px in range(cx + ox - 4, cx + ox + 5):
                acc = [0.0, 0.0, 0.0]
                for sy in range(SS):
                    for sx in range(SS):
                        x = px + (sx + 0.5) / SS
                        y = py + (sy + 0.5) / SS
                        dx, dy = x - (cx + ox + 0.5), y - (cy + 0.5)
                        r = 3.6
                        d = math.hypot(dx, dy)
                        if d < r:
                            c = disc_colour(colours, dx, dy, r)
                        elif d < r + 1:
                            c = (0x06, 0x0C, 0x22)
                        else:
                            c = img[py][px]
                        for i in range(3):
                            acc[i] += c[i]
                img[py][px] = [v / (SS * SS) for v in acc]


def median_cut(colours, counts, n):
    """Reduce the colours (list of tuples, with counts) to at most n."""
    boxes = [list(range(len(colours)))]
    while len(boxes) < n:
        best = None
        for bi, box in enumerate(boxes):
            if len(box) < 2:
                continue
            weight = sum(counts[i] for i in box)
            for ch in range(3):
                vals = [colours[i][ch] for i in box]
                spread = (max(vals) - min(vals)) * math.sqrt(weight)
                if best is None or spread > best[0]:
                    best = (spread, bi, ch)
        if best is None or best[0] == 0:
            break
        _, bi, ch = best
        box = sorted(boxes.pop(bi), key=lambda i: colours[i][ch])
        total = sum(counts[i] for i in box)
        acc = 0
        cut = 1
        for k, i in enumerate(box):
            acc += counts[i]
            if acc * 2 >= total:
                cut = max(1, min(len(box) - 1, k + 1))
                break
        boxes.append(box[:cut])
        boxes.append(box[cut:])
    palette = []
    for box in boxes:
        w = sum(counts[i] for i in box)
        palette.append(tuple(int(round(sum(colours[i][c] * counts[i] for i in box) / w))
                             for c in range(3)))
    return palette


def quantise(img, n):
    hist = {}
    for row in img:
        for c in row:
            key = tuple(int(round(min(255, max(0, v)))) for v in c)
            hist[key] = hist.get(key, 0) + 1
    colours = list(hist)
    if len(colours) <= n:
        return [[tuple(int(round(min(255, max(0, v)))) for v in c) for c in row] for row in img]
    counts = [hist[c] for c in colours]
    palette = median_cut(colours, counts, n)
    # a few rounds of k-means to settle the palette on the image
    for _ in range(4):
        sums = [[0, 0, 0, 0] for _ in palette]
        for c, k in zip(colours, counts):
            j = nearest(palette, c)
            s = sums[j]
            s[0] += c[0] * k
            s[1] += c[1] * k
            s[2] += c[2] * k
            s[3] += k
        palette = [tuple(int(round(s[i] / s[3])) for i in range(3)) if s[3] else p
                   for s, p in zip(sums, palette)]
    mapping = {c: palette[nearest(palette, c)] for c in colours}
    return [[mapping[tuple(int(round(min(255, max(0, v)))) for v in c)] for c in row]
            for row in img]


def nearest(palette, c):
    best = 0
    bd = None
    r, g, b = c
    for i, p in enumerate(palette):
        d = 2 * (p[0] - r) ** 2 + 4 * (p[1] - g) ** 2 + 3 * (p[2] - b) ** 2
        if bd is None or d < bd:
            bd = d
            best = i
    return best


def about():
    img = render_about_base()
    text_left = int(BX1) + 6
    text_width = AW - 4 - text_left
    tw, th, _ = text_mask("Dropstone", TITLE_GLYPHS, title_top, 2, 5)
    ox = text_left + (text_width - tw) // 2
    paint_title(img, ox, 20)
    rule_y = 45
    paint_rule(img, text_left + 2, AW - 6, rule_y)
    paint_disc_pair(img, text_left + text_width // 2, rule_y)
    sw, sh, _ = text_mask("FOUR IN A ROW", SMALL_GLYPHS, lambda ch: 0, 2, 5)
    paint_tagline(img, "FOUR IN A ROW", text_left + (text_width - sw) // 2, 54,
                  (0xB4, 0xCA, 0xF0))
    pixels = quantise(img, 256)
    return write_indexed(os.path.join(RESOURCES, "about.xpm"), "about_xpm",
                         "Dropstone About banner", pixels)


# --------------------------------------------------------------------------
# Application icon for the desktop: the window icon's picture, drawn for each
# size of the icon theme.  Up to 32 pixels it is pixel art from the stamps
# above (3 x 3 holes below 32, where four would not read; 32 is the window
# icon itself); from 48 up it is rendered with supersampling on a grid whose
# holes fall on whole pixels, with the About banner's discs and a faint line
# through the yellow four.  The SVG draws the 512 pixel design in vectors.

# size: (holes, margin, frame, disc, gap); 2 margin + 2 frame + holes discs +
# (holes - 1) gaps make the size.
PIXEL_ICONS = {16: (3, 0, 1, 4, 1), 22: (3, 0, 1, 6, 1), 24: (3, 0, 2, 6, 1), 32: (4, 0, 3, 5, 2)}
SMOOTH_ICONS = {48: (4, 0, 3, 9, 2), 64: (4, 2, 4, 10, 4), 128: (4, 4, 8, 20, 8),
                256: (4, 8, 16, 40, 16), 512: (4, 16, 32, 80, 32)}
ICON_SIZES = sorted(list(PIXEL_ICONS) + list(SMOOTH_ICONS))

FRAME_TOP = (0x32, 0x6C, 0xE4)
FRAME_BOTTOM = (0x1E, 0x4C, 0xBC)
FRAME_LIT = (0x86, 0xB2, 0xFF)
FRAME_SHADED = (0x10, 0x2A, 0x78)
OUTLINE = ICON_COLOURS["k"]
HOLE_DARK = (0x06, 0x0C, 0x22)
HOLE_EMPTY = ICON_COLOURS["h"]
HOLE_EMPTY_RIM = ICON_COLOURS["H"]
WIN_GLOW = (0xFF, 0xFF, 0xEB)


def write_png(path, pixels):
    """pixels: rows of (r, g, b, a), 0 to 255.  Written the same every time."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def pixel_icon(size):
    holes, margin, frame, disc, gap = PIXEL_ICONS[size]
    assert margin == 0
    g = pixelboard(size, holes, frame, disc, gap)
    return [[(0, 0, 0, 0) if ICON_COLOURS[ch] is None else ICON_COLOURS[ch] + (255,)
             for ch in row] for row in g]


class Geometry:
    def __init__(self, size, holes, margin, frame, disc, gap):
        assert 2 * margin + 2 * frame + holes * disc + (holes - 1) * gap == size
        self.size, self.holes = size, holes
        self.x0 = self.y0 = margin
        self.x1 = self.y1 = size - margin
        self.frame, self.disc, self.pitch = frame, disc, disc + gap
        self.corner = frame * 1.25
        self.outline = max(1.0, size / 128.0)
        self.bevel = max(1.0, frame * 0.3)
        self.r = disc / 2.0
        self.rim = max(0.6, disc * 0.05)         # dark ring between hole and disc
        self.holebevel = max(0.8, gap * 0.4)

    def centre(self, col, row):                 # row 0 = bottom
        return (self.x0 + self.frame + self.pitch * col + self.r,
                self.y0 + self.frame + self.pitch * (self.holes - 1 - row) + self.r)

    def inside(self, x, y, inset=0.0):
        """Whether (x, y) is inside the board's rounded outline, inset by inset."""
        x0, y0, x1, y1 = self.x0 + inset, self.y0 + inset, self.x1 - inset, self.y1 - inset
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        rc = max(0.0, self.corner - inset)
        cx = x0 + rc if x < x0 + rc else x1 - rc if x > x1 - rc else None
        cy = y0 + rc if y < y0 + rc else y1 - rc if y > y1 - rc else None
        return cx is None or cy is None or math.hypot(x - cx, y - cy) <= rc


def icon_sample(geo, x, y):
    """Colour (r, g, b) of the icon at (x, y), or None outside the board."""
    if not geo.inside(x, y):
        return None
    if not geo.inside(x, y, geo.outline):
        return OUTLINE
    # nearest hole
    col = min(geo.holes - 1, max(0, int((x - geo.x0 - geo.frame + (geo.pitch - geo.disc) / 2) // geo.pitch)))
    row = geo.holes - 1 - min(geo.holes - 1,
                              max(0, int((y - geo.y0 - geo.frame + (geo.pitch - geo.disc) / 2) // geo.pitch)))
    cx, cy = geo.centre(col, row)
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    r = geo.r
    if d < r:
        colour = ICON_DISCS.get((col, row))
        if colour is None:
            # an empty hole, lighter towards its lower rim
            return mix(HOLE_EMPTY, HOLE_EMPTY_RIM, smooth((dy / r - 0.2) / 0.8))
        rd = r - geo.rim
        if d > rd:
            return HOLE_DARK
        c = disc_colour(YELLOW if colour == "Y" else RED, dx, dy, rd)
        if geo.size >= 64 and (col, row) in WIN_LINE:
            c = mix(c, WIN_GLOW, icon_win_alpha(geo, x, y))
        return c
    c = mix(FRAME_TOP, FRAME_BOTTOM, clamp01((y - geo.y0) / (geo.y1 - geo.y0)))
    # bevel round each hole: shaded above, lit below
    if d < r + geo.holebevel:
        t = 1 - (d - r) / geo.holebevel
        if dy < 0:
            c = mix(c, FRAME_SHADED, t * clamp01(-dy / r + 0.3))
        else:
            c = mix(c, FRAME_LIT, t * clamp01(dy / r) * 0.8)
    # bevel of the frame: lit along the top and left, shaded along the bottom and right
    inner = geo.outline + geo.bevel
    if not geo.inside(x, y, inner):
        lit = (x - geo.x0) + (y - geo.y0) < (geo.x1 - x) + (geo.y1 - y)
        c = mix(c, FRAME_LIT if lit else FRAME_SHADED, 0.7)
    return c


def icon_win_alpha(geo, x, y):
    """Alpha of the faint line through the yellow four, on the discs only."""
    (ax, ay), (bx, by) = geo.centre(*WIN_LINE[0]), geo.centre(*WIN_LINE[-1])
    vx, vy = bx - ax, by - ay
    t = clamp01(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy))
    dist = math.hypot(x - (ax + t * vx), y - (ay + t * vy))
    return (1 - smooth(dist / (geo.r * 0.22))) * 0.42


def smooth_icon(size):
    geo = Geometry(size, *SMOOTH_ICONS[size])
    ss = 4
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(ss):
                for sx in range(ss):
                    c = icon_sample(geo, px + (sx + 0.5) / ss, py + (sy + 0.5) / ss)
                    if c is not None:
                        covered += 1
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(min(255, max(0, v / covered)))) for v in acc)
                           + (int(round(255 * covered / (ss * ss))),))
        pixels.append(row)
    return pixels


def svg_colour(c):
    return "#%02x%02x%02x" % tuple(int(round(v)) for v in c)


def icon_svg():
    """The 512 pixel design in vectors, on a 512 x 512 canvas."""
    geo = Geometry(512, *SMOOTH_ICONS[512])
    o, b = geo.outline, geo.bevel
    w = geo.x1 - geo.x0
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">',
           '  <title>Dropstone</title>',
           '  <defs>',
           '    <linearGradient id="frame" x1="0" y1="0" x2="0" y2="1">',
           '      <stop offset="0" stop-color="%s"/>' % svg_colour(FRAME_TOP),
           '      <stop offset="1" stop-color="%s"/>' % svg_colour(FRAME_BOTTOM),
           '    </linearGradient>',
           '    <linearGradient id="bevel" x1="0" y1="0" x2="1" y2="1">',
           '      <stop offset="0.45" stop-color="%s" stop-opacity="0.7"/>' % svg_colour(FRAME_LIT),
           '      <stop offset="0.55" stop-color="%s" stop-opacity="0.7"/>' % svg_colour(FRAME_SHADED),
           '    </linearGradient>',
           '    <linearGradient id="holebevel" x1="0" y1="0" x2="0" y2="1">',
           '      <stop offset="0" stop-color="%s" stop-opacity="0.6"/>' % svg_colour(FRAME_SHADED),
           '      <stop offset="0.5" stop-color="%s" stop-opacity="0"/>' % svg_colour(FRAME_SHADED),
           '      <stop offset="0.5" stop-color="%s" stop-opacity="0"/>' % svg_colour(FRAME_LIT),
           '      <stop offset="1" stop-color="%s" stop-opacity="0.5"/>' % svg_colour(FRAME_LIT),
           '    </linearGradient>',
           '    <linearGradient id="empty" x1="0" y1="0" x2="0" y2="1">',
           '      <stop offset="0.6" stop-color="%s"/>' % svg_colour(HOLE_EMPTY),
           '      <stop offset="1" stop-color="%s"/>' % svg_colour(HOLE_EMPTY_RIM),
           '    </linearGradient>']
    for name, (lit, base, dark) in (("yellow", YELLOW), ("red", RED)):
        out += ['    <linearGradient id="%s" x1="0.15" y1="0.15" x2="0.85" y2="0.85">' % name,
                '      <stop offset="0" stop-color="%s"/>' % svg_colour(mix(dark, base, smooth(1.25))),
                '      <stop offset="0.5" stop-color="%s"/>' % svg_colour(mix(dark, base, smooth(0.8))),
                '      <stop offset="1" stop-color="%s"/>' % svg_colour(mix(dark, base, smooth(0.35))),
                '    </linearGradient>',
                '    <linearGradient id="%s-ring" x1="0" y1="0" x2="1" y2="1">' % name,
                '      <stop offset="0.5" stop-color="%s"/>' % svg_colour(lit),
                '      <stop offset="0.5" stop-color="%s"/>' % svg_colour(dark),
                '    </linearGradient>',
                '    <radialGradient id="%s-rim">' % name,
                '      <stop offset="0.86" stop-color="%s" stop-opacity="0"/>' % svg_colour(dark),
                '      <stop offset="1" stop-color="%s" stop-opacity="0.8"/>' % svg_colour(dark),
                '    </radialGradient>']
    out += ['    <radialGradient id="spot">',
            '      <stop offset="0" stop-color="#ffffff" stop-opacity="0.85"/>',
            '      <stop offset="1" stop-color="#ffffff" stop-opacity="0"/>',
            '    </radialGradient>',
            '  </defs>',
            '  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
            % (geo.x0, geo.y0, w, w, geo.corner, svg_colour(OUTLINE)),
            '  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#frame)"/>'
            % (geo.x0 + o, geo.y0 + o, w - 2 * o, w - 2 * o, geo.corner - o),
            '  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#bevel)"/>'
            % (geo.x0 + o, geo.y0 + o, w - 2 * o, w - 2 * o, geo.corner - o),
            '  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#frame)"/>'
            % (geo.x0 + o + b, geo.y0 + o + b, w - 2 * (o + b), w - 2 * (o + b), geo.corner - o - b)]
    r = geo.r
    for row in range(geo.holes - 1, -1, -1):
        for col in range(geo.holes):
            cx, cy = geo.centre(col, row)
            colour = ICON_DISCS.get((col, row))
            out.append('  <circle cx="%g" cy="%g" r="%g" fill="url(#holebevel)"/>' % (cx, cy, r + geo.holebevel))
            if colour is None:
                out.append('  <circle cx="%g" cy="%g" r="%g" fill="url(#empty)"/>' % (cx, cy, r))
                continue
            name = "yellow" if colour == "Y" else "red"
            rd = r - geo.rim
            out += ['  <circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, r, svg_colour(HOLE_DARK)),
                    '  <circle cx="%g" cy="%g" r="%g" fill="url(#%s)"/>' % (cx, cy, rd, name),
                    '  <circle cx="%g" cy="%g" r="%g" fill="none" stroke="url(#%s-ring)" stroke-width="%g" '
                    'stroke-opacity="0.35"/>' % (cx, cy, rd * 0.61, name, rd * 0.18),
                    '  <circle cx="%g" cy="%g" r="%g" fill="url(#%s-rim)"/>' % (cx, cy, rd, name),
                    '  <circle cx="%g" cy="%g" r="%g" fill="url(#spot)"/>'
                    % (cx - 0.38 * rd, cy - 0.42 * rd, 0.26 * rd)]
    # the faint line through the yellow four, on the discs only
    (ax, ay), (bx, by) = geo.centre(*WIN_LINE[0]), geo.centre(*WIN_LINE[-1])
    out.append('  <clipPath id="four">')
    for col, row in WIN_LINE:
        out.append('    <circle cx="%g" cy="%g" r="%g"/>' % (geo.centre(col, row) + (r - geo.rim,)))
    out += ['  </clipPath>',
            '  <line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" stroke-linecap="round" '
            'stroke-opacity="0.3" clip-path="url(#four)"/>' % (ax, ay, bx, by, svg_colour(WIN_GLOW), r * 0.3),
            '</svg>']
    with open(os.path.join(ICONS, "dropstone.svg"), "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def icon_symbolic():
    """The symbolic icon, in one colour on a 16 x 16 grid as desktops draw icons in panels and
    lists: three rows of three cells on a 5 pixel pitch, the empty ones as rings one pixel wide,
    discs filled, four of them on the rising diagonal and beside it."""
    cells = [(3 + 5 * col, 3 + 5 * row) for row in range(3) for col in range(3)]
    discs = {(3, 13), (8, 13), (8, 8), (13, 3)}

    def circle(cx, cy, r, clockwise):
        sweep = 1 if clockwise else 0
        return "M%g %gA%g %g 0 1 %d %g %gA%g %g 0 1 %d %g %gZ" % (
            cx - r, cy, r, r, sweep, cx + r, cy, r, r, sweep, cx - r, cy)

    d = ""
    for x, y in cells:
        d += circle(x, y, 2, True)
        if (x, y) not in discs:
            d += circle(x, y, 1, False)  # the hole of a ring, wound the other way
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">',
           '  <title>Dropstone</title>',
           '  <path fill="#2e3436" d="%s"/>' % d,
           '</svg>']
    with open(os.path.join(ICONS, "dropstone-symbolic.svg"), "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def appicons():
    os.makedirs(ICONS, exist_ok=True)
    for size in ICON_SIZES:
        pixels = pixel_icon(size) if size in PIXEL_ICONS else smooth_icon(size)
        write_png(os.path.join(ICONS, "dropstone-%d.png" % size), pixels)
    icon_svg()
    icon_symbolic()


def main():
    os.makedirs(RESOURCES, exist_ok=True)
    n = toolbar()
    print("resources/toolbar.xpm  128 x 16, %d colours (incl. None)" % n)
    n = icon()
    print("resources/icon1.xpm     32 x 32, %d colours (incl. None)" % n)
    n = about()
    print("resources/about.xpm    200 x 79, %d colours" % n)
    appicons()
    print("data/icons/dropstone-{%s}.png, data/icons/dropstone.svg, data/icons/dropstone-symbolic.svg"
          % ",".join(str(s) for s in ICON_SIZES))


if __name__ == "__main__":
    main()
