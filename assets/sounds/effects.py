"""Recipes of the game's sound effects and music, as sox command lines (see tools/sounds/soxrecipe.py).

Sections:
  1. building blocks: notes, bells, knocks, noise beds, drips, plops, crackle
  2. clicks and taps of the interface
  3. music: the title jingle, the opening sound of the map, the background loop, the rubbed glass rim
  4. pours, drips and things dropped into liquids
  5. things put on the desk: glass, wood, metal, paper, plastic
  6. tools at work: cutting, tape, glue, squeaks, clocks, the torch

Lengths follow the way the game plays each sound: a sound played inside a timed action is cut at the action's
duration, so it is made to say what it has to say before that (the longest such duration is noted as "cut at").
Sounds the game plays looping are made as seamless loops. Random details (crackle, bubbles) come from generators
with fixed seeds, and sox runs in repeatable mode, so every build makes the same files.

`sounds()` returns {file name: Sound}. File names are exactly the ones the game asks for.
"""
import random

from soxrecipe import Layer, Sound, hz

# --- 1. building blocks ---------------------------------------------------------------------------------------


def rng(name):
    return random.Random(name)


def decay(length, attack=0.003):
    """An exponential-like fall from full to silence over `length` (sox's logarithmic fade drops ~10 dB per
    tenth of the length, so a note sounds for roughly a third of it), after a rise of `attack` seconds."""
    return f"fade l {attack} {length} {length - attack:.3f}"


def sine(freq, length, at=0.0, vol=1.0, attack=0.003):
    return Layer(f"{length} sine {freq}", decay(length, attack), at=at, vol=vol)


def bell(freq, at=0.0, vol=1.0, ring=1.2, attack=0.003):
    """A soft music-box / celesta note: the fundamental with two quickly fading overtones. Music uses a slower
    attack than effects, so that notes begin without a click."""
    return [
        sine(freq, ring, at, vol, attack),
        sine(freq * 2, ring * 0.45, at, vol * 0.22, attack),
        sine(freq * 3.01, ring * 0.2, at, vol * 0.08, attack),
    ]


def pluck(freq, at=0.0, vol=1.0, length=1.2):
    """A harp-like plucked string, softened."""
    return Layer(f"{length} pluck {freq}", "lowpass 3500", f"fade q 0.002 {length} 0.3", at=at, vol=vol)


def clink(partials, at=0.0, vol=1.0, ring=0.5):
    """Glass or metal struck lightly: a few inharmonic partials (frequency, relative level), each ringing a
    little shorter than the one below it."""
    layers = []
    for i, (freq, level) in enumerate(partials):
        layers.append(sine(freq, ring * (1.0 - 0.18 * i), at, vol * level))
    layers.append(Layer("0.006 whitenoise", "highpass 3000", "fade q 0 0.006 0.005", at=at, vol=vol * 0.25))
    return layers


def knock(freq=170, at=0.0, vol=1.0, length=0.12):
    """A dull knock on wood or on the desk: a falling low tone and a puff of low noise."""
    return [
        Layer(f"{length} sine {freq * 1.3:.1f}/{freq * 0.7:.1f}", decay(length), at=at, vol=vol),
        Layer("0.03 pinknoise", "lowpass 1200", "fade q 0.001 0.03 0.025", at=at, vol=vol * 0.45),
    ]


def tick(freq=2000, at=0.0, vol=1.0):
    """A small hard click, like a clock's escapement or a plastic catch."""
    return [
        Layer(f"0.025 sine {freq}", decay(0.025), at=at, vol=vol),
        Layer("0.008 whitenoise", f"bandpass {freq * 1.5:.0f} 1.5q", "fade q 0 0.008 0.007", at=at, vol=vol * 0.5),
    ]


def noise_bed(kind, length, filters, at=0.0, vol=1.0, fade_in=0.08, fade_out=0.25, extra=()):
    return Layer(f"{length} {kind}", *filters, *extra, f"fade q {fade_in} {length} {fade_out}", at=at, vol=vol)


