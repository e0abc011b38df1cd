"""Reading and writing pack archives with the standard library only, written apart from the C++
code so that the checks compare two independent readings of the format."""
import struct
import zlib

HEADER = struct.Struct("<4sIIIII8s")
ENTRY = struct.Struct("<IIII")
METHOD_MASK = 0xF0000000
STORED_MASK = 0x07FFFFFF
PLAIN = 0
LZMA = 0x20000000
# The decoder properties every element stream uses: lc 3, lp 0, pb 2, dictionary 16 MiB.
LZMA_PROPS = bytes([0x5D, 0x00, 0x00, 0x00, 0x01])


def file_name_hash(name):
    """The element id of a path: case- and separator-insensitive, runs of separators collapsed."""
    data = name.encode("utf-8")[:1023]
    start = 2 if data[:2] in (b"./", b".\\") else 0
    h, i, last = 0, 1, 0
    for k in range(start, len(data)):
        c = data[k]
        if 65 <= c <= 90:
            c += 32
        if c == 47:
            c = 92
        if c == 92 and (k == start or last == 92):
            continue
        t = (h + c * i) & 0xFFFFFFFF
        if t >= 0x8000000B:
            t -= 0x8000000B
        h = (t * 0xFFFFFFEF) & 0xFFFFFFFF
        i += 1
        last = c
    return h ^ 0x12345678


def write_pack(path, elements):
    """elements: (name, stored bytes, element size, flags) tuples."""
    body = bytearray(HEADER.size)
    index = []
    for name, stored, size, flags in elements:
        index.append((file_name_hash(name), len(body), size, len(stored) | flags))
        body += stored
    index.sort()
    table = b"".join(ENTRY.pack(*e) for e in index)
    header = HEADER.pack(b"PACK", len(index), len(body), HEADER.size, zlib.crc32(table), 0, bytes(8))
    body[: HEADER.size] = header
    with open(path, "wb") as f:
        f.write(bytes(body) + table)
