#!/usr/bin/env python3
"""Brings the settings group and a few family keys of every template in res/ up to date.

Run from the repository root: python3 tools/templates/settings_keys.py
It changes the documents in place and may be run again: what is already there
stays as it is. switcher4k.py runs it on the files it writes.

- The six device keys and the four page keys of the device-selection panel get
  a face and a caption for "down" (the selected device, the page on show).
- The settings key keeps its caption while the group is open ("over").
- The status-reading mark becomes a key with an "up" (off) and a "down" (on)
  face, so that a press switches the status reading.
- The panel gets its scan and close keys, and a key under the others that takes
  the presses on the panel's free area.
- Families whose keys the press dispatcher handles get the ones they lacked
  (press_keys.py adds the routing, presets, tab and camera keys).
"""
import copy
import glob
import json
import os
import sys

import press_keys

TILE = "2F4A66FF"
TILE_DOWN = "3F7FBFFF"
LINE = "5B7A99FF"
GREEN = "3C9534FF"
GREY = "5B6570FF"
LIT = {"r": 1.0, "g": 0.9, "b": 0.4}


def rect_points(w, h):
    return [{"x": 0, "y": 0}, {"x": w - 1, "y": 0}, {"x": w - 1, "y": h - 1}, {"x": 0, "y": h - 1}]


def shape(name, x, y, w, h, fill, stroke, radius, depth):
    return {"name": name, "type": "graphic", "depth": depth, "visible": 1, "x": x, "y": y, "width": w,
            "height": h, "body": {"value": "", "flags": 3, "radius": radius, "n_corners": 4, "gradient": "none",
                                  "st_color": stroke, "fl_color": fill, "points": rect_points(w, h)}}


def caption(name, w, h, value, depth, size=14):
    return {"name": name, "type": "text", "depth": depth, "visible": 1, "x": 0, "y": 0, "width": w, "height": h,
            "body": {"value": value, "type": "string", "align": "center", "al_vert": "center", "font": "Arial",
                     "size": size, "r": 1.0, "g": 1.0, "b": 1.0, "a": 1.0, "biu": 0, "flags": 0, "auto": 0}}


def ordered_body(body):
    # The button document's own order: value, then the faces up to disable.
    keys = ["value", "type", "sound", "flags", "fprop", "imageUp", "imageDown", "imageOver", "imageDisable",
            "textUp", "textDown", "textOver", "textDisable"]
    out = {k: body[k] for k in keys if k in body}
    out.update({k: v for k, v in body.items() if k not in out})
    return out


def lit_copy(text_child):
    return dict(text_child, body=dict(text_child["body"], **LIT))


def with_faces(button, states=("Down",)):
    # A caption in every state named, lit; a face behind it in up and down.
    body = button["body"]
    w, h, depth = button["width"], button["height"], button["depth"]
    if "imageUp" not in body:
        body["imageUp"] = shape("Deco_ButtonFace", 0, 0, w, h, TILE, LINE, 6, depth)
    if "Down" in states and "imageDown" not in body:
        body["imageDown"] = shape("Deco_ButtonFace", 0, 0, w, h, TILE_DOWN, LINE, 6, depth)
    for state in states:
        if "textUp" in body and "text" + state not in body:
            body["text" + state] = lit_copy(body["textUp"])
    button["body"] = ordered_body(body)


def key(name, x, y, w, h, value, depth, size=14):
    b = {"name": name, "type": "button", "depth": depth, "visible": 1, "x": x, "y": y, "width": w, "height": h,
         "body": {"value": "up", "textUp": caption("Deco_Caption", w, h, value, depth + 1, size)}}
    with_faces(b)
    return b


def elements_of(node):
    return node.get("body", {}).get("elements", []) if "type" in node else node.get("elements", [])


def walk(node, visit, parent=None):
    if isinstance(node, dict):
        if "name" in node and "type" in node:
            visit(node, parent)
        for k, v in node.items():
            if isinstance(v, list):
                for child in v:
                    walk(child, visit, v)
            elif isinstance(v, dict):
                walk(v, visit, None)


def named(doc, name):
    found = []
    walk(doc, lambda n, parent: found.append((n, parent)) if n["name"] == name else None)
    return found


def status_key(old):
    # The 16-pixel mark, now inside a key as tall as the title bar's keys.
    x, y = old["x"] - 4, max(0, old["y"] - 12)
    b = {"name": "Settings_Status_OnOff", "type": "button", "depth": old["depth"], "visible": old["visible"],
         "x": x, "y": y, "width": 24, "height": 40,
         "body": {"value": "up",
                  "imageUp": shape("Deco_StatusOff", 4, 12, 16, 16, GREY, GREY, 8, old["depth"]),
                  "imageDown": shape("Deco_StatusOn", 4, 12, 16, 16, GREEN, GREEN, 8, old["depth"])}}
    return b


