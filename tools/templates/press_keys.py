#!/usr/bin/env python3
"""Gives the templates in res/ the keys the press dispatcher handles that they lacked.

Run from the repository root: python3 tools/templates/press_keys.py
settings_keys.py runs it on every file it brings up to date. It changes the
documents in place and may be run again: a key already there stays as it is.
Every key it adds is a copy of a key of the same template (its faces, frame
and caption style), with both faces, "up" and "down", and a caption in both.

- The matrix switchers' routing keys "All Outputs", "Pass Thru", "Left Shift"
  and "Right Shift" go into the free part of the foot bar, right of the tab
  keys (under the last output keys when the tabs fill the bar), on each
  routing sub-page (on the main page when there is none), so that they show
  with the routing and not with the presets or settings.
- The presentation switchers get the presets sub-page of the matrix
  switchers and a "Switcher" tab key that leads back to the switcher page;
  the presentation-mode control box gets the "Switcher" key too.
- The camera's page gets its camera-select key and the reset question's
  open and cancel keys beside the keys they belong to.
"""
import copy
import json
import os
import sys

W, H = 1024, 768
FOOT_Y, FOOT_H = 722, 40

ROUTING_KEYS = [("AllOutputs_Button", "All Outputs"), ("PassThru_Button", "Pass Thru"),
                ("LShift_Button", "Left Shift"), ("RShift_Button", "Right Shift")]

MATRIX_FILES = ("2x1_Switcher.zcp", "4x1_Switcher.zcp", "4x4G_Switcher.zcp", "4x4_Switcher.zcp",
                "6x6CC_Switcher.zcp", "6x6D_Switcher.zcp", "8x8CC_Switcher.zcp", "8x8D_Switcher.zcp",
                "8x8G_Switcher.zcp", "8x8_AudioSwitcher.zcp", "8x8_Switcher.zcp", "IP_Switcher.zcp")
PRESENTATION_FILES = ("Presentation_Switcher.zcp", "PresentationUSB_Switcher.zcp")
# The template whose presets sub-page the presentation switchers take over.
PRESETS_SOURCE = "4x4_Switcher.zcp"


def rect_points(w, h):
    return [{"x": 0, "y": 0}, {"x": w - 1, "y": 0}, {"x": w - 1, "y": h - 1}, {"x": 0, "y": h - 1}]


def walk(node, visit):
    if isinstance(node, dict):
        if "name" in node and "type" in node:
            visit(node)
        for v in node.values():
            if isinstance(v, (dict, list)):
                walk(v, visit)
    elif isinstance(node, list):
        for child in node:
            walk(child, visit)


def holds(doc, name):
    found = []
    walk(doc, lambda n: found.append(n) if n["name"] == name else None)
    return bool(found)


def full_key(doc):
    # The template's first key with a face and a caption in both states: the
    # pattern of the keys added.
    found = []

    def visit(n):
        body = n.get("body", {})
        if n["type"] == "button" and all(f in body for f in ("imageUp", "imageDown", "textUp", "textDown")):
            found.append(n)
    walk(doc, visit)
    if not found:
        raise SystemExit("no key with both faces to copy")
    return found[0]


def copy_key(src, name, x, y, w, h, caption, size=None):
    b = copy.deepcopy(src)
    b.update(name=name, x=x, y=y, width=w, height=h, visible=1)
    b["body"]["value"] = "up"
    for face in b["body"].values():
        if isinstance(face, dict) and "width" in face:
            face.update(x=0, y=0, width=w, height=h)
            if face["type"] == "graphic":
                face["body"]["points"] = rect_points(w, h)
            if face["type"] == "text":
                face["body"]["value"] = caption
                if size:
                    face["body"]["size"] = size
    return b


def main_page(doc):
    return doc["landscapeView"]["mainPages"][0]


def overlaps(a, b):
    return (a["x"] < b["x"] + b["width"] and b["x"] < a["x"] + a["width"] and
            a["y"] < b["y"] + b["height"] and b["y"] < a["y"] + a["height"])


def free_foot(page):
    # The part of the foot bar right of the main page's keys there.
    right = 16
    for e in page["elements"]:
        if e["type"] in ("button", "group") and e["y"] < FOOT_Y + FOOT_H and e["y"] + e["height"] > FOOT_Y:
            right = max(right, e["x"] + e["width"] + 8)
    return right, W - 16


def drop_footer(page, box):
    # The foot bar's file-name line gives way to keys that take its room.
    page["elements"] = [e for e in page["elements"] if not (e["name"] == "Art_Footer" and overlaps(e, box))]


def below_outputs(page, target):
    # The row under the last output keys of a routing page, inside the
    # outputs' panel and left of the outputs' slider: where the keys go when
    # the foot bar is full.
    outputs = [e for e in target["elements"] if e["name"].startswith("ButtonOutput_")]
    panel = next((e for e in target["elements"] if e["name"] == "Art_OutputsPanel"), None)
    if not outputs or panel is None:
        raise SystemExit("no room for the routing keys on " + target["name"])
    box = {"x": panel["x"] + 12, "y": max(e["y"] + e["height"] for e in outputs) + 12,
           "width": panel["width"] - 24, "height": 48}
    for e in page["elements"] + target["elements"]:
        if e["type"] == "slider" or e["name"].endswith("Track"):
            if overlaps(e, box):
                box["width"] = e["x"] - 8 - box["x"]
    for e in page["elements"] + target["elements"]:
        if e["type"] in ("button", "group", "list", "slider") and e.get("visible", 1) and overlaps(e, box):
            raise SystemExit("the routing keys would cover %s on %s" % (e["name"], target["name"]))
    return box


