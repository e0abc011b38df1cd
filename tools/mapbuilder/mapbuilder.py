#!/usr/bin/env python3
"""Writes a TMX tile map for tests and the demo from a short JSON description.

The description (all coordinates in the game's map frame: map units, origin at the bottom-left
corner, y up; cells are [column, row] with row 0 at the bottom):

  {
    "size": [columns, rows],            tiles across and down
    "tile": [width, height],            tile size in map units (default [32, 32])
    "encoding": "csv",                  layer data: csv, base64, zlib or gzip (default csv)
    "blocks": [ [[x, y], ...], ... ],   obstacle polygons, one object each, in outline order
    "dijk":   [ [[x, y], ...], ... ],   way-point chains, one polyline object each
    "shadow": [[c, r], ...],            cells of the "shadow" marker layer
    "limit":  [[c, r], ...],            cells of the "limit" marker layer
    "effects": [[c, r, id], ...],       cells of the "effects" layer; the tile carries property "id"
    "layers": ["ground"]                extra empty tile layers, drawn first (default none)
  }

An entry of "blocks" or "dijk" may instead be {"at": [x, y]}: an object without any points.

In the file, objects follow the editor's conventions: y runs down from the top edge, an object sits
at its first point and its polygon or polyline points are offsets from it, also running down.
"""

import argparse
import base64
import gzip
import json
import struct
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
    fail("unknown encoding " + encoding)


def object_xml(index, entry, pixel_height, shape):
    if isinstance(entry, dict):
        if "at" not in entry:
            fail("an object without points needs \"at\"")
        x, y = entry["at"]
        return '  <object id="%d" x="%s" y="%s"/>' % (index, number(x), number(pixel_height - y))
    if not entry:
        fail("an object needs at least one point")
    x0, y0 = entry[0]
    points = " ".join("%s,%s" % (number(x - x0), number(y0 - y)) for x, y in entry)
    return ('  <object id="%d" x="%s" y="%s">\n   <%s points="%s"/>\n  </object>'
            % (index, number(x0), number(pixel_height - y0), shape, points))


def build(description):
    columns, rows = description["size"]
    tile_w, tile_h = description.get("tile", [32, 32])
    encoding = description.get("encoding", "csv")
    pixel_height = rows * tile_h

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

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.10" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
           'tilewidth="%d" tileheight="%d" infinite="0">' % (columns, rows, tile_w, tile_h),
           ' <tileset firstgid="1" name="markers" tilewidth="%d" tileheight="%d" tilecount="%d" columns="1">'
           % (tile_w, tile_h, 1 + len(effect_ids)),
           '  <image source="markers.png" width="%d" height="%d"/>' % (tile_w, tile_h * (1 + len(effect_ids)))]
    for eid in effect_ids:
        out.append('  <tile id="%d">\n   <properties>\n    <property name="id" type="int" value="%d"/>\n'
                   '   </properties>\n  </tile>' % (effect_gid[eid] - 1, eid))
    out.append(' </tileset>')

    layers = [(name, [0] * (columns * rows)) for name in description.get("layers", [])]
    for name in ("shadow", "effects", "limit"):
        if name in description:
            gid_of = (lambda cell: effect_gid[cell[2]]) if name == "effects" else (lambda cell: 1)
            layers.append((name, cells_to_ids(description[name], gid_of)))
    for name, ids in layers:
        attributes, text = layer_data(ids, encoding, columns)
        out.append(' <layer name=%s width="%d" height="%d">\n  <data%s>%s</data>\n </layer>'
                   % (quoteattr(name), columns, rows, attributes, text))

    next_id = 1
    for group, shape in (("blocks", "polygon"), ("dijk", "polyline")):
        if group not in description:
            continue
        out.append(' <objectgroup name="%s">' % group)
        for entry in description[group]:
            out.append(object_xml(next_id, entry, pixel_height, shape))
            next_id += 1
        out.append(' </objectgroup>')
    out.append('</map>')
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Write a TMX map with obstacles, way-points and marker layers "
                                     "from a JSON description (see the module documentation).")
    parser.add_argument("description", help="the JSON description, or - for standard input")
    parser.add_argument("output", help="the TMX file to write")
    parser.add_argument("--encoding", choices=["csv", "base64", "zlib", "gzip"], help="overrides the layer encoding")
    args = parser.parse_args()
    try:
        text = sys.stdin.read() if args.description == "-" else open(args.description, encoding="utf-8").read()
        description = json.loads(text)
    except (OSError, ValueError) as error:
        fail("cannot read the description: %s" % error)
    if args.encoding:
        description["encoding"] = args.encoding
    try:
        tmx = build(description)
    except (KeyError, TypeError, ValueError) as error:
        fail("bad description: %r" % (error,))
    try:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(tmx)
    except OSError as error:
        fail("cannot write %s: %s" % (args.output, error))
    print("mapbuilder: wrote %s (%d blocks, %d way-point chains)"
          % (args.output, len(description.get("blocks", [])), len(description.get("dijk", []))))


if __name__ == "__main__":
    main()
