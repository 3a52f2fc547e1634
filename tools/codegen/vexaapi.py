"""The public interface of vexa as one checked model.

Loads the tables under api/ (vexa_exports.api, vexacxp_exports.api, vexacxp_bindings.api,
zumeld.api, attributes.api, vexa_records.api), checks every count and cross-reference, and
resolves the trace rules of every traced export into explicit records, so that later
generators (export frames, plug-in tables, stand-ins, run-time bindings) work from one source:

    import vexaapi
    api = vexaapi.load("path/to/api")
    for fam in api.families: ...

A table that loses or repeats a row, a misspelt annotation or a dangling reference stops the
generator with a message that names the table and, for counts, the count.
"""

import os

import apitable
from apitable import fail, check_count, check_unique

# The ten function tables of a plug-in, in binding order, with their sizes.
FAMILIES = [
    ("main", 93), ("cal", 22), ("obsolete", 70), ("qv", 39), ("private", 44),
    ("internal", 1), ("internalerrors", 3), ("remotedebug", 11), ("privatedpp", 4),
    ("qvrttls", 1),
]
TOTAL_NAMES = 288
EXTRA_EXPORTS = 2  # exports of libvexa outside the ten tables

CXP_EXPORTS = 115
CXP_KINDS = {"frame": 108, "session": 6, "closeptr": 1}
CXP_FLAG_COUNTS = {"nullchannel": 58, "ownvalue": 9, "nohook": 2}
CXP_PER_FAMILY = {"main": 82, "private": 9, "qv": 20, "remotedebug": 3, "internal": 1}
CXP_OPERATIONS = 110  # the session's operations: one per frame operation, plus the then= ones
CXP_THEN = 4
CXP_BINDINGS = 187
UNPREFIXED_BOUND = ("InitializeSessionForServer", "ReleaseSessionForServer")
ZUMELD_FUNCTIONS = 22
ZUMELD_WITH_PARAMS = 4

ATTRIBUTES = 469
ATTRIBUTE_RANGES = [("inherent", 1050000, 21), ("private", 1100000, 35),
                    ("specific", 1150000, 373), ("class", 1250000, 40)]
ATTRIBUTE_TYPES = {"ViBoolean": 85, "ViInt32": 177, "ViInt64": 14, "ViReal64": 116,
                   "ViString": 60, "-": 17}
ATTRIBUTES_NAMED = 230
ATTRIBUTES_DISPLAYED = 221

# Trace numbers: the main family uses its indices, the graphical-host family 242 + index, the
# calibration and compatibility families share 136..227 between them.
QV_TRACE_BASE = 242
CAL_OBSOLETE_TRACES = (136, 227)
TRACE_MAX = 280

# Trace type code and width of the scalar types; None: the width depends on the export.
SCALARS = {
    "ViUInt32": (1, 4), "ViInt32": (3, 4), "ViUInt16": (5, 2), "ViInt16": (7, 2),
    "ViInt8": (11, None), "ViReal32": (17, 4), "ViReal64": (19, 8), "ViBoolean": (21, 2),
    "ViStatus": (23, 4), "ViAttr": (29, 4), "ViSession": (35, 4), "ViInt64": (97, 8),
}
# Element widths for the return records of arrays (first element or whole array).
ELEMENT_WIDTH = {"ViUInt32": 4, "ViInt32": 4, "ViUInt16": 2, "ViInt16": 2, "ViInt8": 1,
                 "ViReal32": 4, "ViReal64": 8, "ViBoolean": 2, "ViStatus": 4, "ViSession": 4,
                 "ViInt64": 8}
CODE_TEXT = 45
CODE_PLACEHOLDER = 14
CODE_BYTES = 12
# Return records of these codes carry the bare parameter name; all others "*" + name.
BARE_NAME_CODES = (5, 7, 11, 17)

ROW_KEYS = {"table", "wrapper", "accessor", "unit", "index", "trace", "untraced", "middle",
            "calls", "usage", "nointch", "sessionless", "vitracedfirst", "noexport", "bare",
            "cxx", "doc"}
MIDDLES = {"open", "close", "nullroad", "resource", "remotekey", "local"}
PARAM_KEYS = {"in", "out", "count", "bound", "code", "elem", "secret", "dummyattr", "sessname",
              "errtextsize", "errtext", "outcode", "outelem", "outname"}
IN_RULES = {"none", "ptrbytes"}
OUT_RULES = {"none", "value", "first", "text", "array", "bytes", "newsession"}
DOC_MAX = 300  # characters of the one-line comment of a declaration in vexa.h


def _int(value, where, what):
    try:
        return int(value)
    except (TypeError, ValueError):
        fail("%s: %s must be a number, not %r" % (where, what, value))


