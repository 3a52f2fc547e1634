#!/usr/bin/env python3
"""Writes the channel expansion plug-in's table of exportable attributes and its lists of
retargeted string attributes from api/exportable_attributes.api, checked against the attribute
catalogue api/attributes.api.

    gen_exportable_attributes.py TABLE CATALOGUE OUT_DIR

Writes, in OUT_DIR:
  exportableAttributeRows.inc     136 initialisers {id, "NAME", type code, scope} in table order
                                  (type codes 1 ViInt32, 4 ViReal64, 5 ViString, 13 ViBoolean;
                                  scope 0 session, 2 channel)
  retargetedTerminalIds.inc       the 17 ids of terminal values, in registration order
  retargetedChannelListIds.inc    the 2 ids of channel-list values, in registration order

Checks (a failure stops the build with a message naming the table): the counts of rows, scopes
and types, no id twice in a table, every id in the catalogue with the same name and type.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apitable  # noqa: E402
from apitable import fail  # noqa: E402

ROWS = 136
SCOPES = {"session": 86, "channel": 50}
TYPES = {"ViInt32": 45, "ViReal64": 56, "ViString": 13, "ViBoolean": 22}
TERMINALS = 17
CHANNEL_LISTS = 2
TYPE_CODES = {"ViInt32": 1, "ViReal64": 4, "ViString": 5, "ViBoolean": 13}
SCOPE_CODES = {"session": 0, "channel": 2}
NOTE = "// Generated from api/exportable_attributes.api; do not edit.\n"


def _id(r):
    try:
        return int(r[0], 10)
    except ValueError:
        fail("%s: attribute id %r is not a decimal number" % (r.where, r[0]))


def load_catalogue(path):
    """{id: (name, type)} of api/attributes.api."""
    out = {}
    for r in apitable.read_records(path):
        if len(r) >= 3:
            try:
                out[int(r[0], 10)] = (r[1], r[2])
            except ValueError:
                pass
    return out


def check_in_catalogue(rows, table, catalogue, path, value_type=None):
    for r in rows:
        ident = _id(r)
        if ident not in catalogue:
            fail("%s: table '%s': %d is not in the attribute catalogue" % (r.where, table, ident))
        name, typ = catalogue[ident]
        if name != r[1]:
            fail("%s: table '%s': %d is %s in the catalogue, not %s"
                 % (r.where, table, ident, name, r[1]))
        wanted = value_type or r[2]
        if typ != wanted:
            fail("%s: table '%s': %d has type %s in the catalogue, not %s"
                 % (r.where, table, ident, typ, wanted))


def check_tally(rows, field, expected, table, path):
    for r in rows:
        if r[field] not in expected:
            fail("%s: table '%s': %r is none of %s" % (r.where, table, r[field],
                                                      ", ".join(sorted(expected))))
    for key, count in expected.items():
        have = sum(1 for r in rows if r[field] == key)
        if have != count:
            fail("%s: table '%s' has %d %s rows, expected %d" % (path, table, have, key, count))


def load(path, catalogue_path):
    groups = apitable.by_table(apitable.read_records(path))
    for t in groups:
        if t not in ("exportable", "terminals", "channelLists"):
            fail("%s: unknown table '%s'" % (path, t))
    catalogue = load_catalogue(catalogue_path)
    exportable = groups.get("exportable", [])
    for r in exportable:
        if len(r) != 4:
            fail("%s: table 'exportable' needs 4 fields: id | name | type | scope" % r.where)
    apitable.check_count(exportable, ROWS, "exportable", path)
    check_tally(exportable, 3, SCOPES, "exportable", path)
    check_tally(exportable, 2, TYPES, "exportable", path)
    apitable.check_unique(exportable, _id, "exportable", path)
    check_in_catalogue(exportable, "exportable", catalogue, path)
    lists = {}
    for table, count in (("terminals", TERMINALS), ("channelLists", CHANNEL_LISTS)):
        rows = groups.get(table, [])
        for r in rows:
            if len(r) != 2:
                fail("%s: table '%s' needs 2 fields: id | name" % (r.where, table))
        apitable.check_count(rows, count, table, path)
        apitable.check_unique(rows, _id, table, path)
        check_in_catalogue(rows, table, catalogue, path, "ViString")
        lists[table] = [_id(r) for r in rows]
    return exportable, lists


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    table, catalogue, out = argv[1:]
    try:
        exportable, lists = load(table, catalogue)
    except apitable.TableError as e:
        fail(str(e))
    os.makedirs(out, exist_ok=True)
    rows = "".join('{%du, "%s", %du, %du},\n' % (_id(r), r[1], TYPE_CODES[r[2]], SCOPE_CODES[r[3]])
                   for r in exportable)
    apitable.write_if_changed(os.path.join(out, "exportableAttributeRows.inc"), NOTE + rows)
    for name, key in (("retargetedTerminalIds.inc", "terminals"),
                      ("retargetedChannelListIds.inc", "channelLists")):
        apitable.write_if_changed(os.path.join(out, name),
                                  NOTE + "".join("%du,\n" % i for i in lists[key]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
