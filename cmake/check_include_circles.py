#!/usr/bin/env python3
"""Fails when the source tree's includes run in a circle.

Usage: check_include_circles.py <source root> [--write-pending]

A unit is a header with its .cpp (comm/mc_controller.h and comm/mc_controller.cpp
are the unit comm/mc_controller). A .cpp that holds bodies of a class defined
in another unit's header belongs to that unit as well: its includes are that
class's includes too, so a class of one folder implemented with another
folder's headers shows as the circle it is. Unit A depends on unit B when a
file of A includes a file of B by a quoted include: "dir/file.h" is looked up from the
root, then from the including file's folder; "file.h" from the including
file's folder. A circle is a strongly connected set of more than one unit.

Circles that are still to be broken are listed in cmake/include_circles_pending.txt,
one a line, as the units of the circle separated by spaces. A circle passes when
all its units are listed on one line; a circle with a unit no line lists, or a
listed unit that is in no circle any more, fails (so the list only shrinks).
--write-pending writes today's circles into that file.
"""
import os
import re
import sys

FOLDERS = ["platform", "common", "shell", "iptv", "comm", "device", "scan", "library", "gui",
           "dialogs", "ui", "app"]
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
# A class or struct defined (not only declared) at the start of a line.
CLASS_DEF = re.compile(r'^(?:class|struct)[ \t]+(?:\[\[[^\]]*\]\][ \t]+)?(\w+)\b(?!::)[^;{()]*\{', re.M)
# A member body at namespace scope: "Type Class::Member(" from the first column.
MEMBER_BODY = re.compile(r'^(?![ \t]|return\b)[\w:<>,*& \t]*?\b(\w+)::~?\w+[ \t]*\(', re.M)


def unit_of(path):
    return os.path.splitext(path)[0]


def collect(root):
    files = []
    for top in FOLDERS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    files.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    files.sort()
    known = set(files)
    texts = {}
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            texts[f] = text.read()
    # The unit of each class a header defines; a name defined in two units is
    # left out, since its bodies cannot be told apart.
    class_unit, doubled = {}, set()
    for f in files:
        if f.endswith(".h"):
            for name in CLASS_DEF.findall(texts[f]):
                if class_unit.setdefault(name, unit_of(f)) != unit_of(f):
                    doubled.add(name)
    for name in doubled:
        del class_unit[name]
    edges = {}
    for f in files:
        owners = {unit_of(f)}
        if f.endswith(".cpp"):
            owners.update(class_unit[name] for name in MEMBER_BODY.findall(texts[f]) if name in class_unit)
        for here in owners:
            edges.setdefault(here, set())
        for target in INCLUDE.findall(texts[f]):
            beside = os.path.normpath(os.path.join(os.path.dirname(f), target)).replace(os.sep, "/")
            if "/" in target and target in known:
                found = target
            elif beside in known:
                found = beside
            else:
                continue  # a system or third-party header
            there = unit_of(found)
            for here in owners:
                if there != here:
                    edges[here].add(there)
    return edges


def circles(edges):
    """The strongly connected sets of more than one unit (Tarjan, without recursion)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                members = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.append(member)
                    if member == node:
                        break
                if len(members) > 1:
                    found.append(sorted(members))
    return sorted(found)


def main():
    root = os.path.abspath(sys.argv[1])
    write = "--write-pending" in sys.argv[2:]
    pending_file = os.path.join(root, "cmake", "include_circles_pending.txt")
    found = circles(collect(root))
    if write:
        with open(pending_file, "w", encoding="utf-8") as out:
            out.write("# Include circles (cmake/check_include_circles.py) still to be broken, one a line.\n")
            for circle in found:
                out.write(" ".join(circle) + "\n")
        return 0
    pending = []
    if os.path.exists(pending_file):
        with open(pending_file, encoding="utf-8") as text:
            pending = [set(line.split()) for line in text if line.strip() and not line.startswith("#")]
    failures = []
    in_circles = set()
    for circle in found:
        in_circles.update(circle)
        if not any(set(circle) <= line for line in pending):
            failures.append(f"An include circle of {len(circle)} units: {' '.join(circle)}")
    stale = sorted(set().union(*pending) - in_circles) if pending else []
    if stale:
        failures.append("cmake/include_circles_pending.txt lists units that are in no circle any more; "
                        "take them out: " + " ".join(stale))
    for line in failures:
        print(line)
    if not failures:
        print(f"no include circle beyond the {len(found)} listed as pending" if found else "no include circle")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
