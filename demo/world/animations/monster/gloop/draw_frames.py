#!/usr/bin/env python3
"""Draws the demo monster's frame pictures (a little round creature with antennae) into frames/.

Run once by hand; the pictures are committed and `spritetool sheet` cuts them into the monster's sheet
when the demo world is built. Five drawn directions (0 up, 1 up-right, 2 right, 3 down-right, 4 down;
5 to 7 are drawn mirrored), four steps each of "idle_D" (breathing, a blink) and "walk_D" (hopping feet).
"""
import math
import os
import struct
import sys
import zlib

SIZE = 40          # frame pictures are SIZE x SIZE, the creature standing on the bottom centre
SCALE = 4          # drawn this much finer, then averaged down for smooth edges

OUTLINE = (92, 38, 18, 255)
BODY = (232, 118, 38, 255)
BELLY = (252, 196, 120, 255)
SPOT = (176, 70, 24, 255)
FOOT = (150, 58, 22, 255)
WHITE = (255, 255, 255, 255)
PUPIL = (24, 16, 16, 255)
SHADOW = (0, 0, 0, 70)

# (side, toward): how far the creature turns to the right and towards the viewer.
FACING = {0: (0.0, -1.0), 1: (0.7, -0.7), 2: (1.0, 0.0), 3: (0.7, 0.7), 4: (0.0, 1.0)}


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def frame_shapes(direction, kind, step):
    side, toward = FACING[direction]
    if kind == "walk":
        bob = (0.0, -2.5, 0.0, -2.5)[step]
        squash = (0.0, 1.0, 0.0, 1.0)[step]
        lift = ((0, 0), (3, 0), (0, 0), (0, 3))[step]
    else:
        bob = 0.0
        squash = (0.0, 0.6, 1.0, 0.6)[step]
        lift = (0, 0)
    blink = kind == "idle" and step == 3
    cx, cy = 20.0, 25.0 + bob
    rx, ry = 13.0 - squash * 0.6, 11.0 + squash
    shapes = [(ellipse(20.0, 38.0, 11.0, 2.2), SHADOW)]

    # Feet: the far one first; a turned creature shows them one behind the other.
    spread = 6.0 * (1.0 - 0.5 * side)
    for i, sign in enumerate((-1.0, 1.0)):
        fx = 20.0 + sign * spread + side * 2.0
        fy = 36.0 - lift[i]
        shapes.append((ellipse(fx, fy, 4.2, 2.6), OUTLINE))
        shapes.append((ellipse(fx, fy, 3.2, 1.7), FOOT))

    # A little pointed tail on the side away from where it looks.
    if side > 0.3:
        tx = cx - rx * 0.95
        shapes.append((lambda x, y, tx=tx, cy=cy: tx - 6 <= x <= tx + 2 and abs(y - (cy + 3)) <= (x - (tx - 6)) * 0.45,
                       OUTLINE))

    # Antennae behind the body's outline: stalks and balls, leaning with the turn.
    for sign in (-1.0, 1.0):
        ax = cx + sign * 5.0 * (1.0 - 0.4 * side) + side * 3.0
        top = cy - ry - 6.0
        shapes.append((lambda x, y, ax=ax, top=top, cy=cy: abs(x - ax - (cy - y) * 0.12 * side) <= 0.9 and top <= y <= cy - 4,
                       OUTLINE))
        shapes.append((ellipse(ax + 1.2 * side, top, 2.4, 2.4), OUTLINE))
        shapes.append((ellipse(ax + 1.2 * side, top, 1.5, 1.5), BELLY))

    shapes.append((ellipse(cx, cy, rx + 1.3, ry + 1.3), OUTLINE))
    shapes.append((ellipse(cx, cy, rx, ry), BODY))
    if toward < -0.2:
        # Seen from behind: spots on its back.
        for dx, dy, r in ((-4.0, -3.0, 2.6), (4.0, -1.0, 2.0), (-1.0, 4.0, 1.8)):
            shapes.append((ellipse(cx + dx + side * 3.0, cy + dy, r, r * 0.85), SPOT))
        return shapes

    # Belly, eyes and mouth turn towards where it looks.
    shapes.append((ellipse(cx + side * 4.0, cy + 4.0, 8.0 * (1.0 - 0.35 * side), 5.5), BELLY))
    eyes = [cx + side * 7.0] if side > 0.9 else [cx + side * 5.0 - 4.5 * (1 - 0.4 * side), cx + side * 5.0 + 4.5 * (1 - 0.4 * side)]
    ey = cy - 3.0
    for ex in eyes:
        if blink:
            shapes.append((lambda x, y, ex=ex, ey=ey: abs(y - ey) <= 0.7 and abs(x - ex) <= 2.6, PUPIL))
        else:
            shapes.append((ellipse(ex, ey, 2.9, 3.3), PUPIL))
            shapes.append((ellipse(ex, ey, 2.2, 2.6), WHITE))
            shapes.append((ellipse(ex + 0.8 + side * 0.6, ey + 0.4, 1.2, 1.5), PUPIL))
    mx = cx + side * 7.5 - (0 if side > 0.9 else 0.0)
    shapes.append((lambda x, y, mx=mx, ey=ey: abs(x - mx) <= 2.5 and 0 <= y - (ey + 5.0) <= 0.9 + 0.25 * abs(x - mx), PUPIL))
    return shapes


def render(shapes):
    fine = SIZE * SCALE
    pixels = bytearray(SIZE * SIZE * 4)
    for py in range(SIZE):
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SCALE):
                for sx in range(SCALE):
                    x = px + (sx + 0.5) / SCALE
                    y = py + (sy + 0.5) / SCALE
                    cr = cg = cb = ca = 0.0  # premultiplied, painted over in order
                    for inside, colour in shapes:
                        if inside(x, y):
                            al = colour[3] / 255.0
                            cr = colour[0] * al + cr * (1 - al)
                            cg = colour[1] * al + cg * (1 - al)
                            cb = colour[2] * al + cb * (1 - al)
                            ca = al + ca * (1 - al)
                    r, g, b, a = r + cr, g + cg, b + cb, a + ca
            n = SCALE * SCALE
            i = (py * SIZE + px) * 4
            if a > 0:
                pixels[i:i + 4] = bytes((min(255, round(r / a)), min(255, round(g / a)), min(255, round(b / a)),
                                         min(255, round(a / n * 255))))
    del fine
    return pixels


def write_png(path, pixels):
    raw = b"".join(b"\0" + bytes(pixels[y * SIZE * 4:(y + 1) * SIZE * 4]) for y in range(SIZE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "frames")
    os.makedirs(folder, exist_ok=True)
    for direction in FACING:
        for kind in ("idle", "walk"):
            for step in range(4):
                write_png(os.path.join(folder, "%s_%d_%d.png" % (kind, direction, step + 1)),
                          render(frame_shapes(direction, kind, step)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
