#!/usr/bin/env python3
"""Translation keys: `set KEY uk=.. ru=..` writes one key's texts; `check` fails when a key used in the code lacks a finished
translation in any locale file; `sync` adds missing keys to every file (as
unfinished, to be translated) and lists them."""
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
    (".qml", ".js"): [re.compile(r"\bqsTr\(\s*" + LIT), re.compile(r'\bqsTranslate\(\s*"[^"]*"\s*,\s*' + LIT)],
    (".cpp", ".h"): [re.compile(r"\bVX_TR\(\s*" + LIT), re.compile(r"\bVX_KEY\(\s*" + LIT)],
}


def unescape(s):
    return s.encode("utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def code_keys():
    keys = {}
    for base in ("src", "libs"):
        for path in sorted((ROOT / base).rglob("*")):
            for exts, pats in PATTERNS.items():
                if path.suffix in exts and path.is_file():
                    text = path.read_text(encoding="utf-8")
                    for pat in pats:
                        for m in pat.finditer(text):
                            keys.setdefault(unescape(m.group(1)), str(path.relative_to(ROOT)))
    return keys


def read_ts(code):
    path = TS_DIR / f"{code}.ts"
    if not path.exists():
        return {}, path
    tree = ET.parse(path)
    out = {}
    for msg in tree.getroot().iter("message"):
        src = msg.findtext("source") or ""
        tr = msg.find("translation")
        finished = tr is not None and tr.get("type") not in ("unfinished", "obsolete", "vanished") and (tr.text or "")
        out[src] = (tr.text or "") if tr is not None else ""
        if not finished:
            out[src] = None
    return out, path


def write_ts(code, table):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             f'<TS version="2.1" language="{code}">', "<context>", "    <name>voxline</name>"]
    for src in sorted(table):
        tr = table[src]
        lines.append("    <message>")
        lines.append(f"        <source>{html.escape(src, quote=False)}</source>")
        if tr is None:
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
    keys = code_keys()
    bad = 0
    for code in LOCALES:
        table, path = read_ts(code)
        missing = [k for k in keys if table.get(k) is None]
        if cmd == "sync":
            for k in keys:
                table.setdefault(k, k if code == "en" else None)
            write_ts(code, table)
        for k in missing:
            print(f"{code}: no translation for {k!r} (used in {keys[k]})")
        bad += len(missing)
    print(f"{len(keys)} keys, {len(LOCALES)} locales, {bad} missing translations")
    return 1 if bad and cmd == "check" else 0


if __name__ == "__main__":
    sys.exit(main())
