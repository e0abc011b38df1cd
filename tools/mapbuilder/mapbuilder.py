#!/usr/bin/env python3
"""Writes a TMX tile map for tests and the demo from a short JSON description.

The description (all coordinates in the game's map frame: map units, origin at the bottom-left
corner, y up; cells are [column, row] with row 0 at the bottom):

  {
    "size": [columns, rows],            tiles across and down
    "tile": [width, height],            tile size in map units (default [32, 32])
    "encoding": "csv",                  layer data: csv, base64, zlib, gzip or zstd (default csv; zstd
                                        needs the zstd command)
    "blocks": [ [[x, y], ...], ... ],   obstacle polygons, one object each, in outline order
    "dijk":   [ [[x, y], ...], ... ],   way-point chains, one polyline object each
    "shadow": [[c, r], ...],            cells of the "shadow" marker layer
    "limit":  [[c, r], ...],            cells of the "limit" marker layer
    "effects": [[c, r, id], ...],       cells of the "effects" layer; the tile carries property "id"
    "layers": ["ground"],               extra empty tile layers, drawn first (default none)
    "tileset_file": "sets/markers.tsx", the tileset goes to its own file, named relative to the map
                                        (default: embedded in the map)
    "group": ["world", "data"],         the marker layers, "blocks" and "dijk" sit in these group
                                        layers, each inside the one before (default: at top level)
    "templates": "templates"            every object of "blocks" and "dijk" takes its shape from a
                                        template file of its own in this folder, relative to the map
  }

An entry of "blocks" or "dijk" may instead be {"at": [x, y]}: an object without any points.
The optional parts are written the way the map editor saves them, so that one description gives
the same map flattened or spread over several files.

In the file, objects follow the editor's conventions: y runs down from the top edge, an object sits
at its first point and its polygon or polyline points are offsets from it, also running down.
"""

import argparse
import base64
import gzip
import json
import os
import struct
import subprocess
import sys
import zlib
from xml.sax.saxutils import quoteattr


def fail(message):
    print("mapbuilder: " + message, file=sys.stderr)
    sys.exit(1)


def number(v):
    """Writes integral values without a fraction, as an editor does."""
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def layer_data(ids, encoding, columns):
    if encoding == "csv":
        rows = [",".join(str(i) for i in ids[r:r + columns]) for r in range(0, len(ids), columns)]
        return ' encoding="csv"', "\n" + ",\n".join(rows) + "\n"
    raw = b"".join(struct.pack("<I", i) for i in ids)
    if encoding == "base64":
        return ' encoding="base64"', base64.b64encode(raw).decode()
    if encoding == "zlib":
        return ' encoding="base64" compression="zlib"', base64.b64encode(zlib.compress(raw)).decode()
    if encoding == "gzip":
        return ' encoding="base64" compression="gzip"', base64.b64encode(gzip.compress(raw, mtime=0)).decode()
    if encoding == "zstd":
        try:
            packed = subprocess.run(["zstd", "-q", "-c", "-19"], input=raw, stdout=subprocess.PIPE,
                                    check=True).stdout
        except (OSError, subprocess.CalledProcessError) as error:
            fail("zstd failed: %s" % error)
        return ' encoding="base64" compression="zstd"', base64.b64encode(packed).decode()
    fail("unknown encoding " + encoding)


def object_xml(index, entry, pixel_height, shape, template=None):
    """One object; with `template` (the template's file name and a writer for it) its shape goes
    into the template and the object keeps only its id and position."""
    if isinstance(entry, dict):
        if "at" not in entry:
            fail("an object without points needs \"at\"")
        x, y = entry["at"]
        return '  <object id="%d" x="%s" y="%s"/>' % (index, number(x), number(pixel_height - y))
    if not entry:
        fail("an object needs at least one point")
    x0, y0 = entry[0]
    points = " ".join("%s,%s" % (number(x - x0), number(y0 - y)) for x, y in entry)
    position = 'id="%d" x="%s" y="%s"' % (index, number(x0), number(pixel_height - y0))
    if template is not None:
        name, write = template
        write(name, '<?xml version="1.0" encoding="UTF-8"?>\n<template>\n <object>\n  <%s points="%s"/>\n'
              ' </object>\n</template>\n' % (shape, points))
        return '  <object %s template=%s/>' % (position, quoteattr(name))
    return '  <object %s>\n   <%s points="%s"/>\n  </object>' % (position, shape, points)


