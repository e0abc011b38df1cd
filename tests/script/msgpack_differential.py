#!/usr/bin/env python3
"""The Python side of the MessagePack differential test (Debian's python3-msgpack).

  make DIR COUNT SEED    writes DIR/py_<i>.bin, random values packed by Python
  check DIR COUNT SEED   compares each value with DIR/lua_<i>.bin (what the scripts' module
                         unpacked and packed again), after mapping both to the form a Lua table
                         can hold; prints one line per difference and exits 1 on any
  echo DIR COUNT         unpacks DIR/luagen_<i>.bin and writes it packed again to DIR/echo_<i>.bin
"""
import math
import os
import random
import struct
import sys

import msgpack


def random_number(rng):
    kind = rng.randrange(8)
    if kind == 0:
        return rng.randrange(-40, 200)
    if kind == 1:
        return rng.choice([0, 127, 128, 255, 256, 65535, 65536, 2**32 - 1, 2**32, 2**53, -32, -33, -128, -129,
                           -32768, -32769, -2**31, -2**31 - 1, -2**53, -2**63])
    if kind == 2:
        return rng.randrange(-2**53, 2**53)
    if kind == 3:
        return rng.uniform(-1e6, 1e6)
    if kind == 4:
        return struct.unpack("<f", struct.pack("<f", rng.uniform(-1000, 1000)))[0]
    if kind == 5:
        return rng.choice([0.5, -0.25, 1e300, -1e-300, math.inf, -math.inf, 2.0**64, 3.0])
    if kind == 6:
        return rng.randrange(0, 2**53) * rng.choice([1, -1])
    return rng.random()


def random_text(rng):
    size = rng.choice([0, 1, 5, 31, 32, 100, 255, 256, 300, 65535, 65536, 70000]) if rng.random() < 0.05 \
        else rng.randrange(0, 40)
    data = rng.randbytes(size)
    if rng.random() < 0.5:
        return data
    return data.decode("latin-1")


def container_size(rng, depth):
    # The sizes around the fix forms' limits near the top, small ones deeper so values stay small.
    return rng.choice([0, 1, 15, 16, 17]) if depth < 2 else rng.randrange(0, 4)


def random_value(rng, depth):
    kind = rng.randrange(8 if depth < 6 else 5)
    if kind == 0:
        return None
    if kind == 1:
        return rng.random() < 0.5
    if kind in (2, 3):
        return random_number(rng)
    if kind == 4:
        return random_text(rng)
    if kind == 5:
        return [random_value(rng, depth + 1) for _ in range(container_size(rng, depth))]
    result = {}
    for _ in range(container_size(rng, depth)):
        key = random_value(rng, 6)
        if key is None or isinstance(key, (list, dict)) or (isinstance(key, float) and math.isnan(key)):
            continue
        if isinstance(key, str):
            key = key.encode("latin-1")
        result[key] = random_value(rng, depth + 1)
    return result


def values(count, seed):
    rng = random.Random(seed)
    return [random_value(rng, 0) for _ in range(count)]


def canonical(value):
    """What a Lua table can hold: text as its UTF-8 bytes, no nil members, tables keyed 1..n as lists."""
    # Kinds are tagged, since Python holds True == 1 and False == 0 where Lua does not.
    if isinstance(value, str):
        return ("s", value.encode("utf-8"))
    if isinstance(value, bytes):
        return ("s", value)
    if isinstance(value, bool) or value is None:
        return ("b", value)
    if isinstance(value, (int, float)):
        return ("n", float(value))
    if isinstance(value, (list, tuple)):
        items = {("n", float(i + 1)): canonical(v) for i, v in enumerate(value) if v is not None}
    else:
        items = {canonical(k): canonical(v) for k, v in value.items() if v is not None}
    if set(items) == {("n", float(i)) for i in range(1, len(items) + 1)}:
        return ("a", tuple(items[("n", float(i))] for i in range(1, len(items) + 1)))
    return ("m", frozenset(items.items()))


def difference(a, b, path="value"):
    """Where two canonical values first differ, as a line of text; None when they are equal."""
    if a == b:
        return None
    if a[0] == b[0] == "m":
        ma, mb = dict(a[1]), dict(b[1])
        for k in ma.keys() | mb.keys():
            if k not in ma or k not in mb:
                return f"{path}[{k!r:.80}]: only in {'ours' if k in mb else 'python'}"
            d = difference(ma[k], mb[k], f"{path}[{k!r:.80}]")
            if d:
                return d
    if a[0] == b[0] == "a" and len(a[1]) == len(b[1]):
        for i, (x, y) in enumerate(zip(a[1], b[1])):
            d = difference(x, y, f"{path}[{i + 1}]")
            if d:
                return d
    return f"{path}: python {a!r:.200} came back as {b!r:.200}"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    mode, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if mode == "make":
        for i, v in enumerate(values(count, int(sys.argv[4]))):
            with open(os.path.join(folder, f"py_{i}.bin"), "wb") as f:
                f.write(msgpack.packb(v, use_bin_type=True))
        return 0
    if mode == "check":
        bad = 0
        for i, v in enumerate(values(count, int(sys.argv[4]))):
            ours = msgpack.unpackb(read(os.path.join(folder, f"lua_{i}.bin")), raw=True, strict_map_key=False)
            d = difference(canonical(v), canonical(ours), f"value {i}")
            if d:
                print(d)
                bad += 1
        return 1 if bad else 0
    if mode == "echo":
        for i in range(count):
            unpacker = msgpack.Unpacker(raw=True, strict_map_key=False, max_buffer_size=0)
            unpacker.feed(read(os.path.join(folder, f"luagen_{i}.bin")))
            out = b"".join(msgpack.packb(v, use_bin_type=True) for v in unpacker)
            with open(os.path.join(folder, f"echo_{i}.bin"), "wb") as f:
                f.write(out)
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
