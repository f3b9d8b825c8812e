#!/usr/bin/env python3
"""Translation keys: `set KEY uk=.. ru=..` writes one key's texts; `check`
fails when a key used in the code lacks a finished translation in any locale
file, or when a locale file holds a key no code uses; `prune` drops those
keys; `sync` adds missing keys to every file (as unfinished, to be
translated) and lists them; `literals` fails when a QML or
JS text is handed to a visible text property, or to a snack bar, without
going through the translation layer; `sources` fails when a text reaches a
qsTr call with a non-literal argument (a component's property, a model's
entries, a map's keys) without being declared a key with QT_TR_NOOP."""
import html
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
LOCALES = ["en", "uk", "ru", "bg", "pl"]
TS_DIR = ROOT / "assets" / "translations"
LIT = r'"((?:[^"\\\n]|\\.)*)"'
PATTERNS = {
    # QT_TR_NOOP marks a key that the component it is given to translates (qsTr(root.text)).
    (".qml", ".js"): [re.compile(r"\b(?:qsTr|QT_TR_NOOP)\(\s*" + LIT),
                      re.compile(r'\b(?:qsTranslate|QT_TRANSLATE_NOOP)\(\s*"[^"]*"\s*,\s*' + LIT)],
    # i18n::tr with a literal key is how a text with named arguments is translated.
    (".cpp", ".h"): [re.compile(r"\bVX_TR\(\s*" + LIT), re.compile(r"\bVX_KEY\(\s*" + LIT),
                     re.compile(r'\bi18n::tr\(\s*(?:QStringLiteral\(\s*|u(?="))?' + LIT)],
}


