#!/usr/bin/env python3
"""Writes the bot test track (assets/scenes/BotTrack.json) and its debug view
(BotTrackDebug.json: the same race from above the side, with the navigation drawn)."""

import json
import math
import pathlib

SCENES = pathlib.Path(__file__).resolve().parent.parent / "assets" / "scenes"


def write(name, objects):
    (SCENES / name).write_text(json.dumps({"objects": objects}, indent=1) + "\n")


W = 12.0
objs = []
def vis(name, pos, size, mat, rot=None, layer="Ground", extra=()):
    o = {"name": name, "layer": layer, "position": [round(v,4) for v in pos],
         "components": [{"type": "MeshRenderer", "mesh": "Box", "size": list(size), "material": {"asset": "materials/%s.json" % mat}},
                        {"type": "BoxCollider", "size": list(size)}] + list(extra)}
    if rot: o["rotation"] = rot
    return o
def ramp(name, z0, z1, y0, y1, mat):
    run = z1 - z0; rise = y1 - y0
    th = math.degrees(math.atan2(rise, run)); L = math.hypot(run, rise) + 0.3
    n = (0, math.cos(math.radians(th)), -math.sin(math.radians(th)))
    c = (0, (y0 + y1) / 2 - 0.5 * n[1], (z0 + z1) / 2 - 0.5 * n[2])
    return vis(name, c, (W, 1, L), mat, rot=[-round(th, 3), 0, 0])
