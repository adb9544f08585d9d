#!/usr/bin/env python3
"""Draws Zuvo's two 32 x 32 icons of at most 16 colours and writes them as XPM.

zuvo.xpm       the application icon: two film strips one above the other,
               their frames carrying the letters of "Zuvo" in red, green and
               blue, on a grey ground.
zuvo-list.xpm  the list-file icon: the same two strips offset from each
               other, the upper one to the left, the lower one to the right,
               on a transparent ground.

Run it from anywhere; it rewrites the two files beside itself.
"""
import os

SIZE = 32
STRIP_W, STRIP_H = 26, 14

# XPM character -> colour, from the 16-colour VGA palette.
PALETTE = {
    " ": "None",
    ".": "#000000",
    "w": "#FFFFFF",
    "g": "#808080",
    "r": "#FF0000",
    "G": "#008000",
    "b": "#0000FF",
}

GLYPHS = {
    "Z": ["#####", "...#.", "..#..", ".#...", "#....", "#####"],
    "u": [".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "v": [".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "o": [".....", ".###.", "#...#", "#...#", "#...#", ".###."],
}


def strip(letters, hole):
    """One film strip: sprocket rows above and below, two frames between."""
    rows = [["." for _ in range(STRIP_W)] for _ in range(STRIP_H)]
    for y in (1, 2, 11, 12):
        for x in range(2, STRIP_W - 2, 4):
            rows[y][x] = rows[y][x + 1] = hole
    for i, (letter, colour) in enumerate(letters):
        left = 1 + i * 13
        for y in range(3, 11):
            for x in range(left, left + 11):
                rows[y][x] = "w"
        for gy, line in enumerate(GLYPHS[letter]):
            for gx, c in enumerate(line):
                if c == "#":
                    rows[4 + gy][left + 3 + gx] = colour
    return rows


def icon(ground, upper_x, lower_x):
    img = [[ground for _ in range(SIZE)] for _ in range(SIZE)]
    top = strip([("Z", "r"), ("u", "G")], ground)
    bottom = strip([("v", "b"), ("o", "r")], ground)
    for (sx, sy, s) in ((upper_x, 1, top), (lower_x, 17, bottom)):
        for y in range(STRIP_H):
            for x in range(STRIP_W):
                img[sy + y][sx + x] = s[y][x]
    return ["".join(r) for r in img]


def write_xpm(path, name, rows):
    used = sorted({c for r in rows for c in r})
    assert len(used) <= 16
    lines = ['"%d %d %d 1"' % (SIZE, SIZE, len(used))]
    lines += ['"%s c %s"' % (c, PALETTE[c]) for c in used]
    lines += ['"%s"' % r for r in rows]
    with open(path, "w") as f:
        f.write("/* XPM */\n")
        f.write("/* Drawn by make_icons.py; edit that, not this. */\n")
        f.write("static const char* const %s[] = {\n" % name)
        f.write(",\n".join(lines))
        f.write("};\n")


here = os.path.dirname(os.path.abspath(__file__))
write_xpm(os.path.join(here, "zuvo.xpm"), "zuvo_xpm", icon("g", 3, 3))
write_xpm(os.path.join(here, "zuvo-list.xpm"), "zuvo_list_xpm", icon(" ", 0, 6))