def routing_keys(doc):
    page = main_page(doc)
    routing = [p for p in page.get("pages", []) if p["name"].startswith("Switcher") and p["name"].endswith("_Page")]
    targets = routing or [page]
    if all(holds(t, name) for t in targets for name, _ in ROUTING_KEYS):
        return
    src = full_key(doc)
    gap = 8
    n = len(ROUTING_KEYS)
    left, right = free_foot(page)
    foot = {"x": left, "y": FOOT_Y, "width": right - left, "height": FOOT_H}
    in_foot = (foot["width"] - gap * (n - 1)) // n >= 110
    if in_foot:
        drop_footer(page, foot)
    for target in targets:
        box = foot if in_foot else below_outputs(page, target)
        if in_foot:
            for e in target["elements"]:
                if e["type"] in ("button", "group", "list", "slider") and overlaps(e, box):
                    raise SystemExit("the routing keys would cover %s on %s" % (e["name"], target["name"]))
        w = (box["width"] - gap * (n - 1)) // n
        size = 15 if w >= 120 else 13
        for i, (name, caption) in enumerate(ROUTING_KEYS):
            if not holds(target, name):
                target["elements"].append(copy_key(src, name, box["x"] + i * (w + gap), box["y"], w,
                                                   box["height"], caption, size))


def switcher_tab(doc):
    # The "Switcher" key at the foot bar's left end, in place of the file-name line.
    page = main_page(doc)
    if holds(doc, "Switcher_Button"):
        return
    box = {"x": 16, "y": FOOT_Y, "width": 156, "height": FOOT_H}
    for e in page["elements"]:
        if e["type"] in ("button", "group", "list", "slider") and overlaps(e, box):
            raise SystemExit("the foot bar's left end is taken")
    drop_footer(page, box)
    tab = copy_key(full_key(doc), "Switcher_Button", box["x"], box["y"], box["width"], box["height"], "Switcher")
    tab["body"]["value"] = "down"
    page["elements"].append(tab)


def presets_page(doc, res_dir):
    page = main_page(doc)
    if any(p["name"] == "Presets_Page" for p in page.get("pages", [])):
        return
    with open(os.path.join(res_dir, PRESETS_SOURCE), encoding="utf-8") as f:
        source = parse(f.read())[1]
    presets = next(p for p in main_page(source)["pages"] if p["name"] == "Presets_Page")
    page.setdefault("pages", []).append(copy.deepcopy(presets))


def camera_keys(doc):
    page = main_page(doc)
    src = full_key(doc)
    els = page["elements"]

    def place(name, anchor, dx, dy, w, h, caption):
        if holds(doc, name):
            return
        a = next(e for e in els if e["name"] == anchor)
        box = {"x": a["x"] + dx, "y": a["y"] + dy, "width": w, "height": h}
        for e in els:
            if e["type"] in ("button", "group") and e.get("visible", 1) and overlaps(e, box):
                raise SystemExit("%s would cover %s" % (name, e["name"]))
        frame = next((e for e in els if e["name"] == "Deco_ButtonFrame" and e["x"] == a["x"] and e["y"] == a["y"]),
                     None)
        at = els.index(a) + 1
        if frame is not None:
            f = copy.deepcopy(frame)
            f.update(x=box["x"], y=box["y"], width=w, height=h)
            f["body"]["points"] = rect_points(w, h)
            els.insert(at, f)
            at += 1
        els.insert(at, copy_key(a if a["type"] == "button" else src, name, box["x"], box["y"], w, h, caption))

    # The camera row ends in the key that asks which camera; the reset key
    # gets the question's open and cancel keys below it.
    place("CamSelect_Button", "CamSelect_7", 100, 0, 130, 60, "Select...")
    place("Default_Button", "Default_Yes", 0, 60, 150, 50, "Reset...")
    place("Default_Cancel", "Default_Yes", 160, 60, 150, 50, "Cancel")


def add_keys(file, doc, res_dir="res"):
    if file in MATRIX_FILES:
        routing_keys(doc)
    if file in PRESENTATION_FILES:
        presets_page(doc, res_dir)
        switcher_tab(doc)
    if file == "JackAndDeliver.zcp":
        switcher_tab(doc)
    if file == "ZVCamPro.zcp":
        camera_keys(doc)


def parse(text):
    lines = text.split("\n")
    head = 0
    while head < len(lines) and lines[head].startswith("//"):
        head += 1
    return lines[:head], json.loads("\n".join(lines[head:]))


def update(path):
    with open(path, encoding="utf-8") as f:
        head, doc = parse(f.read())
    add_keys(os.path.basename(path), doc, os.path.dirname(path))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(head + [json.dumps(doc, indent=1, ensure_ascii=False)]) + "\n")


if __name__ == "__main__":
    import glob
    for path in sys.argv[1:] or sorted(glob.glob(os.path.join("res", "*.zcp"))):
        update(path)
