#!/usr/bin/env python3
"""Builds the licences list of the About page: every entry of the package list
with its licence text, read from the Debian copyright file of its package (or
from one of our own files). Usage: licenses.py PACKAGES.json OUT.json"""
import json
import pathlib
import sys


def main():
    src, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    entries = json.loads(src.read_text(encoding="utf-8"))
    result = []
    for e in entries:
        # One package, or several whose texts follow one another under their names.
        packages = e["package"] if isinstance(e.get("package"), list) else [e.get("package")]
        texts = []
        for package in packages:
            if "file" in e:
                path = (src.parent / e["file"]).resolve()
            else:
                path = pathlib.Path("/usr/share/doc") / package / "copyright"
            if not path.is_file():
                sys.exit(f"licenses.py: no licence text for {e['name']}: {path}")
            body = path.read_text(encoding="utf-8", errors="replace")
            texts.append(body if len(packages) == 1 else f"{package}\n\n{body}")
        text = "\n\n".join(texts)
        result.append({"name": e["name"], "description": e["description"],
                       "source": e.get("source", ""), "text": text})
    data = json.dumps(result, ensure_ascii=False, indent=0)
    if not out.exists() or out.read_text(encoding="utf-8") != data:
        out.write_text(data, encoding="utf-8")


if __name__ == "__main__":
    main()
