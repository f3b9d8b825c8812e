"""Where the texts of a qsTr call with a non-literal argument come from.

qsTr(root.text) translates whatever a component's user hands to `text`;
qsTr(modelData) whatever the delegate's model holds; qsTr(cell.modelData)
over Object.keys(map) the keys of a map. Such texts are keys too, and a key
that only a literal somewhere else carries is invisible to `check`, so it
stays untranslated in every language. This module follows each such argument
through the QML: ids and properties within a file, a component's properties
to every place that sets them, a delegate to its model, a map to its keys.
Every string it ends at must be declared a key with QT_TR_NOOP (the `check`
command then wants its translations). An argument whose values come from
elsewhere (state from C++, a JS variable) says where its keys are declared in
a comment "// keys: <where>" on its line or the line above; one that says
nothing is reported too."""
import pathlib
import re

STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|`(?:[^`\\]|\\.)*`')
TYPE_BEFORE_BRACE = re.compile(r"(?:\bcomponent\s+(\w+)\s*:\s*)?(?<![\w.])([A-Z]\w*(?:\.[A-Z]\w*)*)\s*$")
PROPERTY = re.compile(r"(?:(?:readonly|required|default)\s+)*(?:property\s+[\w<>.]+\s+)?([A-Za-z_][\w.]*)\s*:(?!:)")
DECLARED = re.compile(r"(?:(?:readonly|required|default)\s+)*property\s+[\w<>.]+\s+(\w+)")
SINK = re.compile(r"\bqsTr\s*\(|\bqsTranslate\s*\(\s*\"[^\"]*\"\s*,")
PATH = re.compile(r"^[A-Za-z_]\w*(?:\.\w+)*$")
ANNOTATION = re.compile(r"//.*\bkeys:\s*\S")
MARKED = re.compile(r"\b(?:QT_TR_NOOP|QT_TRANSLATE_NOOP\s*\(\s*\"[^\"]*\"\s*,)\s*\(?\s*$")
OBJECT_KEY = re.compile(r"[{,]\s*(?:\"((?:[^\"\\]|\\.)*)\"|'((?:[^'\\]|\\.)*)'|([A-Za-z_]\w*))\s*:")


DEBUG = False


class Obj:
    def __init__(self, qml, type_, inline, parent, line):
        self.qml, self.type, self.inline, self.parent, self.line = qml, type_, inline, parent, line
        self.id = None
        self.props = {}  # name -> (expression, line)
        self.declared = set()

    def component_root(self):
        """The object whose properties a user of the component sets: the file's root or an inline component's."""
        return self.parent is None or self.inline is not None


class Qml:
    def __init__(self, path, rel):
        self.path, self.rel = path, rel
        self.text = path.read_text(encoding="utf-8")
        self.lines = self.text.splitlines()
        self.masked = mask(self.text)
        self.objects = []
        self.ids = {}
        self.sinks = []  # (argument, object, line)
        self.name = path.stem
        self.parse()

    def line_of(self, pos):
        return self.text.count("\n", 0, pos) + 1

    def parse(self):
        m, n = self.masked, len(self.masked)
        stack = []  # Obj or None (a JS block or object)
        paren = 0
        at_statement = True
        i = 0
        while i < n:
            c = m[i]
            top = stack[-1] if stack else None
            if at_statement and isinstance(top, Obj) and not c.isspace():
                at_statement = False
                p = PROPERTY.match(m, i)
                d = DECLARED.match(m, i)
                if d:
                    top.declared.add(d.group(1))
                if p:
                    start = p.end()
                    end = value_end(m, start)
                    expr = self.text[start:end].strip()
                    if not re.match(r"\s*[A-Z]\w*(?:\.\w+)*\s*\{", m[start:end]):  # a child object is no value
                        top.props[p.group(1)] = (expr, self.line_of(i))
                    if p.group(1) == "id":
                        top.id = expr
                        self.ids[expr] = top
                    i = start
                    continue
            if c == "{":
                t = TYPE_BEFORE_BRACE.search(m[m.rfind("\n", 0, i) + 1:i])
                if t:
                    parent = next((o for o in reversed(stack) if isinstance(o, Obj)), None)
                    o = Obj(self, t.group(2), t.group(1), parent, self.line_of(i))
                    self.objects.append(o)
                    stack.append(o)
                else:
                    stack.append(None)
                at_statement = True
            elif c == "}":
                if stack:
                    stack.pop()
            elif c in "([":
                paren += 1
            elif c in ")]":
                paren = max(0, paren - 1)
            elif c in "\n;" and paren == 0:
                at_statement = True
            if m.startswith("qsTr", i) or m.startswith("qsTranslate", i):
                s = SINK.match(m, i)
                if s and (i == 0 or not (m[i - 1].isalnum() or m[i - 1] in "_.")):
                    end = closing(m, s.end() - 1 if m[s.end() - 1] == "(" else m.index("(", i))
                    arg = self.text[s.end():end].strip()
                    if arg and arg[0] not in "\"'":
                        owner = next((o for o in reversed(stack) if isinstance(o, Obj)), None)
                        self.sinks.append((arg, owner, self.line_of(i)))
            i += 1

    def annotated(self, line):
        return any(ANNOTATION.search(l) for l in self.lines[max(0, line - 2):line])


def mask(text):
    """The text with string contents as "_" and comments as blanks, same length."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out[i:j] = " " * (j - i)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out[i:j] = [ch if ch == "\n" else " " for ch in text[i:j]]
            i = j
        elif text[i] in "\"'`":
            s = STRING.match(text, i)
            if not s:
                i += 1
                continue
            j = s.end()
            out[i + 1:j - 1] = "_" * (j - i - 2)
            i = j
        else:
            i += 1
    return "".join(out)


