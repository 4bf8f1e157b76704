#!/usr/bin/env python3
"""Generate Dropstone's images as XPM files.

    resources/toolbar.xpm  toolbar_xpm  112 x 16, seven 16 x 16 toolbar images
    resources/icon1.xpm    icon1_xpm     32 x 32, window icon
    resources/about.xpm    about_xpm    200 x 79, About banner

The toolbar images are hand-drawn pixel art, written out below one
character per pixel; the characters are also the colour keys of the XPM,
so the generated file can be read like the art here.  The icon is built
from fixed pixel stamps.  The About banner is rendered with 4 x 4
supersampling and reduced to at most 256 colours.

Run from anywhere:  python3 scripts/gen-images.py
Only the Python standard library is needed.
"""

import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RESOURCES = os.path.join(ROOT, "resources")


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
    strip = ["".join(img[y] for img in images) for y in range(16)]
    write_xpm(os.path.join(RESOURCES, "toolbar.xpm"), "toolbar_xpm",
              "Dropstone toolbar: take back, forward, play, new game, help, save, load",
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


def icon():
    g = [["B"] * 32 for _ in range(32)]
    # bevel: lit along the top and left, shaded along the bottom and right
    for i in range(32):
        g[1][i] = g[i][1] = "L"
        g[30][i] = g[i][30] = "d"
    # outline with rounded corners
    for i in range(32):
        g[0][i] = g[31][i] = g[i][0] = g[i][31] = "k"
    for y, x in ((0, 0), (0, 1), (1, 0), (0, 30), (0, 31), (1, 31),
                 (30, 0), (31, 0), (31, 1), (30, 31), (31, 30), (31, 31)):
        g[y][x] = "."
    for y, x in ((1, 1), (1, 30), (30, 1), (30, 30)):
        g[y][x] = "k"
    g[1][2] = g[2][1] = "L"
    for col in range(4):
        for row in range(4):
            x0 = 3 + 7 * col
            y0 = 3 + 7 * (3 - row)
            disc = ICON_DISCS.get((col, row))
            stamp = HOLE_STAMP if disc is None else DISC_STAMP
            shade = {"Y": "123", "R": "456"}.get(disc)
            for dy in range(5):
                for dx in range(5):
                    ch = stamp[dy][dx]
                    if ch == ".":
                        continue
                    if shade:
                        ch = shade[int(ch) - 1]
                    g[y0 + dy][x0 + dx] = ch
            # a shadow line above each hole where the frame overhangs it
            for dx in range(1, 4):
                if g[y0 - 1][x0 + dx] == "B":
                    g[y0 - 1][x0 + dx] = "d"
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


def main():
    os.makedirs(RESOURCES, exist_ok=True)
    n = toolbar()
    print("resources/toolbar.xpm  112 x 16, %d colours (incl. None)" % n)
    n = icon()
    print("resources/icon1.xpm     32 x 32, %d colours (incl. None)" % n)
    n = about()
    print("resources/about.xpm    200 x 79, %d colours" % n)


if __name__ == "__main__":
    main()