def trig(name, pos, size, comps):
    return {"name": name, "layer": "Trigger", "position": list(pos),
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": list(size)}] + comps}

course = {"name": "Course", "components": [{"type": "NavMeshSource"}], "children": [
    vis("Start", (0, -0.5, 6), (W, 1, 20), "showcase_ground"),
    ramp("RampUp", 16, 26, 0, 2.5, "showcase_mint"),
    vis("Upper", (0, 2.0, 33), (W, 1, 14), "showcase_stone"),
    vis("Block", (0, 3.5, 32), (3, 2, 4), "showcase_coral", layer="Obstacle"),
    vis("Landing", (0, 2.0, 48.6), (W, 1, 14.8), "showcase_stone"),
    ramp("RampDown", 56, 64, 2.5, 0, "showcase_mint"),
    vis("FinishPad", (0, -0.5, 72), (W, 1, 16), "showcase_ground"),
]}
objs.append({"name": "Environment", "components": [{"type": "RenderSettings", "skyTopColor": [0.33, 0.6, 0.98, 1], "skyHorizonColor": [0.8, 0.92, 1, 1], "skyBottomColor": [0.96, 0.9, 0.82, 1], "ambientColor": [0.55, 0.6, 0.72, 1], "ambientIntensity": 0.8, "fog": True, "fogColor": [0.8, 0.92, 1, 1], "fogStart": 60, "fogEnd": 220}]})
objs.append({"name": "Sun", "rotation": [50, 35, 0], "components": [{"type": "Light", "color": [1, 0.96, 0.88, 1]}]})
objs.append({"name": "Nav", "components": [{"type": "NavMeshSurface", "agentRadius": 0.5, "agentHeight": 1.6, "cellSize": 0.2, "tileSize": 48}]})
objs.append(course)
# Links over the gap, one per lane.
for i, x in enumerate((-3.5, 0.0, 3.5)):
    objs.append({"name": "GapLink%d" % i, "components": [{"type": "OffMeshLink", "startTransform": {"ref": "GapLink%d/From" % i}, "endTransform": {"ref": "GapLink%d/To" % i}, "biDirectional": False}],
                 "children": [{"name": "From", "position": [x, 2.5, 39.3]}, {"name": "To", "position": [x, 2.5, 41.9]}]})
objs.append(trig("JumpCue", (0, 3.25, 39.75), (W, 1.5, 0.5), [{"type": "JumpStart"}]))
objs.append(trig("DiveCue", (0, 3.75, 40.3), (W, 2.5, 0.6), [{"type": "Dive"}]))
objs.append(trig("LandCue", (0, 3.25, 42.3), (W, 1.5, 0.6), [{"type": "JumpEnd"}]))
# Bots pushed to the edge before the gap, or behind the block, go back to the node before it.
objs.append(trig("EdgeLeft", (-5.6, 3.25, 37), (0.8, 1.5, 6), [{"type": "ResetNav", "checkPoint": 5}]))
objs.append(trig("EdgeRight", (5.6, 3.25, 37), (0.8, 1.5, 6), [{"type": "ResetNav", "checkPoint": 5}]))
objs.append(trig("Finish", (0, 1, 74), (W, 2, 8), [{"type": "WinTrigger"}]))
objs.append(trig("Abyss", (0, -6, 40), (80, 2, 160), [{"type": "DeathTrigger", "spawnPoint": {"ref": "Respawn"}, "CheckPoint": 5}]))
objs.append({"name": "Respawn", "position": [0, 2.7, 35.5]})
lanes = {"RouteLeft": [-3.5] * 12, "RouteRight": [3.5] * 12, "RouteWeave": [0, 0, 0, 0, 3.5, 3.5, 0, 0, 0, 0, 0, 0]}
zs = [4, 12, 21, 28, 32, 36.5, 38.5, 44, 50, 60, 68, 77]
ys = [0, 0, 1.25, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 1.25, 0, 0]
for name, xs in lanes.items():
    ch = [{"name": "N%d" % i, "position": [xs[i], ys[i], zs[i]]} for i in range(len(zs))]
    nodes = [{"transform": {"ref": "%s/N%d" % (name, i)}} for i in range(len(zs))]
    objs.append({"name": name, "components": [{"type": "WaypointManager", "waypointNodes": nodes, "nodeProximityDistance": 0.4}], "children": ch})
objs.append({"template": "templates/LevelHud.json", "name": "LevelHud"})
objs.append({"name": "MainCamera", "position": [0, 4, -7], "rotation": [15, 0, 0], "components": [
    {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 300, "depth": 0},
    {"type": "CameraControl", "Target": {"ref": "Player/CameraPoint"}, "cont": {"ref": "Player#PlayerController"}, "PositionOffset": [0, 1.6, -5.5], "RotationOffset": [12, 0, 0]}]})
objs.append({"name": "Level", "components": [{"type": "GameManager", "leveltype": "Qualified", "MainPlayer": {"ref": "Player"}, "MainCamera": {"ref": "MainCamera"},
    "counter": {"ref": "LevelHud/Countdown"}, "LoseWin": {"ref": "LevelHud/LoseWindow"}, "WiningWin": {"ref": "LevelHud/WinWindow"},
    "QualifWindow": {"ref": "LevelHud/CounterWindow"}, "QualifyText": {"ref": "LevelHud/CounterWindow/Caption"}, "Qualification": {"ref": "LevelHud/CounterWindow/Count"}}]})
routes = [{"ref": r} for r in lanes]
k = 0
for row in range(4):
    for col in range(5):
        x = -4 + 2 * col; z = -2 + 1.5 * row
        if row == 3 and col == 2:
            player = {"template": "templates/Character.json", "name": "Player", "position": [x, 0, z], "tag": "Player",
                      "overrides": {".#PlayerController": {"cam": {"ref": "MainCamera"}}}}
            continue
        k += 1
        objs.append({"template": "templates/MountainBot.json", "name": "Bot%02d" % k, "position": [x, 0, z],
                     "overrides": {".#MountainAi": {"m_waypointManager": routes, "CanOffMeshJump": False}}})
# Last in the scene: the level activates the first characters it finds, so the bots come first.
objs.append(player)
write("BotTrack.json", objs)
# The same race seen from above the course's side, with the navigation drawn.
debug = [o for o in objs if o["name"] != "MainCamera"]
debug.append({"name": "MainCamera", "position": [-26, 24, 20], "rotation": [38, 68, 0], "components": [
    {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 300, "depth": 0}]})
debug.append({"name": "NavDebug", "components": [{"type": "NavDebugView"}]})
for o in debug:
    if o["name"] == "Player":
        o["overrides"] = {".#PlayerController": {"cam": {"ref": "MainCamera"}}}
write("BotTrackDebug.json", debug)
