#!/usr/bin/env python3
"""Writes a script pack the way another tool would, from nothing but the stored-byte rule.

Byte i of the index file, of each script's slice in the body and of a loose ".escript" file is
stored as (text + (i mod 256) - K) mod 256, with one K for the index and one for script texts.

usage: write_script_pack.py OUTDIR INDEX_KEY SCRIPT_KEY NAME=TEXTFILE...
       write_script_pack.py --escript OUTFILE SCRIPT_KEY TEXTFILE
"""
import os
import sys


def scramble(text: bytes, key: int) -> bytes:
    return bytes((b + (i % 256) - key) % 256 for i, b in enumerate(text))


def main(argv):
    if argv[1] == "--escript":
        out, key, source = argv[2], int(argv[3]), argv[4]
        with open(source, "rb") as f, open(out, "wb") as o:
            o.write(scramble(f.read(), key))
        return 0
    out, index_key, script_key = argv[1], int(argv[2]), int(argv[3])
    index = b""
    body = b""
    for item in argv[4:]:
        name, source = item.split("=", 1)
        with open(source, "rb") as f:
            text = f.read()
        index += b"%s,%d,%d\r\n" % (name.encode(), len(body), len(text))
        body += scramble(text, script_key)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "scriptPack.pri"), "wb") as f:
        f.write(scramble(index, index_key))
    with open(os.path.join(out, "scriptPack.pack"), "wb") as f:
        f.write(body)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
