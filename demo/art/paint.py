#!/usr/bin/env python3
"""Paints the demo world's pictures and writes them under demo/world (standard library, plus cjpeg for JPEG).

  python3 demo/art/paint.py            rewrites every picture below

- pic/meadow/meadow_0.jpg .. meadow_5.jpg: the meadow map's background pictures, 512 x 512 pieces of a
  1536 x 1024 painting numbered row by row from the top-left (the map is 1280 x 768 units; its pond and
  cottage lie where the map's obstacles are, its path runs along the way-points below the pond);
- sprites/wisp.png and wisp.plist: a glowing wisp in four frames, a sprite sheet of format 3;
- fonts/pixel.fnt and pixel_0.png: a bitmap font of capitals, digits and a few signs, drawn from a 5 x 7 grid;
- animations/armature/hero/hero0.png and hero0.plist: the hero armature's pieces (body, head, arm, sword
  and the sword's glow) at the sizes and pivots hero.ExportJson gives them.

The pictures are committed; run this after changing it and commit what it wrote.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
WORLD = os.path.join(os.path.dirname(HERE), "world")


def write_png(path, width, height, rows):
    """rows: a list of bytearrays of RGBA pixels."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def write_jpeg(path, width, height, rgb_rows):
    with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as ppm:
        ppm.write(b"P6\n%d %d\n255\n" % (width, height))
        for row in rgb_rows:
            ppm.write(bytes(row))
    try:
        subprocess.run(["cjpeg", "-quality", "88", "-optimize", "-outfile", path, ppm.name], check=True)
    finally:
        os.unlink(ppm.name)


