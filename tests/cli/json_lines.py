"""Reads a `reelwick-cli dump --json` document on standard input with Python's own json module
and prints it as lines for the tests: one for the document, one per block, one per message
(pos|kind|name|len|text|fields), with every string as the hex of its bytes 0-255."""
import json
import sys


def hexed(text):
    return text.encode("latin-1").hex()


def value(v):
    return "s:" + hexed(v) if isinstance(v, str) else "n:" + repr(v)


doc = json.load(sys.stdin)
# Written at once: the environment may ask Python for unbuffered output.
out = [" ".join(["demo", str(doc["cdtrack"]), doc["end"], hexed(doc.get("problem", ""))])]
for block in doc["blocks"]:
    out.append(" ".join(str(v) for v in ["block", block["block"], block["len"],
                                         json.dumps(block["angles"]), block["protocol"],
                                         block["protocol_flags"]]))
    for m in block["messages"]:
        fields = m.get("fields")
        shown = "-" if fields is None else ",".join(k + "=" + value(v) for k, v in fields.items())
        out.append("|".join(str(v) for v in [m["pos"], m["kind"], m["name"], m["len"],
                                             hexed(m["text"]), shown]))
sys.stdout.write("\n".join(out) + "\n")