def drip(freq=700, at=0.0, vol=1.0):
    """A water drop: a short tone sweeping quickly upwards (the resonance of the closing bubble)."""
    return [
        Layer(f"0.06 sine {freq}/{freq * 2.6:.0f}", "fade q 0.002 0.06 0.045", at=at, vol=vol),
        Layer("0.004 whitenoise", "lowpass 4000", at=at, vol=vol * 0.2),
    ]


def plop(freq=260, at=0.0, vol=1.0, splash=0.18, weight=1.0):
    """Something small falling into liquid: a low bloop rising in pitch and a short splash."""
    bloop = 0.09 * weight
    return [
        Layer(f"{bloop:.3f} sine {freq}/{freq * 3:.0f}", f"fade q 0.004 {bloop:.3f} {bloop * 0.6:.3f}", at=at, vol=vol),
        Layer(f"{splash} pinknoise", "highpass 500", "lowpass 5000", decay(splash), at=at + 0.01, vol=vol * 0.5),
    ]


def bubbles(r, start, end, rate, low, high, vol=1.0):
    """Random small bubbles between `start` and `end` seconds, `rate` per second, pitches between low and high
    (rising over the stretch, as the vessel fills)."""
    layers = []
    t = start
    while True:
        t += r.expovariate(rate)
        if t >= end:
            return layers
        span = (t - start) / max(end - start, 1e-6)
        freq = low + (high - low) * (0.3 * span + 0.7 * r.random())
        length = r.uniform(0.025, 0.05)
        layers.append(Layer(f"{length:.3f} sine {freq:.0f}/{freq * 1.8:.0f}",
                            f"fade q 0.003 {length:.3f} {length * 0.6:.3f}", at=round(t, 3),
                            vol=vol * r.uniform(0.4, 1.0)))


def crackle(r, start, end, rate, band, vol=1.0):
    """Dry crackle (paper, plastic film, fizz): many tiny noise grains at random times and strengths."""
    low, high = band
    layers = []
    t = start
    while True:
        t += r.expovariate(rate)
        if t >= end:
            return layers
        length = r.uniform(0.003, 0.012)
        layers.append(Layer(f"{length:.4f} whitenoise", f"highpass {low}", f"lowpass {high}",
                            f"fade q 0 {length:.4f} {length * 0.8:.4f}", at=round(t, 4), vol=vol * r.uniform(0.2, 1.0)))


def flat(groups):
    for g in groups:
        if isinstance(g, list):
            yield from flat(g)
        else:
            yield g


def sound(*groups, **kw):
    """A Sound from layers and (nested) lists of layers."""
    return Sound(*flat(groups), **kw)


# --- 2. clicks and taps of the interface ----------------------------------------------------------------------


def interface():
    return {
        # Tool pick-up and back items: a soft wooden "tok".
        "Tap sound.mp3": sound(
            Layer("0.07 sine 1400/700", "fade q 0.001 0.07 0.06"),
            Layer("0.012 pinknoise", "highpass 1500", "fade q 0 0.012 0.01", vol=0.3),
            length=0.12, peak=-5),
        # Buttons and the Back key: a round bubbly pop.
        "other button.mp3": sound(
            Layer("0.09 sine 480/1250", "fade h 0.003 0.09 0.06"),
            tick(2600, vol=0.25),
            length=0.14, peak=-5),
        # The sound button of the settings: two quick soft clicks, low then high.
        "button.m4a": sound(
            Layer("0.05 square 660", "lowpass 2200", "fade q 0.001 0.05 0.045", vol=0.5),
            Layer("0.08 sine 990", decay(0.08), at=0.05),
            length=0.16, peak=-6),
        "home button sound.mp3": sound(
            bell(hz("C6"), vol=0.8, ring=0.35), bell(hz("G5"), at=0.11, vol=0.8, ring=0.5),
            length=0.5, peak=-6),
        "tap.mp3": sound(tick(1800), Layer("0.05 sine 900/500", decay(0.05), vol=0.6), length=0.08, peak=-6),
        # A burst of sparkles: a handful of tiny high bells over a breath of shimmer.
        "particle.mp3": particle_sparkle(),
    }