def closing(m, open_pos):
    depth = 0
    for j in range(open_pos, len(m)):
        if m[j] in "([{":
            depth += 1
        elif m[j] in ")]}":
            depth -= 1
            if depth == 0:
                return j
    return len(m)


def value_end(m, start, separators=";", at_line_end=True):
    """Where a value ends: a separator or a closing bracket outside brackets, or (at_line_end) a line end unless
    the next line goes on with an operator."""
    depth = 0
    j = start
    while j < len(m):
        c = m[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return j
            depth -= 1
        elif depth == 0 and c in separators:
            return j
        elif depth == 0 and at_line_end and c == "\n":
            rest = m[j + 1:].lstrip()
            if not (rest[:1] in ("?", ":", "+", "-", "*", "/", "&", "|", ".") and not rest.startswith("//")):
                return j
        j += 1
    return j


def unwrap(expr):
    expr = expr.strip()
    while True:
        s = re.sub(r"^String\((.*)\)$", r"\1", expr, flags=re.S)
        s = re.sub(r"\.(?:toLowerCase|toUpperCase|trim)\(\)$", "", s)
        if s.startswith("(") and closing(mask(s), 0) == len(s) - 1:
            s = s[1:-1].strip()
        if s == expr:
            return expr
        expr = s


class Finder:
    def __init__(self, root):
        self.files = [Qml(p, str(p.relative_to(root.parent))) for p in sorted(root.rglob("*.qml")) if p.is_file()]
        self.found = []
        self.seen = set()

    def report(self, qml, line, message):
        entry = (qml.rel, line, message)
        if entry not in self.found:
            self.found.append(entry)

    def run(self):
        for qml in self.files:
            for arg, owner, line in qml.sinks:
                origin = (qml, line, arg)
                ok = self.resolve(qml, owner, arg, ("values",), origin)
                if not ok and not qml.annotated(line):
                    self.report(qml, line, f"qsTr({arg}): where its keys come from is not known; declare each with "
                                           "QT_TR_NOOP where it is set, or say where they are in a \"// keys:\" comment")
        return self.found

    # Answers whether the values were followed to their end (literals, marked or reported).
    def resolve(self, qml, obj, expr, mode, origin):
        ok = self._resolve(qml, obj, expr, mode, origin)
        if not ok and DEBUG:
            print("  unresolved:", qml.rel, obj.line if obj else 0, repr(expr), mode)
        return ok

    def _resolve(self, qml, obj, expr, mode, origin):
        key = (qml.rel, id(obj), expr, mode)
        if key in self.seen:
            return True
        self.seen.add(key)
        expr = unwrap(expr)
        if "qsTr(" in expr:
            return True  # translated where it is set
        if STRING.search(expr):
            self.literals(qml, obj, expr, mode, origin)
            return True
        if re.fullmatch(r"\(?\s*(?:\{\s*\}|\[\s*\]|\d+)\s*\)?", expr) or (
                mode[0] != "field" and expr in ("null", "undefined")):
            return True  # nothing to show; an object's fields are filled elsewhere
        expr = re.sub(r"\[[^\[\]]*\]", "", expr)  # an entry of a list: its entries' values
        if not PATH.match(expr):
            return False
        segs = expr.split(".")
        if segs[0] in ("modelData", "model") and obj is not None:
            return self.delegate(qml, obj, segs[1:], mode, origin)
        target = qml.ids.get(segs[0])
        rest = segs[1:]
        if target is None and obj is not None:
            root = obj
            while not root.component_root():
                root = root.parent
            if segs[0] in root.declared or segs[0] in root.props:
                target, rest = root, segs
        if target is None or not rest:
            return False
        prop = rest[0]
        if len(rest) == 2 and mode == ("values",):
            mode = ("field", rest[1])
        elif len(rest) > 1:
            return False
        if prop == "modelData":
            return self.delegate(qml, target, [], mode, origin)
        # A component's users may set any property of its root, an inherited one (a Page's title) too.
        user_set = target.component_root()
        if prop not in target.props and not user_set:
            return False
        followed = True
        if prop in target.props:
            followed = self.resolve(qml, target, target.props[prop][0], mode, origin)
        if user_set:
            followed = self.instances(qml, target, prop, mode, origin) and followed
        return followed

    def delegate(self, qml, obj, fields, mode, origin):
        if len(fields) > 1 or (fields and mode != ("values",)):
            return False
        if fields:
            mode = ("field", fields[0])
        o = obj
        while o is not None and "model" not in o.props:
            o = o.parent
        if o is None:
            return False
        model = unwrap(o.props["model"][0])
        k = re.match(r"^Object\.keys\((.*)\)$", model, re.S)
        if k:
            if mode != ("values",):
                return False
            inner = re.sub(r"\s*\|\|\s*\(?\{\s*\}\)?\s*$", "", k.group(1).strip())
            return self.resolve(qml, o, inner, ("keys",), origin)
        return self.resolve(qml, o, model, mode, origin)

    def instances(self, qml, comp, prop, mode, origin):
        name = comp.inline if comp.inline else qml.name
        followed = True
        for other in self.files:
            if comp.inline and other is not qml:
                continue
            for o in other.objects:
                if (o.type == name or o.type.endswith("." + name)) and prop in o.props and o is not comp:
                    followed = self.resolve(other, o, o.props[prop][0], mode, origin) and followed
        return followed

    def literals(self, qml, obj, expr, mode, origin):
        sink_qml, sink_line, arg = origin
        where = f"qsTr({arg}) of {sink_qml.rel}:{sink_line}"
        line = obj.props.get("model", (None, obj.line))[1] if obj else 0
        for name, (e, l) in (obj.props.items() if obj else []):
            if e.strip() == expr.strip() or unwrap(e) == expr:
                line = l
                break
        if mode == ("keys",):
            for k in OBJECT_KEY.finditer(mask(expr)):
                s = k.start(1) if k.group(1) is not None else k.start(2) if k.group(2) is not None else k.start(3)
                text = expr[s:k.end(0) - 1].strip().strip("\"'")
                self.report(qml, line, f"{text!r} reaches {where} as a map key without QT_TR_NOOP "
                                       "(write the key as [QT_TR_NOOP(\"...\")])")
            return
        segment_re = None
        if mode[0] == "field":
            segment_re = re.compile(r"[{,]\s*[\"']?" + re.escape(mode[1]) + r"[\"']?\s*:")
        masked = mask(expr)
        spans = []
        if segment_re:
            for f in segment_re.finditer(expr):
                spans.append((f.end(), value_end(masked, f.end(), ",", at_line_end=False)))
        else:
            spans.append((0, len(expr)))
        for a, b in spans:
            for s in STRING.finditer(expr, a, b):
                text = s.group(0)[1:-1]
                if not re.search(r"[^\W\d_]", text):
                    continue  # nothing to read
                if re.search(r"[{,]\s*$", masked[:s.start()]) and re.match(r"\s*:", masked[s.end():]):
                    continue  # a map key, not a value
                if MARKED.search(masked[:s.start()]):
                    continue
                if re.search(r"(?:===?|!==?)\s*$", masked[:s.start()]) or re.match(r"\s*(?:===?|!==?)", masked[s.end():]):
                    continue  # compared, not shown
                self.report(qml, line, f"{text!r} reaches {where} without QT_TR_NOOP")


def unmarked(src_root):
    """(file, line, what) of every text that reaches a translation without being declared a key."""
    return Finder(pathlib.Path(src_root)).run()
