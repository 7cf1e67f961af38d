#!/usr/bin/env python3
"""Writes the bot character templates from the character template.

A scene can place a template and override its fields but cannot add components to it, so a
bot character is its own template: templates/Character.json with the bot's tag and layer, its
controller set to AI, a navigation agent and its brain. Run this after changing
templates/Character.json (a test fails while a bot template is out of date):

    tools/make_bot_templates.py            # rewrite the templates
    tools/make_bot_templates.py --check    # exit 1 if any is out of date
"""

import json
import pathlib
import sys

ASSETS = pathlib.Path(__file__).resolve().parent.parent / "assets"

# Brain component and its scene defaults, by template name.
BOTS = {
    "MountainBot": {"type": "MountainAi"},
}

# The planner's size matches the character's capsule (radius 0.5, height 1.6).
AGENT = {"type": "NavMeshAgent", "radius": 0.5, "height": 1.6}


def bot_template(character, brain):
    bot = json.loads(json.dumps(character))
    bot["tag"] = "Enemy"
    bot["layer"] = "Enemy"
    for c in bot["components"]:
        if c["type"] == "PlayerController":
            c["AI"] = True
    bot["components"].append(dict(AGENT))
    bot["components"].append(dict(brain))
    return bot


def main():
    check = "--check" in sys.argv[1:]
    character = json.loads((ASSETS / "templates" / "Character.json").read_text())
    stale = []
    for name, brain in BOTS.items():
        path = ASSETS / "templates" / (name + ".json")
        text = json.dumps(bot_template(character, brain), indent=1) + "\n"
        if path.exists() and path.read_text() == text:
            continue
        stale.append(path.name)
        if not check:
            path.write_text(text)
    if check and stale:
        print("out of date (run tools/make_bot_templates.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