def particle_sparkle():
    r = rng("particle")
    layers = [noise_bed("pinknoise", 0.6, ["highpass 5000"], vol=0.12, fade_in=0.02, fade_out=0.45)]
    scale = [hz(n) for n in ("C7", "D7", "E7", "G7", "A7", "C8")]
    for i in range(7):
        layers += bell(r.choice(scale), at=round(0.015 + i * 0.06 + r.uniform(0, 0.03), 3), vol=r.uniform(0.35, 0.7),
                       ring=0.5)
    return sound(layers, length=0.8, peak=-6)


# --- 3. music -------------------------------------------------------------------------------------------------


def chord_pad(notes, at, length, vol):
    """A warm sustained chord: each note a pair of slightly detuned sines that beat slowly, swelling in and out."""
    layers = []
    for n in notes:
        f = hz(n)
        for detune, level in ((1.0, 1.0), (1.0025, 0.7)):
            swell = f"fade h {length * 0.35:.3f} {length} {length * 0.45:.3f}"
            layers.append(Layer(f"{length} sine {f * detune:.3f}", swell, at=at, vol=vol * level))
    return layers


def title_jingle():
    """"Brimlab": a bright rising arpeggio that lands on a held chord with a sparkle; over well before the
    title's 3 s settle."""
    layers = []
    for i, n in enumerate(("C5", "E5", "G5", "C6", "E6")):
        layers += bell(hz(n), at=0.11 * i, vol=0.75, ring=0.9)
        layers.append(pluck(hz(n) / 2, at=0.11 * i, vol=0.25, length=0.8))
    for n in ("C6", "E6", "G6"):
        layers += bell(hz(n), at=0.62, vol=0.6, ring=2.2)
    layers += chord_pad(("C4", "G4", "E5"), 0.55, 1.6, 0.18)
    r = rng("Brimlab")
    for i in range(5):
        layers += bell(hz(r.choice(("G7", "C8", "E7"))), at=round(0.75 + 0.09 * i, 3), vol=0.25, ring=0.4)
    return sound(layers, effects=("reverb 30 50 60",), length=2.4, peak=-3)


def map_opening():
    """The opening of the experiment map while it scrolls down (3 s): a harp run falling from high to low, and a
    small "ta-da" at its foot."""
    layers = []
    run = ("C7", "A6", "G6", "E6", "D6", "C6", "A5", "G5", "E5", "D5", "C5")
    for i, n in enumerate(run):
        layers.append(pluck(hz(n), at=round(0.09 * i, 3), vol=0.55, length=1.0))
        layers += bell(hz(n), at=round(0.09 * i, 3), vol=0.25, ring=0.5)
    layers += bell(hz("G5"), at=1.2, vol=0.8, ring=1.0)
    for n in ("C6", "E6", "G6"):
        layers += bell(hz(n), at=1.45, vol=0.6, ring=2.0)
    layers += chord_pad(("C4", "E4", "G4"), 1.35, 1.2, 0.15)
    return sound(layers, effects=("reverb 35 50 70",), length=2.7, peak=-4)


# 75 beats a minute, eight bars of four beats: a 25.6 s loop.
BEAT = 0.8
PROGRESSION = [("F3", "A3", "C4"), ("D3", "F3", "A3"), ("Bb2", "D3", "F3"), ("C3", "E3", "G3"),
               ("F3", "A3", "C4"), ("A2", "C3", "E3"), ("Bb2", "D3", "F3"), ("C3", "E3", "G3")]
