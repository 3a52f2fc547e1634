#!/usr/bin/env python3
"""The simulated digitizer's error texts from the installed English error-text files:
gen_sim_texts.py <error_code_mapping.api> <out> <file>...

The files are those the translator reads when libvexa describes a code without a session
(platform/share/errors/English), so that both describe a code with the same words. They are read
by the translator's rules: line 1 starts with <?xml version="1.0">, line 2 with <zudocument>; an
entry runs from a line starting with <zuerror code="N"> (N as "%i" reads it) to one starting with
</zuerror>, its description the lines between without the trailing CR and LF characters of the
whole; tags compare without regard to case. The translator takes the first entry of a code in
listing order, so a code given twice, or a file it would skip, fails the build instead.

Before it looks a code up, the translator moves it back out of the driver's range (the in-house
libraries' codes reach a caller moved into it: -52027 as 0xBFFA941B). Each text is therefore
listed under every code that the translator reads as the code of its entry; an entry whose own
code the translator reads as another one could never be read, and fails the build. The ranges are
the translator's own table (api/error_code_mapping.api), read and checked by its generator."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "codegen"))
import gen_error_code_mapping  # noqa: E402

ENTRY = re.compile(r'<zuerror code="([^"]*)"', re.IGNORECASE)


def fail(message):
    sys.stderr.write("gen_sim_texts.py: %s\n" % message)
    sys.exit(1)


ERROR_BASE = 0xBFFA0000
WARNING_BASE = 0x3FFA0000


def signed(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


class Ranges:
    """The translator's ranges. First level: magnitudes first..last count from base on the error
    or warning base, by the sign of the code. Second level: first..last move by target - last;
    each row has its negated mirror for positive codes."""

    def __init__(self, path):
        first_level, rows = gen_error_code_mapping.read(path)
        self.first_level = first_level
        self.second_level = []
        for first, last, target in rows:
            self.second_level.append((first, last, signed(target)))
            self.second_level.append((-last, -first, last - signed(target) - first))

    def unmapped(self, code):
        """The code the translator looks up when it is asked to describe code."""
        value = code
        for first, last, base in self.first_level:
            error, warning = signed(ERROR_BASE + base), signed(WARNING_BASE + base)
            if error <= code <= error + last - first:
                value = -(first + code - error)
                break
            if warning <= code <= warning + last - first:
                value = first + code - warning
                break
        for first, last, target in self.second_level:
            if target - (last - first) <= value <= target:
                return value - target + last
        return value

    def read_as(self, code):
        """Every code the translator reads as code: itself, and where each range moves it."""
        moved = {code}
        for first, last, base in self.first_level:
            if first <= abs(code) <= last:
                moved.add(signed((ERROR_BASE if code < 0 else WARNING_BASE) + base + abs(code)
                                 - first))
        for first, last, target in self.second_level:
            if first <= code <= last:
                moved.add(code + target - last)
        return sorted(c for c in moved if self.unmapped(c) == code)


def code_of(text, where):
    try:
        value = int(text, 0) if not re.fullmatch(r"-?0\d+", text) else int(text, 8)
    except ValueError:
        fail("%s: %r is not a code" % (where, text))
    return signed(value)


def entries(path):
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().splitlines(keepends=True)
    if (len(lines) < 2 or not lines[0].lower().startswith('<?xml version="1.0"')
            or not lines[1].lower().startswith("<zudocument>")):
        fail("%s: not an error-text file the translator reads" % path)
    out = []
    code = None
    body = []
    for number, line in enumerate(lines[2:], 3):
        where = "%s:%d" % (path, number)
        if code is None:
            m = ENTRY.match(line)
            if m:
                code, body = code_of(m.group(1), where), []
            continue
        if line.lower().startswith("</zuerror>"):
            out.append((code, "".join(body).rstrip("\r\n"), where))
            code = None
        else:
            body.append(line)
    if code is not None:
        fail("%s: an entry without its end" % path)
    return out


def c_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"%s"' % escaped.replace("\r", "\\r").replace("\t", "\\t")


def main(argv):
    if len(argv) < 3:
        fail("usage: gen_sim_texts.py <error_code_mapping.api> <out> <file>...")
    ranges = Ranges(argv[0])
    target, sources = argv[1], sorted(argv[2:])
    seen = {}
    rows = ["// Generated by platform/devices/gen_sim_texts.py from the English error-text files."
            " Do not edit."]
    for path in sources:
        for code, text, where in entries(path):
            if code in seen:
                fail("%s: code %d is described at %s already" % (where, code, seen[code]))
            seen[code] = where
            codes = ranges.read_as(code)
            if not codes:
                fail("%s: the translator reads code %d as %d, never this entry"
                     % (where, code, ranges.unmapped(code)))
            rows.extend("{%d, %s}," % (c, c_string(text)) for c in codes)
    if len(seen) < 40:
        fail("only %d codes found; the files are not the error texts" % len(seen))
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