def hash01(x, y, seed=0):
    """A repeatable pseudo-random number in [0, 1) for an integer lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def value_noise(x, y, cell, seed):
    gx, gy = x / cell, y / cell
    ix, iy = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - ix, gy - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = hash01(ix, iy, seed), hash01(ix + 1, iy, seed)
    c, d = hash01(ix, iy + 1, seed), hash01(ix + 1, iy + 1, seed)
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy


def mix(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(3))


# --- the meadow -------------------------------------------------------------------------------------
MAP_H = 768          # the map's height in units; the painting's y runs down from the map's top edge
PAINT_W, PAINT_H = 1536, 1024


def img_y(map_y):
    return MAP_H - map_y


POND = (640, img_y(384), 185, 150)         # centre x, y and radii: the obstacle 480..800 x 256..512
COTTAGE = (160, img_y(680), 320, img_y(560))  # left, top, right, bottom: the obstacle 160..320 x 560..680
# The path: from the left edge along the way-points below the pond to the right edge, and a branch up
# to the cottage door.
PATH = [(-40, img_y(300)), (200, img_y(250)), (400, img_y(200)), (640, img_y(160)), (880, img_y(200)),
        (1100, img_y(260)), (1320, img_y(300))]
BRANCH = [(240, img_y(555)), (250, img_y(420)), (300, img_y(300)), (400, img_y(200))]
TREES = [(60, 90), (130, 40), (420, 60), (980, 70), (1100, 120), (1220, 50), (1180, 330), (1030, 420),
         (70, 420), (110, 700), (560, 700), (980, 690), (1230, 640), (860, 80), (700, 40)]


def segment_distance(px, py, path):
    best = 1e9
    for (x1, y1), (x2, y2) in zip(path, path[1:]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / float(dx * dx + dy * dy)))
        best = min(best, math.hypot(px - (x1 + t * dx), py - (y1 + t * dy)))
    return best


def meadow_pixel(x, y):
    n = value_noise(x, y, 48, 1) * 0.6 + value_noise(x, y, 12, 2) * 0.3 + hash01(x, y, 3) * 0.1
    colour = mix((62, 128, 48), (120, 176, 70), n)
    # flowers
    fx, fy = x // 9, y // 9
    if hash01(fx, fy, 4) < 0.035 and abs(x - (fx * 9 + 4)) + abs(y - (fy * 9 + 4)) <= 1:
        colour = [(236, 214, 80), (240, 240, 240), (214, 96, 150)][int(hash01(fx, fy, 5) * 3)]
    # the path
    d = min(segment_distance(x, y, PATH), segment_distance(x, y, BRANCH) + 4)
    width = 22 + 6 * value_noise(x, y, 30, 6)
    if d < width:
        colour = mix((196, 160, 104), (160, 124, 78), value_noise(x, y, 6, 7) * 0.8 + (d / width) * 0.4)
    elif d < width + 3:
        colour = mix(colour, (120, 110, 60), 0.5)
    # the pond, with a sandy bank
    cx, cy, rx, ry = POND
    wobble = 1.0 + 0.06 * math.sin(math.atan2(y - cy, x - cx) * 5)
    r = math.hypot((x - cx) / rx, (y - cy) / ry) / wobble
    if r < 1.0:
        depth = 1.0 - r
        colour = mix((64, 150, 196), (28, 72, 140), depth * 1.6)
        if hash01(x // 3, y // 2, 8) < 0.02:
            colour = mix(colour, (220, 240, 250), 0.6)  # glints
    elif r < 1.08:
        colour = mix((212, 192, 140), (170, 150, 100), value_noise(x, y, 5, 9))
    # the cottage: a wall strip at the bottom, a roof above, a door and a chimney
    left, top, right, bottom = COTTAGE
    if left <= x < right and top - 20 <= y < bottom:
        if y >= bottom - 34:
            colour = (214, 196, 160) if (x // 14 + y // 8) % 7 else (180, 160, 128)
            if 228 <= x < 252 and y >= bottom - 28:
                colour = (104, 64, 36)
            if (180 <= x < 204 or 276 <= x < 300) and bottom - 26 <= y < bottom - 12:
                colour = (120, 170, 200)
        else:
            shade = 0.15 if x < (left + right) / 2 else 0.0
            colour = mix((176, 62, 48), (110, 36, 30), shade + (0.3 if (y // 10) % 2 else 0.0))
            if 280 <= x < 298 and top - 20 <= y < top + 10:
                colour = (120, 110, 104)
    elif left + 6 <= x < right + 6 and bottom <= y < bottom + 8:
        colour = mix(colour, (20, 40, 20), 0.4)  # shadow
    # trees: a shadow, a trunk, a round crown
    for tx, ty in TREES:
        dx, dy = x - tx, y - ty
        if abs(dx) > 50 or abs(dy) > 50:
            continue
        crown = math.hypot(dx, dy + 10) / (34 + 3 * math.sin(math.atan2(dy, dx) * 7))
        if crown < 1.0:
            light = max(0.0, (-dx - dy) / 60.0)
            colour = mix((28, 84, 36), (86, 150, 60), light + 0.25 * value_noise(x, y, 5, 10))
        elif math.hypot(dx - 8, (dy - 22) * 2.2) < 36:
            colour = mix(colour, (18, 40, 18), 0.45)
        break
    return colour


def paint_meadow():
    folder = os.path.join(WORLD, "pic", "meadow")
    os.makedirs(folder, exist_ok=True)
    rows = []
    for y in range(PAINT_H):
        row = bytearray()
        for x in range(PAINT_W):
            r, g, b = meadow_pixel(x, y)
            row += bytes((int(r), int(g), int(b)))
        rows.append(row)
    for index in range(6):
        column, row = index % 3, index // 3
        piece = [r[column * 512 * 3:(column + 1) * 512 * 3] for r in rows[row * 512:(row + 1) * 512]]
        write_jpeg(os.path.join(folder, "meadow_%d.jpg" % index), 512, 512, piece)


# --- the wisp ----------------------------------------------------------------------------------------
FRAME = 48
FRAMES = 4


def wisp_pixel(x, y, frame):
    """An orange flame spirit with two eyes; its tail flickers from frame to frame."""
    phase = frame * math.pi / 2
    cx, cy = 24.0, 28.0 + 1.5 * math.sin(phase)
    dx, dy = x + 0.5 - cx, y + 0.5 - cy
    # body: a circle below, drawn up into a flickering point above
    if dy > 0:
        body = math.hypot(dx, dy) / 14.0
    else:
        sway = 3.0 * math.sin(phase + dy / 6.0)
        reach = 14.0 - (-dy) * 0.55
        body = abs(dx - sway) / max(reach, 0.1) if -dy < 24 else 2.0
    glow = max(0.0, 1.0 - math.hypot(dx, dy) / 23.0)
    if body < 1.0:
        core = 1.0 - body
        r, g, b = mix((230, 70, 20), (255, 220, 90), core * 1.4)
        for ex in (-5, 5):
            if math.hypot(dx - ex, (dy - 1) * 0.8) < 2.6:
                r, g, b = (60, 20, 10)
        return (int(r), int(g), int(b), 255)
    if glow > 0:
        return (255, 140, 40, int(150 * glow * glow))
    return (0, 0, 0, 0)


def paint_wisp():
    folder = os.path.join(WORLD, "sprites")
    os.makedirs(folder, exist_ok=True)
    rows = []
    for y in range(FRAME):
        row = bytearray()
        for frame in range(FRAMES):
            for x in range(FRAME):
                row += bytes(wisp_pixel(x, y, frame))
        rows.append(row)
    write_png(os.path.join(folder, "wisp.png"), FRAME * FRAMES, FRAME, rows)
    frames = "".join(
        "        <key>wisp_%d.png</key>\n        <dict>\n"
        "            <key>aliases</key><array/>\n"
        "            <key>spriteOffset</key><string>{0,0}</string>\n"
        "            <key>spriteSize</key><string>{%d,%d}</string>\n"
        "            <key>spriteSourceSize</key><string>{%d,%d}</string>\n"
        "            <key>textureRect</key><string>{{%d,0},{%d,%d}}</string>\n"
        "            <key>textureRotated</key><false/>\n        </dict>\n"
        % (i, FRAME, FRAME, FRAME, FRAME, i * FRAME, FRAME, FRAME) for i in range(FRAMES))
    write_sheet(os.path.join(folder, "wisp.plist"), frames, FRAME * FRAMES, FRAME, "wisp.png")


def write_sheet(path, frames, width, height, texture):
    """A sprite sheet property list of format 3 around the frames' entries."""
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
                  "    <key>frames</key>\n    <dict>\n" + frames + "    </dict>\n"
                  "    <key>metadata</key>\n    <dict>\n"
                  "        <key>format</key><integer>3</integer>\n"
                  "        <key>size</key><string>{%d,%d}</string>\n"
                  "        <key>textureFileName</key><string>%s</string>\n"
                  "    </dict>\n</dict>\n</plist>\n" % (width, height, texture))


