#!/usr/bin/env python3
"""PNG fixtures for the image decoder tests, and an independent reader for their expected pixels.

    png_reference.py OUTDIR

writes OUTDIR/NAME.png for every case below (each colour type and bit depth PNG allows, interlaced
files, palettes with tRNS, tRNS on grey and colour, gamma and colour-space chunks, every row filter) and
OUTDIR/NAME.rgba beside it: the pixels the reader below decodes from the written PNG, as "W H\n"
followed by W*H*4 bytes of straight RGBA8, rows top to bottom. The reader keeps the stored samples
(no gamma work), widens low bit depths by replication (v * 255 / (2^d - 1)), rounds 16-bit samples to
8 bits (v * 255 / 65535, to nearest), and turns tRNS into alpha. Standard library only (zlib, struct).
"""
import random
import struct
import sys
import zlib

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


# ---------------------------------------------------------------- writer

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    """Samples of one (sub-)row to bytes."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prev, bpp):
    out = bytearray()
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i] if prev else 0
        c = prev[i - bpp] if prev and i >= bpp else 0
        pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - pred) & 0xFF)
    return bytes([kind]) + bytes(out)


def encode(width, height, depth, colour, pixels, interlace, extra_chunks, rng):
    """pixels: rows of tuples of samples."""
    channels = CHANNELS[colour]
    bpp = max(1, channels * depth // 8)
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    raw = bytearray()
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        if not xs or y0 >= height:
            continue
        prev = None
        for y in range(y0, height, dy):
            samples = [s for x in xs for s in pixels[y][x]]
            row = pack_row(samples, depth)
            raw += filter_row(rng.randrange(5), row, prev, bpp)
            prev = row
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlace else 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    for kind, data in extra_chunks:
        out += chunk(kind, data)
    compressed = zlib.compress(bytes(raw), 9)
    # Several IDAT chunks, as writers often make.
    for i in range(0, len(compressed), 97):
        out += chunk(b"IDAT", compressed[i:i + 97])
    out += chunk(b"IEND", b"")
    return out


# ---------------------------------------------------------------- reader

def read_png(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "signature"
    pos, idat, palette, trns = 8, b"", None, None
    while pos < len(data):
        length, = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) & 0xFFFFFFFF == crc, "crc"
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    channels = CHANNELS[colour]
    bpp = max(1, channels * depth // 8)
    samples = [[None] * width for _ in range(height)]
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    at = 0
    for x0, y0, dx, dy in passes:
        xs = list(range(x0, width, dx))
        if not xs or y0 >= height:
            continue
        row_bytes = (len(xs) * channels * depth + 7) // 8
        prev = bytearray(row_bytes)
        for y in range(y0, height, dy):
            kind, line = raw[at], bytearray(raw[at + 1:at + 1 + row_bytes])
            at += 1 + row_bytes
            for i in range(row_bytes):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
                line[i] = (line[i] + pred) & 0xFF
            prev = line
            values = unpack_row(line, depth, len(xs) * channels)
            for n, x in enumerate(xs):
                samples[y][x] = tuple(values[n * channels:(n + 1) * channels])
    out = bytearray()
    for y in range(height):
        for x in range(width):
            out += bytes(to_rgba(samples[y][x], colour, depth, palette, trns))
    return width, height, bytes(out)


def unpack_row(line, depth, count):
    if depth == 16:
        return [struct.unpack(">H", line[i * 2:i * 2 + 2])[0] for i in range(count)]
    if depth == 8:
        return list(line[:count])
    per_byte = 8 // depth
    mask = (1 << depth) - 1
    return [(line[i // per_byte] >> (8 - depth * (i % per_byte + 1))) & mask for i in range(count)]


def to8(value, depth):
    if depth == 16:
        return (value * 255 + 32767) // 65535
    return value * 255 // ((1 << depth) - 1)


def to_rgba(s, colour, depth, palette, trns):
    if colour == 3:
        r, g, b = palette[s[0]][:3]
        a = trns[s[0]] if trns and s[0] < len(trns) else 255
        return r, g, b, a
    if colour == 0:
        a = 0 if trns and s[0] == struct.unpack(">H", trns[:2])[0] else 255
        v = to8(s[0], depth)
        return v, v, v, a
    if colour == 4:
        v = to8(s[0], depth)
        return v, v, v, to8(s[1], depth)
    if colour == 2:
        a = 0 if trns and tuple(s) == struct.unpack(">HHH", trns[:6]) else 255
        return to8(s[0], depth), to8(s[1], depth), to8(s[2], depth), a
    return tuple(to8(v, depth) for v in s)


# ---------------------------------------------------------------- cases

def cases():
    rng = random.Random(20261225)
    out = []

    def add(name, width, height, depth, colour, interlace=False, chunks=(), gen=None, trns=None, palette=None):
        top = (1 << depth) - 1
        channels = CHANNELS[colour]
        if gen is None:
            pixels = [[tuple(rng.randint(0, top) for _ in range(channels)) for _ in range(width)]
                      for _ in range(height)]
        else:
            pixels = [[gen(x, y) for x in range(width)] for y in range(height)]
        extra = list(chunks)
        if palette is not None:
            extra.append((b"PLTE", b"".join(bytes(c) for c in palette)))
        if trns is not None:
            extra.append((b"tRNS", trns))
        # What the reader must find, from the samples themselves.
        expected = b"".join(bytes(to_rgba(p, colour, depth, palette, trns)) for row in pixels for p in row)
        out.append((name, encode(width, height, depth, colour, pixels, interlace, extra, rng), expected))

    for depth in (1, 2, 4, 8, 16):
        add("grey%d" % depth, 13, 7, depth, 0)
    for depth in (8, 16):
        add("rgb%d" % depth, 9, 6, depth, 2)
        add("greyalpha%d" % depth, 7, 5, depth, 4)
        add("rgba%d" % depth, 11, 4, depth, 6)
    for depth in (1, 2, 4, 8):
        count = 1 << depth
        palette = [(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(count)]
        add("palette%d" % depth, 10, 6, depth, 3, palette=palette)
        # tRNS shorter than the palette: later entries are opaque.
        alphas = bytes(rng.randrange(256) for _ in range(max(1, count // 2)))
        add("palette%d-trns" % depth, 10, 6, depth, 3, palette=palette, trns=alphas)
    # tRNS on grey and colour: one sample value (or colour) becomes transparent.
    add("grey8-trns", 8, 4, 8, 0, gen=lambda x, y: ((x * 37 + y) % 4 * 85,), trns=struct.pack(">H", 170))
    add("grey16-trns", 8, 4, 16, 0, gen=lambda x, y: ((x + y) % 3 * 30000,), trns=struct.pack(">H", 30000))
    add("rgb8-trns", 8, 4, 8, 2, gen=lambda x, y: ((x % 2) * 200, 10, 20), trns=struct.pack(">HHH", 200, 10, 20))
    add("rgb16-trns", 6, 3, 16, 2, gen=lambda x, y: ((x % 2) * 65535, 1, 2), trns=struct.pack(">HHH", 65535, 1, 2))
    # Interlaced, with sizes that leave some passes empty.
    for (w, h) in ((1, 1), (3, 2), (13, 11)):
        add("interlaced-rgba8-%dx%d" % (w, h), w, h, 8, 6, interlace=True)
    add("interlaced-grey2", 9, 9, 2, 0, interlace=True)
    add("interlaced-rgb16", 10, 9, 16, 2, interlace=True)
    add("interlaced-palette4-trns", 12, 10, 4, 3, interlace=True,
        palette=[(i * 16, 255 - i * 16, i * 7) for i in range(16)], trns=bytes(range(0, 256, 32)))
    # Gamma and colour-space chunks change nothing: a sample of 1 stays 1.
    ramp = lambda x, y: (x + y * 16, (x * 5) % 256, 1)
    add("gamma-1.0", 16, 4, 8, 2, gen=ramp, chunks=[(b"gAMA", struct.pack(">I", 100000))])
    add("gamma-0.45", 16, 4, 8, 2, gen=ramp, chunks=[(b"gAMA", struct.pack(">I", 45455))])
    add("chrm-srgb", 16, 4, 8, 2, gen=ramp, chunks=[
        (b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)),
        (b"gAMA", struct.pack(">I", 250000))])
    add("srgb", 16, 4, 8, 2, gen=ramp, chunks=[(b"sRGB", b"\x00")])
    add("iccp", 16, 4, 8, 2, gen=ramp, chunks=[(b"iCCP", b"profile\x00\x00" + zlib.compress(b"\x00" * 132))])
    add("gamma-rgba16", 6, 4, 16, 6, chunks=[(b"gAMA", struct.pack(">I", 100000))])
    return out


def main():
    outdir = sys.argv[1]
    for name, data, expected in cases():
        with open("%s/%s.png" % (outdir, name), "wb") as f:
            f.write(data)
        width, height, rgba = read_png(data)
        if rgba != expected:
            sys.exit("%s: the reader does not give back the written samples" % name)
        with open("%s/%s.rgba" % (outdir, name), "wb") as f:
            f.write(b"%d %d\n" % (width, height) + rgba)


if __name__ == "__main__":
    main()
