#!/usr/bin/env python3
"""Makes the game's sound files from their text sources.

    build_sounds.py SRC_DIR OUT_DIR [--english-dir DIR | --strings-tool PATH --strings-src DIR] [--jobs N]

SRC_DIR holds:
  narration.txt  - "file name | spoken text | longest duration" lines, spoken with espeak-ng;
  effects.py     - a module whose sounds() returns {file name: soxrecipe.Sound}, made with sox;
  voices/CODE.txt - the narration's spoken texts in each other language (voices.py reads and checks them); each
                   language's set is written to OUT_DIR/voices/CODE/, beside OUT_DIR/voices/CODE/captions.txt
                   (file name, seconds, text: what the game shows while it plays; English's too);
  recorded/      - real recordings; a file here is used instead of the synthesised sound of the same name, and
                   one in recorded/CODE/ instead of that language's.
A narration that does not fit its time even at its voice's fastest rate fails the build, naming the file.
Every sound is written into OUT_DIR as MP3 (lame, 44.1 kHz mono), whatever its name's extension says: the game's
audio engine recognises files by their content.

Narration texts of the form <Key> (the popup's instruction and conclusion) are the English texts of the string
table, which `build_plist.py STRINGS_SRC --english-texts DIR` writes as DIR/Key.txt: either already written
(--english-dir DIR) or written now by running the tool (--strings-tool). A key without a text (the tool missing or
failing, or not giving that key) is spoken as a placeholder sentence, and the build says so.

Incremental: a hash of each sound's recipe (or text, or recording) is kept in OUT_DIR/.sound-cache, and only
sounds whose hash changed are made again. Files this tool made earlier and no longer describes are removed.
"""
import argparse
import concurrent.futures
import hashlib
import importlib.util
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

# Build steps must not leave bytecode caches in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soxrecipe  # noqa: E402
import voices  # noqa: E402

# Bump to make every sound again (e.g. after changing how this tool renders).
TOOL_VERSION = "6"

# The default (English) voice: friendly, slightly slow. A narration that must fit a duration is spoken faster,
# but never faster than its voice's max_rate words a minute. The other languages' voices are in voices.py.
VOICE, ENGLISH_VOICE_WARNING = voices.english_voice()
MAX_RATE = VOICE["max_rate"]
# The folder of each language's voice set among the assets; the English set is the asset folder itself.
VOICE_DIR = "voices"
CAPTIONS = "captions.txt"
# Silence kept before and after the words.
LEAD_IN, TAIL = 0.04, 0.12
# Slack left under a duration limit for MP3 framing.
FIT_MARGIN = 0.06

LAME = ["lame", "--quiet", "--noreplaygain", "-V", "3"]

NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
                "twelve"]


class Narration:
    def __init__(self, name, text, limit, line):
        self.name, self.text, self.limit, self.line = name, text, limit, line

    def key(self):
        """The string-table key of a <Key> text, or None."""
        m = re.fullmatch(r"<(\w+)>", self.text)
        return m.group(1) if m else None


