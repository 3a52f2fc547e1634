#!/usr/bin/env python3
"""Writes the attribute name modules of the Lua translator (vexa_attributes_eng.lua and
vexa_attributes_jpn.lua) from api/attributes.api and its companion api/attribute_names.api.

Each module defines the global table vexa_32_attributes_<lng> with encoding "utf-8",
getAttribute(id), tprint and printattr, and returns it. Its rows are keyed by the identifier as 8
upper-case hexadecimal digits ("%08X"), in ascending order; a row holds shortName (the English
display name, in both languages) and enums (the decimal text of a value to its name).

Checks (a failure stops the build): the catalogue's own checks, 221 displayed attributes from the
catalogue and 25 display-only ones outside it (246 rows), 41 attributes with named values and 134
entries, 40 of them with a Japanese name that differs from the English one, each value named
once per attribute, the rows of one attribute together, and UTF-8.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apitable  # noqa: E402
from apitable import fail  # noqa: E402
import luagen  # noqa: E402
import vexaapi  # noqa: E402

TABLE = "attribute_names.api"
CATALOGUE_DISPLAYED = 221
DISPLAY_ONLY = 25
ROWS = 246
WITH_VALUES = 41
VALUE_ENTRIES = 134
TRANSLATED = 40
LANGUAGES = ("eng", "jpn")
SOURCE_NOTE = "-- Generated from api/attributes.api and api/attribute_names.api."


def _int(text, where, what):
    try:
        return int(text, 10)
    except ValueError:
        fail("%s: %s %r is not a decimal number" % (where, what, text))


def load(api_dir):
    """Returns [(id, shortName, [(value, eng, jpn)])] in ascending id order."""
    luagen.check_utf8(os.path.join(api_dir, "attributes.api"))
    api = vexaapi.load(api_dir)
    names = {a["id"]: a["display"] for a in api.attributes if a["display"]}
    catalogue = {a["id"] for a in api.attributes}
    path = os.path.join(api_dir, TABLE)
    if len(names) != CATALOGUE_DISPLAYED:
        fail("%s: table 'attributes' has %d display names, expected %d"
             % (path, len(names), CATALOGUE_DISPLAYED))
    rows = luagen.read_utf8_records(path)
    groups = apitable.by_table(rows)
    for t in groups:
        if t not in ("displayonly", "values"):
            fail("%s: unknown table '%s'" % (path, t))

    only = groups.get("displayonly", [])
    apitable.check_count(only, DISPLAY_ONLY, "displayonly", path)
    last = None
    for r in only:
        if len(r) != 2 or not r.quoted[1] or not r[1]:
            fail("%s: table 'displayonly' needs 2 fields: id | \"display name\"" % r.where)
        ident = _int(r[0], r.where, "attribute id")
        if ident in catalogue:
            fail("%s: table 'displayonly': %d is in the catalogue; display-only attributes stay out"
                 % (r.where, ident))
        if last is not None and ident <= last:
            fail("%s: table 'displayonly': %d is not in ascending order" % (r.where, ident))
        last = ident
        names[ident] = r[1]
    if len(names) != ROWS:
        fail("%s: the attribute name tables have %d rows, expected %d" % (path, len(names), ROWS))

    enums = {}
    order = []
    for r in groups.get("values", []):
        if len(r) != 4 or not all(r.quoted[2:4]) or not r[2] or not r[3]:
            fail("%s: table 'values' needs 4 fields: id | value | \"English\" | \"Japanese\"" % r.where)
        ident = _int(r[0], r.where, "attribute id")
        value = _int(r[1], r.where, "value")
        if ident not in names:
            fail("%s: table 'values': %d is no displayed attribute" % (r.where, ident))
        if ident in enums and order[-1] != ident:
            fail("%s: table 'values': the names of %d are split; keep them together" % (r.where, ident))
        if ident not in enums:
            enums[ident] = []
            order.append(ident)
        if any(v == value for v, _, _ in enums[ident]):
            fail("%s: table 'values': %d names the value %d twice" % (r.where, ident, value))
        enums[ident].append((value, r[2], r[3]))
    if len(enums) != WITH_VALUES:
        fail("%s: table 'values' names the values of %d attributes, expected %d"
             % (path, len(enums), WITH_VALUES))
    entries = sum(len(v) for v in enums.values())
    if entries != VALUE_ENTRIES:
        fail("%s: table 'values' has %d rows, expected %d" % (path, entries, VALUE_ENTRIES))
    translated = sum(1 for v in enums.values() if any(e != j for _, e, j in v))
    if translated != TRANSLATED:
        fail("%s: table 'values' translates the names of %d attributes into Japanese, expected %d"
             % (path, translated, TRANSLATED))
    return [(i, names[i], enums.get(i, [])) for i in sorted(names)]


def render(rows, lng):
    table = "vexa_32_attributes_" + lng
    pick = 1 if lng == "eng" else 2
    lines = ["-- Auto-generated file.", SOURCE_NOTE,
             "%s = {}" % table,
             '%s.encoding = "utf-8"' % table,
             "",
             "local attributes = {"]
    for ident, name, values in rows:
        items = ", ".join("[%s] = %s" % (luagen.lua_string(str(v[0])), luagen.lua_string(v[pick]))
                          for v in values)
        lines.append("  [\"%08X\"] = { shortName = %s, enums = { %s } },"
                     % (ident, luagen.lua_string(name), items) if items else
                     "  [\"%08X\"] = { shortName = %s, enums = {} }," % (ident, luagen.lua_string(name)))
    lines += ["}",
              "",
              "function %s.getAttribute(attrID)" % table,
              "  return attributes[attrID]",
              "end",
              "",
              luagen.tprint_function(table),
              luagen.printattr_function(table, "attributes[attrID]"),
              "",
              "return %s" % table,
              ""]
    return "\n".join(lines)


def main():
    luagen.write_language_modules(__doc__.splitlines()[0], load, render, LANGUAGES,
                                  "vexa_attributes_%s.lua")


if __name__ == "__main__":
    main()