def build(description, write):
    """The map's text; `write(name, text)` writes the files it refers to, named relative to it."""
    columns, rows = description["size"]
    tile_w, tile_h = description.get("tile", [32, 32])
    encoding = description.get("encoding", "csv")
    pixel_height = rows * tile_h
    groups = description.get("group", [])
    if isinstance(groups, str):
        groups = [groups]
    template_folder = description.get("templates")

    # Tile 0 of the tileset marks shadow and limit cells; each distinct effect id gets its own tile.
    effect_ids = sorted({cell[2] for cell in description.get("effects", [])})
    effect_gid = {eid: 2 + i for i, eid in enumerate(effect_ids)}

    def cells_to_ids(cells, gid_of):
        ids = [0] * (columns * rows)
        for cell in cells:
            c, r = cell[0], cell[1]
            if not (0 <= c < columns and 0 <= r < rows):
                fail("cell %r lies outside the map" % (cell,))
            ids[(rows - 1 - r) * columns + c] = gid_of(cell)
        return ids

    tileset = ['<tileset%s name="markers" tilewidth="%d" tileheight="%d" tilecount="%d" columns="1">'
               % ("%s", tile_w, tile_h, 1 + len(effect_ids)),
               ' <image source="markers.png" width="%d" height="%d"/>' % (tile_w, tile_h * (1 + len(effect_ids)))]
    for eid in effect_ids:
        tileset.append(' <tile id="%d">\n  <properties>\n   <property name="id" type="int" value="%d"/>\n'
                       '  </properties>\n </tile>' % (effect_gid[eid] - 1, eid))
    tileset.append('</tileset>')

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.10" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
           'tilewidth="%d" tileheight="%d" infinite="0">' % (columns, rows, tile_w, tile_h)]
    if "tileset_file" in description:
        tileset[0] = tileset[0] % ' version="1.10"'
        write(description["tileset_file"], '<?xml version="1.0" encoding="UTF-8"?>\n' + "\n".join(tileset) + "\n")
        out.append(' <tileset firstgid="1" source=%s/>' % quoteattr(description["tileset_file"]))
    else:
        tileset[0] = tileset[0] % ' firstgid="1"'
        out.extend(" " + line for line in "\n".join(tileset).split("\n"))

    # Extra layers stay at top level; what the world reads goes into the groups.
    for name in description.get("layers", []):
        attributes, text = layer_data([0] * (columns * rows), encoding, columns)
        out.append(' <layer name=%s width="%d" height="%d">\n  <data%s>%s</data>\n </layer>'
                   % (quoteattr(name), columns, rows, attributes, text))
    for depth, group in enumerate(groups):
        out.append(' ' * (depth + 1) + '<group name=%s>' % quoteattr(group))
    for name in ("shadow", "effects", "limit"):
        if name in description:
            gid_of = (lambda cell: effect_gid[cell[2]]) if name == "effects" else (lambda cell: 1)
            attributes, text = layer_data(cells_to_ids(description[name], gid_of), encoding, columns)
            out.append(' <layer name=%s width="%d" height="%d">\n  <data%s>%s</data>\n </layer>'
                       % (quoteattr(name), columns, rows, attributes, text))

    next_id = 1
    for group, shape in (("blocks", "polygon"), ("dijk", "polyline")):
        if group not in description:
            continue
        out.append(' <objectgroup name="%s">' % group)
        for entry in description[group]:
            template = None
            if template_folder is not None:
                template = ("%s/%s-%d.tx" % (template_folder, group, next_id), write)
            out.append(object_xml(next_id, entry, pixel_height, shape, template))
            next_id += 1
        out.append(' </objectgroup>')
    for depth in reversed(range(len(groups))):
        out.append(' ' * (depth + 1) + '</group>')
    out.append('</map>')
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Write a TMX map with obstacles, way-points and marker layers "
                                     "from a JSON description (see the module documentation).")
    parser.add_argument("description", help="the JSON description, or - for standard input")
    parser.add_argument("output", help="the TMX file to write")
    parser.add_argument("--encoding", choices=["csv", "base64", "zlib", "gzip", "zstd"],
                        help="overrides the layer encoding")
    args = parser.parse_args()
    try:
        text = sys.stdin.read() if args.description == "-" else open(args.description, encoding="utf-8").read()
        description = json.loads(text)
    except (OSError, ValueError) as error:
        fail("cannot read the description: %s" % error)
    if args.encoding:
        description["encoding"] = args.encoding
    folder = os.path.dirname(args.output)

    def write(name, text):
        path = os.path.join(folder, name)
        try:
            os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        except OSError as error:
            fail("cannot write %s: %s" % (path, error))

    try:
        tmx = build(description, write)
    except (KeyError, TypeError, ValueError) as error:
        fail("bad description: %r" % (error,))
    write(os.path.basename(args.output), tmx)
    print("mapbuilder: wrote %s (%d blocks, %d way-point chains)"
          % (args.output, len(description.get("blocks", [])), len(description.get("dijk", []))))


if __name__ == "__main__":
    main()