def clone(src, name, x, y, w, h, value):
    b = copy.deepcopy(src)
    b["name"], b["x"], b["y"], b["width"], b["height"] = name, x, y, w, h
    for face in b["body"].values():
        if isinstance(face, dict) and "width" in face:
            face["width"], face["height"] = w, h
            if face["type"] == "graphic":
                face["body"]["points"] = rect_points(w, h)
            if face["type"] == "text":
                face["body"]["value"] = value
    return b


def insert_after(siblings, anchor_name, new):
    if any(e.get("name") == new["name"] for e in siblings):
        return
    at = next((i for i, e in enumerate(siblings) if e.get("name") == anchor_name), len(siblings) - 1)
    siblings.insert(at + 1, new)


def settings_group(doc):
    for group, _ in named(doc, "Select_Settings_Group"):
        items = group["body"]["elements"]
        for e in items:
            if e["name"].startswith(("EUM_Select_Device", "Device_Select_Page")):
                with_faces(e)
        panel = next((e for e in items if e["name"] == "Deco_SelectPanel"), None)
        w, h = (panel["width"], panel["height"]) if panel else (group["width"], group["height"])
        depth = panel["depth"] if panel else group["depth"]
        block = {"name": "Block_Settings_Button", "type": "button", "depth": depth, "visible": 1, "x": 0, "y": 0,
                 "width": w, "height": h, "body": {"value": "up"}}
        insert_after(items, "Deco_SelectPanel", block)
        insert_after(items, "Device_Select_Page4", key("Settings_Scan", w - 286, 270, 130, 44, "Scan", depth + 1))
        insert_after(items, "Settings_Scan", key("Settings_Close", w - 146, 270, 130, 44, "Close", depth + 1))
    for b, _ in named(doc, "Main_Settings_Button"):
        body = b["body"]
        if "textUp" in body and "textOver" not in body:
            body["textOver"] = lit_copy(body["textUp"])
            b["body"] = ordered_body(body)
    for mark, siblings in named(doc, "Settings_Status_OnOff"):
        if mark["type"] != "button" and siblings is not None:
            siblings[siblings.index(mark)] = status_key(mark)


def family_keys(file, doc):
    if file in ("2_4_Distribution.zcp", "2_8_Distribution.zcp"):
        for right, siblings in named(doc, "RShift_Button"):
            left = clone(right, "LShift_Button", right["x"] + right["width"] + 8, right["y"], right["width"],
                         right["height"], "Left Shift")
            insert_after(siblings, "RShift_Button", left)
            # The four routing keys share the inputs' width, clear of the
            # outputs' keys on the same line.
            row = [("AllOutputs_Button", None), ("PassThru_Button", None), ("LShift_Button", None),
                   ("RShift_Button", "Right Shift")]
            first = next(e for e in siblings if e["name"] == "AllOutputs_Button")
            x0, w = first["x"], (492 - first["x"] - 3 * 8) // 4
            for i, (name, value) in enumerate(row):
                key = next(e for e in siblings if e["name"] == name)
                resized = clone(key, name, x0 + i * (w + 8), key["y"], w, key["height"], value)
                if value is None:
                    for state, face in key["body"].items():
                        if isinstance(face, dict) and face.get("type") == "text":
                            resized["body"][state]["body"]["value"] = face["body"]["value"]
                siblings[siblings.index(key)] = resized
    if file == "4x4_VideoWall.zcp":
        for src, siblings in named(doc, "Muti_HDMI_Button"):
            insert_after(siblings, "FlipUpDownOn",
                         clone(src, "Muti_AllOutputs_Button", src["x"], 612, 288, src["height"], "All Outputs"))
    if file == "8x8_AudioSwitcher.zcp":
        # The audio layer's own sources on the 16x8 page, beside each input key.
        for n in range(1, 9):
            for src, siblings in named(doc, "ButtonInput_%d" % n):
                if src["width"] > 300:
                    continue  # the 8x8 page's wide keys hold the input-type keys
                analog = clone(src, "ButtonAnalogInput_%d" % n, src["x"] + src["width"] + 8, src["y"], 108,
                               src["height"], "Analog %d" % n)
                pcm = clone(src, "ButtonPCMInput_%d" % n, src["x"] + src["width"] + 124, src["y"], 108,
                            src["height"], "PCM %d" % n)
                insert_after(siblings, src["name"], analog)
                insert_after(siblings, analog["name"], pcm)


def update(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    head = 0
    while head < len(lines) and lines[head].startswith("//"):
        head += 1
    doc = json.loads("\n".join(lines[head:]))
    settings_group(doc)
    family_keys(os.path.basename(path), doc)
    press_keys.add_keys(os.path.basename(path), doc, os.path.dirname(path))
    text = "\n".join(lines[:head] + [json.dumps(doc, indent=1, ensure_ascii=False)]) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    for path in sys.argv[1:] or sorted(glob.glob(os.path.join("res", "*.zcp"))):
        update(path)