class Export:
    """One function of the ten tables (or an extra export), with its resolved trace rules."""

    def __init__(self, fn, family, path):
        self.fn = fn
        self.family = family
        self.where = fn.where
        self.attrs = fn.attrs
        self.ret = fn.ret
        self.params = fn.params
        unknown = set(fn.attrs) - ROW_KEYS
        if unknown:
            fail("%s: table '%s': unknown row attribute(s) %s" % (fn.where, family, sorted(unknown)))
        if fn.name.startswith("vexa_"):
            self.name = fn.name[len("vexa_"):]
        else:
            self.name = fn.name
        self.noexport = bool(fn.attrs.get("noexport"))
        self.symbol = None if self.noexport else fn.name
        self.index = None
        if "index" in fn.attrs:
            self.index = _int(fn.attrs["index"], fn.where, "index")
        self.untraced = bool(fn.attrs.get("untraced"))
        self.trace = None
        if "trace" in fn.attrs:
            self.trace = _int(fn.attrs["trace"], fn.where, "trace")
        if self.untraced == (self.trace is not None):
            fail("%s: table '%s': %s needs exactly one of trace=N and untraced"
                 % (fn.where, family, fn.name))
        self.middle = fn.attrs.get("middle")
        if self.middle is not None and self.middle not in MIDDLES:
            fail("%s: unknown middle=%s" % (fn.where, self.middle))
        self.usage = fn.attrs.get("usage")
        if self.usage not in (None, "function", "attribute"):
            fail("%s: unknown usage=%s" % (fn.where, self.usage))
        self.calls = fn.attrs.get("calls")
        self.doc = fn.attrs.get("doc")
        if self.doc is not None:
            self._check_doc()
        for p in fn.params:
            unknown = set(p.attrs) - PARAM_KEYS
            if unknown:
                fail("%s: %s, parameter %s: unknown annotation(s) %s"
                     % (fn.where, fn.name, p.name, sorted(unknown)))
        self.session_param = None
        for i, p in enumerate(fn.params):
            if p.name == "vi" and p.ctype == "ViSession" and p.array is None:
                self.session_param = i
        self.inputs = None
        self.outputs = None
        if self.trace is not None:
            self._resolve()

    @property
    def in_header(self):
        """Declared in the public C header vexa.h."""
        return self.symbol is not None and not self.flag("cxx")

    def _check_doc(self):
        doc, what = self.doc, "%s: %s: doc" % (self.where, self.fn.name)
        if doc is True or not doc.strip():
            fail("%s is empty" % what)
        if "*/" in doc or "\n" in doc or '"' in doc:
            fail("%s holds '*/', a line break or a double quote" % what)
        if not doc.endswith("."):
            fail("%s does not end in '.'" % what)
        if len(doc) > DOC_MAX:
            fail("%s has %d characters, at most %d" % (what, len(doc), DOC_MAX))

    def buffer_sizes(self):
        """The size parameters of a text or byte buffer: the ViInt32 parameters named ...size of a
        function that takes a ViChar array, and the counts of the byte buffers of the trace rules."""
        sizes = []
        if any(p.array is not None and p.ctype == "ViChar" for p in self.params):
            sizes = [p.name for p in self.params
                     if p.ctype == "ViInt32" and p.array is None and "size" in p.name.lower()]
        for p in self.params:
            if p.attrs.get("out") == "bytes" or p.attrs.get("in") == "ptrbytes":
                if p.attrs.get("count") not in sizes:
                    sizes.append(p.attrs.get("count"))
        return sizes

    def check_header_doc(self):
        """A function of vexa.h carries its comment, and the comment names its buffer's size."""
        if self.doc is None:
            fail('%s: %s has no doc="...": every function of vexa.h needs its one-line comment'
                 % (self.where, self.fn.name))
        for size in self.buffer_sizes():
            if not any(w.strip(".,;:()'") == size for w in self.doc.split()):
                fail("%s: %s: doc gives no buffer rule: it does not name %s"
                     % (self.where, self.fn.name, size))

    @property
    def trace_name(self):
        return "vexa_" + self.name if self.trace is not None else None

    def flag(self, key):
        return bool(self.attrs.get(key))

    def prototype(self):
        return self.fn.prototype()

    def param(self, name):
        for p in self.params:
            if p.name == name:
                return p
        return None

    # -- trace rules -------------------------------------------------------------------

    def _err(self, p, message):
        fail("%s: %s, parameter %s: %s" % (self.where, self.fn.name, p.name, message))

    def _count_param(self, p, key):
        ref = p.attrs.get(key)
        if ref is None or ref is True:
            self._err(p, "%s=<parameter> is required" % key)
        q = self.param(ref)
        if q is None or q.ctype != "ViInt32" or q.array is not None:
            self._err(p, "%s=%s does not name a ViInt32 parameter" % (key, ref))
        return ref

    @staticmethod
    def _element(p):
        """Element type of a pointer or array parameter, None for a scalar."""
        if p.array is not None:
            return p.ctype
        if p.ctype.endswith("*") and "(" not in p.ctype:
            return p.ctype[:-1]
        return None

    def _input(self, p):
        rule = p.attrs.get("in")
        if rule is not None and rule not in IN_RULES:
            self._err(p, "unknown in=%s" % rule)
        if rule == "none":
            return None
        if p.attrs.get("secret"):
            if p.ctype != "ViConstString":
                self._err(p, "secret applies to text parameters only")
            return {"name": p.name, "kind": "placeholder", "code": CODE_PLACEHOLDER,
                    "elem": 8, "total": 8}
        if "code" in p.attrs or "elem" in p.attrs:
            base = SCALARS.get(p.ctype, (None, None))
            code = _int(p.attrs.get("code", base[0]), self.where, "code")
            elem = _int(p.attrs.get("elem", base[1]), self.where, "elem")
            return {"name": p.name, "kind": "value", "code": code, "elem": elem, "total": elem}
        elem_type = self._element(p)
        if p.ctype == "ViConstString" and p.array is None:
            return {"name": p.name, "kind": "text", "code": CODE_TEXT, "elem": 1,
                    "total": "length", "null": {"code": CODE_PLACEHOLDER, "elem": 8, "total": 8}}
        if elem_type is not None:
            if elem_type == "ViChar":
                code = CODE_PLACEHOLDER
            elif elem_type in SCALARS:
                code = SCALARS[elem_type][0] + 1
            else:
                self._err(p, "a pointer to %s has no trace code: give in=none" % elem_type)
            rec = {"name": p.name, "kind": "pointer", "code": code, "elem": 8, "total": 8}
            if rule == "ptrbytes":
                rec["bytes"] = {"code": CODE_BYTES, "elem": 1,
                                "count": self._count_param(p, "count")}
            return rec
        if rule == "ptrbytes":
            self._err(p, "in=ptrbytes needs a pointer or array parameter")
        if p.ctype not in SCALARS or SCALARS[p.ctype][1] is None:
            self._err(p, "%s has no default trace record: give in=none or code=/elem=" % p.ctype)
        code, width = SCALARS[p.ctype]
        return {"name": p.name, "kind": "value", "code": code, "elem": width, "total": width}

    def _output(self, p):
        rule = p.attrs.get("out")
        elem_type = self._element(p)
        if rule is None:
            if elem_type is not None:
                self._err(p, "a pointer or array of a traced export needs out=<rule>")
            return None
        if rule not in OUT_RULES:
            self._err(p, "unknown out=%s" % rule)
        if rule == "none":
            return None
        if elem_type is None:
            self._err(p, "out=%s on a parameter that is not a pointer or array" % rule)
        if rule == "newsession":
            if elem_type != "ViSession":
                self._err(p, "out=newsession needs a ViSession pointer")
            names = [q.name for q in self.params if q.attrs.get("sessname")]
            if len(names) != 1:
                self._err(p, "out=newsession needs exactly one sessname parameter")
            return {"name": "*" + p.name, "param": p.name, "kind": "newsession",
                    "code": SCALARS["ViSession"][0], "elem": 4, "total": 4,
                    "sessname": names[0]}
        if rule == "text":
            if elem_type != "ViChar":
                self._err(p, "out=text needs a character buffer")
            bound = p.attrs.get("bound")
            if bound is None or bound is True:
                self._err(p, "out=text needs bound=<parameter>|<size>|none")
            if bound == "none":
                bound = None
            elif bound.isdigit():
                bound = int(bound)
                if p.array and p.array != str(bound):
                    self._err(p, "bound=%d differs from the declared size [%s]" % (bound, p.array))
            else:
                bound = self._count_param(p, "bound")
            return {"name": p.attrs.get("outname", p.name), "param": p.name, "kind": "text",
                    "code": CODE_TEXT, "elem": 1, "total": "length", "bound": bound}
        if rule == "bytes":
            return {"name": p.attrs.get("outname", p.name), "param": p.name, "kind": "bytes",
                    "code": CODE_BYTES, "elem": 1, "count": self._count_param(p, "count")}
        if elem_type not in SCALARS:
            self._err(p, "out=%s: %s has no trace code" % (rule, elem_type))
        if rule == "array":
            width = ELEMENT_WIDTH[elem_type]
            return {"name": p.attrs.get("outname", p.name), "param": p.name, "kind": "array",
                    "code": SCALARS[elem_type][0] + 1, "elem": width,
                    "count": self._count_param(p, "count")}
        code = _int(p.attrs.get("outcode", SCALARS[elem_type][0]), self.where, "outcode")
        elem = _int(p.attrs.get("outelem", ELEMENT_WIDTH[elem_type]), self.where, "outelem")
        default = p.name if code in BARE_NAME_CODES else "*" + p.name
        return {"name": p.attrs.get("outname", default), "param": p.name, "kind": rule,
                "code": code, "elem": elem, "total": elem}

    def _resolve(self):
        inputs, outputs = [], []
        for p in self.params:
            if p.attrs.get("dummyattr"):
                if p.ctype != "ViAttr":
                    self._err(p, "dummyattr belongs before a ViAttr parameter")
                inputs.append({"name": "dummyattr", "kind": "attrname", "code": CODE_TEXT,
                               "elem": 1, "total": "length", "attribute": p.name})
            rec = self._input(p)
            if rec is not None:
                rec["param"] = p.name
                inputs.append(rec)
            out = self._output(p)
            if out is not None:
                outputs.append(out)
        if self.flag("vitracedfirst"):
            if self.session_param is None:
                fail("%s: vitracedfirst without a vi parameter" % self.where)
            vi = [r for r in inputs if r.get("param") == "vi"]
            inputs = vi + [r for r in inputs if r.get("param") != "vi"]
        has_newsession = any(o["kind"] == "newsession" for o in outputs)
        if any(p.attrs.get("sessname") for p in self.params) and not has_newsession:
            fail("%s: %s: sessname without an out=newsession parameter" % (self.where, self.fn.name))
        if self.flag("sessionless") and not has_newsession:
            fail("%s: %s: sessionless export without out=newsession" % (self.where, self.fn.name))
        self.inputs = inputs
        self.outputs = outputs

    def entry_count(self, vi_zero=False):
        """Entries handed to the trace on opening, every pointer non-null."""
        n = 2  # "dummyerror", "dummysessn"
        if not self.flag("nointch") and not self.flag("sessionless") and not vi_zero:
            n += 1
        for r in self.inputs:
            n += 2 if "bytes" in r else 1
        return n

    def return_count(self, vi_zero=False):
        """Entries handed to the trace on return (function result included), every pointer set."""
        n = 2  # "dummyerror", function result
        if not self.flag("nointch") and not self.flag("sessionless") and not vi_zero:
            n += 1
        for o in self.outputs:
            n += 2 if o["kind"] == "newsession" else 1
        return n

    def to_json(self):
        d = {
            "name": self.name, "symbol": self.symbol, "family": self.family,
            "index": self.index, "trace": self.trace, "trace_name": self.trace_name,
            "returns": self.ret, "prototype": self.prototype(),
            "session_param": self.session_param,
            "doc": self.doc,
            "flags": {k: v for k, v in sorted(self.attrs.items())
                      if k not in ("table", "wrapper", "accessor", "unit", "index", "trace",
                                   "untraced", "doc")},
            "params": [{"name": p.name, "ctype": p.ctype, "array": p.array, "decl": p.decl(),
                        "annotations": dict(sorted(p.attrs.items()))} for p in self.params],
        }
        if self.trace is not None:
            d["trace_inputs"] = self.inputs
            d["trace_outputs"] = self.outputs
            d["entry_count"] = {"vi_nonzero": self.entry_count(), "vi_zero": self.entry_count(True)}
            d["return_count"] = {"vi_nonzero": self.return_count(),
                                 "vi_zero": self.return_count(True)}
        return d