# --- the bitmap font ---------------------------------------------------------------------------------
GLYPHS = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11111 00010 00100 00010 00001 10001 01110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    ".": "00000 00000 00000 00000 00000 01100 01100", ",": "00000 00000 00000 00000 01100 00100 01000",
    "!": "00100 00100 00100 00100 00100 00000 00100", ":": "00000 01100 01100 00000 01100 01100 00000",
    "-": "00000 00000 00000 11111 00000 00000 00000", "'": "00100 00100 01000 00000 00000 00000 00000",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}
SCALE = 3
CELL_W, CELL_H = 5 * SCALE + 4, 7 * SCALE + 4   # a glyph with a one-pixel dark rim and its drop shadow


def paint_font():
    folder = os.path.join(WORLD, "fonts")
    chars = sorted(GLYPHS)
    per_row = 13
    page_w = 256
    page_h = ((len(chars) + per_row - 1) // per_row) * CELL_H
    page_h = 1 << (page_h - 1).bit_length()
    pixels = [[(0, 0, 0, 0)] * page_w for _ in range(page_h)]
    lines = []
    for i, ch in enumerate(chars):
        ox, oy = (i % per_row) * CELL_W, (i // per_row) * CELL_H
        grid = GLYPHS[ch].split()
        lit = set()
        for gy, bits in enumerate(grid):
            for gx, bit in enumerate(bits):
                if bit == "1":
                    for sy in range(SCALE):
                        for sx in range(SCALE):
                            lit.add((1 + gx * SCALE + sx, 1 + gy * SCALE + sy))
        for (x, y) in lit:
            for ddx, ddy in ((-1, 0), (1, 0), (0, -1), (0, 1), (1, 1), (2, 2), (1, 2), (2, 1)):
                if (x + ddx, y + ddy) not in lit:
                    pixels[oy + y + ddy][ox + x + ddx] = (40, 24, 8, 255)
        for (x, y) in lit:
            shade = y / float(7 * SCALE)
            r, g, b = mix((255, 244, 170), (236, 168, 48), shade)
            pixels[oy + y][ox + x] = (int(r), int(g), int(b), 255)
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15"
                     % (ord(ch), ox, oy, CELL_W, CELL_H, 6 * SCALE + 1))
    rows = [bytearray(b"".join(bytes(p) for p in row)) for row in pixels]
    write_png(os.path.join(folder, "pixel_0.png"), page_w, page_h, rows)
    with open(os.path.join(folder, "pixel.fnt"), "w", encoding="utf-8") as out:
        out.write('info face="Bramble Pixel" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 '
                  "aa=1 padding=0,0,0,0 spacing=0,0\n" % (7 * SCALE))
        out.write("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n"
                  % (CELL_H + SCALE, 7 * SCALE + 1, page_w, page_h))
        out.write('page id=0 file="pixel_0.png"\n')
        out.write("chars count=%d\n" % len(chars))
        out.write("\n".join(lines) + "\n")


# --- the hero's pieces ---------------------------------------------------------------------------------
# name: (x in the sheet, width, height); the pieces hang from their pivots as hero.ExportJson says.
HERO_PIECES = {"hero_body": (0, 20, 30), "hero_head": (22, 16, 16), "hero_arm": (40, 6, 16),
               "hero_sword": (48, 4, 20), "hero_sword_glow": (54, 8, 24)}


def hero_pixel(name, x, y, w, h):
    """The colour of pixel (x, y), y down, of a hero piece, or None for a clear pixel."""
    if name == "hero_body":   # a blue tunic with a belt, legs below
        if y >= 22:
            return (70, 50, 36, 255) if (x < 9 or x > 10) and 3 <= x <= 16 else None
        if abs(x - 9.5) > 8 - (y < 3) * 2:
            return None
        if 13 <= y <= 15:
            return (110, 70, 30, 255) if not 8 <= x <= 11 else (220, 190, 70, 255)
        return (52, 92, 176, 255) if x > 3 else (38, 70, 140, 255)
    if name == "hero_head":   # a face under brown hair
        d = math.hypot(x - 7.5, y - 8.0)
        if d > 7.6:
            return None
        if y < 6 or (y < 10 and (x < 3 or x > 12)):
            return (120, 72, 36, 255)
        if y == 9 and x in (5, 10):
            return (30, 30, 40, 255)
        return (240, 200, 160, 255)
    if name == "hero_arm":    # a sleeve and a hand
        if y >= 13:
            return (240, 200, 160, 255) if 1 <= x <= 4 else None
        return (52, 92, 176, 255) if x >= 1 else (38, 70, 140, 255)
    if name == "hero_sword":  # the hilt at the top, the blade below
        if y < 2:
            return (200, 170, 60, 255)
        if y < 5:
            return (110, 70, 30, 255) if 1 <= x <= 2 else None
        return (220, 228, 236, 255) if x else (160, 170, 184, 255)
    if name == "hero_sword_glow":
        a = max(0.0, 1.0 - abs(x - 3.5) / 4.0) * (1.0 if y > 4 else 0.3)
        return (255, 240, 150, int(200 * a)) if a > 0 else None
    return None


def paint_hero():
    folder = os.path.join(WORLD, "animations", "armature", "hero")
    sheet_w, sheet_h = 64, 32
    pixels = [[(0, 0, 0, 0)] * sheet_w for _ in range(sheet_h)]
    frames = ""
    for name, (ox, w, h) in sorted(HERO_PIECES.items()):
        for y in range(h):
            for x in range(w):
                colour = hero_pixel(name, x, y, w, h)
                if colour:
                    pixels[y][ox + x] = colour
        frames += ("        <key>%s.png</key>\n        <dict>\n"
                   "            <key>aliases</key><array/>\n"
                   "            <key>spriteOffset</key><string>{0,0}</string>\n"
                   "            <key>spriteSize</key><string>{%d,%d}</string>\n"
                   "            <key>spriteSourceSize</key><string>{%d,%d}</string>\n"
                   "            <key>textureRect</key><string>{{%d,0},{%d,%d}}</string>\n"
                   "            <key>textureRotated</key><false/>\n        </dict>\n" % (name, w, h, w, h, ox, w, h))
    write_png(os.path.join(folder, "hero0.png"), sheet_w, sheet_h,
              [bytearray(b"".join(bytes(p) for p in row)) for row in pixels])
    write_sheet(os.path.join(folder, "hero0.plist"), frames, sheet_w, sheet_h, "hero0.png")


if __name__ == "__main__":
    paint_meadow()
    paint_wisp()
    paint_font()
    paint_hero()
    print("paint: wrote the meadow's pictures, the wisp's sheet, the pixel font and the hero's pieces under %s"
          % WORLD)
    sys.exit(0)
