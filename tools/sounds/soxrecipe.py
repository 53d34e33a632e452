"""A small vocabulary for describing sounds as sox command lines.

A `Sound` is a mix of `Layer`s. Each layer is one `sox -n ... synth ...` generator followed by its own effects,
delayed by `at` seconds and scaled by `vol`; the mix then runs the sound's own effects, is cut or padded to
`length` and normalised to `peak` dBFS.

A looping sound (`loop=True`) needs a `length`: whatever the layers play after `length` (the tails of notes,
the fade-out of a noise bed) is folded back onto the start, so the end of the file runs straight into its start
when the file is repeated.

Every sox run is in repeatable mode (-R: noise and dither from fixed seeds), so a recipe always makes the same
file. Everything here is plain data: `describe()` is the exact list of command lines that `render()` runs, and the
build hashes it to decide whether a sound has to be made again.
"""
import os
import shlex
import subprocess
import wave

RATE = 44100  # every sound is mono at this rate; MP3 at 44.1 kHz is MPEG-1, which decoders recognise by content

_NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(note):
    """Frequency of a note name such as "A4", "F#5" or "Bb3" (equal temperament, A4 = 440 Hz)."""
    name, rest = note[0].upper(), note[1:]
    step = _NOTE_STEPS[name]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return round(440.0 * 2 ** ((step + 12 * (octave - 4)) / 12), 3)


def _num(x):
    """Numbers as sox wants them: short, no exponent."""
    return f"{x:.6f}".rstrip("0").rstrip(".") if isinstance(x, float) else str(x)


class Layer:
    """One generator: `synth` holds the arguments of sox's synth effect ("0.2 sine 900-500"), `effects` the
    effects that follow it, each a string ("fade q 0.002 0.2 0.15")."""

    def __init__(self, synth, *effects, at=0.0, vol=1.0):
        self.synth = synth
        self.effects = effects
        self.at = at
        self.vol = vol

    def command(self):
        parts = ["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-p", "synth"] + self.synth.split()
        for e in self.effects:
            parts += e.split()
        if self.at > 0:
            parts += ["pad", _num(float(self.at))]
        return " ".join(shlex.quote(p) for p in parts)


class Sound:
    def __init__(self, *layers, effects=(), peak=-3.0, length=None, loop=False):
        if not layers:
            raise ValueError("a sound needs at least one layer")
        if loop and not length:
            raise ValueError("a looping sound needs a length")
        self.layers = layers
        self.effects = tuple(effects)
        self.peak = peak
        self.length = length
        self.loop = loop

    def _mix_args(self, out):
        args = ["sox", "-R"]
        if len(self.layers) > 1:
            args.append("-m")
        for layer in self.layers:
            args += ["-v", _num(float(layer.vol)), "|" + layer.command()]
        args += ["-r", str(RATE), "-c", "1", "-b", "16", out]
        for e in self.effects:
            args += e.split()
        return args

    def steps(self, workdir, out):
        """The sox command lines (argument lists) that make `out`, a 16-bit WAV file."""
        mix = os.path.join(workdir, "mix.wav")
        steps = [self._mix_args(mix)]
        norm = ["norm", _num(float(self.peak))]
        if self.length is None:
            steps.append(["sox", "-R", mix, out] + norm)
            return steps
        n = int(round(self.length * RATE))
        if not self.loop:
            # Cut or pad to exactly n samples.
            steps.append(["sox", "-R", mix, out, "pad", "0", _num(float(self.length)), "trim", "0", f"{n}s"] + norm)
            return steps
        head = os.path.join(workdir, "head.wav")
        tail = os.path.join(workdir, "tail.wav")
        folded = os.path.join(workdir, "folded.wav")
        steps += [
            ["sox", "-R", mix, head, "pad", "0", _num(float(self.length)), "trim", "0", f"{n}s"],
            # The part after the loop point, plus a sample of silence so that the file is never empty.
            ["sox", "-R", mix, tail, "trim", f"{n}s", "pad", "0", "1s"],
            ["sox", "-R", "-m", "-v", "1", head, "-v", "1", tail, folded],
            ["sox", "-R", folded, out, "trim", "0", f"{n}s"] + norm,
        ]
        return steps

    def describe(self):
        """A stable text of everything that decides the result (paths replaced by placeholders)."""
        return "\n".join(" ".join(s) for s in self.steps("WORK", "OUT"))

    def render(self, workdir, out):
        for i, step in enumerate(self.steps(workdir, out)):
            result = subprocess.run(step, capture_output=True)
            if result.returncode != 0:
                raise RuntimeError(f"sox failed: {' '.join(step)}\n{result.stderr.decode(errors='replace')}")
            if i == 0 and self.loop:
                # Only one turn of tail can be folded back onto the start.
                with wave.open(os.path.join(workdir, "mix.wav")) as w:
                    if w.getnframes() > 2 * round(self.length * RATE):
                        raise ValueError(f"the layers of a {self.length} s loop play for more than twice its length")
