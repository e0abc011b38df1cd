"""Writes a pack whose LZMA elements were made by Python's lzma module and by the xz program
(raw LZMA1 streams with an end marker), beside the source files, for the C++ reader to read."""
import lzma
import os
import random
import subprocess
import sys

import packformat

FILTERS = [{"id": lzma.FILTER_LZMA1, "dict_size": 16 << 20, "lc": 3, "lp": 0, "pb": 2}]


def main():
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "src"), exist_ok=True)
    rng = random.Random(3)
    sources = {
        "py/text.txt": b"".join(b"line %d of the foreign text\n" % i for i in range(4000)),
        "py/binary.bin": bytes(rng.randrange(16) for _ in range(20000)),
        "xz/text.txt": b"".join(b"xz line %d\n" % (i * 13) for i in range(3000)),
        "plain/raw.bin": bytes(rng.randrange(256) for _ in range(777)),
    }
    elements = []
    for name, data in sources.items():
        with open(os.path.join(out, "src", name.replace("/", "_")), "wb") as f:
            f.write(data)
        if name.startswith("py/"):
            stored, flags = lzma.compress(data, format=lzma.FORMAT_RAW, filters=FILTERS), packformat.LZMA
        elif name.startswith("xz/"):
            stored = subprocess.run(["xz", "--format=raw", "--lzma1=lc=3,lp=0,pb=2,dict=16MiB", "-c"],
                                    input=data, capture_output=True, check=True).stdout
            flags = packformat.LZMA
        else:
            stored, flags = data, packformat.PLAIN
        elements.append((name, stored, len(data), flags))
    packformat.write_pack(os.path.join(out, "foreign.pak"), elements)


if __name__ == "__main__":
    main()
