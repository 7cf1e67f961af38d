#!/usr/bin/env python3
"""Adds what the bots need to the race courses: the navigation bake, the waypoint graphs
(node i of every route is where a bot respawned at checkpoint i heads first),
off-mesh links over the gaps, jump, dive and landing cues, re-route volumes.

A course file is hand-edited JSON. This tool owns four of its root objects, BotNav,
BotRoutes, BotLinks and BotCues, and writes nothing else: run it after moving a piece of the
course and it replaces them where they stand (a course without them gets them after its
Volumes object). The level's own objects stay the designer's, and --check reads them to
make sure they fit what the tool writes: the Course root bakes into the navigation mesh
(NavMeshSource) and every bot is a MountainBot that runs the tool's routes.

    tools/add_bot_routes.py           # rewrite the tool's objects in the courses
    tools/add_bot_routes.py --check   # exit 1 if a course's tool objects are stale or
                                      # hand-edited, or its bots do not run its routes
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import format_assets  # noqa: E402

SCENES = pathlib.Path(__file__).resolve().parent.parent / "assets" / "scenes"
ADDED = ("BotNav", "BotRoutes", "BotLinks", "BotCues")


def trigger(name, pos, size, comps):
    return {"name": name, "layer": "Trigger", "position": list(pos),
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": list(size)}] + comps}


def gap_cues(name, x, width, edge_z, far_z, top_y):
    """Cues for a gap running across the course from edge_z to far_z (bots run toward +z).

    A bot's capsule (radius 0.5) touches a volume half a unit before its centre gets there:
    it jumps with its centre about 0.6 before the edge and dives (forward, out of the jump)
    as its centre reaches the edge, which carries it over gaps of up to about 2.5 units.
    """
    dive_from, dive_to = edge_z + 0.4, max(edge_z + 0.8, far_z - 0.3)
    return [
        trigger(name + "Jump", (x, top_y + 0.75, edge_z + 0.1), (width, 1.5, 0.4),
                [{"type": "JumpStart"}]),
        trigger(name + "Dive", (x, top_y + 1.25, (dive_from + dive_to) / 2),
                (width, 3.0, dive_to - dive_from), [{"type": "Dive"}]),
        trigger(name + "Land", (x, top_y + 0.75, far_z + 0.7), (width, 1.5, 0.4),
                [{"type": "JumpEnd"}]),
    ]


def link(name, a, b):
    return {"name": name, "components": [{"type": "OffMeshLink", "startTransform": {"ref": "BotLinks/%s/From" % name},
            "endTransform": {"ref": "BotLinks/%s/To" % name}, "biDirectional": False, "radius": 0.6}],
            "children": [{"name": "From", "position": list(a)}, {"name": "To", "position": list(b)}]}


def route(name, nodes, scatter):
    return {"name": name, "components": [{"type": "WaypointManager", "nodeProximityDistance": scatter,
            "waypointNodes": [{"transform": {"ref": "BotRoutes/%s/N%02d" % (name, i)}} for i in range(len(nodes))]}],
            "children": [{"name": "N%02d" % i, "position": list(p)} for i, p in enumerate(nodes)]}


# --- Hills: up and over the hill, two gaps (meadow to orchard, bump to lookout), down the
# slide to the finish. Three lanes.
def hills():
    lanes = {"RouteLeft": -2.5, "RouteMiddle": 0.0, "RouteRight": 2.5}
    routes = []
    for name, x in lanes.items():
        # Node 0 follows the start, 1 the meadow, 2 the orchard: the respawn checkpoints.
        nodes = [(x, 0.5, 4), (x, 0.5, 34), (x, 0.5, 43),
                 (x * 0.8, 2.7, 55.6), (x * 0.8, 2.5, 61),
                 (x, 0.5, 76), (x, 0.5, 84)]
        routes.append(route(name, nodes, 0.3))
    links = []
    for i, x in enumerate(lanes.values()):
        links.append(link("Orchard%d" % i, (x, 0.5, 37.3), (x, 0.5, 39.9)))
        links.append(link("Lookout%d" % i, (x * 0.8, 2.6, 55.9), (x * 0.8, 2.5, 57.9)))
    cues = gap_cues("Orchard", 0, 14, 38.0, 39.2, 0.5) + gap_cues("Lookout", 0, 10, 56.4, 57.2, 2.5)
    # Bots squeezed past the edge of the orchard beside the narrower bump aim at the orchard
    # node again.
    cues += [trigger("LostLeft", (-6.2, 1.25, 46.5), (1.6, 1.5, 3), [{"type": "ResetNav", "checkPoint": 2}]),
             trigger("LostRight", (6.2, 1.25, 46.5), (1.6, 1.5, 3), [{"type": "ResetNav", "checkPoint": 2}])]
    return routes, links, cues, False, 64


# --- Bridges: three narrow bridges (the middle one broken by a gap), the climb, stepping
# stones, the drop, planks zigzagging over slime, the finish.
def bridges():
    lanes = {"RouteLeft": -6.0, "RouteMiddle": 0.0, "RouteRight": 6.0}
    routes = []
    for name, x in lanes.items():
        # Node 0 is on the lane's bridge, 1 on island A, 2 on island B: the respawn
        # checkpoints. Between them the path finds the way (the stones by their links).
        nodes = [(x, 0.5, 12), (x / 3, 0.5, 30), (0, 1.0, 67),
                 (-2.5, 1.0, 75.9), (2.5, 1.0, 80.0), (-2.5, 1.0, 84.0), (0.1, 1.0, 88.6),
                 (0, 1.0, 98)]
        routes.append(route(name, nodes, 0.15))
    # The stones stand in two lines (x -2 and 2), each stone square ahead of the one before;
    # a lane's route (node 1 at x -2, 0 or 2) takes the nearer line, so the bots split
    # between them. The gaps are 0.6: a gap a little under a capsule's width (1) wedges a
    # character between two stones. Each (edge, far side) pair below is one gap, z. A hop's
    # link starts 0.8 before the edge, inside the stone's baked area; nearer the edge its
    # start can fall in the next navigation tile (one begins at z 47.6), where it joins
    # nothing and the bots wait at the stone's corner.
    stone_edges = ((44.0, 44.6), (48.13, 48.73), (52.26, 52.86), (56.39, 56.99))
    # The middle gap's link lies on the deck (top at 0): half a unit above it, its start was
    # out of the bake's reach and joined nothing, so a middle-lane bot past node 0 planned back
    # down its one-wide bridge to a side bridge and jammed the bots still coming up it.
    links = [link("MidGap", (0, 0.0, 13.4), (0, 0.0, 15.9))]
    for k, (edge, far) in enumerate(stone_edges):
        for side, x in (("L", -2.0), ("R", 2.0)):
            links.append(link("Stone%d%s" % (k + 1, side), (x, 3.0, edge - 0.8), (x, 3.0, far + 0.6)))
    cues = gap_cues("MidGap", 0, 1.6, 14.0, 15.2, 0.5)
    # Where island A meets the climb the ground test can catch the ramp's end and stop a bot
    # that walks in slowly; one standing there hops on until it is up.
    cues.append(trigger("ClimbFoot", (0, 0.75, 34.0), (8, 1.5, 0.8), [{"type": "JumpStart", "OnStay": True}]))
    # The same can happen where the drop runs out onto island B.
    cues.append(trigger("DropFoot", (0, 1.75, 64.0), (8, 1.5, 0.8), [{"type": "JumpStart", "OnStay": True}]))
    # A short hop needs no dive (a dive carries a bot off the stone): the jump comes as the
    # capsule's front reaches the edge. One cue spans both lines; it hops on every step while a
    # bot is inside, so one that slipped into the gap and wedged there climbs out.
    for k, (edge, _) in enumerate(stone_edges):
        cues.append(trigger("Stone%dHop" % (k + 1), (0, 3.75, edge + 0.35), (8, 1.5, 0.4),
                            [{"type": "JumpStart", "OnStay": True}]))
    return routes, links, cues, False, 64


# --- Drums: up a ramp to terrace A (swinging arms), over a pair of drums lying along the
# course to terrace B, up to terrace C (more arms), over a row of three drums to the finish.
# The drums move, so the bake leaves them out: a link per lane runs over each drum, from one
# terrace's edge to the next, and a bot steers along it against the drum's sideways pull.
def drums():
    # (first row's drum, second row's drum) per lane.
    lanes = {"RouteLeft": (-6.8, -6.8), "RouteMiddle": (0.0, 0.0), "RouteRight": (6.8, 6.8)}
    routes, links = [], []
    for k, (name, (a, b)) in enumerate(lanes.items()):
        # Nodes 0 to 3 follow the start and the three respawn spots (terraces A, B, C).
        # The arms reach to a unit short of the middle: nodes 1 and 3 lie there, at the far
        # end of each terrace, and the drum's link starts beside them. The last node lies 6
        # past the finish line (z 81), more than a bot's reach, so a bot crosses the line
        # before its route runs out.
        nodes = [(a * 0.5, 0.5, 4), (a * 0.15, 2.5, 23.8), (a, 2.5, 39.5), (b * 0.15, 4.5, 59.8),
                 (b, 4.5, 76), (b * 0.5, 4.5, 87)]
        routes.append(route(name, nodes, 0.2))
        links.append(link("DrumPair%d" % k, (a, 2.0, 24.2), (a, 2.0, 39.2)))
        links.append(link("DrumRow%d" % k, (b, 4.0, 60.2), (b, 4.0, 75.2)))
    # Over the far terrace's edge a bot is done with the link and plans on from there.
    cues = [trigger("DrumPairOff", (0, 2.75, 38.5), (20, 1.5, 0.4), [{"type": "JumpEnd"}]),
            trigger("DrumRowOff", (0, 4.75, 74.5), (21, 1.5, 0.4), [{"type": "JumpEnd"}])]
    # The links run one way: a bot thrown over a drum before it reached the node at the near
    # terrace's end would turn back to it and find no way. Past each drum it takes up its
    # route at the far terrace's node.
    cues += [trigger("DrumPairOn", (0, 2.75, 39.2), (20, 1.5, 0.4), [{"type": "ResetNav", "checkPoint": 2}]),
             trigger("DrumRowOn", (0, 4.75, 75.2), (21, 1.5, 0.4), [{"type": "ResetNav", "checkPoint": 4}])]
    return routes, links, cues, False, 128


# --- Pendulums: a runway under two gates of pendulums, a fork (a narrow bridge under quick
# pendulums over the drop, or a railed deck under slower ones with walls to weave round), the
# join, a gauntlet of two great pendulums, the finish.
def pendulums():
    lanes = {"RouteBridge": -5.5, "RouteDeckLeft": 3.5, "RouteDeckRight": 6.5}
    routes = []
    for name, x in lanes.items():
        # Node 0 follows the start, 1 the junction (the fork's mouth), 2 the join: the
        # respawn checkpoints.
        # Through the gauntlet along its side, where the great bobs pass overhead.
        side = -4.9 if x < 0 else 4.9
        nodes = [(x * 0.4, 0.5, 5), (x, 0.5, 31.5), (x * 0.3, 0.5, 65.5),
                 (side, 0.5, 76), (side * 0.8, 0.5, 94)]
        routes.append(route(name, nodes, 0.2))
    # The bots take the deck: they cannot time the bridge's pendulums, and a bot knocked off
    # again and again gets nowhere. The bridge is the runner's gamble (the autoplayed player
    # takes the first route).
    return routes, [], [], False, 64, ["RouteDeckLeft", "RouteDeckRight"]


# --- Belts: a hall of belts (the green lanes run with the runner, the red ones against it)
# under ball throwers, a fork over the drop (a belt bridge running back, or a plank under a
# bowler), a stretch of belts running across, a climb up a belt running down (or the stairs
# beside it under more throwers), the finish. Flat or sloping ground throughout: no links.
def belts():
    # (hall lane, bridge lane, climb lane) per route.
    # The first route is the autoplayed player's alone, and the hard way: against the belts
    # all along (a red lane of the hall, the belt bridge, the red climb), under the hall's
    # throwers.
    lanes = {"RouteDash": (3.0, -3.0, 0.0), "RoutePlank": (6.0, 4.5, 4.5),
             "RouteAlong": (0.0, -3.0, 0.0), "RouteLeft": (-6.0, -5.0, -1.5)}
    routes = []
    for name, (hall, bridge, climb) in lanes.items():
        # Node 0 starts the hall in the route's lane, 1 is the fork's mouth on the landing, 2
        # the plaza: the respawn checkpoints. The last lies 5 past the finish line.
        nodes = [(hall, 0.5, 8), (bridge, 0.5, 37), (bridge * 0.5, 0.5, 64.5),
                 (climb * 0.6, 0.5, 78.5), (climb, 3.5, 94.5), (climb * 0.5, 3.5, 104.6)]
        routes.append(route(name, nodes, 0.2))
    # Wide tiles (19.2 units) from the start pad's left edge (x -12.2): the points where four
    # tiles meet lie on x 7, beside the routes, never on them (a bot whose path runs over
    # such a point can dither on the spot).
    return routes, [], [], False, 128, ["RoutePlank", "RouteAlong", "RouteLeft"]


# --- Bumpers: a garden of bumpers to weave through, an alley of pushers sliding across, the
# springboard up to the boulevard's two lanes (knock-down bumpers on the left, pushers on the
# right) and the finish.
def bumpers():
    # (alley lane, boulevard lane) per route. The alley's pushers sweep its middle six units:
    # the bots keep to the strips along its rails; the left boulevard lane weaves between its
    # knock-down bumpers, the right ones run beside the pushers' lane.
    lanes = {"RouteDash": (2.2, 5.8), "RouteLeft": (-4.0, -3.5), "RouteMiddle": (4.0, 5.8),
             "RouteRight": (-4.0, 1.2)}
    weave = [(-2.0, 2.5, 73.5), (-5.0, 2.5, 78), (-2.0, 2.5, 82.5)]
    routes = []
    for name, (alley, lane) in lanes.items():
        # Node 0 starts the garden (the path on finds its way round the bumpers), 1 is the
        # alley's mouth, 2 its end, 3 the lane's mouth on the upper step: the respawn
        # checkpoints. The last lies 5 past the finish line.
        nodes = [(alley, 0.5, 7), (alley, 0.5, 35.5), (alley, 0.5, 57), (lane, 2.5, 69.5)]
        nodes += weave if lane < 0 else []
        nodes += [(lane, 2.5, 86.5), (lane * 0.5, 2.5, 95)]
        routes.append(route(name, nodes, 0.2))
    # Wide tiles, as for the belts: the points where four tiles meet lie on x 7, clear of
    # the routes. The first route is the autoplayed player's alone: up the alley inside the
    # pushers' sweep, quick when they are elsewhere.
    return routes, [], [], False, 128, ["RouteLeft", "RouteMiddle", "RouteRight"]


# --- Doors: five rows of five doors across a railed alley, a ramp up to the terrace between
# rows two and three, bumpers between the last rows, the finish. Every door carries its own
# link through itself (templates/Door.json), so the tool adds none: a bot's path runs through
# a door's link, and a solid door it runs into switches that link off for every bot.
def doors():
    lanes = {"RouteA": -7.2, "RouteB": -3.6, "RouteC": 0.0, "RouteD": 3.6, "RouteE": 7.2}
    routes = []
    for name, x in lanes.items():
        # Node 0 follows the start; nodes 1 to 4 lie past rows one to four, at the respawn
        # spots of the same checkpoints; 5 past the last row, 6 five past the line (z 75).
        nodes = [(x, 0.5, 6), (x, 0.5, 17), (x, 0.5, 27), (x, 2.5, 50), (x, 2.5, 60),
                 (x, 2.5, 70), (x * 0.5, 2.5, 80)]
        routes.append(route(name, nodes, 0.3))
    return routes, [], [], False, 64


# --- Walls: a street of sliding shutters, a plaza, two alleys (blocks sweeping across the
# left one, walls rising out of the right one's floor), the finish pad under a last shutter.
# The walls move, so the bake leaves them out and the bots meet them as they come.
def walls():
    lanes = {"RouteLeftOuter": -9.0, "RouteRightInner": 7.0, "RouteLeftInner": -7.0,
             "RouteRightOuter": 9.0}
    routes = []
    for name, x in lanes.items():
        # Node 0 follows the start, 1 the lane's alley mouth (a bot put back on the plaza
        # takes up its own alley), 2 the finish pad: the respawn checkpoints. The autoplayed
        # player takes the first, through the left alley's sweeping blocks.
        nodes = [(x * 0.35, 0.5, 5), (x, 0.5, 53.5), (x * 0.5, 0.5, 80.5), (x * 0.3, 0.5, 93)]
        routes.append(route(name, nodes, 0.3))
    return routes, [], [], False, 64


# --- Gauntlet: a field of bumpers, rollers sunk in the floor running back toward the start,
# a garden of spinning bars, a hall of two door rows, a railed deck under swinging hammers,
# the climb to the finish. The rollers, bars and hammers move, so the bake leaves them out;
# the floor runs on under the rollers, so the mesh does too. Every door carries its own link
# through itself (templates/Door.json), so the tool adds none for the hall.
def gauntlet():
    # One lane a door of the hall's rows; the other stretches spread the lanes over their width.
    lanes = {"RouteMiddle": 0.0, "RouteLeft": -3.6, "RouteRight": 3.6, "RouteFarLeft": -7.2,
             "RouteFarRight": 7.2}
    routes = []
    for name, x in lanes.items():
        # Node 0 follows the start, 1 the rollers' run-up, 2 the bar garden's mouth, 3 the
        # door hall's, 4 the gap between its rows, 5 the deck's mouth: the respawn
        # checkpoints. Through the garden the lanes meet the bars' sweeps; nodes 3 and 4 lie
        # in line with the lane's door of each row, so a bot heads for its own door and tries
        # another only once its own threw it back; over the deck the middle lane runs under
        # the hammers' low swing, the others nearer the rails. The autoplayed player takes the
        # first, the middle.
        nodes = [(x * 0.35, 0.5, 5), (x * 0.7, 0.5, 33.5), (x * 1.1, 0.5, 52), (x, 0.5, 73.5),
                 (x, 0.5, 81.5), (x * 0.5, 0.5, 90.5), (x * 0.5, 0.5, 105.5),
                 (x * 0.35, 2.5, 127)]
        routes.append(route(name, nodes, 0.3))
    return routes, [], [], False, 64


COURSES = {"RaceHills.json": hills, "RaceBridges.json": bridges, "RaceDrums.json": drums,
           "RacePendulums.json": pendulums, "RaceDoors.json": doors, "RaceBelts.json": belts,
           "RaceBumpers.json": bumpers, "RaceWalls.json": walls, "RaceGauntlet.json": gauntlet}


BOT_TEMPLATE = "templates/MountainBot.json"


def owned(make):
    """The tool's objects for one course, in file order, and the bots' route list."""
    # A link joins the navigation tile of its start to a neighbouring tile only: a course
    # whose links are longer than a tile bakes larger tiles.
    routes, links, cues, link_jumps, tile, *bots = make()
    # The routes the bots draw from: all of them unless the course names some.
    bot_routes = bots[0] if bots else [r["name"] for r in routes]
    objects = [
        {"name": "BotNav", "components": [{"type": "NavMeshSurface", "agentRadius": 0.5, "agentHeight": 1.6,
                                           "maxClimb": 0.4, "maxSlope": 40, "cellSize": 0.15, "tileSize": tile}]},
        {"name": "BotRoutes", "children": routes},
        {"name": "BotLinks", "children": links},
        {"name": "BotCues", "children": cues},
    ]
    brain = {"m_waypointManager": [{"ref": "BotRoutes/" + r} for r in bot_routes],
             "CanOffMeshJump": link_jumps}
    return objects, brain


def apply(scene, objects):
    """The scene with the tool's objects replaced where they stand, or added after Volumes."""
    fresh = {o["name"]: o for o in objects}
    out, placed = [], False
    for o in scene["objects"]:
        if o.get("name") in fresh:
            if not placed:
                out.extend(objects)
                placed = True
            continue
        out.append(o)
    if not placed:
        at = next(i for i, o in enumerate(out) if o.get("name") == "Volumes") + 1
        out[at:at] = objects
    scene["objects"] = out
    return scene