def parse_narration(path):
    narrations = []
    seen = {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            fields = [p.strip() for p in line.split("|")]
            where = f"{path}:{number}"
            if len(fields) not in (2, 3) or not fields[0] or not fields[1]:
                raise ValueError(f"{where}: expected 'file name | spoken text [| longest seconds]'")
            limit = None
            if len(fields) == 3:
                try:
                    limit = float(fields[2])
                except ValueError:
                    raise ValueError(f"{where}: '{fields[2]}' is not a duration in seconds") from None
                if limit <= LEAD_IN + FIT_MARGIN + 0.2:
                    raise ValueError(f"{where}: {limit} s is too short for any narration")
            if fields[0] in seen:
                raise ValueError(f"{where}: {fields[0]!r} is already described on line {seen[fields[0]]}")
            seen[fields[0]] = number
            narrations.append(Narration(fields[0], fields[1], limit, where))
    return narrations


def placeholder(key):
    """A sentence that is clearly not the real text, for a string-table key that has no English text yet."""
    m = re.fullmatch(r"(Instruction|Conclusion)(\d+)", key)
    if m:
        n = int(m.group(2))
        number = NUMBER_WORDS[n] if n < len(NUMBER_WORDS) else str(n)
        return f"This is the {m.group(1).lower()} of experiment {number}."
    return f"This is the text of {key}."


def read_texts(folder):
    """{key: text} of the Key.txt files in `folder`, each text on one line."""
    texts = {}
    for f in sorted(os.listdir(folder)):
        if f.endswith(".txt"):
            with open(os.path.join(folder, f), encoding="utf-8") as t:
                text = " ".join(t.read().split())
            if text:
                texts[f[:-4]] = text
    return texts


def english_texts(tool, strings_src, workdir):
    """{key: text} written by the string tool, or None (with the reason) when it cannot be had."""
    if not tool:
        return None, "no string tool given"
    if not os.path.exists(tool):
        return None, f"{tool} does not exist yet"
    out = os.path.join(workdir, "english")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    command = [sys.executable, tool] + ([strings_src] if strings_src else []) + ["--english-texts", out]
    result = subprocess.run(command, capture_output=True)
    if result.returncode != 0:
        return None, f"{tool} failed: {result.stderr.decode(errors='replace').strip()[-500:]}"
    return read_texts(out), None


def wav_seconds(path):
    with wave.open(path) as w:
        return w.getnframes() / w.getframerate()


def run(args, **kw):
    result = subprocess.run(args, capture_output=True, **kw)
    if result.returncode != 0:
        raise RuntimeError(f"{args[0]} failed: {' '.join(args)}\n{result.stderr.decode(errors='replace')}")
    return result


def encode(wav, mp3):
    run(LAME + [wav, mp3])


class Job:
    """One output file: `digest` says what it is made from, `make` writes it into `target`; `text` is what a
    narration says."""

    def __init__(self, name, digest, make, text=None):
        self.name, self.digest, self.make, self.text = name, digest, make, text


def digest_of(*parts):
    h = hashlib.sha256()
    for p in parts:
        h.update(repr(p).encode())
        h.update(b"\0")
    return h.hexdigest()


def speak(text, rate, workdir, voice=VOICE):
    """Speaks `text` at `rate` words a minute into a trimmed, normalised 44.1 kHz WAV; returns its path."""
    raw = os.path.join(workdir, f"raw{rate}.wav")
    clean = os.path.join(workdir, f"clean{rate}.wav")
    speed = []
    if voice.get("engine") == "festival":
        # Festival's HTS voice has no rate of its own: it speaks at its natural pace and sox's tempo (which keeps
        # the pitch) makes it faster.
        source = os.path.join(workdir, "text.txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write(text + "\n")
        run(["text2wave", "-eval", f"(voice_{voice['voice']})", source, "-o", raw])
        speed = ["tempo", "-s", f"{rate / voice['natural_rate']:.3f}"]
    else:
        run(["espeak-ng", "-v", voice["voice"], "-s", str(rate), "-p", str(voice["pitch"]), "-g",
             str(voice["gap"]), "-w", raw], input=text.encode())
    # Cut the synthesiser's silence at both ends, keep a short breath, take off rumble, and normalise.
    run(["sox", "-R", raw, "-r", str(soxrecipe.RATE), "-c", "1", "-b", "16", clean] + speed +
        ["silence", "1", "0.01", "0.2%", "reverse", "silence", "1", "0.01", "0.2%", "reverse",
         "highpass", "80", "pad", str(LEAD_IN), str(TAIL), "norm", "-1"])
    return clean


def fit_narration(text, limit, workdir, voice=VOICE):
    """Speaks the text at the voice's rate, or faster when the words would not end before `limit` (the silence
    after them may be cut). Returns (wav path, rate used, seconds, fits)."""
    rate = voice["rate"]
    fastest = voice.get("max_rate", MAX_RATE)
    wav = speak(text, rate, workdir, voice)
    seconds = wav_seconds(wav)
    if limit is None:
        return wav, rate, seconds, True
    room = limit - FIT_MARGIN  # where the words must have ended
    while seconds - TAIL > room and rate < fastest:
        # Speech time scales about inversely with the rate; aim a little under the room.
        wanted = math.ceil(rate * (seconds - TAIL - LEAD_IN) / (room - LEAD_IN) * 1.03)
        rate = min(fastest, max(wanted, rate + 5))
        wav = speak(text, rate, workdir, voice)
        seconds = wav_seconds(wav)
    return wav, rate, seconds, seconds - TAIL <= room


class Builder:
    def __init__(self, src, out, strings_tool=None, strings_src=None, jobs=2, log=print, english_dir=None):
        self.src, self.out, self.jobs, self.log = src, out, jobs, log
        self.strings_tool, self.strings_src = strings_tool, strings_src
        self.english_dir = english_dir
        self.cache = os.path.join(out, ".sound-cache")
        self.warnings = []
        # {language: [(file name, asset name, caption text)]}, for the caption tables.
        self.captions = {}

    # --- what to make ---------------------------------------------------------------------------------------

    def load_effects(self):
        path = os.path.join(self.src, "effects.py")
        if not os.path.exists(path):
            return {}
        spec = importlib.util.spec_from_file_location("brimlab_sound_effects", path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        return module.sounds()

    def recorded(self, lang=voices.ENGLISH):
        """{file name: path} of the recordings of one language: recorded/ for English, recorded/CODE/ else."""
        folder = os.path.join(self.src, "recorded", *([] if lang == voices.ENGLISH else [lang]))
        if not os.path.isdir(folder):
            return {}
        return {f: os.path.join(folder, f) for f in sorted(os.listdir(folder))
                if not f.startswith(".") and f != "README.md" and os.path.isfile(os.path.join(folder, f))}

    def jobs_to_run(self):
        narrations = parse_narration(os.path.join(self.src, "narration.txt"))
        effects = self.load_effects()
        for n in narrations:
            if n.name in effects:
                raise ValueError(f"{n.line}: {n.name!r} is also a sound effect in effects.py")
        recorded = self.recorded()

        english = None
        if any(n.key() for n in narrations) and not all(n.name in recorded for n in narrations if n.key()):
            if self.english_dir:
                english, reason = (read_texts(self.english_dir), None) if os.path.isdir(self.english_dir) else \
                    (None, f"{self.english_dir} does not exist")
            else:
                english, reason = english_texts(self.strings_tool, self.strings_src, self.cache)
            if english is None:
                self.warnings.append(f"English texts unavailable ({reason}); placeholder sentences are spoken")

        described = {n.name for n in narrations} | set(effects)
        for name in sorted(set(recorded) - described):
            self.warnings.append(f"recorded/{name} replaces no described sound (a misspelt name?); copied as it is")

        jobs = []
        limits = {n.name: n.limit for n in narrations}
        for name, path in recorded.items():
            with open(path, "rb") as f:
                data = f.read()
            limit = limits.get(name)
            jobs.append(Job(name, digest_of("recorded", hashlib.sha256(data).hexdigest(), limit),
                            lambda work, target, path=path, limit=limit: self.copy_recording(path, target, limit)))
        if ENGLISH_VOICE_WARNING:
            self.warnings.append(ENGLISH_VOICE_WARNING)
        english_captions = self.captions.setdefault(voices.ENGLISH, [])
        for n in narrations:
            text = n.text
            key = n.key()
            if key:
                if english is not None and key in english:
                    text = english[key]
                else:
                    text = placeholder(key)
                    if english is not None:
                        self.warnings.append(f"{n.name}: no English text for {key}; a placeholder is spoken")
            english_captions.append((n.name, n.name, text))
            if n.name in recorded:
                continue
            jobs.append(self.narration_job(n, n.name, text, VOICE))
        jobs += self.language_jobs(narrations)
        for name, sound in effects.items():
            if name in recorded:
                continue
            jobs.append(Job(name, digest_of(TOOL_VERSION, LAME, sound.describe()),
                            lambda work, target, sound=sound: self.make_effect(sound, work, target)))
        return jobs

    # --- making ---------------------------------------------------------------------------------------------

    # Each make_* writes `target` and returns the warnings about the result, which are kept with its stamp and
    # repeated by every later build until the sound is made again.

    def narration_job(self, n, name, text, voice):
        return Job(name, digest_of(TOOL_VERSION, voice, LEAD_IN, TAIL, FIT_MARGIN, LAME, text, n.limit),
                   lambda work, target: self.make_narration(n, name, text, voice, work, target), text)

    def language_jobs(self, narrations):
        """The voice sets of the languages that have a table in voices/: VOICE_DIR/CODE/NAME for each narration,
        a recording in recorded/CODE/ winning over the synthesised one."""
        string_texts = voices.load_string_texts(self.strings_src)
        tables, errors = voices.load_tables(self.src, narrations, string_texts)
        if errors:
            raise ValueError("the narration tables have problems:\n" + "\n".join(errors))
        jobs = []
        for lang, texts in tables.items():
            recorded = self.recorded(lang)
            captions = self.captions.setdefault(lang, [])
            described = {n.name for n in narrations}
            for name in sorted(set(recorded) - described):
                self.warnings.append(f"recorded/{lang}/{name} replaces no narration (a misspelt name?); ignored")
            for n in narrations:
                name = f"{VOICE_DIR}/{lang}/{n.name}"
                captions.append((n.name, name, texts[n.name]))
                if n.name in recorded:
                    path = recorded[n.name]
                    with open(path, "rb") as f:
                        data = f.read()
                    jobs.append(Job(name, digest_of("recorded", hashlib.sha256(data).hexdigest(), n.limit),
                                    lambda work, target, path=path, limit=n.limit:
                                    self.copy_recording(path, target, limit)))
                else:
                    jobs.append(self.narration_job(n, name, texts[n.name], voices.VOICES[lang]))
        return jobs

    def make_narration(self, n, name, text, voice, work, target):
        wav, rate, seconds, fits = fit_narration(text, n.limit, work, voice)
        if not fits:
            # The game's time is fixed: the text must be shortened (or the voice allowed to speak faster).
            raise RuntimeError(f"does not fit: the words last {seconds - TAIL:.2f} s even at {rate} words a "
                               f"minute, and the game gives it {n.limit} s; shorten the text: {text}")
        encode(wav, target)
        with open(self.stamp_path(name) + ".secs", "w") as f:
            f.write(f"{seconds:.3f}")
        return []

    def copy_recording(self, path, target, limit=None):
        if limit is not None:
            # A recorded narration must fit the game's time as a spoken one does.
            result = subprocess.run(["soxi", "-D", path], capture_output=True)
            try:
                seconds = float(result.stdout.decode().strip())
            except ValueError:
                raise RuntimeError(f"cannot tell how long the recording {path} lasts") from None
            if seconds > limit:
                raise RuntimeError(f"does not fit: the recording {path} lasts {seconds:.2f} s, and the game gives "
                                   f"it {limit} s")
        shutil.copyfile(path, target)
        return []

    def make_effect(self, sound, work, target):
        wav = os.path.join(work, "out.wav")
        sound.render(work, wav)
        encode(wav, target)
        return []

    def stamp_path(self, name):
        return os.path.join(self.cache, hashlib.md5(name.encode()).hexdigest())

    def up_to_date(self, job):
        stamp = self.stamp_path(job.name)
        if not (os.path.exists(os.path.join(self.out, job.name)) and os.path.exists(stamp)):
            return False
        with open(stamp) as s:
            return s.read() == job.digest

    def build_one(self, job):
        work = tempfile.mkdtemp(dir=self.cache, prefix="work-")
        try:
            partial = os.path.join(work, "result")
            # A duration noted for what this file was before (say, the synthesised file a recording replaces).
            if os.path.exists(self.stamp_path(job.name) + ".secs"):
                os.remove(self.stamp_path(job.name) + ".secs")
            warnings = job.make(work, partial)
            os.makedirs(os.path.dirname(os.path.join(self.out, job.name)), exist_ok=True)
            os.replace(partial, os.path.join(self.out, job.name))
            stamp = self.stamp_path(job.name)
            if warnings:
                with open(stamp + ".warn", "w", encoding="utf-8") as w:
                    w.writelines(line + "\n" for line in warnings)
            elif os.path.exists(stamp + ".warn"):
                os.remove(stamp + ".warn")
            with open(stamp, "w") as s:
                s.write(job.digest)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def manifest_path(self):
        return os.path.join(self.cache, "manifest")

    def remove_stale(self, names):
        try:
            with open(self.manifest_path(), encoding="utf-8") as m:
                before = [line.rstrip("\n") for line in m if line.rstrip("\n")]
        except FileNotFoundError:
            before = []
        removed = 0
        for name in before:
            if name not in names:
                for path in (os.path.join(self.out, name), self.stamp_path(name), self.stamp_path(name) + ".warn",
                             self.stamp_path(name) + ".secs"):
                    if os.path.exists(path):
                        os.remove(path)
                removed += 1
        with open(self.manifest_path(), "w", encoding="utf-8") as m:
            m.writelines(n + "\n" for n in sorted(names))
        return removed

    def build(self):
        os.makedirs(self.cache, exist_ok=True)
        jobs = self.jobs_to_run()
        names = {j.name for j in jobs}
        if len(names) != len(jobs):
            raise ValueError("a sound file name is described twice")
        removed = self.remove_stale(names)
        todo = [j for j in jobs if not self.up_to_date(j)]
        failures = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=self.jobs) as pool:
            futures = {pool.submit(self.build_one, j): j for j in todo}
            for f in concurrent.futures.as_completed(futures):
                if f.exception():
                    failures.append(f"{futures[f].name}: {f.exception()}")
        for job in jobs:
            try:
                with open(self.stamp_path(job.name) + ".warn", encoding="utf-8") as w:
                    self.warnings += [line.rstrip("\n") for line in w]
            except FileNotFoundError:
                pass
        if not failures:
            self.write_captions()
        for w in self.warnings:
            self.log(f"sounds: warning: {w}")
        for e in failures:
            self.log(f"sounds: error: {e}")
        self.log(f"sounds: {len(jobs)} files, {len(todo) - len(failures)} made, {removed} removed")
        return not failures


    def seconds_of(self, asset):
        """How long a made sound lasts: noted when it was spoken, else asked of sox (recordings)."""
        try:
            with open(self.stamp_path(asset) + ".secs") as f:
                return float(f.read())
        except (OSError, ValueError):
            pass
        result = subprocess.run(["soxi", "-D", os.path.join(self.out, asset)], capture_output=True)
        try:
            return float(result.stdout.decode().strip())
        except ValueError:
            return 0.0

    def write_captions(self):
        """VOICE_DIR/CODE/captions.txt for every language: "file name <TAB> seconds <TAB> text" lines, what the
        game shows while the narration plays (0 seconds: not known)."""
        for lang, rows in self.captions.items():
            lines = [f"{name}\t{self.seconds_of(asset):.2f}\t{' '.join(text.split())}\n" for name, asset, text in rows]
            path = os.path.join(self.out, VOICE_DIR, lang, CAPTIONS)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            data = "".join(lines)
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() == data:
                        continue
            except OSError:
                pass
            with open(path + ".tmp", "w", encoding="utf-8") as f:
                f.write(data)
            os.replace(path + ".tmp", path)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Makes the game's sound files.")
    parser.add_argument("src")
    parser.add_argument("out")
    texts = parser.add_mutually_exclusive_group()
    texts.add_argument("--english-dir", help="a folder where the string tool has written the English texts")
    texts.add_argument("--strings-tool", help="the string tool, to be run for the English texts")
    parser.add_argument("--strings-src", help="the string table's source folder, handed to the string tool")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    try:
        ok = Builder(args.src, args.out, args.strings_tool, args.strings_src, args.jobs,
                     english_dir=args.english_dir).build()
    except ValueError as e:
        print(f"sounds: error: {e}", file=sys.stderr)
        return 1
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