class Family:
    def __init__(self, name, rows):
        self.name = name
        self.exports = rows
        first = rows[0].attrs if rows else {}
        self.wrapper = first.get("wrapper")
        self.accessor = first.get("accessor")
        self.unit = first.get("unit")

    def to_json(self):
        return {"name": self.name, "wrapper": self.wrapper,
                "accessor": None if self.accessor == "-" else self.accessor,
                "unit": self.unit, "count": len(self.exports),
                "functions": [e.to_json() for e in self.exports]}


class Api:
    pass


class _Item(dict):
    """A dict that also carries the "file:line" of its row, as check_unique expects."""

    @property
    def where(self):
        return self["where"]


def _load_exports(api, path):
    fns = apitable.read_functions(path)
    groups = apitable.by_table(fns)
    known = {name for name, _ in FAMILIES} | {"extra"}
    for t in groups:
        if t not in known:
            fail("%s: unknown table '%s'" % (path, t))
    api.families = []
    all_rows = []
    for name, expected in FAMILIES:
        rows = [Export(f, name, path) for f in groups.get(name, [])]
        check_count(rows, expected, name, path)
        for i, r in enumerate(rows):
            if r.index != i:
                fail("%s: table '%s': %s has index %s, expected %d"
                     % (r.where, name, r.name, r.index, i))
        api.families.append(Family(name, rows))
        all_rows.extend(rows)
    check_count(all_rows, TOTAL_NAMES, "all ten tables", path)
    check_unique(all_rows, lambda r: r.name, "all ten tables", path)
    api.extra = [Export(f, "extra", path) for f in groups.get("extra", [])]
    check_count(api.extra, EXTRA_EXPORTS, "extra", path)
    everything = all_rows + api.extra
    for r in everything:
        if r.in_header:
            r.check_header_doc()
    check_unique([r for r in everything if r.symbol], lambda r: r.symbol, "exports", path)
    api.by_name = {r.name: r for r in all_rows}
    api.by_symbol = {r.symbol: r for r in everything if r.symbol}
    fam = {f.name: f for f in api.families}
    api.family = fam
    for r in everything:
        if r.calls:
            t, _, n = r.calls.partition(".")
            if t not in fam or not any(e.name == n for e in fam[t].exports):
                fail("%s: calls=%s names no function of the tables" % (r.where, r.calls))
    _check_traces(api, path)


