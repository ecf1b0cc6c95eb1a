#!/usr/bin/python3
"""The colour-blind simulation and its check of the colour-safe tiles (tools/colour-blind-sim).

The formula and the matrices are held to published figures, the simulation to what the three
forms of colour blindness are known to confuse, and the check to the shipped colours (which it
must pass) and to a red-green fixture (which it must refuse, naming the pairs).
"""
import contextlib
import io
import os
import sys
import unittest
from importlib.machinery import SourceFileLoader

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sim = SourceFileLoader("colour_blind_sim",
                       os.path.join(ROOT, "tools", "colour-blind-sim")).load_module()


def run_check(header):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        rc = sim.check(header)
    return rc, out.getvalue()


class Formula(unittest.TestCase):
    def test_ciede2000_matches_its_published_test_data(self):
        # Pairs 1, 3 and 7 and 17 of Sharma, Wu and Dalal's table (L, a, b).
        cases = [((50, 2.6772, -79.7751), (50, 0, -82.7485), 2.0425),
                 ((50, -1.3802, -84.2814), (50, 0, -82.7485), 1.0000),
                 ((50, 0, 0), (50, -1, 2), 2.3669),
                 ((50, 2.5, 0), (73, 25, -18), 27.1492)]
        for p, q, want in cases:
            with self.subTest(p=p, q=q):
                self.assertAlmostEqual(sim.delta_e2000(p, q), want, places=3)
                self.assertAlmostEqual(sim.delta_e2000(q, p), want, places=3)

    def test_every_simulation_leaves_greys_grey(self):
        # Each matrix row sums to one: a dichromat sees white, black and grey as they are.
        for form in sim.SIMULATIONS:
            for grey in ((0, 0, 0), (128, 128, 128), (255, 255, 255)):
                with self.subTest(form=form, grey=grey):
                    self.assertEqual(sim.simulate(grey, form), grey)


class Simulation(unittest.TestCase):
    # (colour, colour, the forms that confuse them): far apart to normal vision, they come
    # together for the forms named and stay apart for the others.
    CONFUSIONS = [
        ((180, 40, 40), (60, 100, 40), {"protanopia", "deuteranopia"}),
        ((255, 120, 0), (50, 185, 40), {"protanopia", "deuteranopia"}),
        ((80, 80, 220), (20, 140, 120), {"tritanopia"}),
    ]

    def test_each_form_confuses_its_own_pairs(self):
        for a, b, confused in self.CONFUSIONS:
            self.assertGreater(sim.difference(a, b, "normal"), 40)
            for form in sim.SIMULATIONS:
                with self.subTest(a=a, b=b, form=form):
                    d = sim.difference(a, b, form)
                    if form in confused:
                        self.assertLess(d, 20)
                    else:
                        self.assertGreater(d, 25)


class Check(unittest.TestCase):
    def test_the_shipped_colour_safe_tiles_pass(self):
        rc, out = run_check(sim.DEFAULT_HEADER)
        self.assertEqual(rc, 0, out)
        for form in sim.FORMS:
            self.assertIn(form, out)

    def test_red_green_tiles_are_refused_with_the_pairs_named(self):
        rc, out = run_check(os.path.join(ROOT, "tests", "fixtures", "colour", "red_green_tiles.h"))
        self.assertEqual(rc, 1, out)
        self.assertIn("too close under deuteranopia: dark 1 #2E8B2E and wrong #C83C32", out)
        self.assertIn("too close under deuteranopia: colour 3 #FF7800 and colour 4 #32B928", out)
        self.assertNotIn("too close under normal: dark", out)

    def test_a_header_without_the_colours_is_an_error_not_a_pass(self):
        with self.assertRaises(SystemExit) as caught:
            run_check(os.path.join(ROOT, "tests", "fixtures", "colour", "README.md"))
        self.assertIn("holds no colour-safe", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
