"""Builds a pack with the pack tool and reads it back independently: header, sorted index, index
CRC, partner list, and every element decoded with Python's own lzma module."""
import lzma
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib

import packformat


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def make_sources(assets):
    rng = random.Random(7)
    files = {}
    words = ["sword", "shield", "potion", "dragon", "forest", "castle", "gold"]
    files["config/items.csv"] = "\n".join(
        "%d,%s,%d" % (i, rng.choice(words), rng.randrange(1000)) for i in range(3000)).encode()
    files["ui/Button.PNG"] = bytes(rng.randrange(256) for _ in range(5000))
    files["maps/deep/nested/map.tmx"] = (b"<tile gid=\"1\"/>\n" * 2000)
    files["scripts/one.lua"] = b"print('one')\n"
    files["big/blob.bin"] = bytes(rng.randrange(4) for _ in range(300000))
    for rel, data in files.items():
        path = os.path.join(assets, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    # Neither of these becomes an element: a skipped extension and an empty file.
    with open(os.path.join(assets, "ui", "cache.scc"), "wb") as f:
        f.write(b"skip me")
    open(os.path.join(assets, "ui", "empty.txt"), "wb").close()
    return files


def main():
    packtool, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    root = os.path.join(work, "root")
    files = make_sources(os.path.join(root, "assets"))
    archive = os.path.join(work, "game.pak")
    run = subprocess.run([packtool, "pack", archive, root, "assets"], capture_output=True, text=True)
    if run.returncode != 0:
        fail("packtool pack: %s %s" % (run.stdout, run.stderr))

    if packformat.file_name_hash("res/a.png") != 0x16F0138C:
        fail("reference hash")
    # At run time the name asked for follows the pack root "assets/".
    by_id = {packformat.file_name_hash("assets/" + rel): rel for rel in files}

    data = open(archive, "rb").read()
    sig, count, index_offset, data_offset, crc, pack_time, reserved = packformat.HEADER.unpack_from(data)
    if sig != b"PACK" or count != len(files) or data_offset != 32 or reserved != bytes(8) or pack_time == 0:
        fail("header %r" % ((sig, count, index_offset, data_offset, pack_time, reserved),))
    table = data[index_offset:index_offset + count * 16]
    if len(table) != count * 16 or zlib.crc32(table) != crc:
        fail("index CRC")
    entries = [packformat.ENTRY.unpack_from(table, i * 16) for i in range(count)]
    ids = [e[0] for e in entries]
    if ids != sorted(set(ids)):
        fail("index not sorted by id")
    methods = set()
    for elem_id, offset, size, stored_flags in entries:
        if elem_id not in by_id:
            fail("unknown id %08x" % elem_id)
        source = files[by_id[elem_id]]
        method = stored_flags & packformat.METHOD_MASK
        stored = data[offset:offset + (stored_flags & packformat.STORED_MASK)]
        if method == packformat.PLAIN:
            decoded = stored
        elif method == packformat.LZMA:
            decoded = lzma.decompress(packformat.LZMA_PROPS + struct.pack("<Q", size) + stored,
                                      format=lzma.FORMAT_ALONE)
        else:
            fail("method %x" % method)
        if size != len(source) or decoded != source:
            fail("content of " + by_id[elem_id])
        methods.add(method)
    if methods != {packformat.PLAIN, packformat.LZMA}:
        fail("expected plain and LZMA elements, got %r" % methods)

    lines = open(archive + ".txt", "rb").read().decode().split("\r\n")
    if not lines[0].startswith("TotalFile:%d\t" % count) or not lines[0].endswith("\tCRC:%x" % crc):
        fail("partner header " + lines[0])
    names = sorted(line.split("\t")[3] for line in lines[2:] if line)
    if names != sorted("/assets/" + rel for rel in files):
        fail("partner names %r" % names)
    check_command_line(packtool, work, archive, files)
    print("ok: %d elements" % count)


def tool(packtool, *args):
    return subprocess.run([packtool] + list(args), capture_output=True, text=True)


def check_command_line(packtool, work, archive, files):
    run = tool(packtool, "--help")
    if run.returncode != 0 or "assets" not in run.stdout or "extract-all" not in run.stdout:
        fail("--help")
    # A folder where the partner list goes fails the packing; lists that cannot be read fail the
    # update before any archive is written.
    blocked = os.path.join(work, "blocked.pak")
    os.makedirs(blocked + ".txt", exist_ok=True)
    update_out = os.path.join(work, "update.pak")
    missing_list = os.path.join(work, "missing.ini")
    for args in (["list", os.path.join(work, "missing.pak")], ["bogus"], ["diff", "only-one"],
                 ["pack", blocked, os.path.join(work, "root"), "assets"],
                 ["update", update_out, missing_list, missing_list]):
        run = tool(packtool, *args)
        if run.returncode == 0 or len(run.stderr.strip().splitlines()) != 1:
            fail("failure of %r should give one line: %r" % (args, run.stderr))
    if os.path.exists(update_out):
        fail("update from missing lists wrote " + update_out)
    run = tool(packtool, "list", archive)
    if run.returncode != 0 or "/assets/ui/Button.PNG" not in run.stdout or "lzma" not in run.stdout:
        fail("list: " + run.stdout)
    one = os.path.join(work, "one.csv")
    if tool(packtool, "extract", archive, "ASSETS/config\\items.csv", one).returncode != 0:
        fail("extract")
    if open(one, "rb").read() != files["config/items.csv"]:
        fail("extracted content")
    folder = os.path.join(work, "all")
    if tool(packtool, "extract-all", archive, folder).returncode != 0:
        fail("extract-all")
    for rel, data in files.items():
        if open(os.path.join(folder, "assets", rel), "rb").read() != data:
            fail("extract-all content of " + rel)
    check_read_only(packtool, work, archive, files)


def check_read_only(packtool, work, archive, files):
    """A read-only archive is listed and extracted without write access. Root keeps write access
    unless the capability that overrides file permissions is dropped for the tool."""
    read_only = os.path.join(work, "read-only.pak")
    shutil.copyfile(archive, read_only)
    shutil.copyfile(archive + ".txt", read_only + ".txt")
    os.chmod(read_only, 0o444)
    prefix = []
    if os.geteuid() == 0:
        if not shutil.which("setpriv"):
            print("skip: read-only archive (root without setpriv)")
            return
        prefix = ["setpriv", "--bounding-set=-dac_override"]
        if subprocess.run(prefix + ["true"], capture_output=True).returncode != 0:
            print("skip: read-only archive (setpriv cannot drop the override here)")
            return
    probe = subprocess.run(prefix + [sys.executable, "-c", "open(%r, 'r+b')" % read_only], capture_output=True)
    if probe.returncode == 0:
        print("skip: read-only archive (it can be written here)")
        return
    one = os.path.join(work, "read-only.lua")
    for args in (["list", read_only], ["extract", read_only, "assets/scripts/one.lua", one]):
        run = subprocess.run(prefix + [packtool] + args, capture_output=True, text=True)
        if run.returncode != 0:
            fail("%r of a read-only archive: %r" % (args, run.stderr))
    if open(one, "rb").read() != files["scripts/one.lua"]:
        fail("content extracted from a read-only archive")


if __name__ == "__main__":
    main()