def _check_traces(api, path):
    traced = [r for f in api.families for r in f.exports if r.trace is not None]
    check_unique(traced, lambda r: r.trace, "trace numbers", path)
    for r in traced:
        if not 0 <= r.trace <= TRACE_MAX:
            fail("%s: trace number %d outside 0..%d" % (r.where, r.trace, TRACE_MAX))
    for r in api.family["main"].exports:
        if r.trace is not None and r.trace != r.index:
            fail("%s: table 'main': %s has trace %d, expected its index %d"
                 % (r.where, r.name, r.trace, r.index))
    for r in api.family["qv"].exports:
        if r.trace is not None and r.trace != QV_TRACE_BASE + r.index:
            fail("%s: table 'qv': %s has trace %d, expected %d"
                 % (r.where, r.name, r.trace, QV_TRACE_BASE + r.index))
    lo, hi = CAL_OBSOLETE_TRACES
    shared = sorted(r.trace for t in ("cal", "obsolete") for r in api.family[t].exports)
    if shared != list(range(lo, hi + 1)):
        fail("%s: tables 'cal' and 'obsolete' have %d trace numbers, expected the %d numbers %d..%d"
             % (path, len(shared), hi - lo + 1, lo, hi))


def _flags_field(text, where):
    attrs = {}
    for tok in text.split():
        k, eq, v = tok.partition("=")
        attrs[k] = v if eq else True
    return attrs


def cxp_operations(exports):
    """The multi-instrument session's operations in order: each frame export's operation where it
    first appears (op= rows share an earlier one), each then= operation right after its row."""
    ops, seen = [], set()
    for e in exports:
        if e["kind"] != "frame":
            continue
        if e["operation"] not in seen:
            seen.add(e["operation"])
            ops.append({"name": e["operation"], "export": e["operation"]})
        if e.get("then"):
            ops.append({"name": e["then"], "export": None})
    return ops


def _check_cxp_operations(exports, path):
    names = {e["name"] for e in exports}
    for e in exports:
        if e["kind"] == "frame" and e["operation"] not in names:
            fail("%s: table 'vexacxp': op=%s names no row" % (path, e["operation"]))
    ops = cxp_operations(exports)
    then = sum(1 for o in ops if o["export"] is None)
    if then != CXP_THEN:
        fail("%s: table 'vexacxp' has %d then= operations, expected %d" % (path, then, CXP_THEN))
    if len(ops) != CXP_OPERATIONS:
        fail("%s: table 'vexacxp' gives %d session operations, expected %d"
             % (path, len(ops), CXP_OPERATIONS))
    check_unique([_Op(o, path) for o in ops], lambda o: o.name, "vexacxp operations", path)


class _Op:
    def __init__(self, op, path):
        self.name, self.where = op["name"], path