# (bar, beat, note): a slow music-box tune made of the chords' own notes.
TUNE = [
    (0, 0, "F5"), (0, 1, "A5"), (0, 2, "C6"), (0, 3.5, "A5"),
    (1, 0, "A5"), (1, 1, "F5"), (1, 2, "D5"),
    (2, 0, "D5"), (2, 1, "F5"), (2, 2, "Bb5"), (2, 3, "A5"),
    (3, 0, "G5"), (3, 2, "E5"), (3, 3, "C5"),
    (4, 0, "F5"), (4, 1, "A5"), (4, 2, "C6"), (4, 3, "D6"),
    (5, 0, "C6"), (5, 1.5, "A5"), (5, 2, "E5"),
    (6, 0, "F5"), (6, 1, "D5"), (6, 2, "G5"), (6, 3, "A5"),
    (7, 0, "G5"), (7, 1, "E5"), (7, 2, "C5"), (7, 3.5, "E5"),
]


def background_loop():
    """"main screen.mp3": the music under every screen, at a tenth of full volume. Soft chords, a low note per
    half bar and a slow music-box tune, nothing sharp or fast; the tails of the last bar fold over the start, so
    it loops without a seam."""
    bar = 4 * BEAT
    layers = []
    for i, chord in enumerate(PROGRESSION):
        t = i * bar
        layers += chord_pad(chord, t, bar + 1.0, 0.16)
        # a soft pulse on the chord's root and, half a bar later, its fifth
        layers.append(sine(hz(chord[0]), 2.6, t, 0.45, attack=0.02))
        layers.append(sine(hz(chord[2]), 2.2, t + 2 * BEAT, 0.25, attack=0.02))
    for bar_index, beat, note in TUNE:
        layers += bell(hz(note), at=round(bar_index * bar + beat * BEAT, 3), vol=0.42, ring=2.0, attack=0.012)
    return sound(layers, effects=("lowpass 5000", "reverb 40 50 80"), length=len(PROGRESSION) * bar, loop=True,
                 peak=-3)


RIM_NOTES = {1: "A5", 2: "F5", 3: "D5"}  # the glass's note falls as the water rises


def rim_note(n):
    """A finger rubbed round a glass rim: an almost pure tone that swells in, shimmers (two partials a little
    apart beat slowly) and sings on; heard fully within its first second."""
    f = hz(RIM_NOTES[n])
    length = 2.8
    env = f"fade h 0.18 {length} 0.8"
    return sound(
        Layer(f"{length} sine {f}", env, "tremolo 5.5 6"),
        Layer(f"{length} sine {f * 1.0016:.3f}", env, vol=0.6),
        Layer(f"{length} sine {f * 2:.3f}", env, vol=0.1),
        Layer(f"{length} sine {f * 3:.3f}", env, vol=0.035),
        Layer(f"{length} pinknoise", "highpass 2000", "lowpass 6000", env, "tremolo 9 60", vol=0.012),
        effects=("reverb 30 50 60",), length=3.0, peak=-4)


def music():
    sounds = {
        "Brimlab.mp3": title_jingle(),
        " Introduction Sound ": map_opening(),
        "main screen.mp3": background_loop(),
    }
    for n in RIM_NOTES:
        sounds[f"music sound {n}.mp3"] = rim_note(n)
    return sounds


# --- 4. pours, drips and things dropped into liquids ----------------------------------------------------------


