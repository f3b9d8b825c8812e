#!/usr/bin/env python3
"""Every system file the client loads at run time comes from scripts/packages.txt.

Resolves each font family named in the QML and C++ sources (fc-match) and each
QML module the client imports (qmlimportscanner) to its file, and checks with
dpkg that the file belongs to a listed package or to a package one of them
depends on (as `./voxline` installs them: without recommends). A machine where
something was installed by hand passes the client's own tests but not this one.
Run: check_system_files.py [--list]   (--list prints what was resolved)."""
import json
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ("src", "libs")
FAMILY_PATTERNS = [
    re.compile(r'\bfamily\s*[:=]\s*(?:qsTr\()?"([^"\n]+)"'),
    re.compile(r'\bsetFamil(?:y|ies)\(\s*(?:QStringLiteral\(|QString\(|\{)?\s*"([^"\n]+)"'),
    re.compile(r'\bQFont\(\s*(?:QStringLiteral\()?"([^"\n]+)"'),
]


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True, check=False)


def listed_packages():
    names = set()
    for line in (ROOT / "scripts" / "packages.txt").read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            names.add(line)
    return names


def installed_closure(roots):
    """The listed packages and everything they pull in through Depends and Pre-Depends."""
    out = run(["dpkg-query", "-W", "-f", "${Package}\t${db:Status-Abbrev}\t${Provides}\t${Depends}, ${Pre-Depends}\n"])
    deps, provides, installed = {}, {}, set()
    for line in out.stdout.splitlines():
        parts = line.split("\t")
        if len(parts) != 4:
            continue
        name, status, prov, dep = parts
        if not status.startswith("ii"):
            continue
        installed.add(name)
        for p in prov.split(","):
            p = p.strip().split(" ")[0]
            if p:
                provides.setdefault(p, set()).add(name)
        groups = []
        for group in dep.split(","):
            alts = [a.strip().split(" ")[0].split(":")[0] for a in group.split("|") if a.strip()]
            if alts:
                groups.append(alts)
        deps[name] = groups

    def resolve(alt):
        return ({alt} & installed) | provides.get(alt, set())

    seen, todo = set(), [r for r in roots if r in installed]
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        for alts in deps.get(name, []):
            for alt in alts:
                found = resolve(alt)
                if found:
                    todo.extend(found)
                    break
    return seen


def owners(paths):
    """path -> the packages that installed it (one dpkg call for all)."""
    paths = sorted({str(p) for p in paths})
    asked = {p: p for p in paths}
    for p in paths:
        # dpkg knows a file by the path its package installed; /lib may be /usr/lib.
        real = str(pathlib.Path(p).resolve())
        if real != p:
            asked[real] = p
    out = run(["dpkg", "-S", *asked]) if asked else None
    result = {p: set() for p in paths}
    for line in out.stdout.splitlines() if out else []:
        if ": " not in line or line.startswith("diversion"):
            continue
        pkgs, path = line.split(": ", 1)
        if path.strip() in asked:
            result[asked[path.strip()]] |= {x.strip().split(":")[0] for x in pkgs.split(",")}
    return result


def font_families():
    found = {}
    for base in SOURCES:
        for path in sorted((ROOT / base).rglob("*")):
            if path.suffix not in (".qml", ".js", ".cpp", ".h") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8")
            for pat in FAMILY_PATTERNS:
                for m in pat.finditer(text):
                    found.setdefault(m.group(1), str(path.relative_to(ROOT)))
    return found


def font_files(families):
    """family -> (file, None) or (None, why)."""
    result = {}
    for family, where in families.items():
        out = run(["fc-match", "-f", "%{family}\t%{file}", family])
        if out.returncode != 0 or "\t" not in out.stdout:
            result[family] = (None, f"fc-match failed ({where})")
            continue
        got, path = out.stdout.split("\t", 1)
        names = [n.strip().lower() for n in got.split(",")]
        if family.lower() not in names:
            result[family] = (None, f"not installed: fontconfig falls back to {got!r} (named in {where})")
        else:
            result[family] = (path.strip(), None)
    return result


def qt_query(key):
    for tool in ("qtpaths6", "qtpaths"):
        out = run([tool, "--query", key])
        if out.returncode == 0 and out.stdout.strip():
            return out.stdout.strip()
    return None


def qml_module_files():
    """module -> list of files (qmldir and plugin libraries), or a reason it was not found."""
    libexec = qt_query("QT_HOST_LIBEXECS") or "/usr/lib/qt6/libexec"
    qml = qt_query("QT_INSTALL_QML") or "/usr/lib/x86_64-linux-gnu/qt6/qml"
    roots = []
    for base in SOURCES:
        roots += ["-rootPath", str(ROOT / base)]
    out = run([f"{libexec}/qmlimportscanner", *roots, "-importPath", qml])
    if out.returncode != 0:
        raise SystemExit(f"qmlimportscanner failed: {out.stderr.strip()}")
    result = {}
    for entry in json.loads(out.stdout):
        if entry.get("type") != "module":
            continue
        name = entry.get("name", "")
        if name.startswith("Voxline."):
            continue  # ours, linked into the client
        path = entry.get("path")
        if not path:
            # Style modules of other platforms are listed as optional imports of QtQuick.Controls.
            if re.fullmatch(r"QtQuick\.Controls\.(Windows|macOS|iOS)(\..*)?", name):
                continue
            result[name] = f"not found in {qml}"
            continue
        folder = pathlib.Path(path)
        files = [folder / "qmldir"] + sorted(folder.glob("*.so"))
        result[name] = [f for f in files if f.exists()] or f"no qmldir in {folder}"
    return result


def main():
    listing = "--list" in sys.argv
    listed = listed_packages()
    closure = installed_closure(listed)
    problems, wanted = [], []
    families = font_families()
    for family, (path, why) in sorted(font_files(families).items()):
        if why:
            problems.append(f"font {family!r}: {why}")
        else:
            wanted.append((f"font {family!r}", path))
    modules = qml_module_files()
    for name, files in sorted(modules.items()):
        if isinstance(files, str):
            problems.append(f"QML module {name}: {files}")
        else:
            wanted += [(f"QML module {name}", f) for f in files]
    found = owners(path for _, path in wanted)
    for what, path in wanted:
        pkgs = found[str(path)]
        if not pkgs:
            problems.append(f"{what}: {path} belongs to no Debian package")
        elif not pkgs & closure:
            problems.append(f"{what}: {path} comes from {', '.join(sorted(pkgs))}, "
                            "which scripts/packages.txt does not install")
        elif listing:
            print(f"ok  {what}: {path} ({', '.join(sorted(pkgs & closure))})")
    for p in problems:
        print(p)
    print(f"{len(families)} font families, {len(modules)} QML modules, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
