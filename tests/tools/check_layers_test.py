#!/usr/bin/env python3
"""The include check that guards the layers: a forbidden include fails it with one line naming
the file and the line, a broken layer graph fails it, and the game's own tree passes.

Fixture trees live in tests/fixtures/layering: `clean` keeps every rule; each other folder
holds only the files that differ from it, laid over a copy of it.

Usage: check_layers_test.py --checker FILE --fixtures DIR --src DIR --layers FILE [unittest args]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGS = None


def run_check(src, layers, stamp=None):
    command = [sys.executable, ARGS.checker, "--layers", layers, src]
    if stamp:
        command[2:2] = ["--stamp", stamp]
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    return done.returncode, done.stdout.splitlines()


class FixtureTree:
    """The clean fixture tree with one fault fixture laid over it, in a temporary folder."""

    def __init__(self, overlay=None):
        self.dir = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.dir.name, "src")
        shutil.copytree(os.path.join(ARGS.fixtures, "clean", "src"), self.src)
        if overlay:
            shutil.copytree(
                os.path.join(ARGS.fixtures, overlay, "src"), self.src, dirs_exist_ok=True
            )
        self.layers = os.path.join(ARGS.fixtures, "layers.txt")

    def with_layers(self, extra_lines):
        """Uses the fixture's layer graph with lines replaced or added (by layer name)."""
        with open(self.layers, encoding="utf-8") as f:
            lines = f.read().splitlines()
        for extra in extra_lines:
            name = extra.split(":", 1)[0]
            at = [i for i, line in enumerate(lines) if line.split(":", 1)[0] == name]
            if at:
                lines[at[0]] = extra
            else:
                lines.append(extra)
        self.layers = os.path.join(self.dir.name, "layers.txt")
        with open(self.layers, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        return self

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.dir.cleanup()


class IncludeCheck(unittest.TestCase):
    def test_the_game_tree_keeps_its_layers(self):
        code, lines = run_check(ARGS.src, ARGS.layers)
        self.assertEqual((code, lines), (0, []))

    def test_a_tree_that_keeps_every_rule_passes_and_stamps(self):
        with FixtureTree() as tree:
            stamp = os.path.join(tree.dir.name, "layering.stamp")
            code, lines = run_check(tree.src, tree.layers, stamp)
            self.assertEqual((code, lines), (0, []))
            self.assertTrue(os.path.exists(stamp), "the build reruns the check only on a change")

    def test_each_forbidden_include_fails_with_its_file_and_line(self):
        cases = [
            (
                "a game folder including libraries' headers, either spelling",
                "game_includes_library",
                [
                    "src/bots/Brain.cpp:3: only platform may include <btBulletDynamicsCommon.h>",
                    'src/bots/Brain.cpp:5: only platform may include "SDL.h"',
                ],
            ),
            (
                "the platform including game code",
                "platform_includes_game",
                ["src/platform/core/Engine.cpp:4: platform may not include level/Level.h"],
            ),
            (
                "an include that would close a cycle (the level includes the character)",
                "character_includes_level",
                ["src/character/Walker.cpp:3: character may not include level/Level.h"],
            ),
            (
                "a header of the same folder included by its bare name",
                "bare_include",
                ['src/level/Level.cpp:1: include "Level.h" by its layer path: level/Level.h'],
            ),
            (
                "a folder that is no layer",
                "stray_folder",
                ["src/services/Social.cpp: services is no layer (each folder of src is one)"],
            ),
        ]
        for name, overlay, expected in cases:
            with self.subTest(name), FixtureTree(overlay) as tree:
                stamp = os.path.join(tree.dir.name, "layering.stamp")
                code, lines = run_check(tree.src, tree.layers, stamp)
                self.assertEqual(code, 1)
                self.assertEqual(lines, expected)
                self.assertFalse(os.path.exists(stamp), "a failed check leaves no stamp")

    def test_a_broken_layer_graph_fails_before_any_include_is_read(self):
        cases = [
            (
                "a cycle",
                ["character: level platform"],
                ["the layer graph has a cycle: character -> level -> character"],
            ),
            (
                "a layer without its folder",
                ["services: platform"],
                ["layer services has no folder src/services"],
            ),
            (
                "an edge to an unknown layer",
                ["bots: menus level character platform"],
                ["layer bots depends on menus, which is no layer"],
            ),
        ]
        for name, layers, expected in cases:
            # The platform fault would be reported too if includes were read.
            with self.subTest(name), FixtureTree("platform_includes_game") as tree:
                code, lines = run_check(tree.src, tree.with_layers(layers).layers)
                self.assertEqual((code, lines), (1, expected))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--checker", "--fixtures", "--src", "--layers"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
