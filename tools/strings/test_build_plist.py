#!/usr/bin/env python3
"""Tests of the string-table build: the real sources, the source checks, the written plist and the English export.

Run: python3 tools/strings/test_build_plist.py
"""

import contextlib
import io
import os
import plistlib
import re
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCES = os.path.join(ROOT, "assets", "strings")
sys.path.insert(0, HERE)
import build_plist  # noqa: E402


def run(argv):
    """Runs the tool in-process; returns (exit status, standard error)."""
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        status = build_plist.main(argv)
    return status, err.getvalue()


def read_keys():
    keys, _ = build_plist.read_keys(os.path.join(SOURCES, "keys.txt"), build_plist.Problems())
    return keys


class RealSources(unittest.TestCase):
    """The sources in the tree build a complete table."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        cls.plist = os.path.join(cls.tmp, "BrimlabLevel.plist")
        status, err = run([SOURCES, "--plist", cls.plist])
        assert status == 0, err
        with open(cls.plist, "rb") as f:
            cls.table = plistlib.load(f)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_every_key_has_eleven_texts(self):
        keys = read_keys()
        self.assertEqual(sorted(self.table), sorted(keys))
        for key in keys:
            with self.subTest(key=key):
                texts = self.table[key]
                self.assertEqual(len(texts), 11)
                self.assertTrue(all(isinstance(t, str) and t.strip() for t in texts))

    def test_popup_keys_of_every_experiment(self):
        for n in range(1, 13):
            for word in ("Instruction", "Conclusion"):
                self.assertIn(f"{word}{n}", self.table)

    def test_languages_are_in_their_scripts(self):
        # A text in the wrong slot (or an English copy) shows up as the wrong script.
        scripts = {
            0: r"[\u4e00-\u9fff]", 4: r"[\u0400-\u04ff]", 5: r"[\uac00-\ud7af]", 6: r"[\u3040-\u30ff\u4e00-\u9fff]",
            8: r"[\u0600-\u06ff]", 9: r"[\u0900-\u097f]",
        }
        for key in ("Instruction1", "Conclusion12", "Equipments we use in this experiment", "After Week"):
            for index, pattern in scripts.items():
                with self.subTest(key=key, language=build_plist.LANGUAGES[index]):
                    self.assertRegex(self.table[key][index], pattern)

    def test_keys_looked_up_by_the_game_exist(self):
        # Literal keys handed to the lookup anywhere in the game's sources must be in the table.
        call = re.compile(r'TessikMultiLanguageString\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\)')
        used = {}
        for folder, _, files in os.walk(os.path.join(ROOT, "game")):
            for name in files:
                if name.endswith((".cpp", ".h", ".hpp")):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        for key in call.findall(f.read()):
                            used.setdefault(key, path)
        if not used:
            self.skipTest("no literal lookups in the game's sources yet")
        for key, path in used.items():
            with self.subTest(key=key, used_in=path):
                self.assertIn(key, self.table)


class SourceChecks(unittest.TestCase):
    """Broken sources fail the build with a message naming the file, the line and the key."""

    KEYS = "# keys\nInstruction1\nBeaker\nAfter Day :-1\n"

    def setUp(self):
        self.src = tempfile.mkdtemp()
        with open(os.path.join(self.src, "keys.txt"), "w", encoding="utf-8") as f:
            f.write(self.KEYS)
        self.write_valid_languages()

    def tearDown(self):
        shutil.rmtree(self.src)

    def write_valid_languages(self):
        for lang in build_plist.LANGUAGES:
            self.write(lang, f"# {lang}\nInstruction1 = {lang} instruction\nBeaker = {lang} beaker\nAfter Day :-1 = {lang} day\n")

    def write(self, lang, text, raw=None):
        with open(os.path.join(self.src, f"{lang}.txt"), "wb") as f:
            f.write(raw if raw is not None else text.encode("utf-8"))

    def test_valid_fixture_builds(self):
        status, err = run([self.src])
        self.assertEqual((status, err), (0, ""))

    def test_broken_sources(self):
        cases = [
            ("missing key", "de", "Instruction1 = de i\nAfter Day :-1 = de d\n", None,
             ['de.txt: missing key "Beaker" (listed in', "keys.txt line 3)"]),
            ("misspelt key", "fr", "Instruction1 = i\nBeakr = b\nAfter Day :-1 = d\n", None,
             ['fr.txt:2: unknown key "Beakr" (did you mean "Beaker"?)', 'fr.txt: missing key "Beaker"']),
            ("key given twice", "es", "Instruction1 = i\nBeaker = b\nBeaker = c\nAfter Day :-1 = d\n", None,
             ['es.txt:3: key "Beaker" given twice (first on line 2)']),
            ("no separator", "nl", "Instruction1 = i\nBeaker: b\nAfter Day :-1 = d\n", None,
             ['nl.txt:2: expected "key = value"']),
            ("empty text", "ko", "Instruction1 = i\nBeaker = \nAfter Day :-1 = d\n", None,
             ['ko.txt:2: key "Beaker" has an empty text']),
            ("control character", "ja", "Instruction1 = i\nBeaker = a\x07b\nAfter Day :-1 = d\n", None,
             ['ja.txt:2: key "Beaker": control character U+0007']),
            ("not UTF-8", "ru", None, b"Instruction1 = i\nBeaker = \xff\xfe\nAfter Day :-1 = d\n",
             ["ru.txt:2: not valid UTF-8"]),
            ("English copy of a sentence", "ar", "Instruction1 = en instruction\nBeaker = b\nAfter Day :-1 = d\n", None,
             ['ar.txt: key "Instruction1" is the English text, not a translation']),
        ]
        for name, lang, text, raw, expected in cases:
            with self.subTest(name):
                self.write_valid_languages()
                self.write(lang, text, raw)
                out = os.path.join(self.src, "out.plist")
                status, err = run([self.src, "--plist", out])
                self.assertEqual(status, 1)
                for message in expected:
                    self.assertIn(message, err)
                self.assertFalse(os.path.exists(out), "no table may be written from broken sources")

    def test_missing_language_file(self):
        os.remove(os.path.join(self.src, "hi.txt"))
        status, err = run([self.src])
        self.assertEqual(status, 1)
        self.assertIn("hi.txt: cannot read", err)

    def test_key_listed_twice(self):
        with open(os.path.join(self.src, "keys.txt"), "a", encoding="utf-8") as f:
            f.write("Beaker\n")
        status, err = run([self.src])
        self.assertEqual(status, 1)
        self.assertIn('keys.txt:5: key "Beaker" is listed twice (first on line 3)', err)

    def test_broken_sources_leave_the_old_table(self):
        out = os.path.join(self.src, "out.plist")
        self.assertEqual(run([self.src, "--plist", out])[0], 0)
        with open(out, "rb") as f:
            before = f.read()
        self.write("zh", "Instruction1 = i\n")
        self.assertEqual(run([self.src, "--plist", out])[0], 1)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), before)


class WrittenTable(unittest.TestCase):
    """What the table holds: exact texts, in language-id order, whatever characters they contain."""

    TRICKY = 'Fish & chips <b>"quoted"</b> \'1 < 2 > 0\'\u00a0! = sign'

    def setUp(self):
        self.src = tempfile.mkdtemp()
        with open(os.path.join(self.src, "keys.txt"), "w", encoding="utf-8", newline="") as f:
            f.write("After Day :-1\r\nGreen Food colour\r\nInstruction1\r\n")
        for lang in build_plist.LANGUAGES:
            body = (
                f"\ufeff# {lang}, saved with a byte-order mark and Windows line ends\r\n"
                f"After Day :-1 = {lang}: {self.TRICKY}\r\n"
                f"Green Food colour = {lang} العربية हिन्दी 中文\r\n"
                f"Instruction1 = {lang} text\r\n"
            )
            with open(os.path.join(self.src, f"{lang}.txt"), "w", encoding="utf-8", newline="") as f:
                f.write(body)
        self.out = os.path.join(self.src, "t.plist")
        status, err = run([self.src, "--plist", self.out])
        self.assertEqual(status, 0, err)
        with open(self.out, "rb") as f:
            self.table = plistlib.load(f)

    def tearDown(self):
        shutil.rmtree(self.src)

    def test_texts_round_trip_in_language_order(self):
        for index, lang in enumerate(build_plist.LANGUAGES):
            with self.subTest(lang=lang):
                self.assertEqual(self.table["After Day :-1"][index], f"{lang}: {self.TRICKY}")
                self.assertEqual(self.table["Green Food colour"][index], f"{lang} العربية हिन्दी 中文")
                self.assertEqual(self.table["Instruction1"][index], f"{lang} text")

    def test_keys_are_written_in_list_order(self):
        with open(self.out, encoding="utf-8") as f:
            keys = re.findall(r"<key>(.*?)</key>", f.read())
        self.assertEqual(keys, ["After Day :-1", "Green Food colour", "Instruction1"])


class EnglishTexts(unittest.TestCase):
    """The English popup texts exported for the narration."""

    def setUp(self):
        self.out = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.out)

    def test_one_file_per_popup_text(self):
        self.assertEqual(run([SOURCES, "--english-texts", self.out])[0], 0)
        expected = sorted(f"{w}{n}.txt" for w in ("Instruction", "Conclusion") for n in range(1, 13))
        self.assertEqual(sorted(os.listdir(self.out)), expected)
        _, texts, _ = build_plist.load(SOURCES)
        with open(os.path.join(self.out, "Conclusion7.txt"), encoding="utf-8") as f:
            self.assertEqual(f.read(), texts["en"]["Conclusion7"] + "\n")

    def test_unchanged_files_keep_their_time_stamp(self):
        self.assertEqual(run([SOURCES, "--english-texts", self.out])[0], 0)
        same = os.path.join(self.out, "Instruction3.txt")
        stale = os.path.join(self.out, "Instruction4.txt")
        with open(stale, "w", encoding="utf-8") as f:
            f.write("an old text\n")
        for path in (same, stale):
            os.utime(path, (1_000_000, 1_000_000))
        self.assertEqual(run([SOURCES, "--english-texts", self.out])[0], 0)
        self.assertEqual(os.stat(same).st_mtime, 1_000_000)
        self.assertNotEqual(os.stat(stale).st_mtime, 1_000_000)
        with open(stale, encoding="utf-8") as f:
            self.assertNotEqual(f.read(), "an old text\n")


if __name__ == "__main__":
    unittest.main()
