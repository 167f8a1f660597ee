#!/usr/bin/env python3
"""Fails when a class crosses the layer order in a way no include shows.

Usage: check_layer_classes.py <source root> [--write-pending]

Two faults are looked for (the layer order is the one of cmake/CheckLayerOrder.cmake):

- A forward declaration of a class from a higher layer: "class CMainFrame;"
  in a header of comm/ names a class that app/ defines. The lower layer then
  holds a higher layer's object without including it; it should hold a role
  (an interface declared in its own layer, implemented above) instead.
  Qt's classes (a name of Q and a capital at global scope) count as classes
  of the window layers: a Qt-free layer declares none.
- A class whose member bodies lie in files of two layers: the class is
  defined in a header of one layer and a .cpp of another layer holds bodies
  of its members ("void ESScene::Draw(" in gui/view/ for a class of gui/).
  A class lives in one layer; what the other layer does belongs to a class
  of that layer.

A class is known by its namespace and name, from the header that defines it
(a name defined in two layers is left out, since the two cannot be told
apart). Only declarations at namespace scope count: "class X;" inside a
class body declares a member class.

Faults still to be mended are listed in cmake/layer_classes_pending.txt, one
a line, as "<file> declares <class>" or "<file> holds bodies of <class>". A
listed fault passes; a fault not listed, or a listed line that is no fault
any more, fails (so the list only shrinks). --write-pending writes today's
faults into that file.
"""
import os
import re
import sys

RANKS = {"platform": 0, "common": 1, "shell": 1, "iptv": 2, "comm": 3, "device": 4, "scan": 5,
         "library": 6, "gui": 6, "platform/qt": 7, "dialogs": 8, "ui": 9, "gui/view": 9, "app": 10}
FOLDERS = ["platform", "common", "shell", "iptv", "comm", "device", "scan", "library", "gui",
           "dialogs", "ui", "app"]
# Layers at this rank and above may use Qt; a Qt class is taken to be of this rank.
QT_RANK = 7
QT_CLASS = re.compile(r'Q[A-Z]\w*$')
PENDING = os.path.join("cmake", "layer_classes_pending.txt")

# Comments and literals go first, so that braces and words in them do not count.
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
TOKEN = re.compile(
    r'(?P<ns>\bnamespace(?:[ \t]+(?P<nsname>[\w:]+))?[ \t\n]*\{)'
    r'|(?P<fwd>^[ \t]*(?:template[ \t]*<[^;{>]*>[ \t\n]*)?(?:class|struct)[ \t]+(?:\[\[[^\]]*\]\][ \t]+)?'
    r'(?P<fwdname>\w+)[ \t]*;)'
    r'|(?P<def>^(?:template[ \t]*<[^;{>]*>[ \t\n]*)?(?:class|struct)[ \t]+(?:\[\[[^\]]*\]\][ \t]+)?'
    r'(?P<defname>\w+)\b(?!::)[^;{()]*\{)'
    r'|(?P<open>\{)|(?P<close>\})', re.M)
# A member body at namespace scope: "Type Class::Member(" from the first column.
MEMBER_BODY = re.compile(r'^(?![ \t]|return\b)[\w:<>,*& \t]*?\b(\w+)::~?\w+[ \t]*\(', re.M)


def layer_of(path):
    for two in ("platform/qt/", "gui/view/"):
        if path.startswith(two):
            return two[:-1]
    top = path.split("/", 1)[0]
    return top if top in RANKS else None


def scan(text):
    """The classes the text defines and declares at namespace scope, as
    (namespace, name) pairs: (defined, declared)."""
    text = NOISE.sub(lambda m: "\n" * m.group(0).count("\n") if m.group(0).startswith("/") else '""', text)
    stack, defined, declared = [], [], []
    for m in TOKEN.finditer(text):
        at_namespace_scope = all(kind is not None for kind in stack)
        here = "::".join(kind for kind in stack if kind)
        if m.group("ns"):
            stack.append(m.group("nsname") or "")
        elif m.group("fwd"):
            if at_namespace_scope:
                declared.append((here, m.group("fwdname")))
        elif m.group("def"):
            if at_namespace_scope:
                defined.append((here, m.group("defname")))
            stack.append(None)
        elif m.group("open"):
            stack.append(None)
        elif m.group("close") and stack:
            stack.pop()
    return defined, declared


def faults(root):
    files = []
    for top in FOLDERS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    files.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    files.sort()
    texts, scanned = {}, {}
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            texts[f] = text.read()
        scanned[f] = scan(texts[f])
    # The layer of each class a header defines; a name defined in two layers is left out.
    class_layer, doubled = {}, set()
    for f in files:
        if f.endswith(".h"):
            for key in scanned[f][0]:
                if class_layer.setdefault(key, layer_of(f)) != layer_of(f):
                    doubled.add(key)
    for key in doubled:
        del class_layer[key]
    by_name = {}
    for (namespace, name), layer in class_layer.items():
        by_name.setdefault(name, []).append((namespace, layer))
    found = set()
    for f in files:
        here = layer_of(f)
        for namespace, name in scanned[f][1]:
            there = class_layer.get((namespace, name))
            rank = RANKS[there] if there else None
            if rank is None and not namespace and QT_CLASS.match(name):
                rank = QT_RANK
            if rank is not None and rank > RANKS[here]:
                found.add(f"{f} declares {name}")
        if f.endswith(".cpp"):
            for name in set(MEMBER_BODY.findall(texts[f])):
                layers = {layer for _, layer in by_name.get(name, [])}
                if len(layers) == 1 and here not in layers:
                    found.add(f"{f} holds bodies of {name}")
    return sorted(found)


def main():
    root = os.path.abspath(sys.argv[1])
    pending_file = os.path.join(root, PENDING)
    found = faults(root)
    if "--write-pending" in sys.argv[2:]:
        with open(pending_file, "w", encoding="utf-8") as out:
            out.write("# Classes that cross the layer order (cmake/check_layer_classes.py), each still to be mended.\n")
            for line in found:
                out.write(line + "\n")
        return 0
    pending = set()
    if os.path.exists(pending_file):
        with open(pending_file, encoding="utf-8") as text:
            pending = {line.strip() for line in text if line.strip() and not line.startswith("#")}
    failures = []
    for line in found:
        if line not in pending:
            kind = ("A forward declaration of a class from a higher layer" if " declares " in line
                    else "Bodies of a class of another layer")
            failures.append(f"{kind}: {line}")
    stale = sorted(pending - set(found))
    if stale:
        failures.append(f"{PENDING} lists faults that are mended; take them out: " + "; ".join(stale))
    for line in failures:
        print(line)
    if not failures:
        print(f"no class crosses the layers beyond the {len(found)} listed as pending" if found
              else "no class crosses the layers")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