def pour(name, length, thickness=1.0, rise=(500, 1100), loop=False):
    """Liquid poured into a vessel: a rushing bed, a gurgle and bubbles whose pitch rises as it fills.
    thickness 1 is water; oil and syrup (thicker) sound lower, slower and with fewer, bigger bubbles."""
    r = rng(name)
    low, high = rise[0] / thickness, rise[1] / thickness
    top = 3500 / thickness
    bed_length = length + (0.3 if loop else 0)
    fade_in, fade_out = (0.3, 0.3) if loop else (0.08, min(0.3, length * 0.25))
    layers = [
        noise_bed("pinknoise", bed_length, [f"highpass {200 / thickness:.0f}", f"lowpass {top:.0f}"], vol=0.55,
                  fade_in=fade_in, fade_out=fade_out),
        noise_bed("brownnoise", bed_length, [f"lowpass {900 / thickness:.0f}"], vol=0.5, fade_in=fade_in,
                  fade_out=fade_out, extra=(f"tremolo {7 / thickness:.1f} 45",)),
    ]
    layers += bubbles(r, 0.05, length - 0.1, 22 / thickness, low, high, vol=0.45)
    return sound(layers, length=length, loop=loop, peak=-5)


def pours():
    return {
        # cut at 2.5 s: the beaker fills for 2.5 s
        "water pour in biker.mp3": pour("biker", 2.5),
        "water pour in bowl.mp3": pour("bowl", 1.5, rise=(380, 800)),           # cut at 1.5 s
        "water pour in glass.mp3": pour("glass", 1.75, rise=(600, 1400)),       # cut at 1 to 1.8 s
        "coloring water pour in jar.mp3": pour("coloring", 2.2),                  # cut at 2.2 s
        "vinegar pour in jar.mp3": pour("vinegar", 1.8, rise=(550, 1200)),        # cut at 1.8 s
        "Ammonia powder pour.mp3": pour("ammonia", 1.8, rise=(600, 1250)),        # cut at 1.8 s
        "vegetable oil pour in bowl.mp3": pour("oil bowl", 1.5, thickness=1.6),   # cut at 1.5 s
        "vegetable oil pour in jar.mp3": pour("oil jar", 1.5, thickness=1.6),     # cut at 1.5 s
        "sugar syrup pour in bowl.mp3": pour("syrup", 1.5, thickness=2.2),        # cut at 1.5 s
        # played looping while the jug pours (2 s)
        "Phase7_water pour in bottle.mp3": pour("p7 bottle", 1.0, rise=(700, 900), loop=True),
        "Phase7_water pour in jar.mp3": pour("p7 jar", 1.0, rise=(450, 650), loop=True),
        # drops of food colour; cut at 0.18 s in places, so the drop comes at once
        "color Drop.mp3": sound(drip(650), length=0.18, peak=-5),
        # played looping for 1.5 s at a time: one drop every half second
        "water drop.mp3": sound(drip(600, at=0.02), length=0.5, loop=True, peak=-5),
        # a lemon squeezed: drops falling one after the other (cut at 2.2 s)
        "lemon Drop.mp3": sound(drip(720, 0.25), drip(650, 0.75, 0.8), drip(760, 1.2, 0.9), drip(690, 1.65, 0.7),
                                length=2.1, peak=-5),
        "grape put in bowl.mp3": sound(plop(300, 0.02), length=0.6, peak=-5),                   # cut at 0.7 s
        "tomato put in bowl.mp3": sound(plop(340, 0.01, splash=0.15), length=0.4, peak=-5),     # cut at 0.44 s
        # a bolt sinking heavily into syrup (cut at 0.96 s)
        "nut put in bowl.mp3": sound(plop(180, 0.02, splash=0.25, weight=1.6), plop(240, 0.35, 0.35, splash=0.12),
                                     length=0.9, peak=-5),
        "seltzer tablet put in bottle.mp3": sound(plop(380, 0.01, splash=0.12), length=0.45, peak=-5),  # cut 0.5 s
        "mirror put in bowl.mp3": sound(plop(220, 0.0, splash=0.3, weight=1.3),
                                        clink([(2400, 1.0), (3900, 0.5), (6100, 0.25)], at=0.12, vol=0.45, ring=0.8),
                                        length=0.8, peak=-5),
        # one small marble falling into the bowl; played 35 times within a second
        "marbles put in bowl.mp3": sound(clink([(2900, 1.0), (4400, 0.4)], vol=0.6, ring=0.15),
                                         plop(420, 0.02, vol=0.5, splash=0.08, weight=0.6), length=0.2, peak=-8),
        # cabbage on the board or pieces into the pan (cut at 0.6 s): a few soft plops
        "vegetable put in bowl.mp3": sound(knock(140, 0.0, 0.8), plop(260, 0.12, 0.7), plop(300, 0.25, 0.6),
                                           plop(230, 0.36, 0.5), length=0.6, peak=-5),
        # the effervescent tablet fizzing (cut at 3 s)
        "bubble in bottle.mp3": fizz(),
        # sodium bicarbonate sprinkled into a jar (cut at 0.63 s)
        "sodium bicarbonate powder put in jar.mp3": sound(
            crackle(rng("powder"), 0.02, 0.5, 180, (2500, 9000), vol=0.5),
            noise_bed("pinknoise", 0.55, ["highpass 3000"], vol=0.25, fade_in=0.05, fade_out=0.3),
            length=0.6, peak=-8),
        # the spoon dipped among the marbles (cut at 0.73 s)
        "seet the marble with spoon.mp3": sound(
            noise_bed("pinknoise", 0.45, ["bandpass 900 1.2q"], vol=0.6, fade_in=0.1, fade_out=0.3),
            bubbles(rng("spoon"), 0.05, 0.4, 18, 350, 700, vol=0.35),
            clink([(3100, 1.0), (5300, 0.4)], at=0.42, vol=0.45, ring=0.5),
            length=0.7, peak=-6),
    }


