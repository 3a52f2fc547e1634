"""The IVI engine's shared constants (api/ivi_constants.api): inherent attributes and status codes.

    iviconstants.py status  CONSTANTS CATALOGUE OUT_HEADER   C++ constants for StatusCodes.h
    iviconstants.py standin CONSTANTS CATALOGUE OUT_INC      the stand-in's inherent-attribute rows

gen_ivi_engine.py imports this module to fill the defines of ivi_engine.h. An attribute row names
either a constant of the attribute catalogue (CATALOGUE, api/attributes.api), whose identifier and
value type it takes, or an identifier the catalogue does not list; so every identifier and every
code is written once.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apitable  # noqa: E402

TYPES = {"ViInt32": "IVI_VAL_INT32", "ViInt64": "IVI_VAL_INT64", "ViReal64": "IVI_VAL_REAL64",
         "ViString": "IVI_VAL_STRING", "ViBoolean": "IVI_VAL_BOOLEAN", "ViSession": "IVI_VAL_SESSION",
         "ViAddr": "IVI_VAL_ADDR"}
FLAGS = ("IVI_VAL_NOT_SUPPORTED", "IVI_VAL_NOT_READABLE", "IVI_VAL_NOT_WRITABLE", "IVI_VAL_NEVER_CACHE",
         "IVI_VAL_MULTI_CHANNEL")
_CXX_NAME = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)::([A-Za-z_][A-Za-z0-9_]*)$")


class Attribute:
    def __init__(self, ident, name, ctype, display, flags, note, where):
        self.id, self.name, self.ctype, self.display, self.flags, self.note = (
            ident, name, ctype, display, flags, note)
        self.where = where


class Status:
    def __init__(self, value, name, cxx, note, where):
        self.value, self.name, self.cxx, self.note, self.where = value, name, cxx, note, where


class _Named:
    def __init__(self, name, where):
        self.name, self.where = name, where


def _catalogue(path):
    out = {}
    for r in apitable.read_records(path):
        if len(r) >= 3 and r[1] != "-":
            out[r[1]] = (int(r[0]), r[2])
    return out


def load(constants_path, catalogue_path):
    """Returns (attributes, statuses), checked; a fault fails with the row it is about."""
    try:
        rows = apitable.read_records(constants_path)
        catalogue = _catalogue(catalogue_path)
    except (apitable.TableError, ValueError) as e:
        apitable.fail(str(e))
    ids_in_catalogue = {v[0] for v in catalogue.values()}
    groups = apitable.by_table(rows)
    unknown = set(groups) - {"engine_attributes", "status"}
    if unknown:
        apitable.fail("%s: unknown tables %s" % (constants_path, ", ".join(sorted(map(str, unknown)))))

    attributes = []
    for r in groups.get("engine_attributes", []):
        if len(r) != 6:
            apitable.fail("%s: an attribute row has 6 fields, this one %d" % (r.where, len(r)))
        ref, name, ctype, display, flags, note = r.fields
        if ctype not in TYPES:
            apitable.fail("%s: %s has the unknown value type %s" % (r.where, name, ctype))
        if ref.isdigit():
            ident = int(ref)
            if ident in ids_in_catalogue:
                apitable.fail("%s: %s: identifier %d is in the catalogue; name its constant instead"
                              % (r.where, name, ident))
        elif ref in catalogue:
            ident, catalogue_type = catalogue[ref]
            if catalogue_type != ctype:
                apitable.fail("%s: %s is %s here but %s in the catalogue (%s)"
                              % (r.where, name, ctype, catalogue_type, ref))
        else:
            apitable.fail("%s: %s: %s is neither an identifier nor a catalogue constant" % (r.where, name, ref))
        flag_list = [] if flags == "-" else flags.split("+")
        for f in flag_list:
            if f not in FLAGS:
                apitable.fail("%s: %s has the unknown flag %s" % (r.where, name, f))
        attributes.append(Attribute(ident, name, ctype, display, flag_list, "" if note == "-" else note, r.where))
    apitable.check_unique(attributes, lambda a: a.name, "engine_attributes", constants_path)
    apitable.check_unique(attributes, lambda a: a.id, "engine_attributes", constants_path)

    statuses = []
    for r in groups.get("status", []):
        if len(r) != 4:
            apitable.fail("%s: a status row has 4 fields, this one %d" % (r.where, len(r)))
        text, name, cxx, note = r.fields
        if not re.match(r"^0x[0-9A-F]{8}$", text):
            apitable.fail("%s: %s is not a code of 8 upper-case hexadecimal digits" % (r.where, text))
        names = [] if cxx == "-" else cxx.split()
        for n in names:
            if not _CXX_NAME.match(n):
                apitable.fail("%s: %s is not namespace::name" % (r.where, n))
        if name == "-" and not names:
            apitable.fail("%s: %s has no name at all" % (r.where, text))
        statuses.append(Status(int(text, 16), None if name == "-" else name, names, "" if note == "-" else note, r.where))
    apitable.check_unique([s for s in statuses if s.name], lambda s: s.name, "status", constants_path)
    apitable.check_unique([_Named(n, s.where) for s in statuses for n in s.cxx], lambda p: p.name, "status",
                          constants_path)
    return attributes, statuses


def engine_attribute_defines(attributes):
    return "\n".join("#define %s %d%s" % (a.name, a.id, " /* %s, %s */" % (a.ctype, a.note) if a.note else "")
                     for a in attributes)


def engine_status_defines(statuses):
    return "\n".join("#define %s ((ViStatus)0x%08X)%s" % (s.name, s.value, " /* %s */" % s.note if s.note else "")
                     for s in statuses if s.name)


IVI_ERROR_BASE = 0xBFFA0000
DRIVER_SPECIFIC_BASE = 0xBFFA4000


def status_text(status):
    """The expression that error records name for an engine error base + n, as the engine's
    header macros expand it; None for the bases, the driver's own codes and the rest."""
    if status.name and IVI_ERROR_BASE < status.value < DRIVER_SPECIFIC_BASE:
        return "(((-2147483647L-1) + 0x3FFA0000L) + 0x%02X)" % (status.value - IVI_ERROR_BASE)
    return None


