"""The narration in eleven languages: each language's espeak-ng voice, and its table of spoken texts.

A language's table is SRC_DIR/voices/CODE.txt, one `file name = spoken text` line per narration of
narration.txt (the English table, which also gives every narration's file name and time limit). The popup's
narrations (<Key> texts) need no line: they speak the language's text of the string table, unless the table
gives a shorter or more speakable one. The checks are those of the string table: every narration in every
language, no unknown, repeated or empty entry, no English left; and, for the languages written in their own
scripts, no Latin letters (espeak-ng would spell them out in English), and no kanji in Japanese (espeak-ng reads
them as "Chinese letter").
"""
import os
import re
import shutil
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "strings"))
import build_plist  # noqa: E402

ENGLISH = "en"
# In the order of the game's language ids.
LANGUAGES = build_plist.LANGUAGES

# The voice per language: espeak-ng's female variant, a little slow and high for young children; English speaks
# with Festival's HTS voice (a recorded speaker's, smoother and easier to follow than espeak-ng's English),
# slowed from its natural pace (`natural_rate`) for young children. `max_rate` is the fastest a narration may be
# spoken to fit its time. Mandarin uses the voice that reads characters through
# pinyin with tones (the plain "cmn" voice reads some of them as pinyin spelt out in English, digits included).
VOICES = {
    "zh": {"voice": "cmn-latn-pinyin+f3", "rate": 175, "pitch": 58, "gap": 1, "max_rate": 260},
    "fr": {"voice": "fr-fr+f3", "rate": 150, "pitch": 58, "gap": 1, "max_rate": 210},
    "de": {"voice": "de+f3", "rate": 145, "pitch": 58, "gap": 1, "max_rate": 210},
    "es": {"voice": "es+f3", "rate": 150, "pitch": 58, "gap": 1, "max_rate": 210},
    "ru": {"voice": "ru+f3", "rate": 145, "pitch": 58, "gap": 1, "max_rate": 210},
    "ko": {"voice": "ko+f3", "rate": 145, "pitch": 58, "gap": 1, "max_rate": 210},
    "ja": {"voice": "ja+f3", "rate": 145, "pitch": 60, "gap": 1, "max_rate": 210},
    "nl": {"voice": "nl+f3", "rate": 145, "pitch": 58, "gap": 1, "max_rate": 210},
    "ar": {"voice": "ar+f3", "rate": 140, "pitch": 58, "gap": 1, "max_rate": 210},
    "hi": {"voice": "hi+f3", "rate": 140, "pitch": 58, "gap": 1, "max_rate": 210},
    "en": {"engine": "festival", "voice": "cmu_us_slt_arctic_hts", "rate": 140, "natural_rate": 160, "pitch": 0,
           "gap": 0, "max_rate": 185},
}
# English without Festival's HTS voice (Debian's festival and festvox-us-slt-hts): espeak-ng's, as for the others.
ESPEAK_ENGLISH = {"voice": "en-us+f3", "rate": 140, "pitch": 58, "gap": 1, "max_rate": 185}
FESTIVAL_VOICE_DIR = "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts"


def english_voice():
    """The English voice this machine can speak with, and a warning when it is not the chosen one."""
    if shutil.which("text2wave") and os.path.isdir(FESTIVAL_VOICE_DIR):
        return VOICES[ENGLISH], None
    return ESPEAK_ENGLISH, ("Festival's HTS voice is not installed (festival, festvox-us-slt-hts); English is "
                            "spoken by espeak-ng")

OWN_SCRIPT = {"zh", "ru", "ko", "ja", "ar", "hi"}
LATIN = re.compile(r"[A-Za-z]")
KANJI = re.compile(r"[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]")


def table_path(src, lang):
    return os.path.join(src, "voices", f"{lang}.txt")


def load_tables(src, narrations, string_texts):
    """{language: {file name: spoken text}} for the languages that have a table in SRC/voices, and the
    problems found, as "file:line: message". `string_texts` is {language: {key: text}} of the string table
    (possibly empty) for the popup narrations."""
    problems = build_plist.Problems()
    english = {n.name: n.text for n in narrations}
    popup = {n.name: n.key() for n in narrations if n.key()}
    names = [n.name for n in narrations]
    tables = {}
    for lang in LANGUAGES:
        path = table_path(src, lang)
        if lang == ENGLISH or not os.path.exists(path):
            continue
        # The string table's reader, with the narrations as keys; a popup narration may be left out.
        before = len(problems.errors)
        given = build_plist.read_language(path, names, {n.name: n.line.rsplit(":", 1)[-1] for n in narrations},
                                          "narration.txt", problems)
        new = [e.replace("every key must be listed in keys.txt", "every narration must be in narration.txt")
               .replace("missing key", "missing narration").replace("unknown key", "unknown narration")
               for e in problems.errors[before:]
               if not (e.startswith(f"{path}: missing key") and any(f'"{p}"' in e for p in popup))]
        problems.errors[before:] = new
        texts = {}
        for name in names:
            text = given.get(name)
            if text is None and name in popup:
                text = string_texts.get(lang, {}).get(popup[name])
                if text is None:
                    problems.add(path, 0, f'"{name}": no text here and none for {popup[name]} in the string table')
                    continue
            if text is None:
                continue
            where = f'"{name}"' + ("" if name in given else f" (the string table's {popup.get(name)})")
            if name not in popup and text.lower() == english[name].lower():
                problems.add(path, 0, f"{where} is the English text, not a translation")
            if lang in OWN_SCRIPT and LATIN.search(text):
                problems.add(path, 0, f"{where} holds Latin letters, which espeak-ng reads as English: {text}")
            if lang == "ja" and KANJI.search(text):
                problems.add(path, 0, f"{where} holds kanji, which espeak-ng reads badly; write it in kana: {text}")
            texts[name] = text
        tables[lang] = texts
    return tables, problems.errors


def load_string_texts(strings_src):
    """{language: {key: text}} of the string table's sources, or {} when there are none."""
    if not strings_src or not os.path.isdir(strings_src):
        return {}
    _, texts, problems = build_plist.load(strings_src)
    return {} if problems.errors else texts