def unescape(s):
    return s.encode("utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


# Lists built into the client whose texts the views translate: (file, field).
DATA_KEYS = [("src/bloc/about/licenses_packages.json", "description")]


def code_keys(root=ROOT):
    """Every key the client's code names, with the first file naming it. A key
    reaches a translation only so: a non-literal qsTr argument is itself a
    declared key (the `sources` check), and the C++ calls with a non-literal key
    pass keys declared with VX_KEY."""
    import json
    keys = {}
    for rel, field in DATA_KEYS:
        path = root / rel
        if path.is_file():
            for entry in json.loads(path.read_text(encoding="utf-8")):
                if entry.get(field):
                    keys.setdefault(entry[field], rel)
    for base in ("src", "libs"):
        for path in sorted((root / base).rglob("*")):
            for exts, pats in PATTERNS.items():
                if path.suffix in exts and path.is_file():
                    text = path.read_text(encoding="utf-8")
                    for pat in pats:
                        for m in pat.finditer(text):
                            keys.setdefault(unescape(m.group(1)), str(path.relative_to(root)))
    return keys


# Calls that fill a key with named arguments: the key names none of them itself,
# so a translation equal to its key would drop them.
ARGUMENT_CALLS = {
    (".cpp", ".h"): re.compile(r'\bi18n::tr\(\s*(?:QStringLiteral\(\s*|u(?="))?' + LIT + r'\s*\)?\s*,'),
    (".qml", ".js"): re.compile(r'\bI18n\.(?:format|tr)\(\s*(?:qsTr\(\s*' + LIT + r'\s*\)|' + LIT + r')\s*,'),
}
PLACEHOLDER = re.compile(r"\{(\w+)\}")


def argument_keys(root=ROOT):
    """Every key the code fills with named arguments, with the first file doing so."""
    keys = {}
    for base in ("src", "libs"):
        for path in sorted((root / base).rglob("*")):
            for exts, pat in ARGUMENT_CALLS.items():
                if path.suffix in exts and path.is_file():
                    for m in pat.finditer(path.read_text(encoding="utf-8")):
                        key = next(g for g in m.groups() if g is not None)
                        keys.setdefault(unescape(key), str(path.relative_to(root)))
    return keys


def argument_faults(keys, tables):
    """(locale, key, why) for each argument-taking key whose translation is its
    key (the arguments never shown) or names other arguments than the rest."""
    found = []
    for key in sorted(keys):
        names = {}
        for code, table in tables.items():
            text = table.get(key)
            if text is None:
                continue  # a missing translation is the key check's report
            if text == key and not PLACEHOLDER.search(key):
                found.append((code, key, "is left equal to its key, so its arguments are never shown"))
            names[code] = set(PLACEHOLDER.findall(text))
        if names and len({frozenset(v) for v in names.values()}) > 1:
            found.append((",".join(sorted(names)), key, "names different arguments: " +
                          "; ".join(f"{c}: {sorted(v)}" for c, v in sorted(names.items()))))
    return found


def unused_keys(keys, table):
    """The keys of one locale file that no code uses."""
    return sorted(k for k in table if k not in keys)


# Properties and map keys whose value the user reads.
VISIBLE = r"(?:text|title|tooltip|ToolTip\.text|placeholderText|label|labelText|message|hintText|errorText|caption|buttonText|linkText)"
LITERAL_PROPERTY = re.compile(r'(?:^|[{;,\s])(?:"' + VISIBLE + r'"|' + VISIBLE + r')\s*:\s*"([^"\\\n]*[A-Za-z][^"\\\n]*)"')
SNACK_BAR = re.compile(r"\bSnackBar(?:Info|Alert)\.show\(\s*[^,()]+,\s*" + LIT)
# A text left as written on purpose says so in a comment on its line or just above it.
AS_WRITTEN = re.compile(r"//.*\b(?:as written|untranslated|not translated)", re.I)


def untranslated_literals():
    """(file, line, text) of every literal a visible property or a snack bar receives untranslated."""
    found = []
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in (".qml", ".js") or not path.is_file():
            continue
        lines = path.read_text(encoding="utf-8").splitlines()
        for i, line in enumerate(lines):
            code = line.split("//", 1)[0] if "//" in line and '"' not in line.split("//", 1)[1] else line
            hits = [m.group(1) for m in LITERAL_PROPERTY.finditer(code)] + [m.group(1) for m in SNACK_BAR.finditer(code)]
            if not hits:
                continue
            around = lines[max(0, i - 3):i + 1]
            if any(AS_WRITTEN.search(l) for l in around):
                continue
            # Icon names are ligatures of the icon font, not words.
            if any("Material Icons" in l for l in lines[max(0, i - 4):i + 5]):
                continue
            for text in hits:
                found.append((str(path.relative_to(ROOT)), i + 1, text))
    return found


# Texts shown as written in every language; the view checks let them pass.
AS_WRITTEN_FILE = TS_DIR / "shown-as-written.txt"


def shown_as_written():
    return [l for l in AS_WRITTEN_FILE.read_text(encoding="utf-8").splitlines() if l and not l.startswith("#")]


# Between the plural forms of a count's translation ("%n ...") as read_ts keeps them.
PLURAL_SEPARATOR = "\x1f"
def read_ts(code):
    path = TS_DIR / f"{code}.ts"
    if not path.exists():
        return {}, path
    tree = ET.parse(path)
    out = {}
    for msg in tree.getroot().iter("message"):
        src = msg.findtext("source") or ""
        tr = msg.find("translation")
        text = (tr.text or "") if tr is not None else ""
        forms = [f.text or "" for f in tr.iter("numerusform")] if tr is not None else []
        if forms:
            # A count's plural forms, kept as one text; finished when every form is there.
            text = PLURAL_SEPARATOR.join(forms) if all(forms) else ""
        finished = tr is not None and tr.get("type") not in ("unfinished", "obsolete", "vanished") and text
        out[src] = text
        if not finished:
            out[src] = None
    return out, path


def write_ts(code, table):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             f'<TS version="2.1" language="{code}">', "<context>", "    <name>voxline</name>"]
    for src in sorted(table):
        tr = table[src]
        numerus = "%n" in src
        lines.append('    <message numerus="yes">' if numerus else "    <message>")
        lines.append(f"        <source>{html.escape(src, quote=False)}</source>")
        if numerus and tr is not None:
            forms = "".join(f"<numerusform>{html.escape(f, quote=False)}</numerusform>" for f in tr.split(PLURAL_SEPARATOR))
            lines.append(f"        <translation>{forms}</translation>")
        elif tr is None:
            lines.append('        <translation type="unfinished"></translation>')
        else:
            lines.append(f"        <translation>{html.escape(tr, quote=False)}</translation>")
        lines.append("    </message>")
    lines += ["</context>", "</TS>", ""]
    (TS_DIR / f"{code}.ts").write_text("\n".join(lines), encoding="utf-8")


