#!/usr/bin/env python3
"""Writes the ".wdp" form of PNG pictures, the form the client reads textures from on phones.

  wdpwrite.py --key K IN.png OUT.wdp      one picture
  wdpwrite.py --key K --tree DIR          every DIR/**/x.png gets x.wdp beside it

A ".wdp" file is the PNG file with its first three bytes scrambled by the 8-bit key K (the build's
BRAMBLE_WDP_KEY): byte i (i < 3) is stored as (byte + i - K) mod 256; every later byte is kept.
"""
import argparse
import os
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def scramble(data, key):
    head = bytes((data[i] + i - key) % 256 for i in range(min(3, len(data))))
    return head + data[3:]


def convert(source, target, key):
    with open(source, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("%s is not a PNG file" % source)
    with open(target, "wb") as f:
        f.write(scramble(data, key))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--key", type=int, required=True, help="the 8-bit key (0-255)")
    parser.add_argument("--tree", metavar="DIR", help="convert every PNG file below DIR, beside itself")
    parser.add_argument("files", nargs="*", metavar="IN OUT")
    args = parser.parse_args(argv)
    if not 0 <= args.key <= 255:
        parser.error("the key must be 0 to 255")
    pairs = []
    if args.tree:
        for folder, _, names in os.walk(args.tree):
            for name in sorted(names):
                if name.endswith(".png"):
                    pairs.append((os.path.join(folder, name), os.path.join(folder, name[:-4] + ".wdp")))
    if len(args.files) % 2:
        parser.error("files come in pairs: IN.png OUT.wdp")
    pairs += list(zip(args.files[0::2], args.files[1::2]))
    try:
        for source, target in pairs:
            convert(source, target, args.key)
    except (OSError, ValueError) as error:
        print("wdpwrite: %s" % error, file=sys.stderr)
        return 1
    print("wdpwrite: wrote %d picture(s)" % len(pairs))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
