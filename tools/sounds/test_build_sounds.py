"""Tests of the sound build: the narration table, incremental and override behaviour, the English texts of the
string tool, fitting narrations into their durations, the sox recipes, and the game's rim notes.

Run: python3 -m unittest discover -s tools/sounds -p 'test_*.py'
They use espeak-ng, sox and lame, like the build itself.
"""
import array
import contextlib
import io
import os
import re
import sys
import tempfile
import textwrap
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import build_sounds  # noqa: E402
import voices  # noqa: E402
from soxrecipe import RATE, Layer, Sound, hz  # noqa: E402

ASSETS = os.path.join(HERE, "..", "..", "assets", "sounds")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text))


def samples(path):
    with wave.open(path) as w:
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
        return data


def is_mpeg1_layer3(path):
    """The game's audio engine tells MP3 data by an ID3 tag or an MPEG-1 Layer III frame header."""
    with open(path, "rb") as f:
        head = f.read(4)
    return head[:3] == b"ID3" or (head[0] == 0xFF and head[1] & 0xFE == 0xFA)


class NarrationTableTest(unittest.TestCase):
    def parse(self, text):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "narration.txt")
            write(path, text)
            return build_sounds.parse_narration(path)

    def test_names_and_texts_are_kept_exactly(self):
        rows = self.parse("""\
            # a comment | with a bar
            now  take a wick.mp3 | Now take a wick.

            the water .mp3 | The water. | 3.41
            Instruction1.mp3 | <Instruction1> | 6.2
            """)
        self.assertEqual([(r.name, r.text, r.limit) for r in rows],
                         [("now  take a wick.mp3", "Now take a wick.", None), ("the water .mp3", "The water.", 3.41),
                          ("Instruction1.mp3", "<Instruction1>", 6.2)])
        self.assertEqual([r.key() for r in rows], [None, None, "Instruction1"])

    def test_malformed_lines_are_reported_with_their_line(self):
        cases = {
            "no text": ("a.mp3 | A.\nb.mp3\n", ":2:"),
            "empty text": ("a.mp3 |  \n", ":1:"),
            "four fields": ("a.mp3 | A. | 2 | 3\n", ":1:"),
            "duration not a number": ("a.mp3 | A. | soon\n", "not a duration"),
            "duration too short": ("a.mp3 | A. | 0.1\n", "too short"),
            "same name twice": ("a.mp3 | A.\n\na.mp3 | Again.\n", "line 1"),
        }
        for what, (text, expected) in cases.items():
            with self.subTest(what):
                with self.assertRaises(ValueError) as raised:
                    self.parse(text)
                self.assertIn(expected, str(raised.exception))


class Fixture:
    """A small source folder: two narrations, one keyed to the string table, and two effects."""

    def __init__(self, root):
        self.src = os.path.join(root, "src")
        self.out = os.path.join(root, "out")
        self.narration("hello.mp3 | Hello. \n Instruction1.mp3 | <Instruction1> | 6\n")
        write(os.path.join(self.src, "effects.py"), """\
            from soxrecipe import Layer, Sound

            def sounds():
                return {
                    "click.m4a": Sound(Layer("0.05 sine 800"), length=0.1),
                    " Spaced Name ": Sound(Layer("0.05 sine 600"), length=0.1),
                }
            """)

    def narration(self, text):
        write(os.path.join(self.src, "narration.txt"), text)

    def build(self, strings_tool=None, strings_src=None):
        lines = []
        builder = build_sounds.Builder(self.src, self.out, strings_tool, strings_src, jobs=2, log=lines.append)
        ok = builder.build()
        return ok, lines, builder

    def made(self, lines):
        summary = lines[-1]
        return int(summary.split(", ")[1].split()[0])


class BuildTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.f = Fixture(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def test_builds_everything_then_only_what_changed(self):
        ok, lines, _ = self.f.build()
        self.assertTrue(ok, lines)
        self.assertEqual(self.f.made(lines), 4)
        for name in ("hello.mp3", "Instruction1.mp3", "click.m4a", " Spaced Name "):
            self.assertTrue(is_mpeg1_layer3(os.path.join(self.f.out, name)), name)

        ok, lines, _ = self.f.build()
        self.assertEqual(self.f.made(lines), 0)

        self.f.narration("hello.mp3 | Hello there.\nInstruction1.mp3 | <Instruction1> | 6\n")
        before = os.path.getmtime(os.path.join(self.f.out, "click.m4a"))
        ok, lines, _ = self.f.build()
        self.assertEqual(self.f.made(lines), 1)
        self.assertEqual(os.path.getmtime(os.path.join(self.f.out, "click.m4a")), before)

    def test_a_deleted_output_is_made_again(self):
        self.f.build()
        os.remove(os.path.join(self.f.out, "hello.mp3"))
        ok, lines, _ = self.f.build()
        self.assertEqual(self.f.made(lines), 1)
        self.assertTrue(os.path.exists(os.path.join(self.f.out, "hello.mp3")))

    def test_a_recording_replaces_the_synthesised_sound_until_it_is_removed(self):
        self.f.build()
        recording = os.path.join(self.f.src, "recorded", "hello.mp3")
        os.makedirs(os.path.dirname(recording))
        with open(os.path.join(self.f.out, "click.m4a"), "rb") as src, open(recording, "wb") as dst:
            dst.write(src.read())  # any MP3 will do
        ok, lines, _ = self.f.build()
        self.assertEqual(self.f.made(lines), 1)
        with open(recording, "rb") as a, open(os.path.join(self.f.out, "hello.mp3"), "rb") as b:
            self.assertEqual(a.read(), b.read())

        os.remove(recording)
        ok, lines, _ = self.f.build()
        self.assertEqual(self.f.made(lines), 1)
        with open(os.path.join(self.f.out, "click.m4a"), "rb") as a, open(os.path.join(self.f.out, "hello.mp3"), "rb") as b:
            self.assertNotEqual(a.read(), b.read())

    def test_a_recording_that_replaces_nothing_is_warned_about(self):
        write(os.path.join(self.f.src, "recorded", "helo.mp3"), "not really audio")
        ok, lines, _ = self.f.build()
        self.assertTrue(any("recorded/helo.mp3 replaces no described sound" in line for line in lines), lines)

    def test_sounds_no_longer_described_are_removed_but_other_files_stay(self):
        self.f.build()
        other = os.path.join(self.f.out, "Picture.png")
        write(other, "made by another tool")
        self.f.narration("Instruction1.mp3 | <Instruction1> | 6\n")
        ok, lines, _ = self.f.build()
        self.assertIn("1 removed", lines[-1])
        self.assertFalse(os.path.exists(os.path.join(self.f.out, "hello.mp3")))
        self.assertTrue(os.path.exists(other))

    def test_a_name_used_by_narration_and_effects_is_an_error(self):
        self.f.narration("click.m4a | Click.\n")
        with self.assertRaises(ValueError):
            self.f.build()


class VoiceTableTest(unittest.TestCase):
    """Each language's table of spoken texts is checked like the string table."""

    NARRATION = "hello.mp3 | Hello.\nbye.mp3 | Bye now. | 3\nInstruction1.mp3 | <Instruction1> | 6\n"
    STRINGS = {"fr": {"Instruction1": "Remplis le verre."}, "ru": {"Instruction1": "Налей воду."},
               "ja": {"Instruction1": "水を入れよう。"}}

    def load(self, lang, table, strings=None):
        with tempfile.TemporaryDirectory() as d:
            write(os.path.join(d, "narration.txt"), self.NARRATION)
            write(os.path.join(d, "voices", f"{lang}.txt"), table)
            narrations = build_sounds.parse_narration(os.path.join(d, "narration.txt"))
            tables, errors = voices.load_tables(d, narrations, self.STRINGS if strings is None else strings)
            return tables.get(lang), [e.replace(d + "/", "") for e in errors]

    def test_a_complete_table_takes_the_popup_text_from_the_string_table(self):
        table, errors = self.load("fr", "hello.mp3 = Bonjour.\nbye.mp3 = Au revoir.\n")
        self.assertEqual(errors, [])
        self.assertEqual(table, {"hello.mp3": "Bonjour.", "bye.mp3": "Au revoir.",
                                 "Instruction1.mp3": "Remplis le verre."})
        table, errors = self.load("fr", "hello.mp3 = Bonjour.\nbye.mp3 = Salut.\nInstruction1.mp3 = Remplis.\n")
        self.assertEqual(table["Instruction1.mp3"], "Remplis.")

    def test_problems_are_reported_with_their_file_and_line(self):
        cases = {
            "missing narration": ("fr", "hello.mp3 = Bonjour.\n", 'voices/fr.txt: missing narration "bye.mp3"'),
            "unknown name": ("fr", "hello.mp3 = Bonjour.\nby.mp3 = Salut.\nbye.mp3 = Salut.\n",
                             'voices/fr.txt:2: unknown narration "by.mp3" (did you mean "bye.mp3"?)'),
            "given twice": ("fr", "hello.mp3 = Bonjour.\nbye.mp3 = Salut.\nhello.mp3 = Allô.\n",
                            'voices/fr.txt:3: key "hello.mp3" given twice (first on line 1)'),
            "English left": ("fr", "hello.mp3 = hello.\nbye.mp3 = Salut.\n",
                             '"hello.mp3" is the English text, not a translation'),
            "Latin in Cyrillic": ("ru", "hello.mp3 = Привет.\nbye.mp3 = Пока, bye.\n",
                                  '"bye.mp3" holds Latin letters'),
            "kanji in Japanese": ("ja", "hello.mp3 = こんにちは。\nbye.mp3 = さようなら。\n",
                                  '"Instruction1.mp3" (the string table\'s Instruction1) holds kanji'),
            "no popup text anywhere": ("fr", "hello.mp3 = Bonjour.\nbye.mp3 = Salut.\n",
                                       '"Instruction1.mp3": no text here and none for Instruction1'),
        }
        for what, (lang, table, expected) in cases.items():
            with self.subTest(what):
                _, errors = self.load(lang, table, {} if what == "no popup text anywhere" else None)
                self.assertTrue(any(expected in e for e in errors), errors)

    def test_the_real_tables_are_complete_for_every_language(self):
        narrations = build_sounds.parse_narration(os.path.join(ASSETS, "narration.txt"))
        strings = voices.load_string_texts(os.path.join(ASSETS, "..", "strings"))
        tables, errors = voices.load_tables(ASSETS, narrations, strings)
        self.assertEqual(errors, [])
        self.assertEqual(sorted(tables), sorted(set(voices.LANGUAGES) - {voices.ENGLISH}))
        for lang, table in tables.items():
            self.assertEqual(set(table), {n.name for n in narrations}, lang)


class NarrationWindowsTest(unittest.TestCase):
    """The time limit of narration.txt, which every language's narration must fit, is no longer than the
    shortest time any experiment gives the file (its say(...) or SoundAction duration)."""

    TIMED = re.compile(r'(?:\bsay|SoundAction::create)\(\s*"([^"]+)",\s*([0-9.]+)f?\s*\)')

    def test_every_timed_narration_of_the_experiments_has_its_shortest_window_as_limit(self):
        limits = {n.name: n.limit for n in build_sounds.parse_narration(os.path.join(ASSETS, "narration.txt"))}
        experiments = os.path.join(HERE, "..", "..", "game", "experiments")
        shortest = {}
        for name in sorted(os.listdir(experiments)):
            with open(os.path.join(experiments, name), encoding="utf-8") as f:
                for file, seconds in self.TIMED.findall(f.read()):
                    if file in limits:
                        shortest[file] = min(float(seconds), shortest.get(file, float("inf")))
        self.assertTrue(shortest, "no timed narration found: has the way experiments time sounds changed?")
        for file, seconds in shortest.items():
            with self.subTest(file):
                self.assertIsNotNone(limits[file], f"{file}: the game gives it {seconds} s")
                self.assertLessEqual(limits[file], seconds + 1e-6)


class VoiceSetBuildTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.f = Fixture(self.tmp.name)
        self.f.narration("hello.mp3 | Hello.\nInstruction1.mp3 | <Instruction1> | 6\n")
        write(os.path.join(self.f.src, "voices", "fr.txt"), "hello.mp3 = Bonjour.\nInstruction1.mp3 = Regarde.\n")

    def tearDown(self):
        self.tmp.cleanup()

    def captions(self, lang):
        with open(os.path.join(self.f.out, "voices", lang, "captions.txt"), encoding="utf-8") as f:
            return [line.rstrip("\n").split("\t") for line in f]

    def test_each_language_gets_its_set_and_captions_with_durations(self):
        ok, lines, _ = self.f.build()
        self.assertTrue(ok, lines)
        for name in ("hello.mp3", "voices/fr/hello.mp3", "voices/fr/Instruction1.mp3"):
            self.assertTrue(is_mpeg1_layer3(os.path.join(self.f.out, name)), name)
        self.assertFalse(os.path.exists(os.path.join(self.f.out, "voices", "en", "hello.mp3")))
        fr = self.captions("fr")
        self.assertEqual([(r[0], r[2]) for r in fr], [("hello.mp3", "Bonjour."), ("Instruction1.mp3", "Regarde.")])
        self.assertTrue(all(0.3 < float(r[1]) < 6 for r in fr), fr)
        self.assertEqual(self.captions("en")[0][::2], ["hello.mp3", "Hello."])

    def test_a_recording_of_a_language_wins_over_its_synthesised_file_only(self):
        self.f.build()
        recording = os.path.join(self.f.src, "recorded", "fr", "hello.mp3")
        os.makedirs(os.path.dirname(recording))
        with open(os.path.join(self.f.out, "click.m4a"), "rb") as src, open(recording, "wb") as dst:
            dst.write(src.read())
        ok, lines, _ = self.f.build()
        self.assertEqual(self.f.made(lines), 1)
        with open(recording, "rb") as a, open(os.path.join(self.f.out, "voices", "fr", "hello.mp3"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        with open(recording, "rb") as a, open(os.path.join(self.f.out, "hello.mp3"), "rb") as b:
            self.assertNotEqual(a.read(), b.read())
        # The caption lasts as long as the recording, which sox measures.
        self.assertLess(float(self.captions("fr")[0][1]), 0.3)

    def test_a_recording_too_long_for_its_time_fails_naming_its_file(self):
        self.f.build()
        recording = os.path.join(self.f.src, "recorded", "fr", "Instruction1.mp3")
        os.makedirs(os.path.dirname(recording))
        soxrecipe_wav = os.path.join(self.tmp.name, "long.wav")
        build_sounds.run(["sox", "-n", "-r", "44100", "-c", "1", soxrecipe_wav, "synth", "7", "sine", "300"])
        build_sounds.encode(soxrecipe_wav, recording)
        ok, lines, _ = self.f.build()
        self.assertFalse(ok)
        self.assertTrue(any(line.startswith("sounds: error: voices/fr/Instruction1.mp3: does not fit") and
                            "gives it 6.0 s" in line for line in lines), lines)

    def test_a_translation_too_long_for_its_time_fails_naming_its_file(self):
        write(os.path.join(self.f.src, "voices", "fr.txt"),
              "hello.mp3 = Bonjour.\nInstruction1.mp3 = " + "Et l'eau reste dans le verre, " * 6 + "\n")
        ok, lines, _ = self.f.build()
        self.assertFalse(ok)
        self.assertTrue(any(line.startswith("sounds: error: voices/fr/Instruction1.mp3: does not fit")
                            for line in lines), lines)
        self.assertTrue(is_mpeg1_layer3(os.path.join(self.f.out, "voices", "fr", "hello.mp3")))


class EnglishTextsTest(unittest.TestCase):
    """The popup narrations speak what the string tool writes, and a placeholder while it cannot."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.f = Fixture(self.tmp.name)
        self.f.narration("Instruction1.mp3 | <Instruction1> | 6\nConclusion2.mp3 | <Conclusion2>\n")
        self.tool = os.path.join(self.tmp.name, "strings_tool.py")
        self.args_file = os.path.join(self.tmp.name, "args")

    def tearDown(self):
        self.tmp.cleanup()

    def make_tool(self, body):
        header = textwrap.dedent(f"""\
            import os, sys
            with open({self.args_file!r}, "w") as f:
                f.write("\\n".join(sys.argv[1:]))
            """)
        write(self.tool, header + textwrap.dedent(body))

    def texts(self, builder):
        return {j.name: j.text for j in builder.jobs_to_run() if j.text is not None}

    def test_texts_come_from_the_tool_and_missing_keys_get_a_placeholder(self):
        self.make_tool("""\
            out = sys.argv[sys.argv.index("--english-texts") + 1]
            with open(os.path.join(out, "Instruction1.txt"), "w") as f:
                f.write("Let us cover the glass.\\nThen turn it over.\\n")
            """)
        builder = build_sounds.Builder(self.f.src, self.f.out, self.tool, "/the/strings", log=lambda s: None)
        os.makedirs(builder.cache)
        self.assertEqual(self.texts(builder), {"Instruction1.mp3": "Let us cover the glass. Then turn it over.",
                                               "Conclusion2.mp3": "This is the conclusion of experiment two."})
        with open(self.args_file) as f:
            args = f.read().split("\n")
        self.assertEqual(args[:2], ["/the/strings", "--english-texts"])
        self.assertTrue(any("no English text for Conclusion2" in w for w in builder.warnings), builder.warnings)

    def test_a_missing_or_failing_tool_gives_placeholders_and_a_warning(self):
        self.make_tool("sys.exit('sources incomplete')\n")
        for what, tool, reason in (("missing", self.tool + ".gone", "does not exist"),
                                   ("failing", self.tool, "sources incomplete")):
            with self.subTest(what):
                builder = build_sounds.Builder(self.f.src, self.f.out, tool, None, log=lambda s: None)
                os.makedirs(builder.cache, exist_ok=True)
                self.assertEqual(self.texts(builder)["Instruction1.mp3"], "This is the instruction of experiment one.")
                self.assertTrue(any(reason in w and "placeholder" in w for w in builder.warnings), builder.warnings)

    def test_a_narration_too_long_for_its_time_fails_every_build_naming_it(self):
        self.f.narration("long.mp3 | " + "and the water stays in the glass " * 6 + "| 1.5\n")
        for build in ("first", "second"):
            with self.subTest(build):
                ok, lines, _ = self.f.build()
                self.assertFalse(ok)
                errors = [line for line in lines if line.startswith("sounds: error: long.mp3: does not fit")]
                self.assertEqual(len(errors), 1, lines)
                self.assertIn("gives it 1.5 s", errors[0])
                self.assertFalse(os.path.exists(os.path.join(self.f.out, "long.mp3")))


class FitNarrationTest(unittest.TestCase):
    TEXT = "Move your finger again on the glass edge, and listen to the difference in the sound."

    def test_speaks_faster_to_fit_and_says_when_it_cannot(self):
        with tempfile.TemporaryDirectory() as work:
            _, rate, natural, fits = build_sounds.fit_narration(self.TEXT, None, work)
            self.assertEqual(rate, build_sounds.VOICE["rate"])
            words = natural - build_sounds.TAIL

            limit = words * 0.85
            _, rate, seconds, fits = build_sounds.fit_narration(self.TEXT, limit, work)
            self.assertTrue(fits)
            self.assertGreater(rate, build_sounds.VOICE["rate"])
            self.assertLessEqual(seconds - build_sounds.TAIL, limit - build_sounds.FIT_MARGIN)

            _, rate, seconds, fits = build_sounds.fit_narration(self.TEXT, words * 0.4, work)
            self.assertFalse(fits)
            self.assertEqual(rate, build_sounds.MAX_RATE)


class SoxRecipeTest(unittest.TestCase):
    def render(self, sound):
        work = tempfile.mkdtemp()
        out = os.path.join(work, "out.wav")
        sound.render(work, out)
        return samples(out)

    def test_note_names(self):
        for note, freq in (("A4", 440.0), ("A5", 880.0), ("C4", 261.626), ("Bb3", 233.082), ("F#5", 739.989)):
            with self.subTest(note):
                self.assertAlmostEqual(hz(note), freq, places=2)

    def test_length_cuts_and_pads_to_the_sample(self):
        for length in (0.25, 0.05):
            with self.subTest(length):
                s = self.render(Sound(Layer("0.1 sine 440"), length=length))
                self.assertEqual(len(s), round(length * RATE))

    def test_a_loop_folds_what_plays_past_its_end_onto_its_start(self):
        late_note = Layer("0.5 sine 440", at=0.8)  # sounds from 0.8 s to 1.3 s
        plain = self.render(Sound(late_note, length=1.0))
        looped = self.render(Sound(late_note, length=1.0, loop=True))
        self.assertEqual(len(looped), RATE)
        start = slice(0, int(0.25 * RATE))
        self.assertLess(max(abs(x) for x in plain[start]), 50)  # silence, give or take dither
        self.assertGreater(max(abs(x) for x in looped[start]), 10000)

    def test_noise_is_the_same_on_every_build(self):
        # Unchanged recipes must give unchanged files, or every clean build would differ.
        crackle = Sound(Layer("0.2 pinknoise", "highpass 2000"), Layer("0.01 whitenoise", at=0.1), length=0.3)
        self.assertEqual(self.render(crackle), self.render(crackle))

    def test_a_loop_cannot_fold_more_than_one_turn(self):
        with self.assertRaises(ValueError):
            self.render(Sound(Layer("2.5 sine 440"), length=1.0, loop=True))


class GameSoundsTest(unittest.TestCase):
    """Properties of the game's own recipes that the game relies on."""

    @classmethod
    def setUpClass(cls):
        with contextlib.redirect_stdout(io.StringIO()):
            cls.effects = build_sounds.Builder(ASSETS, tempfile.gettempdir()).load_effects()

    def pitch(self, name):
        work = tempfile.mkdtemp()
        out = os.path.join(work, "out.wav")
        self.effects[name].render(work, out)
        s = samples(out)[int(0.5 * RATE):int(1.5 * RATE)]
        crossings = sum(1 for a, b in zip(s, s[1:]) if (a < 0) != (b < 0))
        return crossings / 2.0

    def test_rim_notes_fall_as_the_water_rises(self):
        pitches = [self.pitch(f"music sound {n}.mp3") for n in (1, 2, 3)]
        self.assertGreater(pitches[0], pitches[1] * 1.1)
        self.assertGreater(pitches[1], pitches[2] * 1.1)

    def test_rim_notes_are_heard_within_the_first_rub(self):
        # A rub after the first one stops its note after 1.04 s: the note must be at full strength well before.
        work = tempfile.mkdtemp()
        out = os.path.join(work, "out.wav")
        self.effects["music sound 2.mp3"].render(work, out)
        s = samples(out)
        peak = max(abs(x) for x in s)
        early = max(abs(x) for x in s[int(0.2 * RATE):int(0.4 * RATE)])
        self.assertGreater(early, 0.6 * peak)


if __name__ == "__main__":
    unittest.main()