def faults(scene, objects, brain):
    """What disagrees with the tool: its own objects (stale or hand-edited) and the level's
    parts it relies on."""
    found = []
    have = {o.get("name"): o for o in scene["objects"] if o.get("name") in ADDED}
    for o in objects:
        if have.get(o["name"]) != o:
            found.append("%s is %s (run tools/add_bot_routes.py)" %
                         (o["name"], "missing" if o["name"] not in have else "stale or hand-edited"))
    for o in scene["objects"]:
        if o.get("name") == "Course" and not any(c.get("type") == "NavMeshSource" for c in o.get("components", [])):
            found.append("Course has no NavMeshSource, so the bake sees no course")
        if o.get("tag", "Enemy" if o.get("template") == BOT_TEMPLATE else None) != "Enemy":
            continue
        if o.get("template") != BOT_TEMPLATE:
            found.append("%s is not a %s" % (o.get("name"), BOT_TEMPLATE))
            continue
        mine = o.get("overrides", {}).get(".#MountainAi", {})
        for key, value in brain.items():
            if mine.get(key) != value:
                found.append("%s: .#MountainAi %s is not %s" % (o.get("name"), key, json.dumps(value)))
    return found


def main():
    check = "--check" in sys.argv[1:]
    failed = False
    for name, make in COURSES.items():
        path = SCENES / name
        objects, brain = owned(make)
        if check:
            for f in faults(json.loads(path.read_text()), objects, brain):
                print("%s: %s" % (name, f))
                failed = True
            continue
        scene = format_assets.parse(path.read_text())
        text = format_assets.format_value(apply(scene, objects))
        if text != path.read_text():
            path.write_text(text)
        for f in faults(json.loads(text), objects, brain):
            print("%s: %s (the level's own part: edit it by hand)" % (name, f))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