def fizz():
    r = rng("fizz")
    length = 2.9
    layers = [noise_bed("whitenoise", length, ["highpass 4500", "lowpass 11000"], vol=0.18, fade_in=0.3, fade_out=1.0)]
    layers += crackle(r, 0.1, 2.3, 120, (3000, 10000), vol=0.4)
    layers += bubbles(r, 0.05, 2.4, 14, 500, 1300, vol=0.45)
    return sound(layers, length=length, peak=-6)


# --- 5. things put on the desk --------------------------------------------------------------------------------


def desk():
    glass = [(2250, 1.0), (3420, 0.55), (5230, 0.3)]
    s = {}
    s["glass put on table tap.mp3"] = sound(knock(160, vol=0.6), clink(glass, 0.005, 0.7, 0.45), length=0.3, peak=-5)
    s["Phase8_glass put on table tap.mp3"] = sound(
        knock(150, vol=0.6), clink([(2050, 1.0), (3150, 0.5), (4720, 0.3)], 0.005, 0.7, 0.5), length=0.45, peak=-5)
    s["Phase7_jar put on table tap.mp3"] = sound(
        knock(140, vol=0.7), clink([(1720, 1.0), (2960, 0.45), (4400, 0.2)], 0.005, 0.6, 0.55), length=0.5, peak=-5)
    # a glass bowl set down rings longer and lower (cut at 1 s)
    s["bowl put on table tap.mp3"] = sound(
        knock(130, vol=0.6), clink([(1180, 1.0), (2790, 0.45), (4350, 0.25)], 0.005, 0.6, 1.6), length=0.95, peak=-5)
    s["chopping board put tap.mp3"] = sound(knock(190, vol=1.0, length=0.15), knock(230, 0.06, 0.5), length=0.3,
                                            peak=-4)
    s["Phase7_small table put on table.mp3"] = sound(knock(150, vol=1.0, length=0.16), knock(170, 0.05, 0.8, 0.14),
                                                     length=0.35, peak=-4)
    s["paper stand put on table.mp3"] = sound(
        knock(210, vol=0.8), crackle(rng("stand"), 0.0, 0.15, 120, (1500, 6000), 0.4), length=0.3, peak=-5)
    # a non-stick pan set down: a dull metal clang
    s["non-stick ware put on table.mp3"] = sound(
        knock(120, vol=0.8, length=0.15), clink([(392, 1.0), (955, 0.5), (1730, 0.3), (2660, 0.15)], 0.005, 0.55, 1.1),
        length=0.9, peak=-5)
    s["Phase8_brown metal box.mp3"] = sound(
        knock(110, vol=0.9, length=0.16), clink([(265, 1.0), (690, 0.55), (1310, 0.3), (2140, 0.15)], 0.005, 0.5, 0.8),
        clink([(720, 0.5), (1400, 0.3)], 0.09, 0.25, 0.3), length=0.7, peak=-5)
    s["spoon tap.mp3"] = sound(clink([(3200, 1.0), (5450, 0.5), (7900, 0.2)], 0.0, 1.0, 0.35), length=0.15, peak=-6)
    # the black paper clipped over the torch: two plastic clicks
    s["CD joint with torch tap.mp3"] = sound(tick(2300), tick(1900, 0.07, 0.8), knock(260, 0.0, 0.4, 0.06),
                                             length=0.25, peak=-5)
    s["paper put tap.mp3"] = sound(knock(240, vol=0.4, length=0.08),
                                   crackle(rng("paper"), 0.0, 0.22, 140, (1500, 7000), 0.6), length=0.3, peak=-7)
    s["paper napkin put on bottle.mp3"] = sound(
        noise_bed("pinknoise", 0.4, ["bandpass 2500 0.8q"], vol=0.4, fade_in=0.05, fade_out=0.3),
        crackle(rng("napkin"), 0.02, 0.35, 90, (1500, 6000), 0.45), length=0.45, peak=-8)
    s["Phase8_paper napkin put on glass.mp3"] = sound(
        noise_bed("pinknoise", 0.55, ["bandpass 2200 0.8q"], vol=0.4, fade_in=0.08, fade_out=0.35),
        crackle(rng("p8 napkin"), 0.03, 0.45, 90, (1500, 6000), 0.45), length=0.6, peak=-8)
    # the card laid on the glass (cut at 0.18 s)
    s["plastic sheet put on glass tap.mp3"] = sound(
        tick(2100, vol=0.7), crackle(rng("sheet"), 0.0, 0.12, 200, (2500, 9000), 0.5), length=0.16, peak=-7)
    # cellophane stretched over the beaker: a long crinkle
    s["plastic wrap.mp3"] = sound(
        crackle(rng("wrap"), 0.02, 1.1, 260, (2500, 11000), 0.8),
        noise_bed("whitenoise", 1.15, ["highpass 5000"], vol=0.1, fade_in=0.05, fade_out=0.3), length=1.2, peak=-7)
    s["Phase7_straw put tap.mp3"] = sound(tick(2600, vol=0.8), knock(300, 0.0, 0.3, 0.05), length=0.15, peak=-7)
    return s