def _load_cxp(api, path_exports, path_bindings):
    rows = apitable.read_records(path_exports)
    check_count(rows, CXP_EXPORTS, "vexacxp", path_exports)
    check_unique(rows, lambda r: r[0], "vexacxp", path_exports)
    api.cxp_exports = []
    kinds = {k: 0 for k in CXP_KINDS}
    flags = {k: 0 for k in CXP_FLAG_COUNTS}
    per_family = {}
    for r in rows:
        if len(r) != 3:
            fail("%s: table 'vexacxp' needs 3 fields: name | kind | flags" % r.where)
        name, kind = r[0], r[1]
        fl = _flags_field(r[2], r.where)
        if name not in api.by_name:
            fail("%s: table 'vexacxp': %s is no function of the libvexa tables" % (r.where, name))
        if kind not in CXP_KINDS:
            fail("%s: table 'vexacxp': unknown kind %s" % (r.where, kind))
        for k in fl:
            if k not in CXP_FLAG_COUNTS and k not in ("op", "then"):
                fail("%s: table 'vexacxp': unknown flag %s" % (r.where, k))
        kinds[kind] += 1
        for k in CXP_FLAG_COUNTS:
            flags[k] += 1 if fl.get(k) else 0
        fam = api.by_name[name].family
        per_family[fam] = per_family.get(fam, 0) + 1
        if "then" in fl and (kind != "frame" or fl["then"] is True or "op" in fl):
            fail("%s: table 'vexacxp': then= names an operation after a frame export's own" % r.where)
        entry = {"name": name, "symbol": "vexaCXP_" + name, "kind": kind,
                 "operation": fl.get("op", name) if kind == "frame" else None,
                 "family": fam,
                 "flags": sorted(k for k in fl if k not in ("op", "then"))}
        if "then" in fl:
            entry["then"] = fl["then"]
        api.cxp_exports.append(entry)
    for k, n in CXP_KINDS.items():
        if kinds[k] != n:
            fail("%s: table 'vexacxp' has %d '%s' exports, expected %d" % (path_exports, kinds[k], k, n))
    for k, n in CXP_FLAG_COUNTS.items():
        if flags[k] != n:
            fail("%s: table 'vexacxp' has %d exports with '%s', expected %d"
                 % (path_exports, flags[k], k, n))
    if per_family != CXP_PER_FAMILY:
        fail("%s: table 'vexacxp' covers the families %s, expected %s"
             % (path_exports, sorted(per_family.items()), sorted(CXP_PER_FAMILY.items())))
    _check_cxp_operations(api.cxp_exports, path_exports)

    rows = apitable.read_records(path_bindings)
    check_count(rows, CXP_BINDINGS, "vexa bindings", path_bindings)
    check_unique(rows, lambda r: r[0], "vexa bindings", path_bindings)
    api.cxp_bindings = []
    for r in rows:
        sym = r[0]
        e = api.by_symbol.get(sym)
        if e is None or e.family == "extra":
            fail("%s: table 'vexa bindings': %s is no export of the libvexa tables" % (r.where, sym))
        api.cxp_bindings.append(sym)
    unprefixed = tuple(s for s in api.cxp_bindings if not s.startswith("vexa_"))
    if unprefixed != UNPREFIXED_BOUND:
        fail("%s: table 'vexa bindings' binds the unprefixed names %s, expected %s"
             % (path_bindings, list(unprefixed), list(UNPREFIXED_BOUND)))


def _load_zumeld(api, path):
    fns = apitable.read_functions(path)
    check_count(fns, ZUMELD_FUNCTIONS, "zumeld", path)
    check_unique(fns, lambda f: f.name, "zumeld", path)
    with_params = 0
    for i, f in enumerate(fns):
        if set(f.attrs) - {"table", "index", "params"}:
            fail("%s: table 'zumeld': unknown row attribute(s)" % f.where)
        if _int(f.attrs.get("index"), f.where, "index") != i:
            fail("%s: table 'zumeld': %s has index %s, expected %d"
                 % (f.where, f.name, f.attrs.get("index"), i))
        if not f.name.startswith("zuMeld_"):
            fail("%s: table 'zumeld': %s lacks the prefix zuMeld_" % (f.where, f.name))
        if f.attrs.get("params", "known") not in ("known", "unknown"):
            fail("%s: table 'zumeld': params is known or unknown" % f.where)
        if f.attrs.get("params") == "unknown":
            if f.params:
                fail("%s: a function whose parameters are unknown is declared without parameters" % f.where)
        else:
            with_params += 1
    if with_params != ZUMELD_WITH_PARAMS:
        fail("%s: table 'zumeld' has %d functions with parameter lists, expected %d"
             % (path, with_params, ZUMELD_WITH_PARAMS))
    api.zumeld = fns


