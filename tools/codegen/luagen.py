"""Helpers shared by the generators of the Lua translator's table modules.

The modules are Lua 5.1 sources embedded in libvexa; the translator scripts require them by
name. Every text is UTF-8 and is written as a quoted Lua string, so a text may hold any
character: quotes, backslashes and control characters are escaped, other bytes go as they are.
"""

import argparse
import os

import apitable
from apitable import fail


def check_utf8(path):
    """Stops with a message naming the file, line and byte offset unless the file is UTF-8.

    A bad byte would otherwise stop the table reader with a bare decoding error.
    """
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        fail("%s: cannot read: %s" % (path, e.strerror))
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as e:
        line = data.count(b"\n", 0, e.start) + 1
        fail("%s:%d: not UTF-8 (byte %d: %s)" % (path, line, e.start, e.reason))


def read_utf8_records(path):
    """Reads a record table after proving that the whole file is UTF-8."""
    check_utf8(path)
    try:
        records = apitable.read_records(path)
        raw = dict(apitable._logical_lines(path))
    except apitable.TableError as e:
        fail(str(e))
    # The reader strips the quotes of a field; the generators tell a quoted text from a bare
    # marker, so every record also carries which of its fields were quoted.
    for r in records:
        cells = [c.strip() for c in apitable._split_top(raw[int(r.where.rsplit(":", 1)[1])], "|")]
        r.quoted = [len(c) >= 2 and c[0] == c[-1] == '"' for c in cells]
    return records


def lua_string(text):
    out = ['"']
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out.append("\\%03d" % ord(ch))
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def tprint_function(table):
    """The debugging print of a table that every module offers; no script calls it."""
    return """function %(t)s.tprint(tbl, indent)
  indent = indent or 0
  for k, v in pairs(tbl) do
    local line = string.rep("  ", indent) .. tostring(k) .. ": "
    if type(v) == "table" then
      print(line)
      %(t)s.tprint(v, indent + 1)
    else
      print(line .. tostring(v))
    end
  end
end
""" % {"t": table}


def printattr_function(table, lookup):
    """The debugging print of one attribute row; lookup is the Lua expression that finds it."""
    return "\n".join([
        "function %s.printattr(attrID)" % table,
        "  local row = %s" % lookup,
        "  if row == nil then",
        "    return",
        "  end",
        "  print(row.shortName)",
        "  for value, name in pairs(row.enums) do",
        "    print(\"  \" .. value .. \": \" .. name)",
        "  end",
        "end",
    ])


def write_language_modules(description, load, render, languages, file_name):
    """The main program of a table generator: --api-dir, --out-dir and --stamp.

    load(api_dir) reads the rows, render(rows, lng) writes one module's text, and
    file_name % lng names its file in the output directory. Every module is rendered before any
    is written, so a table that fails a check writes nothing; a file whose text is unchanged is
    left alone.
    """
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--api-dir", required=True)
    ap.add_argument("--out-dir", required=True)
    ap.add_argument("--stamp")
    args = ap.parse_args()
    rows = load(args.api_dir)
    texts = {lng: render(rows, lng) for lng in languages}
    os.makedirs(args.out_dir, exist_ok=True)
    for lng in languages:
        apitable.write_if_changed(os.path.join(args.out_dir, file_name % lng), texts[lng])
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("ok\n")
