#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads an SVG document from standard input with Python's XML parser (which refuses one that is
# not well formed) and prints its shapes one a line: "svg WIDTH HEIGHT", then "polygon FILL
# POINTS", "polyline STROKE WIDTH POINTS", "circle FILL CX CY R" or "text FILL SIZE "TEXT"", in
# document order.
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"
root = ET.fromstring(sys.stdin.buffer.read())
if root.tag != NS + "svg" or root.get("version") != "1.1":
    sys.exit("not an SVG 1.1 document: " + root.tag)
sys.stdout.reconfigure(encoding="utf-8")
print("svg", root.get("width"), root.get("height"))
for e in root:
    tag = e.tag[len(NS):]
    if tag == "polygon":
        print("polygon", e.get("fill"), e.get("points"))
    elif tag == "polyline":
        print("polyline", e.get("stroke"), e.get("stroke-width"), e.get("points"))
    elif tag == "circle":
        print("circle", e.get("fill"), e.get("cx"), e.get("cy"), e.get("r"))
    elif tag == "text":
        print("text", e.get("fill"), e.get("font-size"), '"' + (e.text or "") + '"')
    elif tag != "rect":
        sys.exit("unexpected element " + tag)
