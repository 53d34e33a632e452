"""Tests of the particle description build: the key checks, embedding and incremental writing, and the properties
the game relies on in its own descriptions.

Run: python3 -m unittest discover -s tools/particles -p 'test_*.py'
"""
import os
import plistlib
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import build_particles  # noqa: E402

SOURCES = os.path.join(HERE, "..", "..", "assets", "particles")

DOT = ('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">'
       '<circle cx="4" cy="4" r="4" fill="#fff"/></svg>')


def quiet(line):
    pass


def valid():
    return {"emitterType": "gravity", "maxParticles": 10, "duration": 0.5, "life": 1.0,
            "startColor": [1.0, 1.0, 1.0, 1.0], "endColor": [1.0, 1.0, 1.0, 0.0], "startSize": 8.0,
            "textureSource": "dot.svg"}


class CheckTest(unittest.TestCase):
    def test_a_valid_description_passes(self):
        self.assertEqual(build_particles.check("a.plist", valid()), [])

    def test_faults_are_named(self):
        cases = [
            ("unknown key", {"emisionRate": 10.0}, "unknown key 'emisionRate'"),
            ("missing key", {"life": None}, "'life' is missing"),
            ("integer where a real goes", {"speed": 10}, "'speed' must be a <real>"),
            ("colour out of range", {"startColor": [1.0, 1.5, 1.0, 1.0]}, "'startColor' must be an array"),
            ("colour of three", {"endColor": [1.0, 1.0, 1.0]}, "'endColor' must be an array"),
            ("real particle count", {"maxParticles": 10.0}, "'maxParticles' must be a positive <integer>"),
            ("no particles", {"maxParticles": 0}, "'maxParticles' must be a positive <integer>"),
            ("zero duration", {"duration": 0.0}, "'duration' must be -1"),
            ("unknown blend", {"blend": "multiply"}, "'blend' must be one of"),
            ("unknown position type", {"positionType": "relative"}, "'positionType' must be one of"),
            ("two textures", {"textureFileName": "a.png"}, "needs exactly one of"),
            ("no texture", {"textureSource": None}, "needs exactly one of"),
            ("radius keys on gravity", {"maxRadius": 40.0}, "radius emitter keys in a gravity emitter"),
            ("radius emitter without radius", {"emitterType": "radius"}, "needs 'maxRadius'"),
            ("texture data not PNG", {"textureSource": None, "textureImageData": b"GIF89a"}, "holding a PNG"),
        ]
        for what, change, expected in cases:
            with self.subTest(what):
                d = valid()
                for k, v in change.items():
                    if v is None:
                        del d[k]
                    else:
                        d[k] = v
                problems = build_particles.check("a.plist", d)
                self.assertTrue(any(expected in p for p in problems), problems)


class BuildTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.src = os.path.join(self.tmp, "src")
        self.out = os.path.join(self.tmp, "out")
        os.makedirs(os.path.join(self.src, "textures"))
        with open(os.path.join(self.src, "textures", "dot.svg"), "w") as f:
            f.write(DOT)
        self.put("A.plist", valid())

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def put(self, name, d):
        with open(os.path.join(self.src, name), "wb") as f:
            plistlib.dump(d, f)

    def built(self, name):
        with open(os.path.join(self.out, name), "rb") as f:
            return plistlib.load(f)

    def test_the_texture_is_drawn_and_embedded(self):
        self.assertEqual(build_particles.build(self.src, self.out, quiet), [])
        d = self.built("A.plist")
        self.assertNotIn("textureSource", d)
        png = d["textureImageData"]
        self.assertTrue(png.startswith(build_particles.PNG_SIGNATURE))
        self.assertEqual((int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")), (8, 8))
        self.assertEqual({k: v for k, v in d.items() if k != "textureImageData"},
                         {k: v for k, v in valid().items() if k != "textureSource"})

    def test_unchanged_files_are_not_rewritten_and_dropped_ones_are_removed(self):
        build_particles.build(self.src, self.out, quiet)
        target = os.path.join(self.out, "A.plist")
        os.utime(target, (1, 1))
        self.assertEqual(build_particles.build(self.src, self.out, quiet), [])
        self.assertEqual(os.path.getmtime(target), 1)

        other = os.path.join(self.out, "picture.png")
        open(other, "w").close()
        self.put("B.plist", valid())
        build_particles.build(self.src, self.out, quiet)
        os.remove(os.path.join(self.src, "A.plist"))
        build_particles.build(self.src, self.out, quiet)
        self.assertFalse(os.path.exists(target))
        self.assertTrue(os.path.exists(os.path.join(self.out, "B.plist")))
        self.assertTrue(os.path.exists(other))

    def test_any_problem_stops_every_file_and_all_are_reported(self):
        bad = valid()
        bad["textureSource"] = "star.svg"
        self.put("B.plist", bad)
        with open(os.path.join(self.src, "C.plist"), "w") as f:
            f.write("<plist><dict><key>life</key>")
        problems = build_particles.build(self.src, self.out, quiet)
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("B.plist: texture 'star.svg' is not in textures/", problems)
        self.assertTrue(problems[1].startswith("C.plist: not a readable property list"), problems)
        self.assertFalse(os.path.exists(os.path.join(self.out, "A.plist")))


class GameDescriptionsTest(unittest.TestCase):
    """The game's own descriptions, as built."""

    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp()
        problems = build_particles.build(SOURCES, cls.out, quiet)
        if problems:
            raise AssertionError("\n".join(problems))
        cls.d = {}
        for name in os.listdir(cls.out):
            if name.endswith(".plist"):
                with open(os.path.join(cls.out, name), "rb") as f:
                    cls.d[name] = plistlib.load(f)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out)

    def test_every_file_the_game_loads_is_there_with_its_texture(self):
        names = {"Z_Fernhollow_locks.plist", "Tamsel_end3.plist", "Tamsel_bubbles.plist", "Red_bbl.plist",
                 "yellow_bbl.plist", "JellyFallParticle.plist", "BottleParticlePhase7.plist",
                 "JarWaterParticle.plist", "Phase8_WaterParticles.plist"}
        self.assertEqual(set(self.d), names)
        for name, d in self.d.items():
            with self.subTest(name):
                self.assertTrue(d["textureImageData"].startswith(build_particles.PNG_SIGNATURE))

    def test_bursts_end_by_themselves(self):
        # The burst layers add a new system for every burst and never remove it, so a burst that emitted for
        # ever would stay on screen.
        for name in ("Z_Fernhollow_locks.plist", "Tamsel_end3.plist", "JellyFallParticle.plist"):
            with self.subTest(name):
                self.assertGreater(self.d[name]["duration"], 0)
                self.assertLessEqual(self.d[name]["duration"], 4)

    def test_emission_is_not_starved_by_the_particle_cap(self):
        for name, d in self.d.items():
            with self.subTest(name):
                rate = d.get("emissionRate", d["maxParticles"] / d["life"])
                alive_at_once = rate * (d["life"] + d.get("lifeVariance", 0.0))
                if d["duration"] > 0:
                    alive_at_once = min(alive_at_once, rate * d["duration"])
                self.assertGreaterEqual(d["maxParticles"], alive_at_once)

    def test_the_celebration_falls_across_the_whole_top_edge(self):
        d = self.d["Tamsel_end3.plist"]
        self.assertGreaterEqual(d["sourcePositionVarianceX"], 500)  # emitter at the middle of a 1024-point top edge
        self.assertLess(d["gravityY"], 0)
        self.assertLessEqual(abs(d["angle"] - 270) + d["angleVariance"], 60)

    def test_lava_bubbles_rise_inside_the_bottle(self):
        for name in ("Tamsel_bubbles.plist", "Red_bbl.plist", "yellow_bbl.plist"):
            with self.subTest(name):
                d = self.d[name]
                self.assertLessEqual(abs(d["angle"] - 90) + d["angleVariance"], 10)
                biggest = max(d["startSize"] + d["startSizeVariance"], d["endSize"] + d["endSizeVariance"])
                self.assertLessEqual(d["sourcePositionVarianceX"] + biggest / 2, 50)  # a bottle ~100 points wide
                self.assertEqual(d["positionType"], "grouped")


if __name__ == "__main__":
    unittest.main()