def status_header(statuses):
    out = ["// Generated by tools/codegen/iviconstants.py from api/ivi_constants.api. Do not edit.",
           "// IVI status codes; included by foundation/StatusCodes.h.", "#pragma once", "",
           "#include <cstdint>", ""]
    namespaces = []
    by_ns = {}
    for s in statuses:
        for n in s.cxx:
            ns, name = _CXX_NAME.match(n).groups()
            if ns not in by_ns:
                namespaces.append(ns)
                by_ns[ns] = []
            by_ns[ns].append((name, s))
    for ns in namespaces:
        out.append("namespace %s {" % ns)
        for name, s in by_ns[ns]:
            if s.note:
                out.append("// %s." % (s.note[0].upper() + s.note[1:]))
            out.append("constexpr int32_t %s = static_cast<int32_t>(0x%08Xu);" % (name, s.value))
        texts = [(name, status_text(s)) for name, s in by_ns[ns] if status_text(s)]
        if texts:
            out += ["// The expressions that error records name for these codes.", "namespace text {"]
            out += ['constexpr const char* %s = "%s";' % t for t in texts]
            out.append("}  // namespace text")
        out += ["}  // namespace %s" % ns, ""]
    return "\n".join(out)


def standin_rows(attributes):
    out = ["// Generated by tools/codegen/iviconstants.py from api/ivi_constants.api. Do not edit.",
           "// Rows {id, display name, value type, flags} of the engine's inherent attributes."]
    for a in attributes:
        flags = " | ".join(a.flags) if a.flags else "0"
        out.append('{%s, "%s", %s, %s},' % (a.name, a.display, TYPES[a.ctype], flags))
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) == 5 and argv[1] in ("status", "standin"):
        attributes, statuses = load(argv[2], argv[3])
        text = status_header(statuses) if argv[1] == "status" else standin_rows(attributes)
        os.makedirs(os.path.dirname(os.path.abspath(argv[4])), exist_ok=True)
        apitable.write_if_changed(argv[4], text)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
