"""Reads a `reelwick-cli state --json` object on standard input with Python's own json module
and prints it as `state` prints its text: one "name: value" line per value, the names of the
nested objects joined with dots, so that the tests can compare the two forms."""
import json
import sys


def escaped(text):
    out = []
    for b in text.encode("latin-1"):
        if b == 0x5C:
            out.append("\\\\")
        elif b == 10:
            out.append("\\n")
        elif b == 13:
            out.append("\\r")
        elif b == 9:
            out.append("\\t")
        elif b < 32 or b > 126:
            out.append("\\x%02x" % b)
        else:
            out.append(chr(b))
    return "".join(out)


NONFINITE = ("nan", "inf", "-inf")


def shown(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, str):
        return escaped(v)
    if isinstance(v, list):
        if any(isinstance(x, str) and x not in NONFINITE for x in v):
            return escaped(", ".join(v))
        return " ".join(x if isinstance(x, str) else shown(x) for x in v)
    return repr(v)


def lines(obj, prefix, out):
    for name, v in obj.items():
        if isinstance(v, dict):
            lines(v, prefix + name + ".", out)
        else:
            out.append(prefix + name + ": " + shown(v))


out = []
lines(json.load(sys.stdin), "", out)
sys.stdout.write("".join(line + "\n" for line in out))
