#!/usr/bin/env python3
"""Finds lambda coroutines that capture.

A lambda keeps its captures in the closure object, not in the coroutine
frame; a closure that is a temporary (or is replaced while the coroutine
waits) is gone when the coroutine resumes, and the coroutine then reads and
writes freed memory. Lambda coroutines therefore take no captures: what they
need comes in as parameters, which are copied into the frame.

Usage: check_coroutine_lambdas.py [folder...]  (default: src libs service tests bench)
Prints every offending lambda as file:line and exits 1 when there is one.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TASK = re.compile(r"->\s*(?:QCoro::)?(?:Task|QmlTask)\b")


def strip_comments_and_strings(text):
    """Blanks out comments and string/char literals, keeping offsets and line breaks."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            for k in range(i, j):
                out[k] = " "
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            for k in range(i, end):
                if out[k] != "\n":
                    out[k] = " "
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and (text[i - 1].isalnum()):
                i += 1  # digit separator such as 1'000
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            for k in range(i + 1, min(j, n)):
                out[k] = " "
            i = j + 1
        else:
            i += 1
    return "".join(out)


def matching_open(text, close_at, open_ch, close_ch):
    depth = 0
    for k in range(close_at, -1, -1):
        if text[k] == close_ch:
            depth += 1
        elif text[k] == open_ch:
            depth -= 1
            if depth == 0:
                return k
    return -1


def offending_lambdas(text):
    code = strip_comments_and_strings(text)
    for m in TASK.finditer(code):
        k = m.start() - 1
        # Skip back over specifiers between the parameter list and "->".
        while k >= 0:
            while k >= 0 and code[k].isspace():
                k -= 1
            word = re.search(r"(mutable|noexcept|constexpr|consteval|static)$", code[: k + 1])
            if word:
                k = word.start() - 1
                continue
            break
        if k < 0 or code[k] != ")":
            continue
        open_paren = matching_open(code, k, "(", ")")
        if open_paren < 0:
            continue
        j = open_paren - 1
        while j >= 0 and code[j].isspace():
            j -= 1
        # Template parameter list of a generic lambda: []<class T>(...)
        if j >= 0 and code[j] == ">":
            depth = 0
            while j >= 0:
                if code[j] == ">":
                    depth += 1
                elif code[j] == "<":
                    depth -= 1
                    if depth == 0:
                        j -= 1
                        break
                j -= 1
            while j >= 0 and code[j].isspace():
                j -= 1
        if j < 0 or code[j] != "]":
            continue
        open_bracket = matching_open(code, j, "[", "]")
        if open_bracket < 0:
            continue
        # An array subscript or attribute is no capture list.
        before = code[:open_bracket].rstrip()
        word = re.search(r"[A-Za-z_][A-Za-z_0-9]*$", before)
        keyword = word and word.group(0) in ("return", "co_return", "co_yield", "throw", "else", "do", "case")
        if before.endswith("[") or (not keyword and before and (before[-1].isalnum() or before[-1] in "_)]")):
            continue
        captures = code[open_bracket + 1 : j].strip()
        if captures:
            yield text.count("\n", 0, open_bracket) + 1, captures


def main(argv):
    folders = argv[1:] or ["src", "libs", "service", "tests", "bench"]
    found = 0
    for folder in folders:
        base = folder if os.path.isabs(folder) else os.path.join(ROOT, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for line, captures in offending_lambdas(text):
                    found += 1
                    print(f"{os.path.relpath(path, ROOT)}:{line}: a lambda coroutine captures [{captures}]; "
                          "pass what it needs as parameters")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
