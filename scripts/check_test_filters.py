#!/usr/bin/env python3
"""The tests of a folder share one executable, and each CTest test runs it on
its own suites (--gtest_filter). This check fails when a test of such an
executable is run by no CTest test, or by two: a suite written in a way the
build's scan does not see, or one that moved between files.

Usage: check_test_filters.py <build folder>"""
import collections
import fnmatch
import json
import os
import subprocess
import sys


def matches(name, filt):
    positive, _, negative = filt.partition("-")
    hit = any(fnmatch.fnmatchcase(name, p) for p in positive.split(":") if p)
    return hit and not any(fnmatch.fnmatchcase(name, p) for p in negative.split(":") if p)


def listed(exe):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ASAN_OPTIONS="detect_leaks=0")
    out = subprocess.run([exe, "--gtest_list_tests"], capture_output=True, text=True, env=env, timeout=120).stdout
    names, suite = [], None
    for line in out.splitlines():
        first = line.split()[0] if line.strip() else ""
        if not line.startswith(" "):
            suite = first if first.endswith(".") else None
        elif suite and first:
            if not suite.startswith("DISABLED_") and not first.startswith("DISABLED_"):
                names.append(suite + first)
    return names


def main():
    build = sys.argv[1]
    shown = subprocess.run(["ctest", "--test-dir", build, "-N", "--show-only=json-v1"], capture_output=True,
                           text=True, check=True).stdout
    by_exe = collections.defaultdict(dict)
    for test in json.loads(shown).get("tests", []):
        command = test.get("command") or []
        filters = [a[len("--gtest_filter="):] for a in command if a.startswith("--gtest_filter=")]
        exes = [a for a in command if os.path.basename(a).startswith("tests_")]
        if filters and exes:
            # A test's Ukrainian pass runs the same filter: one owner.
            by_exe[exes[0]].setdefault(filters[0], test["name"])
    if not by_exe:
        print("no shared test executable found")
        return 1
    failures = 0
    for exe, owners in sorted(by_exe.items()):
        names = listed(exe)
        if not names:
            print(f"{exe}: lists no test")
            failures += 1
        for name in names:
            runs = [owner for filt, owner in owners.items() if matches(name, filt)]
            if len(runs) != 1:
                print(f"{os.path.basename(exe)}: {name} runs in {len(runs)} CTest tests {runs}")
                failures += 1
        for filt, owner in owners.items():
            if not any(matches(name, filt) for name in names):
                print(f"{os.path.basename(exe)}: {owner} runs no test")
                failures += 1
        print(f"{os.path.basename(exe)}: {len(names)} tests in {len(owners)} CTest tests")
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