def _load_attributes(api, path):
    rows = apitable.read_records(path)
    check_count(rows, ATTRIBUTES, "attributes", path)
    groups = apitable.by_table(rows)
    api.attributes = []
    for name, base, expected in ATTRIBUTE_RANGES:
        rs = groups.get(name, [])
        check_count(rs, expected, name, path)
        last = None
        for r in rs:
            if len(r) != 8:
                fail("%s: table '%s' needs 8 fields: id | constant | type | display name"
                     " | read | write | reset | first step" % (r.where, name))
            ident = _int(r[0], r.where, "attribute id")
            if r.attrs.get("base") != str(base) or not base < ident < base + 50000:
                fail("%s: table '%s': %d is outside the range of base %d" % (r.where, name, ident, base))
            if last is not None and ident <= last:
                fail("%s: table '%s': %d is not in ascending order" % (r.where, name, ident))
            last = ident
            const, vtype, display = r[1], r[2], r[3]
            if vtype not in ATTRIBUTE_TYPES:
                fail("%s: table '%s': unknown value type %s" % (r.where, name, vtype))
            if const != "-" and not const.startswith("VEXA_ATTR_"):
                fail("%s: table '%s': constant %s lacks the prefix VEXA_ATTR_" % (r.where, name, const))
            api.attributes.append(_Item({"id": ident, "range": name,
                                   "constant": None if const == "-" else const,
                                   "type": None if vtype == "-" else vtype,
                                   "display": display or None, "read": r[4], "write": r[5],
                                   "reset": r[6], "step": r[7], "where": r.where}))
    for t in groups:
        if t not in [n for n, _, _ in ATTRIBUTE_RANGES]:
            fail("%s: unknown table '%s'" % (path, t))
    check_unique(api.attributes, lambda a: a["id"], "attributes", path)
    named = [a for a in api.attributes if a["constant"]]
    check_unique(named, lambda a: a["constant"], "attributes", path)
    if len(named) != ATTRIBUTES_NAMED:
        fail("%s: table 'attributes' has %d constant names, expected %d" % (path, len(named), ATTRIBUTES_NAMED))
    shown = sum(1 for a in api.attributes if a["display"])
    if shown != ATTRIBUTES_DISPLAYED:
        fail("%s: table 'attributes' has %d display names, expected %d" % (path, shown, ATTRIBUTES_DISPLAYED))
    for vtype, expected in ATTRIBUTE_TYPES.items():
        n = sum(1 for a in api.attributes if (a["type"] or "-") == vtype)
        if n != expected:
            fail("%s: table 'attributes' has %d identifiers of type %s, expected %d"
                 % (path, n, vtype, expected))
    _check_attribute_rules(api.attributes, path)


SELECTORS = ("First", "Master", "SingleChannel", "PinOrChannel", "All", "Device")
FORWARDS = ("getChannelCount", "getDriverSetup", "getResourceDescriptor", "getEnabledChannels")
# Read rules per value type: both getters of the type answer every id of the type by these.
READ_RULES = {
    "ViInt32": {"First": 24, "Master": 15, "PinOrChannel": 14, "Device": 2, "forward": 1, "NS": 121},
    "ViReal64": {"First": 19, "Master": 12, "PinOrChannel": 31, "All": 1, "Device": 1, "NS": 52},
    "ViBoolean": {"First": 9, "Master": 2, "PinOrChannel": 8, "All": 7, "Device": 2, "NS": 57},
    "ViInt64": {"Device": 1, "NS": 13},
    "ViString": {"First": 14, "Master": 16, "SingleChannel": 1, "Device": 2, "forward": 3,
                 "NS": 24},
}
WRITE_SELECTORS = {"All": 48, "Master": 37, "PinOrChannel": 49, "First": 2, "Device": 1,
                   "SingleChannel": 1}
# (dispatched, not writable, not supported) of the set-by-user query, reset and the setters.
SET_BY_USER_RULES = (138, 60, 271)
RESET_RULES = (138, 117, 214)
SETTER_RULES = (138, 60, 254)
RESET_ONLY_NOT_WRITABLE = 57
FIRST_STEPS = {"terminal": 10, "migrate": 1}


def attribute_read_kind(rule):
    """"forward" for forward:<method>, else the rule itself."""
    return "forward" if rule.startswith("forward:") else rule


def attribute_reset_rule(a):
    return "NW" if a["reset"] == "NW" else a["write"]


def _check_attribute_rules(attributes, path):
    def count(what, n, expected):
        if n != expected:
            fail("%s: table 'attributes' has %d %s, expected %d" % (path, n, what, expected))

    for a in attributes:
        where = a["where"]
        if a["type"] is None:
            if (a["read"], a["write"], a["reset"], a["step"]) != ("-", "NS", "-", "-"):
                fail("%s: %d has no value type: its rules are - | NS | - | -" % (where, a["id"]))
            continue
        kind = attribute_read_kind(a["read"])
        if kind not in SELECTORS + ("forward", "NS"):
            fail("%s: %d: unknown read rule %s" % (where, a["id"], a["read"]))
        if kind == "forward" and a["read"][len("forward:"):] not in FORWARDS:
            fail("%s: %d: unknown forward %s" % (where, a["id"], a["read"]))
        if a["write"] not in SELECTORS + ("NW", "NS"):
            fail("%s: %d: unknown write rule %s" % (where, a["id"], a["write"]))
        if a["reset"] not in ("-", "NW") or (a["reset"] == "NW" and a["write"] != "NS"):
            fail("%s: %d: a reset override is NW on a not-supported write" % (where, a["id"]))
        if a["step"] not in ("-",) + tuple(FIRST_STEPS):
            fail("%s: %d: unknown first step %s" % (where, a["id"], a["step"]))
        if a["step"] != "-" and (a["type"] != "ViString" or a["write"] not in ("First", "Master")):
            fail("%s: %d: a first step needs a ViString written to First or Master" % (where, a["id"]))
    for vtype, rules in READ_RULES.items():
        typed = [a for a in attributes if a["type"] == vtype]
        for rule in sorted(set(rules) | {attribute_read_kind(a["read"]) for a in typed}):
            n = sum(1 for a in typed if attribute_read_kind(a["read"]) == rule)
            count("%s read rules %s" % (vtype, rule), n, rules.get(rule, 0))
    for sel, expected in WRITE_SELECTORS.items():
        count("write rules %s" % sel, sum(1 for a in attributes if a["write"] == sel), expected)
    typed = [a for a in attributes if a["type"]]

    def split(rows, rule):
        rules = [rule(a) for a in rows]
        return (sum(1 for r in rules if r in SELECTORS), rules.count("NW"), rules.count("NS"))

    for what, rows, rule, expected in (
            ("set-by-user rules (dispatched, not writable, not supported)", attributes,
             lambda a: a["write"], SET_BY_USER_RULES),
            ("reset rules (dispatched, not writable, not supported)", attributes,
             attribute_reset_rule, RESET_RULES),
            ("setter rules (dispatched, not writable, not supported)", typed,
             lambda a: a["write"], SETTER_RULES)):
        got = split(rows, rule)
        if got != expected:
            fail("%s: table 'attributes' has %s %s, expected %s" % (path, got, what, expected))
    count("reset-only not-writable ids", sum(1 for a in attributes if a["reset"] == "NW"),
          RESET_ONLY_NOT_WRITABLE)
    for stepname, expected in FIRST_STEPS.items():
        count("first steps %s" % stepname, sum(1 for a in attributes if a["step"] == stepname),
              expected)


