#!/usr/bin/python3
"""Prints the vendor source SOURCE with keys of its [record] table set: a key already there gets
the new value on its own line (its comment goes), the others are added at the top of [record].
Each VALUE is written as given, so it is a TOML value: 1, "text", ["digits", ...].

usage: set_record_keys.py SOURCE KEY=VALUE..."""
import re
import sys

source, settings = sys.argv[1], sys.argv[2:]
values = dict(setting.split("=", 1) for setting in settings)
lines = open(source, encoding="utf-8").read().splitlines()
try:
    start = lines.index("[record]")
except ValueError:
    sys.exit(f"{source}: no [record] table to set {', '.join(values)} in")
end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("[")), len(lines))
left = dict(values)
for i in range(start + 1, end):
    match = re.match(r"([A-Za-z0-9]+)\s*=", lines[i])
    if match and match.group(1) in left:
        lines[i] = f"{match.group(1)} = {left.pop(match.group(1))}"
lines[start + 1:start + 1] = [f"{key} = {value}" for key, value in left.items()]
print("\n".join(lines))