def main():
    cmd = sys.argv[1] if len(sys.argv) > 1 else "check"
    if cmd == "resolve":
        # After a merge with conflicts in the locale files: keep every key of both sides.
        import subprocess
        for code in LOCALES:
            rel = f"assets/translations/{code}.ts"
            table = {}
            for stage in ("2", "3"):
                blob = subprocess.run(["git", "show", f":{stage}:{rel}"], cwd=ROOT, capture_output=True)
                if blob.returncode != 0:
                    continue
                for msg in ET.fromstring(blob.stdout).iter("message"):
                    src = msg.findtext("source") or ""
                    tr = msg.find("translation")
                    done = tr is not None and tr.get("type") not in ("unfinished", "obsolete", "vanished") and tr.text
                    if done or src not in table:
                        table[src] = tr.text if done else None
            write_ts(code, table)
            subprocess.run(["git", "add", rel], cwd=ROOT)
        return 0
    if cmd == "set":
        # set "<key>" uk="..." ru="..." bg="..." pl="..." [en="..."]
        key = sys.argv[2]
        values = dict(a.split("=", 1) for a in sys.argv[3:])
        values.setdefault("en", key)
        for code in LOCALES:
            table, _ = read_ts(code)
            if code in values:
                table[key] = values[code]
            else:
                table.setdefault(key, None)
            write_ts(code, table)
        return 0
    if cmd == "sources":
        import i18n_sources
        found = i18n_sources.unmarked(ROOT / "src")
        for path, line, text in found:
            print(f"{path}:{line}: {text}")
        print(f"{len(found)} texts reach a translation without being declared keys")
        return 1 if found else 0
    if cmd == "arguments":
        tables = {code: read_ts(code)[0] for code in LOCALES}
        found = argument_faults(argument_keys(), tables)
        for code, key, why in found:
            print(f"{code}: {key!r} {why}")
        print(f"{len(found)} argument faults")
        return 1 if found else 0
    if cmd == "literals":
        found = untranslated_literals()
        for path, line, text in found:
            print(f"{path}:{line}: {text!r} is shown untranslated (qsTr, or QT_TR_NOOP for a component that translates it)")
        print(f"{len(found)} untranslated texts")
        return 1 if found else 0
    keys = code_keys()
    bad = 0
    unused = {}  # key -> the locale files that hold it
    for code in LOCALES:
        table, path = read_ts(code)
        missing = [k for k in keys if table.get(k) is None]
        stale = unused_keys(keys, table)
        if cmd == "sync":
            for k in keys:
                table.setdefault(k, k if code == "en" else None)
            write_ts(code, table)
        if cmd == "prune":
            write_ts(code, {k: v for k, v in table.items() if k in keys})
        for k in missing:
            print(f"{code}: no translation for {k!r} (used in {keys[k]})")
        for k in stale:
            unused.setdefault(k, []).append(code)
        bad += len(missing)
    if cmd == "check":
        for k, codes in unused.items():
            print(f"{k!r} is in {', '.join(codes)} and no code uses it (`i18n.py prune` drops it)")
    print(f"{len(keys)} keys, {len(LOCALES)} locales, {bad} missing translations, {len(unused)} unused keys")
    return 1 if (bad or unused) and cmd == "check" else 0


if __name__ == "__main__":
    sys.exit(main())
