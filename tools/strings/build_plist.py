#!/usr/bin/env python3
"""Builds the string table "BrimlabLevel.plist" from one text file per language.

Sources (see assets/strings/README.md): keys.txt lists every key in table order; zh.txt, fr.txt, de.txt, es.txt,
ru.txt, ko.txt, ja.txt, nl.txt, ar.txt, hi.txt and en.txt give the texts as `key = value` lines. The file order
below is the order of the eleven strings in every entry of the table, so it must match the game's language ids.

Every problem found is reported as "file:line: message" and the table is not written; the build fails.

Usage:
  build_plist.py SRC_DIR --plist OUT.plist        write the table
  build_plist.py SRC_DIR --english-texts DIR      write DIR/Instruction%d.txt and DIR/Conclusion%d.txt in English
Both options may be given together; with neither, the sources are only checked.
"""

import argparse
import difflib
import os
import re
import sys
import tempfile

# Language files in the order of the game's language ids 0 to 10.
LANGUAGES = ["zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "en"]
ENGLISH = "en"

# Keys whose texts are whole sentences; a language that repeats the English one there has not been translated.
SENTENCE_KEY = re.compile(r"^(Instruction|Conclusion)\d+$")

# Characters that XML 1.0 cannot carry at all, even escaped.
XML_INVALID = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff]")


class Problems:
    """Collects every error of a run so that one build reports all of them at once."""

    def __init__(self):
        self.errors = []

    def add(self, path, line, message):
        where = f"{path}:{line}" if line else path
        self.errors.append(f"{where}: {message}")


def read_lines(path, problems):
    """The file's lines as (number, text), or None when it cannot be read as UTF-8."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        problems.add(path, 0, f"cannot read: {e.strerror}")
        return None
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        line = data[: e.start].count(b"\n") + 1
        problems.add(path, line, f"not valid UTF-8 (byte {data[e.start]:#04x})")
        return None
    return list(enumerate(text.split("\n"), start=1))


def is_skipped(text):
    stripped = text.strip()
    return not stripped or stripped.startswith("#")


def read_keys(path, problems):
    """The ordered key list and the line each key is declared on."""
    keys, where = [], {}
    lines = read_lines(path, problems)
    if lines is None:
        return keys, where
    for number, text in lines:
        if is_skipped(text):
            continue
        key = text.strip()
        if key in where:
            problems.add(path, number, f'key "{key}" is listed twice (first on line {where[key]})')
            continue
        keys.append(key)
        where[key] = number
    return keys, where


def read_language(path, keys, key_lines, keys_path, problems):
    """The texts of one language file as {key: value}; reports every key it lacks, repeats or does not know."""
    values, seen = {}, {}
    lines = read_lines(path, problems)
    if lines is None:
        return values
    known = set(keys)
    for number, text in lines:
        if is_skipped(text):
            continue
        text = text.rstrip("\r")
        key, sep, value = text.partition(" = ")
        key, value = key.strip(), value.strip()
        if not sep or not key:
            problems.add(path, number, 'expected "key = value"')
            continue
        if key not in known:
            close = difflib.get_close_matches(key, keys, n=1)
            hint = f' (did you mean "{close[0]}"?)' if close else ""
            problems.add(path, number, f'unknown key "{key}"{hint}; every key must be listed in keys.txt')
            continue
        if key in seen:
            problems.add(path, number, f'key "{key}" given twice (first on line {seen[key]})')
            continue
        seen[key] = number
        if not value:
            problems.add(path, number, f'key "{key}" has an empty text')
            continue
        bad = XML_INVALID.search(value)
        if bad:
            problems.add(path, number, f'key "{key}": control character U+{ord(bad.group()):04X} cannot be stored')
            continue
        values[key] = value
    for key in keys:
        if key not in seen:
            problems.add(path, 0, f'missing key "{key}" (listed in {keys_path} line {key_lines[key]})')
    return values


def load(src_dir):
    """Reads and checks all sources; returns (keys, {language: {key: value}}, problems)."""
    problems = Problems()
    keys_path = os.path.join(src_dir, "keys.txt")
    keys, key_lines = read_keys(keys_path, problems)
    texts = {}
    for lang in LANGUAGES:
        path = os.path.join(src_dir, f"{lang}.txt")
        texts[lang] = read_language(path, keys, key_lines, keys_path, problems)
    english = texts[ENGLISH]
    for lang in LANGUAGES:
        if lang == ENGLISH:
            continue
        for key in keys:
            value = texts[lang].get(key)
            if SENTENCE_KEY.match(key) and value is not None and value == english.get(key):
                problems.add(os.path.join(src_dir, f"{lang}.txt"), 0, f'key "{key}" is the English text, not a translation')
    return keys, texts, problems


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def plist_text(keys, texts):
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">',
        "<dict>",
    ]
    for key in keys:
        out.append(f"\t<key>{xml_escape(key)}</key>")
        out.append("\t<array>")
        for lang in LANGUAGES:
            out.append(f"\t\t<string>{xml_escape(texts[lang][key])}</string>")
        out.append("\t</array>")
    out += ["</dict>", "</plist>", ""]
    return "\n".join(out)


def write_atomically(path, text, only_if_changed=False):
    """Writes through a temporary file and a rename, so a reader never sees half a file."""
    data = text.encode("utf-8")
    if only_if_changed:
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    return False
        except OSError:
            pass
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".tmp-")
    try:
        # mkstemp makes the file private; give it the mode an ordinary new file would get.
        umask = os.umask(0)
        os.umask(umask)
        os.fchmod(fd, 0o666 & ~umask)
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise
    return True


def write_english_texts(keys, english, folder):
    """One file per narrated popup text; unchanged files keep their time stamp so speech is not made again."""
    for key in keys:
        if SENTENCE_KEY.match(key):
            write_atomically(os.path.join(folder, f"{key}.txt"), english[key] + "\n", only_if_changed=True)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Check the per-language string sources and write BrimlabLevel.plist.")
    parser.add_argument("src_dir", help="folder holding keys.txt and one <language>.txt per language")
    parser.add_argument("--plist", help="path of the string table to write")
    parser.add_argument("--english-texts", metavar="DIR", help="write Instruction%%d.txt and Conclusion%%d.txt here")
    args = parser.parse_args(argv)

    keys, texts, problems = load(args.src_dir)
    if problems.errors:
        for error in problems.errors:
            print(error, file=sys.stderr)
        print(f"build_plist: {len(problems.errors)} problem(s); string table not written", file=sys.stderr)
        return 1
    if args.plist:
        write_atomically(args.plist, plist_text(keys, texts))
    if args.english_texts:
        write_english_texts(keys, texts[ENGLISH], args.english_texts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