RECORD_TYPES = {"ViReal64": 8, "ViInt32": 4, "ViInt16": 2, "ViUInt64": 8}
RECORD_NAMES = ("vexa_wfmInfo", "vexa_coefficientInfo", "ZUComplexNumber_struct",
                "ZUComplexI16_struct", "vexa_value128")


def _load_records(api, path):
    rows = apitable.read_records(path)
    groups = apitable.by_table(rows)
    if tuple(groups) != RECORD_NAMES:
        fail("%s: records %s, expected %s" % (path, list(groups), list(RECORD_NAMES)))
    api.records = []
    for name, members in groups.items():
        size = _int(members[0].attrs.get("size"), members[0].where, "size")
        end = 0
        out = []
        for m in members:
            if len(m) != 3 or m[1] not in RECORD_TYPES:
                fail("%s: record '%s': expected member | type | offset" % (m.where, name))
            off = _int(m[2], m.where, "offset")
            width = RECORD_TYPES[m[1]]
            if off < end or off % width:
                fail("%s: record '%s': member %s at offset %d overlaps or is misaligned"
                     % (m.where, name, m[0], off))
            end = off + width
            out.append({"name": m[0], "type": m[1], "offset": off})
        if end > size:
            fail("%s: record '%s' needs %d bytes, declared %d" % (path, name, end, size))
        api.records.append({"name": name, "size": size, "members": out})


def load(api_dir):
    """Reads and checks every table of the public interface; stops with a message on a fault."""
    api = Api()
    p = lambda name: os.path.join(api_dir, name)
    _load_exports(api, p("vexa_exports.api"))
    _load_cxp(api, p("vexacxp_exports.api"), p("vexacxp_bindings.api"))
    _load_zumeld(api, p("zumeld.api"))
    _load_attributes(api, p("attributes.api"))
    _load_records(api, p("vexa_records.api"))
    return api


TABLE_FILES = ("vexa_exports.api", "vexacxp_exports.api", "vexacxp_bindings.api", "zumeld.api",
               "attributes.api", "vexa_records.api")


# The plug-in table, the model table and the expert list (api/plugins.api).
PLUGIN_KEYS = 7
MODEL_ROWS = 70
MODEL_BUSES = ("PXI", "PCI", "PXIe", "PCIe", "USB")
MODEL_FLAG_MASK = 0x3
SHARED_PRODUCT_ID_ROWS = (25, 26)
EXPERT_COUNT = 5


def load_plugins(path):
    """Reads and checks api/plugins.api; returns {"plugins", "models", "experts"} for the JSON."""
    rows = apitable.read_records(path)
    groups = apitable.by_table(rows)
    for t in groups:
        if t not in ("plugins", "models", "experts"):
            fail("%s: unknown table '%s'" % (path, t))
    plugins = []
    prows = groups.get("plugins", [])
    check_count(prows, PLUGIN_KEYS, "plugins", path)
    for i, r in enumerate(prows):
        if len(r) != 3:
            fail("%s: table 'plugins' needs 3 fields: key | library | prefix" % r.where)
        key = _int(r[0], r.where, "key")
        if key != i + 1:
            fail("%s: table 'plugins': key %d, expected %d (keys 1 to %d in order)"
                 % (r.where, key, i + 1, PLUGIN_KEYS))
        if not r[1].startswith("lib") or not r[1].endswith(".so"):
            fail("%s: table 'plugins': %s is not a library file name" % (r.where, r[1]))
        if not r[2] or not r[2].endswith("_"):
            fail("%s: table 'plugins': prefix %r must end in '_'" % (r.where, r[2]))
        plugins.append(_Item({"key": key, "library": r[1], "prefix": r[2], "where": r.where}))
    check_unique(plugins, lambda p: p["library"], "plugins", path)
    check_unique(plugins, lambda p: p["prefix"], "plugins", path)

    models = []
    mrows = groups.get("models", [])
    check_count(mrows, MODEL_ROWS, "models", path)
    for i, r in enumerate(mrows):
        if len(r) != 6:
            fail("%s: table 'models' needs 6 fields: row | bus | model | productId | pluginKey | flags"
                 % r.where)
        row = _int(r[0], r.where, "row")
        if row != i:
            fail("%s: table 'models': row %d, expected %d" % (r.where, row, i))
        if r[1] not in MODEL_BUSES:
            fail("%s: table 'models': unknown bus %r" % (r.where, r[1]))
        if not r[2]:
            fail("%s: table 'models': empty model name" % r.where)
        try:
            pid = int(r[3], 0)
        except ValueError:
            fail("%s: table 'models': productId %r is not a number" % (r.where, r[3]))
        if not 0 < pid <= 0xFFFFFFFF:
            fail("%s: table 'models': productId %s outside 1..0xFFFFFFFF" % (r.where, r[3]))
        key = _int(r[4], r.where, "pluginKey")
        if not 1 <= key <= PLUGIN_KEYS:
            fail("%s: table 'models': pluginKey %d outside 1..%d" % (r.where, key, PLUGIN_KEYS))
        flags = _int(r[5], r.where, "flags")
        if flags & ~MODEL_FLAG_MASK or flags < 0:
            fail("%s: table 'models': flags %d has bits outside 0 and 1" % (r.where, flags))
        models.append(_Item({"row": row, "bus": r[1], "model": r[2], "productId": pid,
                             "pluginKey": key, "flags": flags, "where": r.where}))
    a, b = SHARED_PRODUCT_ID_ROWS
    if models[a]["productId"] != models[b]["productId"]:
        fail("%s: table 'models': rows %d and %d must share one productId" % (path, a, b))
    check_unique([m for m in models if m["row"] != b], lambda m: m["productId"],
                 "models (productId)", path)

    erows = groups.get("experts", [])
    check_count(erows, 1, "experts", path)
    experts = list(erows[0])
    if len(experts) != EXPERT_COUNT or not all(experts):
        fail("%s: table 'experts' needs %d names" % (erows[0].where, EXPERT_COUNT))
    strip = lambda d: {k: v for k, v in d.items() if k != "where"}
    return {"plugins": [strip(p) for p in plugins], "models": [strip(m) for m in models],
            "experts": experts}


