#!/usr/bin/env python3
"""Copies a version script without one exported name: drop_export.py <in> <out> <name>."""
import sys

source, target, name = sys.argv[1:4]
with open(source) as f:
    lines = f.read().splitlines(True)
with open(target, "w") as f:
    f.write("".join(line for line in lines if line.strip() != name + ";"))
