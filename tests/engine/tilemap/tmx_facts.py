#!/usr/bin/env python3
"""An independent TMX reader for the test suite: prints, one fact a line, what a map file says in the
form the C++ test prints from the engine's reader, so that the two can be compared.

Usage: tmx_facts.py [--base FOLDER] MAP...   (names relative to FOLDER, default the current folder, as
the map reader is given them)

It reads the editor's format from its own description, with the standard library only (and the zstd
command for zstd layers): external tilesets, group layers with their visibility, opacity and offsets,
object templates, every object kind, image layers, and the four flag bits of global ids.
"""

import base64
import gzip
import math
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

FLAGS = 0xF0000000
SHAPES = ["ellipse", "point", "polygon", "polyline", "text", "capsule"]


class Refused(Exception):
    pass


def g(v):
    return "%.6g" % v


def trunc(v):
    return int(math.trunc(v))


def esc(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n")


def resolve(file, name):
    return os.path.normpath(os.path.join(os.path.dirname(file), name))


def load_xml(path):
    try:
        return ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return None


def properties(element):
    out = {}
    props = element.find("properties")
    if props is None:
        return out
    for p in props.findall("property"):
        if p.get("type") == "class":
            continue
        out[p.get("name", "")] = p.get("value") if "value" in p.attrib else (p.text or "")
    return out


def num(element, name, default=0.0):
    try:
        return float(element.get(name, default))
    except ValueError:
        return default


def integer(element, name, default=0):
    try:
        return int(element.get(name, default))
    except ValueError:
        return default


def decode_layer(data, count):
    encoding = data.get("encoding")
    compression = data.get("compression")
    if data.find("chunk") is not None:
        raise Refused()
    if encoding is None:
        ids = [integer(t, "gid") for t in data.findall("tile")]
    elif encoding == "csv" and compression is None:
        ids = [int(v) for v in (data.text or "").replace("\n", "").split(",") if v.strip()]
    elif encoding == "base64":
        raw = base64.b64decode("".join((data.text or "").split()))
        if compression is None:
            pass
        elif compression == "zlib":
            raw = zlib.decompress(raw)
        elif compression == "gzip":
            raw = gzip.decompress(raw)
        elif compression == "zstd":
            raw = subprocess.run(["zstd", "-d", "-q", "-c"], input=raw, stdout=subprocess.PIPE, check=True).stdout
        else:
            raise Refused()
        ids = list(struct.unpack("<%dI" % (len(raw) // 4), raw))
    else:
        raise Refused()
    if len(ids) != count:
        raise Refused()
    return ids


class Map:
    def __init__(self, path):
        self.path = path
        self.out = []
        self.tilesets = []  # (firstgid, resolved source or None)
        self.templates = {}

    def fact(self, *words):
        self.out.append(" ".join(str(w) for w in words))

    def tileset(self, element):
        first = integer(element, "firstgid", 1)
        source = element.get("source")
        if source is not None:
            resolved = resolve(self.path, source)
            self.tilesets.append((first, resolved))
            root = load_xml(resolved)
            if root is None or root.tag != "tileset":
                self.fact("tileset", first, resolved, 0)
                return
            self.tile_facts(root, first, resolved, resolved)
        else:
            self.tilesets.append((first, None))
            self.tile_facts(element, first, "-", self.path)

    def tile_facts(self, ts, first, source, file):
        image = ts.find("image")
        self.fact("tileset", first, source, 1, "name=" + ts.get("name", ""), integer(ts, "tilewidth"),
                  integer(ts, "tileheight"), integer(ts, "spacing"), integer(ts, "margin"), integer(ts, "tilecount"),
                  integer(ts, "columns"),
                  "image=" + (resolve(file, image.get("source", "")) if image is not None else ""),
                  integer(image, "width") if image is not None else 0,
                  integer(image, "height") if image is not None else 0)
        for tile in ts.findall("tile"):
            gid = first + integer(tile, "id")
            for name, value in sorted(properties(tile).items()):
                self.tile_props.setdefault(gid, {})[name] = value
            timage = tile.find("image")
            frames = tile.find("animation")
            frames = [] if frames is None else frames.findall("frame")
            if timage is None and not frames:
                continue
            self.fact("tile", gid, "image=" + (resolve(file, timage.get("source", "")) if timage is not None else ""),
                      integer(timage, "width") if timage is not None else 0,
                      integer(timage, "height") if timage is not None else 0,
                      "anim=" + ",".join("%d:%d" % (first + integer(f, "tileid"), integer(f, "duration"))
                                         for f in frames))

    def template(self, name):
        if name not in self.templates:
            root = load_xml(name)
            obj = None if root is None or root.tag != "template" else root.find("object")
            if obj is None:
                self.templates[name] = None
            else:
                shift = None
                ts = root.find("tileset")
                if ts is not None:
                    source = resolve(name, ts.get("source", ""))
                    for first, resolved in self.tilesets:
                        if resolved == source:
                            shift = first - integer(ts, "firstgid", 1)
                self.templates[name] = (obj, shift)
        return self.templates[name]

    def object(self, element, height):
        attrs, shape, props, gid, kind_type = {}, None, {}, 0, ""
        tmpl = element.get("template")
        if tmpl is not None:
            found = self.template(resolve(self.path, tmpl))
            if found is not None:
                obj, shift = found
                attrs.update(obj.attrib)
                kind_type = obj.get("class", obj.get("type", kind_type))
                shape = next((c for c in obj if c.tag in SHAPES), None)
                props.update(properties(obj))
                if "gid" in obj.attrib:
                    raw = int(obj.get("gid"))
                    gid = 0 if shift is None or raw & ~FLAGS == 0 else ((raw & ~FLAGS) + shift) | (raw & FLAGS)
        attrs.update(element.attrib)
        kind_type = element.get("class", element.get("type", kind_type))
        if "gid" in element.attrib:
            gid = int(element.get("gid"))
            if gid & ~FLAGS == 0:
                gid = 0
        own_shape = next((c for c in element if c.tag in SHAPES), None)
        if own_shape is not None:
            shape = own_shape
        props.update(properties(element))
        kind = shape.tag if shape is not None else "rectangle"
        x = trunc(float(attrs.get("x", 0)))
        y = trunc(height - float(attrs.get("y", 0)))
        rotation = math.fmod(float(attrs.get("rotation", 0)), 360.0)
        self.fact("object", attrs.get("id", 0), "name=" + esc(attrs.get("name", "")), "type=" + esc(kind_type),
                  "shape=" + kind, x, y, trunc(float(attrs.get("width", 0))), trunc(float(attrs.get("height", 0))),
                  g(rotation), int(attrs.get("visible", 1)) != 0 and 1 or 0, gid & ~FLAGS, "%x" % (gid >> 28),
                  "text=" + esc((shape.text or "") if kind == "text" else ""))
        if kind in ("polygon", "polyline"):
            points = []
            for pair in shape.get("points", "").split():
                px, py = pair.split(",")
                points.append("%d,%d" % (trunc(float(px)), trunc(float(py))))
            self.fact("points", *points)
        for name, value in sorted(props.items()):
            self.fact("objprop", name + "=" + esc(value))

    def layers(self, parent, visible, opacity, ox, oy):
        root = self.root
        height = integer(root, "height") * integer(root, "tileheight")
        for child in parent:
            v = visible and integer(child, "visible", 1) != 0
            o = opacity * num(child, "opacity", 1.0)
            x = ox + num(child, "offsetx")
            y = oy + num(child, "offsety")
            if child.tag == "tileset":
                self.tileset(child)
            elif child.tag == "layer":
                w, h = integer(child, "width", integer(root, "width")), integer(child, "height", integer(root, "height"))
                ids = decode_layer(child.find("data"), w * h)
                self.fact("layer", child.get("name", ""), w, h, int(v), g(o), g(x), g(y))
                self.fact("cells", *["%d:%d:%x" % (i, gid & ~FLAGS, gid >> 28) for i, gid in enumerate(ids) if gid])
            elif child.tag == "objectgroup":
                self.fact("objectgroup", child.get("name", ""), int(v), g(o), g(x), g(y))
                for name, value in sorted(properties(child).items()):
                    self.fact("groupprop", name + "=" + esc(value))
                for obj in child.findall("object"):
                    self.object(obj, height)
            elif child.tag == "imagelayer":
                image = child.find("image")
                self.fact("imagelayer", child.get("name", ""),
                          "image=" + resolve(self.path, image.get("source", "") if image is not None else ""),
                          int(v), g(o), g(x), g(y))
            elif child.tag == "group":
                self.layers(child, v, o, x, y)

    def read(self):
        root = load_xml(self.path)
        if root is None or root.tag != "map" or integer(root, "infinite") != 0:
            raise Refused()
        self.root = root
        self.tile_props = {}
        self.fact("map", root.get("orientation", ""), integer(root, "width"), integer(root, "height"),
                  integer(root, "tilewidth"), integer(root, "tileheight"))
        for name, value in sorted(properties(root).items()):
            self.fact("mapprop", name + "=" + esc(value))
        self.layers(root, True, 1.0, 0.0, 0.0)
        for gid in sorted(self.tile_props):
            for name, value in sorted(self.tile_props[gid].items()):
                self.fact("tileprop", gid, name + "=" + esc(value))


def main():
    paths = sys.argv[1:]
    if paths[:1] == ["--base"]:
        os.chdir(paths[1])
        paths = paths[2:]
    for path in paths:
        m = Map(path)
        try:
            m.read()
            lines = m.out
        except Refused:
            lines = ["refused"]
        print("file " + path)
        for line in lines:
            print(line)


if __name__ == "__main__":
    main()
