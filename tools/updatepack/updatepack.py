#!/usr/bin/env python3
"""Builds the update service's files: update packs and the lists that announce them.

  updatepack.py zip SRC_DIR OUT_ZIP
      An update pack: every file below SRC_DIR, stored under its path relative to SRC_DIR.
  updatepack.py list --base URL [--checksum] [--new-app VERSION ...] OUT_CSV ENTRY ...
      The update list. ENTRY is VERSION or VERSION=ZIP (VERSION as major.minor.build). A pack given as
      a file contributes its size (and with --checksum its SHA-256); its address is URL followed by the
      file's name. A bare VERSION is listed with size 0 and the address of "data-M-m-b.zip".
  updatepack.py newver OUT_CSV VERSION
      The new-version information announcing VERSION.

Rows of the update list: major, minor, build, description, needs-new-application, address, size and,
with --checksum, the pack's SHA-256 in hexadecimal.
"""

import argparse
import hashlib
import os
import sys
import zipfile


def fail(reason):
    print("updatepack: %s" % reason, file=sys.stderr)
    sys.exit(1)


def parse_version(text):
    parts = text.split(".")
    if len(parts) != 3 or not all(p.isdigit() for p in parts):
        fail("not a version (major.minor.build): %s" % text)
    return tuple(int(p) for p in parts)


def make_zip(source, target):
    if not os.path.isdir(source):
        fail("no such folder: %s" % source)
    files = []
    for folder, _dirs, names in os.walk(source):
        for name in names:
            files.append(os.path.join(folder, name))
    files.sort()
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for done, path in enumerate(files, 1):
            archive.write(path, os.path.relpath(path, source).replace(os.sep, "/"))
            if done % 500 == 0:
                print("updatepack: %d of %d files" % (done, len(files)), file=sys.stderr)
    print("updatepack: wrote %s (%d files)" % (target, len(files)))


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as handle:
        for block in iter(lambda: handle.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def make_list(args):
    new_app = {parse_version(v) for v in args.new_app}
    rows = []
    for entry in args.entries:
        version_text, _, pack = entry.partition("=")
        version = parse_version(version_text)
        if pack:
            if not os.path.isfile(pack):
                fail("no such pack: %s" % pack)
            name, size = os.path.basename(pack), os.path.getsize(pack)
            checksum = sha256_of(pack) if args.checksum else None
        else:
            name, size, checksum = "data-%d-%d-%d.zip" % version, 0, None
        row = [str(v) for v in version]
        row += ["v%d.%d.%d" % version, "1" if version in new_app else "0", args.base + name, str(size)]
        if args.checksum:
            row.append(checksum or "")
        rows.append(",".join(row))
    with open(args.out, "w", newline="") as handle:
        handle.write("".join(row + "\n" for row in rows))
    print("updatepack: wrote %s (%d packs)" % (args.out, len(rows)))


def main():
    parser = argparse.ArgumentParser(description="Builds update packs and update lists.")
    commands = parser.add_subparsers(dest="command", required=True)
    zip_cmd = commands.add_parser("zip", help="zip a folder into an update pack")
    zip_cmd.add_argument("source")
    zip_cmd.add_argument("target")
    list_cmd = commands.add_parser("list", help="write an update list")
    list_cmd.add_argument("--base", required=True, help="address prefix of the packs")
    list_cmd.add_argument("--checksum", action="store_true", help="add the SHA-256 column")
    list_cmd.add_argument("--new-app", action="append", default=[], metavar="VERSION",
                          help="mark a version as needing a new application")
    list_cmd.add_argument("out")
    list_cmd.add_argument("entries", nargs="+")
    ver_cmd = commands.add_parser("newver", help="write the new-version information")
    ver_cmd.add_argument("out")
    ver_cmd.add_argument("version")
    args = parser.parse_args()
    if args.command == "zip":
        make_zip(args.source, args.target)
    elif args.command == "list":
        make_list(args)
    else:
        version = parse_version(args.version)
        with open(args.out, "w", newline="") as handle:
            handle.write("%d,%d,%d,0,0,0\n" % version)
        print("updatepack: wrote %s" % args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
