#!/usr/bin/env python3
"""Writes the common-terms modules of the Lua translator from api/common_terms.api.

One module per language (commonTerms_eng.lua, commonTerms_deu.lua, commonTerms_fra.lua,
commonTerms_jpn.lua), so that a translation loads only the vocabulary of the language it shows.
Each module defines the global table usageTypes_<lng> with encoding "utf-8", getString(key) and
tprint, keeps its rows in a table local to the source, and returns the global table.

Checks (a failure stops the build with a message naming the table): the groups stand in their
fixed order with their row counts, every key has its group's form and appears once, every row has
all five columns, the configuration-list rows are English only, only the four blank keys are
empty, every auxiliary term keeps the English leading and trailing blanks, and the file is UTF-8.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apitable  # noqa: E402
from apitable import fail  # noqa: E402
import luagen  # noqa: E402

TABLE = "common_terms.api"
LANGUAGES = ("eng", "deu", "fra", "jpn")

# (group, key prefix, rows, translated into German, French and Japanese), in table order.
GROUPS = [
    ("usage", "kUsageType", 429, True),
    ("aux", "kAuxTerm", 65, True),
    ("sidl", "kSidl", 17, True),
    ("elaboration", "VEXA_elaboration_", 228, True),
    ("impexp", "impexp_kUsageType", 14, True),
    ("atat", "atat_kUsageType", 7, False),
]

# The only keys whose text is empty, in every language.
BLANK_KEYS = ("kUsageTypeBlankLine", "kUsageTypeEmptyString", "kUsageTypeHiddenDebugData",
              "kUsageTypeFlagDigitsOfPrecision")

ABSENT = "-"  # a column written bare "-" (not quoted): no row in that language
_NAME = re.compile(r"^[A-Za-z0-9_]+$")


def _blanks(text):
    return len(text) - len(text.lstrip(" ")), len(text) - len(text.rstrip(" "))


def load(path):
    """Reads and checks the table; returns [(group, key, {lng: text or None})]."""
    rows = luagen.read_utf8_records(path)
    out, seen = [], {}
    order = [g for g, _, _, _ in GROUPS]
    reached = -1
    for r in rows:
        group = r.attrs.get("table")
        if group not in order:
            fail("%s: unknown table '%s'" % (r.where, group))
        pos = order.index(group)
        if pos < reached:
            fail("%s: table '%s' stands after table '%s'; the order is %s"
                 % (r.where, group, order[reached], ", ".join(order)))
        reached = pos
        _, prefix, _, translated = GROUPS[pos]
        if len(r) != 1 + len(LANGUAGES):
            fail("%s: table '%s' needs %d fields: key | eng | deu | fra | jpn"
                 % (r.where, group, 1 + len(LANGUAGES)))
        key = r[0]
        if not key.startswith(prefix) or not _NAME.match(key[len(prefix):] or "-"):
            fail("%s: table '%s': key %r is not %s + name" % (r.where, group, key, prefix))
        if key in seen:
            fail("%s: table '%s' has %r twice (%s and %s)" % (path, group, key, seen[key], r.where))
        seen[key] = r.where
        raw = r.fields[1:]
        texts = {}
        for lng, cell, quoted in zip(LANGUAGES, raw, r.quoted[1:]):
            if not quoted and cell == ABSENT:
                texts[lng] = None
            elif not quoted:
                fail("%s: table '%s': %s text of %s must be quoted" % (r.where, group, lng, key))
            else:
                texts[lng] = cell
        for lng in LANGUAGES:
            absent = texts[lng] is None
            should_be_absent = lng != "eng" and not translated
            if absent and not should_be_absent:
                fail("%s: table '%s': %s has no %s text" % (r.where, group, key, lng))
            if should_be_absent and not absent:
                fail("%s: table '%s': %s is English only, but has a %s text" % (r.where, group, key, lng))
            if absent:
                continue
            blank = key in BLANK_KEYS
            if blank and texts[lng] != "":
                fail("%s: table '%s': %s must be empty in %s" % (r.where, group, key, lng))
            if not blank and texts[lng].strip() == "":
                fail("%s: table '%s': %s is empty in %s; only %s may be"
                     % (r.where, group, key, lng, ", ".join(BLANK_KEYS)))
            if group == "aux" and _blanks(texts[lng]) != _blanks(texts["eng"]):
                fail("%s: table '%s': %s in %s has other leading or trailing blanks than in English"
                     % (r.where, group, key, lng))
        out.append((group, key, texts))
    for group, _, expected, _ in GROUPS:
        n = sum(1 for g, _, _ in out if g == group)
        if n != expected:
            fail("%s: table '%s' has %d rows, expected %d" % (path, group, n, expected))
    for key in BLANK_KEYS:
        if key not in seen:
            fail("%s: table 'usage' lacks the blank key %s" % (path, key))
    return out


def render(rows, lng):
    table = "usageTypes_" + lng
    lines = ["-- Autogenerated file.",
             "%s = {}" % table,
             '%s.encoding = "utf-8"' % table,
             "",
             "local terms = {"]
    for _, key, texts in rows:
        if texts[lng] is not None:
            lines.append("  [%s] = %s," % (luagen.lua_string(key), luagen.lua_string(texts[lng])))
    lines += ["}",
              "",
              "function %s.getString(usageType)" % table,
              "  return terms[usageType]",
              "end",
              "",
              luagen.tprint_function(table),
              "return %s" % table,
              ""]
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--api-dir", required=True)
    ap.add_argument("--out-dir", required=True)
    ap.add_argument("--stamp")
    args = ap.parse_args()
    rows = load(os.path.join(args.api_dir, TABLE))
    texts = {lng: render(rows, lng) for lng in LANGUAGES}
    os.makedirs(args.out_dir, exist_ok=True)
    for lng in LANGUAGES:
        apitable.write_if_changed(os.path.join(args.out_dir, "commonTerms_%s.lua" % lng), texts[lng])
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("ok\n")


if __name__ == "__main__":
    main()
