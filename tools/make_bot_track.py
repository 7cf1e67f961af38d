#!/usr/bin/env python3
"""Writes the bot test track's debug view, scenes/BotTrackDebug.json, from the track itself.

scenes/BotTrack.json is hand-edited JSON: the course, its links, cues and routes, the bots.
The debug view is the same race seen from above the course's side with the navigation drawn
(NavDebugView: the mesh, links, paths and routes), so it is the track with its follow camera
swapped for a fixed one. The whole debug file belongs to this tool; edit the track, then run
it again.

    tools/make_bot_track.py           # rewrite scenes/BotTrackDebug.json
    tools/make_bot_track.py --check   # exit 1 if it is stale or hand-edited
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import format_assets  # noqa: E402

SCENES = pathlib.Path(__file__).resolve().parent.parent / "assets" / "scenes"
TRACK = SCENES / "BotTrack.json"
DEBUG = SCENES / "BotTrackDebug.json"

CAMERA = {"name": "MainCamera", "position": [-26, 24, 20], "rotation": [38, 68, 0], "components": [
    {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 300, "depth": 0}]}
NAV_DEBUG = {"name": "NavDebug", "components": [{"type": "NavDebugView"}]}


def debug_view(track):
    objects = [o for o in track["objects"] if o.get("name") != "MainCamera"]
    return {"objects": objects + [CAMERA, NAV_DEBUG]}


def main():
    check = "--check" in sys.argv[1:]
    text = format_assets.format_value(debug_view(format_assets.parse(TRACK.read_text())))
    if check:
        # Compared as values in the written form, so layout alone is the formatter's business.
        if json.loads(text) != json.loads(format_assets.format_text(DEBUG.read_text())):
            print("scenes/BotTrackDebug.json is stale or hand-edited (run tools/make_bot_track.py)")
            return 1
        return 0
    if not DEBUG.exists() or DEBUG.read_text() != text:
        DEBUG.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