# The status codes of the public header (api/vexa_status.api).
STATUS_PREFIXES = {"VEXA_ERROR_": "error", "VEXA_WARN_": "warning"}
ENGINE_ERROR_PREFIX = "IVI_ERROR_"


def _status_value(text, where):
    """The signed 32-bit value of a status field: 0x + 8 upper-case hex digits or a negative
    decimal."""
    if text.startswith("0x"):
        if len(text) != 10 or text[2:].upper() != text[2:] or not all(
                c in "0123456789ABCDEF" for c in text[2:]):
            fail("%s: %s is not 0x and 8 upper-case hexadecimal digits" % (where, text))
        value = int(text, 16)
        return value - (1 << 32) if value & 0x80000000 else value
    if text.startswith("-") and text[1:].isdigit():
        return int(text)
    fail("%s: %s is neither 0x and 8 hexadecimal digits nor a negative decimal" % (where, text))


def error_text_codes(texts_dir):
    """{code: "file"} of every <zuerror code="..."> of the error-text files in texts_dir."""
    import re
    codes = {}
    for name in sorted(os.listdir(texts_dir)):
        path = os.path.join(texts_dir, name)
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            for m in re.finditer(r'<zuerror code="(-?\d+)">', f.read()):
                codes.setdefault(int(m.group(1)), path)
    return codes


def load_status(api_dir, error_texts=None):
    """Reads and checks api/vexa_status.api against api/ivi_constants.api and, when given, the
    directory of error-text files; returns the rows of the table 'status' in order."""
    import iviconstants
    path = os.path.join(api_dir, "vexa_status.api")
    rows = apitable.read_records(path)
    groups = apitable.by_table(rows)
    for t in groups:
        if t not in ("status", "elsewhere"):
            fail("%s: unknown table '%s'" % (path, t))
    out = []
    for r in groups.get("status", []):
        if len(r) != 3:
            fail("%s: table 'status' needs 3 fields: value | name | text" % r.where)
        value = _status_value(r[0], r.where)
        name, text = r[1], r[2]
        kind = next((k for p, k in STATUS_PREFIXES.items() if name.startswith(p)), None)
        if kind is None or not name[len("VEXA_"):].replace("_", "").isalnum() or not name.isupper():
            fail("%s: table 'status': %s is not VEXA_ERROR_NAME or VEXA_WARN_NAME" % (r.where, name))
        if (kind == "error") != (value < 0) or value == 0:
            fail("%s: table 'status': %s is %s but %s is %s" % (
                r.where, name, "an error" if kind == "error" else "a warning", r[0],
                "negative" if value < 0 else "not negative"))
        if not text or text == "-" or "*/" in text:
            fail("%s: table 'status': %s needs its text (without '*/')" % (r.where, name))
        out.append(_Item({"value": value, "text_value": r[0], "name": name, "text": text,
                          "section": r.attrs.get("section"), "where": r.where}))
    check_unique(out, lambda s: s["name"], "status", path)
    check_unique(out, lambda s: s["value"], "status", path)
    by_value = {s["value"]: s for s in out}

    # The codes of the engine's table keep the engine's names.
    _, engine = iviconstants.load(os.path.join(api_dir, "ivi_constants.api"),
                                  os.path.join(api_dir, "attributes.api"))
    for e in engine:
        if not e.name or e.name.endswith("_BASE") or not e.name.startswith(ENGINE_ERROR_PREFIX):
            continue
        value = e.value - (1 << 32) if e.value & 0x80000000 else e.value
        want = "VEXA_ERROR_" + e.name[len(ENGINE_ERROR_PREFIX):]
        got = by_value.get(value)
        if got is None:
            fail("%s: table 'status' lacks 0x%08X, %s of ivi_constants.api (as %s)"
                 % (path, e.value, e.name, want))
        if got["name"] != want:
            fail("%s: table 'status': 0x%08X is %s of ivi_constants.api, so its name is %s, not %s"
                 % (got["where"], e.value, e.name, want, got["name"]))

    elsewhere = {}
    for r in groups.get("elsewhere", []):
        if len(r) != 2 or not r[1]:
            fail("%s: table 'elsewhere' needs 2 fields: value | owner" % r.where)
        value = _status_value(r[0], r.where)
        if value in by_value:
            fail("%s: table 'elsewhere': %s is named in table 'status' (%s)"
                 % (r.where, r[0], by_value[value]["where"]))
        elsewhere[value] = r.where
    if error_texts is not None:
        for code, source in sorted(error_text_codes(error_texts).items()):
            if code not in by_value and code not in elsewhere:
                fail("%s: the error texts of %s describe the code %d (0x%08X), which table "
                     "'status' does not name nor table 'elsewhere' list"
                     % (path, source, code, code & 0xFFFFFFFF))
    return out
