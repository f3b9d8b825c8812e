#!/usr/bin/env python3
"""Writes the emoji picker's table from the Unicode data Debian ships.

emoji-test.txt gives every emoji with its group, its English name and its
skin-tone forms; the CLDR annotations give names and search words in the
interface languages. One line per emoji, tab-separated:
    category, emoji, English name, skin-tone forms (space-separated),
    then per language (en uk ru bg pl) "name|keyword|keyword...".
Flags and skin-tone components are left out; the table is sorted as the
picker shows it.
"""
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

# Picker categories in their order, with the Unicode groups each takes.
CATEGORIES = [
    ("smileys", ("Smileys & Emotion", "People & Body")),
    ("animals", ("Animals & Nature",)),
    ("foods", ("Food & Drink",)),
    ("activities", ("Activities",)),
    ("travel", ("Travel & Places",)),
    ("objects", ("Objects",)),
    ("symbols", ("Symbols",)),
]
LANGUAGES = ("en", "uk", "ru", "bg", "pl")
TONES = ("\U0001F3FB", "\U0001F3FC", "\U0001F3FD", "\U0001F3FE", "\U0001F3FF")
SMALL_WORDS = {"a", "an", "and", "at", "by", "for", "in", "of", "on", "or", "the", "to"}


def title(name):
    words = name.split(" ")
    return " ".join(w if (i > 0 and w in SMALL_WORDS) else w[:1].upper() + w[1:] for i, w in enumerate(words))


def read_emoji(path):
    group_of = {g: c for c, groups in CATEGORIES for g in groups}
    line_re = re.compile(r"^([0-9A-F ]+?)\s*;\s*fully-qualified\s*#\s*(\S+)\s+E[\d.]+\s+(.+)$")
    entries, by_name = [], {}
    group = None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("# group:"):
                group = line.split(":", 1)[1].strip()
                continue
            m = line_re.match(line)
            if not m or group not in group_of:
                continue
            text = "".join(chr(int(cp, 16)) for cp in m.group(1).split())
            name = m.group(3)
            base, _, tone = name.partition(": ")
            if tone:
                # A form with one skin tone belongs to its base emoji; mixed tones are left out.
                if tone.endswith("skin tone") and "," not in tone and base in by_name:
                    by_name[base]["tones"].append(text)
                continue
            e = {"category": group_of[group], "emoji": text, "name": name, "tones": []}
            entries.append(e)
            by_name[name] = e
    order = {c: i for i, (c, _) in enumerate(CATEGORIES)}
    entries.sort(key=lambda e: order[e["category"]])  # stable: Unicode order inside a category
    return entries


def read_annotations(folder, lang):
    words = {}
    for sub in ("annotations", "annotationsDerived"):
        path = os.path.join(folder, sub, lang + ".xml")
        if not os.path.exists(path):
            continue
        for a in ET.parse(path).getroot().iter("annotation"):
            cp = a.get("cp", "").replace("\ufe0f", "")
            text = (a.text or "").strip()
            if not cp or not text or text == "↑↑↑":
                continue
            entry = words.setdefault(cp, {"name": "", "keywords": []})
            if a.get("type") == "tts":
                entry["name"] = entry["name"] or text
            else:
                entry["keywords"] += [k.strip() for k in text.split("|") if k.strip()]
    return words


def clean(s):
    return s.replace("\t", " ").replace("\n", " ").replace("|", " ")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--emoji-test", default="/usr/share/unicode/emoji/emoji-test.txt")
    ap.add_argument("--cldr", default="/usr/share/unicode/cldr/common")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    for need in (args.emoji_test, os.path.join(args.cldr, "annotations", "en.xml")):
        if not os.path.exists(need):
            sys.exit(f"make_emoji_table: {need} is missing (install unicode-data and unicode-cldr-core)")
    entries = read_emoji(args.emoji_test)
    annotations = {lang: read_annotations(args.cldr, lang) for lang in LANGUAGES}
    lines = []
    for e in entries:
        key = e["emoji"].replace("\ufe0f", "")
        cols = [e["category"], e["emoji"], title(e["name"]), " ".join(e["tones"])]
        for lang in LANGUAGES:
            a = annotations[lang].get(key, {"name": "", "keywords": []})
            name = a["name"] or (e["name"] if lang == "en" else "")
            seen, parts = set(), []
            for w in [name] + a["keywords"]:
                w = clean(w).lower()
                if w and w not in seen:
                    seen.add(w)
                    parts.append(w)
            cols.append("|".join(parts))
        lines.append("\t".join(cols))
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    tmp = args.out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, args.out)


if __name__ == "__main__":
    main()