# --- 6. tools at work -----------------------------------------------------------------------------------------


def tape(name):
    """Tape pulled off the roll and pressed on: a ripping crackle, then a pat."""
    r = rng(name)
    rip = noise_bed("pinknoise", 0.42, ["highpass 1200", "lowpass 7000"], vol=0.5, fade_in=0.12, fade_out=0.06,
                    extra=("tremolo 38 85",))
    return sound(rip, crackle(r, 0.05, 0.42, 160, (2000, 8000), 0.5), knock(200, 0.48, 0.7, 0.09), length=0.65,
                 peak=-6)


def tick_tock(at=0.0, gap=0.5):
    return [tick(2100, at), knock(900, at, 0.3, 0.04), tick(1500, at + gap), knock(700, at + gap, 0.3, 0.04)]


def tools():
    s = {}
    # ten chops follow each other 0.4 s apart
    s["vegetable cut sound.mp3"] = sound(crackle(rng("cut"), 0.0, 0.05, 500, (1500, 6000), 0.9),
                                         knock(210, 0.01, 0.9, 0.08), length=0.15, peak=-5)
    s["duck tape joint.mp3"] = tape("tape")
    s["Phase7_duck tape joint.mp3"] = tape("p7 tape")
    # a squirt of glue
    s["Phase7_glue.mp3"] = sound(
        noise_bed("brownnoise", 0.4, ["lowpass 800"], vol=0.7, fade_in=0.04, fade_out=0.2, extra=("tremolo 16 70",)),
        Layer("0.25 sine 320/140", "fade q 0.02 0.25 0.15", at=0.05, vol=0.6), length=0.5, peak=-6)
    # a plastic bottle squeezed: crunch and a squeak
    s["Phase7_bottle squeak.mp3"] = sound(
        crackle(rng("squeeze"), 0.0, 0.3, 150, (1500, 7000), 0.6),
        Layer("0.35 square 700/1150", "lowpass 1600", "tremolo 22 40", "fade h 0.05 0.35 0.15", at=0.05, vol=0.35),
        length=0.5, peak=-6)
    # the straw lid screwed on: ratchet clicks and a pop
    s["Phase7_bottle close with cap popUp.mp3"] = sound(
        tick(2200, 0.0, 0.6), tick(2300, 0.06, 0.6), tick(2250, 0.12, 0.6),
        Layer("0.07 sine 300/950", "fade q 0.003 0.07 0.04", at=0.2), length=0.4, peak=-5)
    # the screwdriver through the cap: a crack
    s["Phase7_hole in bottle cap.mp3"] = sound(
        Layer("0.02 whitenoise", "highpass 1500", "fade q 0 0.02 0.018"),
        Layer("0.07 sine 1500/420", decay(0.07), at=0.005, vol=0.7), length=0.25, peak=-5)
    # the stick punching the cellophane (cut at 0.1 s)
    s["hole in plastic tap.mp3"] = sound(
        Layer("0.012 whitenoise", "highpass 2500", "fade q 0 0.012 0.01"),
        Layer("0.05 sine 700/1600", "fade q 0.002 0.05 0.03", vol=0.7), length=0.09, peak=-6)
    # cut at 0.57 s
    s["pencil drag.mp3"] = sound(noise_bed("pinknoise", 0.52, ["highpass 2500", "lowpass 8000"], vol=0.7,
                                           fade_in=0.06, fade_out=0.12, extra=("tremolo 17 70",)),
                                 length=0.55, peak=-8)
    s["drag.mp3"] = sound(noise_bed("pinknoise", 0.4, ["bandpass 1100 0.7q"], vol=0.8, fade_in=0.12, fade_out=0.2),
                          length=0.42, peak=-9)
    # the ticking clock that comes down while the towel works; played looping: tick, tock, once a second
    s["Phase8_Time clock.mp3"] = sound(tick_tock(0.0, 0.5), length=1.0, loop=True, peak=-8)
    # three times in a row, cut at 0.78 s, 0.78 s and 0.44 s: tick and tock within the first 0.44 s
    s["Time clock.mp3"] = sound(tick_tock(0.01, 0.39), length=0.78, peak=-7)
    # a torch switched on (cut at 0.31 s in places): a click and a small bright swell
    s["light on.mp3"] = sound(
        tick(1700, 0.0), tick(2400, 0.025, 0.7),
        Layer("0.24 sine 700/1400", "fade h 0.04 0.24 0.15", at=0.04, vol=0.35),
        Layer("0.24 sine 1050/2100", "fade h 0.04 0.24 0.15", at=0.04, vol=0.15), length=0.3, peak=-6)
    return s


def sounds():
    table = {}
    for family in (interface(), music(), pours(), desk(), tools()):
        for name, s in family.items():
            if name in table:
                raise ValueError(f"{name!r} is described twice")
            table[name] = s
    return table
