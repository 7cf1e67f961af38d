#!/usr/bin/env python3
"""tools/profile reads a callgrind file right: own and inclusive costs with callgrind's name
compression, each function's instructions in the area of its rule, an unnamed helper shared
out the way its callers called it, and the table per physics step and per character-step.

The fixture (tests/fixtures/profile/callgrind.out) is a hand-made frame of 1000 instructions:
the frame (engine) runs our physics step (sync) and the characters' fixed update (game); the
step runs Bullet's, which updates the bounding boxes (broadphase) and runs the narrowphase;
the fixed update runs a sphere cast (probes). Bullet's tree walk btDbvt::collideTV is called
for 200 by each of the narrowphase and the sphere cast, so its 400 own instructions split
evenly between them.

Usage: profile_test.py --tool FILE --fixture FILE [unittest args]
"""

import argparse
import importlib.machinery
import importlib.util
import io
import sys
import unittest

ARGS = None


def load_tool():
    loader = importlib.machinery.SourceFileLoader("wobble_profile", ARGS.tool)
    found = importlib.util.spec_from_loader("wobble_profile", loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


class ProfileToolTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tool = load_tool()
        with open(ARGS.fixture, encoding="utf-8") as fh:
            cls.own, cls.edges, cls.total = cls.tool.parse_callgrind(fh.read())
        cls.rules = cls.tool.compile_rules(cls.tool.ROOT)

    def test_own_costs_and_call_edges_follow_the_compressed_names(self):
        cases = [
            ("RunSession::MeasuredFrames(long long, long long, RenderModule*)", 10),
            ("Engine::Frame(float)", 20),
            ("PhysicsWorld::OnFixedStep(float)", 100),  # two cost lines
            ("btDbvt::collideTV(btDbvtNode const*, btDbvtAabbMm const&, btDbvt::ICollide&) const",
             400),  # "*" and "+1" positions; the recursive call is no own cost
        ]
        for name, cost in cases:
            with self.subTest(name):
                self.assertEqual(self.own[name], cost)
        self.assertEqual(self.total, 1000)
        self.assertEqual(sum(self.own.values()), 1000)
        self.assertEqual(self.edges[("Engine::Frame(float)", "PhysicsWorld::OnFixedStep(float)")],
                         600)

    def test_each_area_gets_its_functions_and_its_share_of_the_helpers(self):
        areas = self.tool.split_by_area(self.own, self.edges, self.rules)
        expected = {
            "engine": 30,
            "physics sync": 100,
            "Bullet solver": 50,
            "Bullet broadphase": 150,
            "Bullet narrowphase": 100 + 200,
            "probes": 100 + 200,
            "game": 70,
        }
        for area in self.tool.AREAS:
            with self.subTest(area):
                self.assertAlmostEqual(areas.get(area, 0.0), expected.get(area, 0.0), places=6)

    def test_inclusive_cost_counts_callees_once_and_a_recursion_not_again(self):
        cases = [
            (r"^Engine::Frame\(", 990),
            (r"^PhysicsWorld::OnFixedStep\(", 600),
            (r"^btDbvt::collideTV\(", 400),  # its call to itself is inside its own cost
            (r"^(PhysicsWorld::OnFixedStep|btDiscreteDynamicsWorld::stepSimulation)\(", 600),
            (r"^NoSuchFunction", 0),
        ]
        for pattern, cost in cases:
            with self.subTest(pattern):
                self.assertEqual(self.tool.inclusive(self.own, self.edges, pattern), cost)

    def test_the_table_is_per_physics_step_and_per_character_step(self):
        areas = self.tool.split_by_area(self.own, self.edges, self.rules)
        measured = {"from_frame": 900, "frames": 6, "fixed_steps": 5, "characters": 20,
                    "characters_at_end": 20, "heap_allocations": 0}
        out = io.StringIO()
        figures = self.tool.print_table(areas, self.total, measured, out=out)
        self.assertEqual(figures["per_step"], 200)
        self.assertEqual(figures["per_character_step"], 10)
        self.assertAlmostEqual(figures["areas_per_character_step"]["probes"], 3.0)
        text = out.getvalue()
        self.assertIn("200 per physics step, 10 per character-step", text)
        self.assertRegex(text, r"probes\s+60\s+3\s+30\.0%")


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("--tool", required=True)
    p.add_argument("--fixture", required=True)
    ARGS, rest = p.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
