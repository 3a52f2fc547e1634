"""Reader of the declarative tables under api/.

Every repeated list of vexa (exports, engine functions, attribute catalogue ...) is written once
in a plain text table and turned into code by the generators of this directory. Two row kinds:

Function rows (read_functions):

    # comment                                  blank lines and comments are ignored
    @table main                                a directive: sets attrs["table"] = "main" for the
                                               rows that follow, until the next @table
    ViStatus vexa_Abort(ViSession vi) | index=26 trace=26
    ViStatus vexa_Fetch(ViSession vi, ViConstString channelList, ViReal64 timeout,
        ViInt64 numSamples, ViReal64 waveform[] {trace=20}) | index=29 trace=29 flagword

    A row is a C prototype, optionally followed by "|" and attributes: key=value pairs or bare
    flags (value True); values with blanks are quoted ("a b"). Lines that start with white space
    continue the row above. Each parameter may end with {key=value ...} annotations (same syntax).
    A parameter written "T name[N]" or "T name[]" is an array; "T (*name)(...)" a function pointer.

Record rows (read_records):

    @table attributes
    1234567 | EXAMPLE_ATTR_LEVEL | ViReal64 | "Level"

    Fields are separated by "|" and stripped; directives as above, available as row.attrs.

Generators call check_count / check_unique so that a table that loses or repeats a row fails the
build with a message that names the table and the count.
"""

import re
import shlex
import sys

_IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


class TableError(Exception):
    pass


class Param:
    def __init__(self, ctype, name, array, attrs, text):
        self.ctype = ctype          # e.g. "ViConstString", "ViReal64*", "ViChar"
        self.name = name            # parameter name
        self.array = array          # None, "" for T x[], or the size text for T x[N]
        self.attrs = attrs          # annotations from {...}
        self.text = text            # the declaration as written, without annotations

    def decl(self):
        return self.text

    def __repr__(self):
        return "Param(%r)" % self.text


class Function:
    def __init__(self, ret, name, params, attrs, where):
        self.ret = ret
        self.name = name
        self.params = params
        self.attrs = attrs
        self.where = where          # "file:line" of the row, for messages

    def prototype(self, name=None):
        args = ", ".join(p.decl() for p in self.params) or "void"
        return "%s %s(%s)" % (self.ret, name or self.name, args)

    def __repr__(self):
        return "Function(%s)" % self.prototype()


class Record:
    def __init__(self, fields, attrs, where):
        self.fields = fields
        self.attrs = attrs
        self.where = where

    def __getitem__(self, i):
        return self.fields[i]

    def __len__(self):
        return len(self.fields)


def fail(message):
    """Stops the generator with a message the build shows."""
    sys.stderr.write("codegen error: %s\n" % message)
    raise SystemExit(1)


def _parse_attrs(text, where):
    attrs = {}
    try:
        tokens = shlex.split(text, comments=False, posix=True)
    except ValueError as e:
        raise TableError("%s: bad attributes %r: %s" % (where, text, e))
    for tok in tokens:
        if "=" in tok:
            k, v = tok.split("=", 1)
            attrs[k] = v
        else:
            attrs[tok] = True
    return attrs


def _split_top(text, sep):
    parts, depth, cur, quote = [], 0, [], False
    for ch in text:
        if ch == '"':
            quote = not quote
        if not quote:
            if ch in "([{":
                depth += 1
            elif ch in ")]}":
                depth -= 1
            elif ch == sep and depth == 0:
                parts.append("".join(cur))
                cur = []
                continue
        cur.append(ch)
    parts.append("".join(cur))
    return parts


def _logical_lines(path):
    """Yields (line number, text) with comments removed and continuation lines joined."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            stripped = line.strip()
            if not stripped or stripped.startswith("#"):
                continue
            if line[0] in " \t" and rows:
                rows[-1][1] += " " + stripped
            else:
                rows.append([n, stripped])
    return rows


def _directive(text, attrs, where):
    parts = text[1:].split(None, 1)
    if not parts:
        raise TableError("%s: empty directive" % where)
    attrs[parts[0]] = parts[1].strip() if len(parts) > 1 else True


def _parse_param(text, where):
    text = text.strip()
    attrs = {}
    m = re.search(r"\{([^{}]*)\}\s*$", text)
    if m:
        attrs = _parse_attrs(m.group(1), where)
        text = text[:m.start()].strip()
    fp = re.match(r"^(.*)\(\s*\*\s*(" + _IDENT.pattern + r")\s*\)\s*(\(.*\))$", text)
    if fp:
        return Param(fp.group(1).strip() + " (*)" + fp.group(3), fp.group(2), None, attrs, text)
    array = None
    am = re.search(r"\[([^\]]*)\]\s*$", text)
    if am:
        array = am.group(1).strip()
        text_noarr = text[:am.start()].strip()
    else:
        text_noarr = text
    nm = re.search(r"(" + _IDENT.pattern + r")\s*$", text_noarr)
    if not nm or nm.start() == 0:
        raise TableError("%s: parameter %r needs a type and a name" % (where, text))
    ctype = text_noarr[:nm.start()].strip()
    ctype = re.sub(r"\s*\*", "*", ctype)
    return Param(ctype, nm.group(1), array, attrs, text)


def read_functions(path):
    """Reads a table of function rows; returns a list of Function."""
    out, directives = [], {}
    for n, text in _logical_lines(path):
        where = "%s:%d" % (path, n)
        if text.startswith("@"):
            _directive(text, directives, where)
            continue
        proto, _, attr_text = text.partition("|") if ")" in text.split("|")[0] else (text, "", "")
        pm = re.match(r"^(.*?)\b(" + _IDENT.pattern + r")\s*\((.*)\)\s*$", proto.strip())
        if not pm:
            raise TableError("%s: not a prototype: %r" % (where, proto))
        ret, name, arglist = pm.group(1).strip(), pm.group(2), pm.group(3).strip()
        params = []
        if arglist and arglist != "void":
            params = [_parse_param(a, where) for a in _split_top(arglist, ",")]
        attrs = dict(directives)
        attrs.update(_parse_attrs(attr_text, where))
        out.append(Function(ret, name, params, attrs, where))
    return out


def read_records(path):
    """Reads a table of "|"-separated record rows; returns a list of Record."""
    out, directives = [], {}
    for n, text in _logical_lines(path):
        where = "%s:%d" % (path, n)
        if text.startswith("@"):
            _directive(text, directives, where)
            continue
        fields = [f.strip() for f in _split_top(text, "|")]
        fields = [f[1:-1] if len(f) >= 2 and f[0] == f[-1] == '"' else f for f in fields]
        out.append(Record(fields, dict(directives), where))
    return out


def by_table(rows):
    """Groups rows by their @table directive, keeping row order."""
    groups = {}
    for r in rows:
        groups.setdefault(r.attrs.get("table"), []).append(r)
    return groups


def check_count(rows, expected, table, path):
    if len(rows) != expected:
        fail("%s: table '%s' has %d rows, expected %d" % (path, table, len(rows), expected))


def check_unique(rows, key, table, path):
    seen = {}
    for r in rows:
        k = key(r)
        if k in seen:
            fail("%s: table '%s' has %r twice (%s and %s)" % (path, table, k, seen[k], r.where))
        seen[k] = r.where


def write_if_changed(path, text):
    """Writes a generated file only when its text changes, so that builds stay incremental."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
