#!/usr/bin/env python3
"""Writes the tile floors of the hexagon levels: the root object `Floor` of each scene below,
one child a layer (the hexagon bots' `WaysParent` entries, placed at the layer's top
surface) holding that layer's tiles, one line a tile. Everything else in the scenes is
hand-edited.

    tools/make_hex_floor.py           # write the floors (after `Sun` the first time)
    tools/make_hex_floor.py --check   # what a test runs: a floor missing, stale or edited

A floor is laid on a hexagonal grid of tiles with corners toward +-x (the HexPrism mesh):
axial coordinates (q, r), hex distance from the centre d = max(|q|, |r|, |q + r|). A layer
names its footprint (the distances it covers), its tile template and the tiles that drop
as play starts (DestroyOnStart), which never lie under a start spot.
"""

import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import format_assets  # noqa: E402

SCENES = format_assets.ASSETS / "scenes"
# Centre to corner of a tile plus half the gap between two tiles, world units.
PITCH = 1.04
# A start spot keeps the tiles this close to it (horizontally), world units.
SPOT_CLEAR = 1.8


def tile_xz(q, r):
    return 1.5 * PITCH * q, math.sqrt(3.0) * PITCH * (r + q / 2.0)


def ring_spots(count, radius):
    """Start spots on a circle, the same for every character."""
    return [(radius * math.sin(2 * math.pi * k / count), radius * math.cos(2 * math.pi * k / count))
            for k in range(count)]


def num(v):
    """A coordinate as the file writes it: four decimals, no trailing zeros."""
    v = round(v, 4)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def layer(name, y, template, reach, holes=lambda q, r, d: False, spots=(), wait=None):
    lo, hi = reach
    tiles = []
    for q in range(-hi, hi + 1):
        for r in range(-hi, hi + 1):
            d = max(abs(q), abs(r), abs(q + r))
            if d < lo or d > hi:
                continue
            x, z = tile_xz(q, r)
            tile = {"template": template, "name": "Tile%03d" % len(tiles),
                    "position": [num(x), 0, num(z)]}
            near_spot = any(math.hypot(x - sx, z - sz) < SPOT_CLEAR for sx, sz in spots)
            trigger = {}
            if holes(q, r, d) and not near_spot:
                trigger["DestroyOnStart"] = True
            if wait:
                trigger["wait"] = num(wait(q, r, d))
            if trigger:
                tile["overrides"] = {".#HexagonTrigger": trigger}
            tiles.append(tile)
    return {"name": name, "position": [0, y, 0], "children": tiles}


def scattered_wait(reach, base, per_ring, scatter):
    """Each tile's `wait`, seconds: `base` at the rim, `per_ring` more for every ring toward
    the middle (the last floors hold longest there and give way from the rim inward), plus a
    fixed scatter of 0 to 10 x `scatter`, so a floor crumbles unevenly and the characters on
    it drop out one by one rather than all together."""
    def wait(q, r, d):
        return base + per_ring * (reach - d) + ((q * 7 + r * 11) % 11) * scatter
    return wait


def honeycomb():
    # A ring of honeycomb over three full ones, each wider than the last: every fall is a
    # second chance until the last floor.
    return [layer("Top", 0, "templates/HexTileHoney.json", (3, 8),
                  wait=scattered_wait(8, 1.5, 0.0, 0.5)),
            layer("Second", -4.5, "templates/HexTileTangerine.json", (0, 8),
                  wait=scattered_wait(8, 2.0, 0.0, 0.7)),
            layer("Third", -9, "templates/HexTileMint.json", (0, 9),
                  wait=scattered_wait(9, 2.5, 0.0, 0.8)),
            layer("Bottom", -13.5, "templates/HexTileBerry.json", (0, 10),
                  wait=scattered_wait(10, 3.0, 2.0, 3.0))]


def double_decker():
    # A ring over a full floor: the ring's hole in the middle and holes punched in both decks
    # as play starts (a fixed scatter) make the upper deck short-lived.
    spots = ring_spots(20, 9.0)

    def upper_holes(q, r, d):
        return (q * 7 + r * 13) % 9 == 0

    def lower_holes(q, r, d):
        return d >= 2 and (q * 5 - r * 11) % 13 == 0

    return [layer("Upper", 0, "templates/HexTileTangerine.json", (3, 8), upper_holes, spots,
                  wait=scattered_wait(8, 2.0, 0.0, 1.0)),
            layer("Lower", -4.5, "templates/HexTileSky.json", (0, 10), lower_holes,
                  wait=scattered_wait(10, 4.0, 1.5, 3.0))]


FLOORS = {"HexagonHoneycomb.json": honeycomb, "HexagonDoubleDecker.json": double_decker}


def floor(make):
    return {"name": "Floor", "components": [{"type": "NavMeshSource"}], "children": make()}


def apply(scene, obj):
    objects = scene["objects"]
    for i, o in enumerate(objects):
        if o.get("name") == "Floor":
            objects[i] = obj
            return scene
    at = next(i for i, o in enumerate(objects) if o.get("name") == "Sun") + 1
    objects[at:at] = [obj]
    return scene


def main():
    check = "--check" in sys.argv[1:]
    failed = False
    for name, make in FLOORS.items():
        path = SCENES / name
        obj = floor(make)
        if check:
            have = [o for o in json.loads(path.read_text())["objects"] if o.get("name") == "Floor"]
            if not have or have[0] != json.loads(json.dumps(obj)):
                print("%s: Floor is %s (run tools/make_hex_floor.py)" %
                      (name, "missing" if not have else "stale or hand-edited"))
                failed = True
            continue
        scene = format_assets.parse(path.read_text())
        text = format_assets.format_value(apply(scene, json.loads(json.dumps(obj),
                                                               parse_float=format_assets.Number,
                                                               parse_int=format_assets.Number)))
        if text != path.read_text():
            path.write_text(text)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
