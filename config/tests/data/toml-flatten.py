# Reads a TOML document on standard input with Python's tomllib and prints
# each value it holds on a line of its own, as TOML with quoted dotted keys
# (an empty table as {}), so that a test can read back what tomllib
# understood. Values are strings, integers, booleans and arrays of them.
import json
import sys
import tomllib


def dotted(path):
    return ".".join(json.dumps(key) for key in path)


def walk(path, value):
    if isinstance(value, dict):
        if not value and path:
            print(f"{dotted(path)} = {{}}")
        for key, inner in value.items():
            walk(path + [key], inner)
    else:
        print(f"{dotted(path)} = {json.dumps(value)}")


walk([], tomllib.loads(sys.stdin.read()))
