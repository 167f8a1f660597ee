#!/usr/bin/env python3
"""Writes the six controller GUI templates of the 4K switcher systems into res/.

Run from the repository root: python3 tools/templates/switcher4k.py
The files are authored for this program; the named elements are the ones the
set-up, refresh and dispatcher of the generated GUI look for, everything named
"Deco_..." is layout of our own.
"""
import json
import os

W, H = 1024, 768

BG = "18212CFF"
BAR = "0E141BFF"
PANEL = "243344FF"
TILE = "2F4A66FF"
TILE_DOWN = "3F7FBFFF"
LINE = "5B7A99FF"
RED = "D23C3CFF"
AMBER = "E0A030FF"
WHITE = (1.0, 1.0, 1.0)
GREY = (0.72, 0.78, 0.85)


def rect_points(w, h):
    return [{"x": 0, "y": 0}, {"x": w - 1, "y": 0}, {"x": w - 1, "y": h - 1}, {"x": 0, "y": h - 1}]


def node(name, kind, x, y, w, h, body, depth=1, visible=1):
    return {"name": name, "type": kind, "depth": depth, "visible": visible,
            "x": x, "y": y, "width": w, "height": h, "body": body}


def shape(name, x, y, w, h, fill, stroke="000000FF", flags=2, radius=0, depth=1, visible=1):
    return node(name, "graphic", x, y, w, h, {
        "value": "", "flags": flags, "radius": radius, "n_corners": 4, "gradient": "none",
        "st_color": stroke, "fl_color": fill, "points": rect_points(w, h)}, depth, visible)


MULTILINE_WRAP = 0x14  # text flags: lines broken at spaces to fit the box


def text(name, x, y, w, h, value, size=14, colour=WHITE, align="center", depth=7, visible=1, font="Arial", flags=0):
    r, g, b = colour
    return node(name, "text", x, y, w, h, {
        "value": value, "type": "string", "align": align, "al_vert": "center", "font": font,
        "size": size, "r": r, "g": g, "b": b, "a": 1.0, "biu": 0, "flags": flags, "auto": 0}, depth, visible)


def button(name, x, y, w, h, caption, size=14, depth=4, state="up", font="Arial"):
    return node(name, "button", x, y, w, h, {
        "value": state,
        "textUp": text("Deco_Caption", 0, 0, w, h, caption, size, WHITE, depth=depth + 1, font=font)}, depth)


def framed(b):
    # A button with a frame of ours behind it, its caption also in its pressed state.
    up = b["body"]["textUp"]
    b["body"]["textDown"] = dict(up, body=dict(up["body"], r=1.0, g=0.9, b=0.4))
    return [shape("Deco_ButtonFrame", b["x"], b["y"], b["width"], b["height"], TILE, LINE, 3, 6, b["depth"] - 1), b]


def boxed(b):
    # A framed button whose frame is its own picture, so that hiding the
    # button hides the frame too.
    framed(b)
    b["body"]["imageUp"] = shape("Deco_ButtonFace", 0, 0, b["width"], b["height"], TILE, LINE, 3, 6, b["depth"])
    return [b]


def image(name, x, y, w, h, depth=5, visible=1):
    return node(name, "image", x, y, w, h, {"value": ""}, depth, visible)


def group(name, x, y, w, h, elements, depth=2, visible=1):
    return node(name, "group", x, y, w, h, {"value": 1, "elements": elements}, depth, visible)


def vlist(name, x, y, w, h, rows, layout="vfield", value=1, depth=2, fixed=None):
    return node(name, "list", x, y, w, h, {
        "value": value, "type": layout, "elements": fixed or [], "groups": rows}, depth)


def slider(name, x, y, w, h, top=1, depth=6):
    # A vertical slider's value grows upwards: its knob rests at the foot of
    # the track at the minimum and rises by the value's share of the length.
    # It starts at its top value, where a scroll slider shows its list's first line.
    return node(name, "slider", x, y, w, h, {
        "value": top, "type": "vfield", "min": 0, "max": top, "nSteps": 1, "length": h - w,
        "textType": "fix", "flags": 0,
        "buttonCur": node("Deco_Knob", "button", 0, h - w, w, w, {"value": "up"}, depth + 1)}, depth)


def hslider(name, x, y, w, h, top, depth=6):
    # A level slider, 0..top in whole steps, with a track of ours behind it.
    return [shape("Deco_Track", x, y + h // 2 - 5, w, 10, BAR, LINE, 3, 5, depth - 1),
            node(name, "slider", x, y, w, h, {
                "value": 0, "type": "hfield", "min": 0, "max": top, "nSteps": top, "length": w - 30,
                "textType": "fix",
                "buttonCur": node("Deco_Knob", "button", 0, 0, 30, h, {
                    "value": "up",
                    "imageUp": shape("Deco_KnobFace", 0, 0, 30, h, TILE_DOWN, LINE, 3, 6, depth + 1)},
                    depth + 1)}, depth)]


def settings_page():
    # The audio and output settings of the picked output, input or of all outputs.
    items = [text("VideoWallSettings_Text", 16, TOP + 8, 700, 36, "All Outputs Settings", 20, WHITE, "left", depth=8),
             shape("Deco_SettingsFrame", 8, TOP + 52, W - 16, 640, PANEL, LINE, 3, 10, 2),
             text("Power_Title", 24, TOP + 64, 300, 44, "Output Enable", 16, WHITE, "left", depth=8),
             *boxed(button("OutputOn_Button", 330, TOP + 64, 160, 44, "On", 15, depth=9)),
             *boxed(button("OutputOff_Button", 500, TOP + 64, 160, 44, "Off", 15, depth=9))]
    rows = [("Volume", "Volume", 99), ("Balance", "Balance", 40), ("Bass", "Bass", 24),
            ("Middle", "Middle", 24), ("Treble", "Treble", 24), ("LipSync", "Lip sync delay", 99)]
    for i, (key, caption, top) in enumerate(rows):
        y = TOP + 136 + i * 84
        items += [text("Deco_%sCaption" % key, 24, y, 150, 44, caption, 15, GREY, "left", depth=8),
                  *framed(button("%sMinus_Button" % key, 180, y, 56, 44, "-", 20, depth=9)),
                  *hslider("%s_Slider" % key, 248, y, 560, 44, top, depth=8),
                  *framed(button("%sPlus_Button" % key, 820, y, 56, 44, "+", 20, depth=9))]
        if key == "Volume":
            items += framed(button("VolumeMute_Button", 888, y, 120, 44, "Mute", 15, depth=9))
    return page("Settings_Page", items)


def page(name, elements, pages=None, x=0, y=0, w=W, h=H):
    p = {"name": name, "x": x, "y": y, "width": w, "height": h, "elements": elements}
    if pages:
        p["pages"] = pages
    return p


def device_selection():
    # The device-selection panel the settings button opens: six devices a page.
    items = [shape("Deco_SelectPanel", 0, 0, 766, 330, PANEL, LINE, 3, 10, 20),
             text("Selected_Device_Text", 16, 8, 734, 32, "", 16, WHITE, "left", depth=21)]
    for i in range(6):
        items.append(button("EUM_Select_Device%d" % (i + 1), 16 + (i % 2) * 372, 52 + (i // 2) * 70, 362, 60, "",
                            14, depth=21))
    for i in range(4):
        items.append(button("Device_Select_Page%d" % (i + 1), 16 + i * 90, 270, 80, 44, str(i + 1), 14, depth=21))
    return group("Select_Settings_Group", 129, 64, 766, 330, items, depth=20, visible=0)


def frame(title, extra, title_box=(12, 6, 600, 44, 20), units_x=620, title_flags=0):
    # The title bar: the title, the units button with its status marks, and
    # whatever the template adds (title_box: x, y, width, height, font size).
    tx, ty, tw, th, ts = title_box
    return [shape("Deco_Background", 0, 0, W, H, BG),
            shape("Deco_TitleBar", 0, 0, W, 56, BAR),
            text("Title_Text", tx, ty, tw, th, title, ts, WHITE, "left", depth=10, flags=title_flags),
            *framed(button("Main_Settings_Button", units_x, 8, 60, 40, "Units", 14, depth=12)),
            shape("Settings_Status_OnOff", units_x + 66, 20, 16, 16, "3C9534FF", "3C9534FF", 3, 8, 11),
            image("Read_Status_Image", units_x + 86, 16, 24, 24, depth=11, visible=0),
            device_selection()] + extra


def document(file, title, description, main_elements, sub_pages, bar=None):
    body = {
        "deviceName": title,
        "uiName": title,
        "createdBy": "ZVMS Pro",
        "comments": "Default controller GUI template, authored for this program.",
        "uiType": "Starting",
        "version": 6,
        "zoom": 100,
        "ztp": 1,
        "landscapeView": {"name": "Landscape", "width": W, "height": H,
                          "mainPages": [page("Main_Page", frame(title, main_elements, **(bar or {})),
                                             sub_pages)]},
    }
    head = ("// Default controller GUI template \"%s\" of ZVMS Pro, authored for this project\n"
            "// (project version 6, landscape %dx%d, readable when the canvas is fitted into a\n"
            "// 1366x768 window): %s\n") % (file, W, H, description)
    return head + json.dumps(body, indent=1) + "\n"


# ---- enterprise (plain and television) ---------------------------------------
# Sub-page elements lie in page coordinates, below the title bar; the
# elements of a group or a list line are placed from its corner.

AMBER_T = (0.88, 0.63, 0.19)
TOP = 64


def input_slot(k, x, w, h):
    s = str(k)
    # A low slot (television layout) keeps its texts right of the preview.
    pw, ph = (96, 54) if h >= 80 else ((h - 16) * 16 // 9, h - 16)
    address = (x + 8, h - 30, w - 16, 22) if h >= 80 else (x + pw + 14, h - 24, w - pw - 22, 18)
    return [
        shape("Deco_SlotFrame", x + 2, 2, w - 4, h - 4, PANEL, LINE, 3, 6, 3),
        button("Input%s_Button" % s, x + 2, 2, w - 4, h - 4, "", depth=4),
        group("InPreview%s_Group" % s, x + 8, 8, pw, ph, [
            image("InPreview%s_Image" % s, 0, 0, pw, ph),
            button("InPreview%s_Button" % s, 0, 0, pw, ph, "", depth=6)], depth=5),
        text("Input%s_Number" % s, x + pw + 14, 6 if h >= 80 else 3, 40, 22 if h >= 80 else 18, "", 15, AMBER_T,
             "left"),
        text("Input%s_Name" % s, x + pw + 14, 30 if h >= 80 else 21, w - pw - 22, 24 if h >= 80 else 20, "", 15,
             WHITE, "left"),
        text("Input%s_Address" % s, *address, "", 13, GREY, "left"),
        shape("Input%s_Select" % s, x + 2, 2, w - 4, h - 4, "00000000", TILE_DOWN, 1, 6, 6, 0),
        shape("Input%s_link_off" % s, x + w - 26, 8, 16, 16, RED, RED, 3, 8, 7, 0),
    ]


def output_slot(k, x, w, h):
    s = str(k)
    pw = (h - 12) * 16 // 9
    address = (x + 8, h - 24, w - 36, 18) if h >= 80 else (x + pw + 14, h - 22, w - pw - 22, 18)
    return [
        shape("Deco_SlotFrame", x + 2, 2, w - 4, h - 4, PANEL, LINE, 3, 6, 3),
        button("Output%s_Button" % s, x + 2, 2, w - 4, h - 4, "", depth=4),
        group("OutPreview%s_Group" % s, x + 8, 6, pw, h - 12, [
            image("OutPreview%s_Image" % s, 0, 0, pw, h - 12),
            button("OutPreview%s_Button" % s, 0, 0, pw, h - 12, "", depth=6)], depth=5),
        text("Output%s_Number" % s, x + pw + 14, 4, 70, 20, "", 14, AMBER_T, "left"),
        text("Output%s_Switch" % s, x + w - 56, 4, 44, 20, "", 14, AMBER_T, "right"),
        text("Output%s_Name" % s, x + pw + 14, 24, w - pw - 22, 22, "", 14, WHITE, "left"),
        # A low slot (television layout) keeps its address right of the
        # preview, under the name and clear of the unlinked mark.
        # 12 where the box is too narrow for a wall's label ("Video Wall"
        # after twelve blanks) at 13.
        text("Output%s_Address" % s, *address, "", 13 if address[2] >= 112 else 12, GREY, "left"),
        shape("Output%s_Select" % s, x + 2, 2, w - 4, h - 4, "00000000", TILE_DOWN, 1, 6, 6, 0),
        shape("Output%s_link_off" % s, x + w - 24, h - 22, 14, 14, RED, RED, 3, 7, 7, 0),
        text("Output%s_Localbox" % s, x + w - 84, h - 24, 56, 18, "LOCAL", 13, AMBER_T, depth=7, visible=0),
    ]


def local_switch():
    # The source choice of a decoder that can also switch locally.
    return group("LocalSW_Group", 514, 704, 506, 56, [
        shape("Deco_LocalFrame", 0, 0, 506, 56, PANEL, LINE, 3, 8, 7),
        text("Deco_LocalText", 12, 0, 180, 56, "Output source", 14, GREY, "left", depth=8),
        *framed(button("IPSW_Button", 196, 8, 146, 40, "Network", 14, depth=9)),
        *framed(button("LocalSW_Button", 350, 8, 146, 40, "Local input", 14, depth=9))], depth=7, visible=0)


def display_control(y, h, shown):
    # The display attached to the picked output (all displays when none is picked).
    return group("TV_Control_Group", 514, y, 506, h, [
        shape("Deco_TVFrame", 0, 0, 506, h, PANEL, LINE, 3, 8, 7),
        text("Display_Name", 12, 4, 482, 30, "All displays", 16, WHITE, "left", depth=8),
        *framed(button("Display_PowerOn", 12, 40, 236, 44, "Display on", 14, depth=9)),
        *framed(button("Display_PowerOff", 258, 40, 236, 44, "Display off", 14, depth=9)),
        group("Display_Volume_Group", 12, 94, 482, 44, [
            *framed(button("Display_VolumeMinus", 0, 0, 154, 44, "Volume -", 14, depth=9)),
            *framed(button("Display_VolumePlus", 164, 0, 154, 44, "Volume +", 14, depth=9)),
            *framed(button("Display_VolumeMute", 328, 0, 154, 44, "Mute", 14, depth=9))], depth=8)],
        depth=7, visible=1 if shown else 0)


def source_control(y, h):
    # The source device attached to the picked input: its keys on two pages
    # (navigation, digits) and the key that swaps them.
    def key(name, x, ky, w, caption):
        return framed(button(name, x, ky, w, 44, caption, 14, depth=9))

    def icon(name, x, ky, w, glyph):
        return text(name, x, ky, w, 44, glyph, 16, AMBER_T, depth=11, visible=0)

    nav = [*key("Source_TP_Up", 90, 4, 72, "Up"), *key("Source_TP_Left", 12, 54, 72, "Left"),
           *key("Source_TP_Select", 90, 54, 72, "OK"), *key("Source_TP_Right", 168, 54, 72, "Right"),
           *key("Source_TP_Down", 90, 104, 72, "Down"),
           *key("Source_PageUp", 256, 4, 116, "Page +"), icon("src_Control_icn_Play-Pause", 256, 4, 116, ">  ||"),
           *key("Source_PageDown", 380, 4, 116, "Page -"),
           *key("Source_Menu", 256, 54, 116, "Menu"), icon("src_Control_icn_Menu", 256, 54, 58, "[=]"),
           icon("src_Control_icn_Home", 314, 54, 58, "Home"),
           *key("Source_Exit", 380, 54, 116, "Exit"), icon("src_Control_icn_Return", 380, 54, 116, "<- Back")]
    digits = []
    for i, (name, caption) in enumerate([("Source_Num%d" % k, str(k)) for k in range(1, 10)] +
                                        [("Source_NumD", "-"), ("Source_Num0", "0"), ("Source_NumX", "Enter")]):
        digits += key(name, 12 + (i % 6) * 80, 4 + (i // 6) * 52, 72, caption)
    page_h = h - 44
    return group("SRC_Control_Group", 4, y, 500, h, [
        shape("Deco_SourceFrame", 0, 0, 500, h, PANEL, LINE, 3, 8, 7),
        text("Source_Name", 12, 4, 330, 32, "", 16, WHITE, "left", depth=8),
        *framed(button("Source_Swap", 350, 4, 140, 34, "Digits", 14, depth=9)),
        vlist("SRC_Control_List", 0, 42, 500, page_h, [
            group("Deco_SourceKeys", 0, 0, 500, page_h, nav, depth=8),
            group("Deco_SourceDigits", 0, 0, 500, page_h, digits, depth=8)], layout="vfix", depth=8)],
        depth=7, visible=0)


def routing_keys():
    # The keys that pick all outputs or reroute every output at once, in the
    # outputs' header line.
    keys = []
    for i, (name, caption) in enumerate((("AllOutputs_Button", "All Outputs"), ("PassThru_Button", "Pass Thru"),
                                         ("LShift_Button", "Left Shift"), ("RShift_Button", "Right Shift"))):
        keys += framed(button(name, 108 + i * 98, 0, 92, 32, caption, 13, depth=9))
    return keys


def enterprise(file, title, tv, av=False):
    # Input lines: two inputs to a line, six lines in view (lower lines in the
    # television layout, with the source and display controls below them).
    in_w, in_h = 470, 100 if not tv else 66
    in_line = group("Inputs_Line", 0, 0, in_w, in_h,
                    input_slot(1, 0, in_w // 2, in_h) +
                    [group("InputEven_Group", in_w // 2, 0, in_w // 2, in_h,
                           input_slot(2, 0, in_w // 2, in_h))])
    rows_in = 6
    rows_out = 6 if tv else 8
    out_h = (396 if tv else 600) // rows_out
    out_w = 480
    out_line = group("Outputs_Line", 0, 0, out_w, out_h,
                     output_slot(1, 0, out_w // 2, out_h) +
                     [group("OutputEven_Group", out_w // 2, 0, out_w // 2, out_h,
                            output_slot(2, 0, out_w // 2, out_h))])
    switcher = page("Switcher_Page", [
        group("Inputs_Group", 4, TOP, 500, 700, [
            text("Deco_InputsHeader", 4, 0, 460, 26, "Inputs", 16, GREY, "left"),
            vlist("Inputs_List", 0, 30, in_w, rows_in * in_h, [in_line])]),
        slider("Inputs_Slider", 478, TOP + 34, 22, rows_in * in_h - 8),
        group("Outputs_Group", 514, TOP, 506, 700, [
            text("Deco_OutputsHeader", 4, 0, 100, 32, "Outputs" + (" (TV)" if tv else ""), 16, GREY, "left"),
            *routing_keys(),
            vlist("Outputs_List", 0, 36, out_w, rows_out * out_h, [out_line])]),
        slider("Outputs_Slider", 998, TOP + 40, 22, rows_out * out_h - 8),
        source_control(500, 264),
        display_control(500, 198, tv),
        local_switch(),
    ])
    vw_h = 100
    vw_line = group("VW_Inputs_Line", 0, 0, 300, vw_h, [
        shape("Deco_SlotFrame", 2, 2, 296, vw_h - 4, PANEL, LINE, 3, 6, 3),
        button("VWInput1_Button", 2, 2, 296, vw_h - 4, "", depth=4),
        image("VWInPreview1_Image", 8, 8, 96, 54),
        text("VWInput1_Number", 110, 8, 40, 22, "", 15, AMBER_T, "left"),
        text("VWInput1_Name", 110, 34, 182, 24, "", 15, WHITE, "left"),
        shape("VWInput1_Select", 2, 2, 296, vw_h - 4, "268BB700", "268BB7FF", 3, 6, 6)])
    wall = page("VideoWall_Page", [
        text("VideoWallSettings_Text", 344, TOP, 672, 30, "Video Wall", 17, WHITE, "left", depth=8),
        group("VW_Inputs_Group", 4, TOP, 330, 700, [
            text("Deco_WallInputsHeader", 4, 0, 300, 26, "Sources", 16, GREY, "left"),
            vlist("VW_Inputs_List", 0, 30, 300, 6 * vw_h, [vw_line])]),
        slider("VW_Inputs_Slider", 308, TOP + 34, 22, 6 * vw_h - 8),
        group("Deco_WallLayout_Group", 340, TOP + 34, 680, 442, [
            shape("VideoWall_Background", 0, 0, 680, 442, "101820FF", LINE, 3, 0, 2),
            image("VideoWall_TouchPad", 0, 0, 680, 442, depth=8),
            shape("VWDisplay_Graphic", 5, 5, 670, 432, "C0C0C0FF", "268BB7FF", 3, 0, 2, 0)]),
        # The wall's rotation and the key that turns it.
        shape("Deco_RotationFrame", 340, TOP + 488, 680, 64, PANEL, LINE, 3, 8, 2),
        text("Deco_RotationCaption", 356, TOP + 498, 120, 44, "Rotation", 15, GREY, "left", depth=8),
        text("VWRotationNumber", 480, TOP + 498, 200, 44, "0 degree", 16, AMBER_T, "left", depth=8),
        *framed(button("VWRotate", 860, TOP + 498, 144, 44, "Rotate", 15, depth=9)),
    ])
    desc = ("the switcher page with two inputs and two outputs to a line and the routing keys above the "
            "outputs, the video-wall, settings and presets pages"
            + (" (television layout: six lower lines in view, the source and display controls below)" if tv else ""))
    # The tabs along the title bar; type 44 switches all signals, or video,
    # audio or USB alone.
    # The routing page is the one shown first.
    tabs = ([("Switcher_Button", "All", 46), ("V_Switcher_Button", "Video", 56),
             ("A_Switcher_Button", "Audio", 56), ("U_Switcher_Button", "USB", 46)] if av else
            [("Switcher_Button", "Switcher", 90)]) + [
        ("VideoWall_Button", "Video Wall", 86), ("Settings_Button", "Settings", 72),
        ("Presets_Button", "Presets", 66), ("LiveFeeds_Button", "Live Feeds", 82)]
    start = 1016 - sum(w for _, _, w in tabs) - 4 * (len(tabs) - 1)
    nav, x = [], start
    for name, caption, w in tabs:
        nav += framed(button(name, x, 8, w, 40, caption, 14, depth=12,
                             state="down" if name == "Switcher_Button" else "up"))
        x += w + 4
    # The units button and its marks left of the tabs; the title, and below
    # it what the settings page acts on, in the room left.
    # Beside the many tabs of type 44 the title takes two lines: the model
    # and a name with its address do not fit one.
    units_x = start - 118
    two_lines = units_x - 20 < 440
    nav.append(text("Settings_Selection", 12, 36 if two_lines else 32, units_x - 20, 18 if two_lines else 22,
                    "All Outputs", 12, GREY, "left", depth=10))
    bar = ({"title_box": (12, 2, units_x - 20, 33, 14), "title_flags": MULTILINE_WRAP} if two_lines else
           {"title_box": (12, 3, units_x - 20, 28, 15)})
    return document(file, title, desc, nav, [switcher, wall, settings_page(), presets_page()],
                    bar=dict(bar, units_x=units_x))


def presets_page():
    # The stored routings: a list of eleven rows in view (each row a copy of
    # the hidden reference row), the new preset's name, and the keys for the
    # chosen one.
    row_h = 56
    ref = group("PresetRef_Group", 0, 0, 480, row_h, [
        shape("Deco_PresetFrame", 2, 2, 476, row_h - 4, PANEL, LINE, 3, 6, 3),
        lit(button("SelectPresetRef_Button", 2, 2, 476, row_h - 4, "", 15, depth=4))])
    detail = group("PresetDetail_Group", 528, TOP + 196, 488, 190, [
        shape("Deco_DetailFrame", 0, 0, 488, 190, PANEL, LINE, 3, 10, 2),
        text("Deco_DetailCaption", 16, 8, 456, 30, "Chosen preset", 15, GREY, "left", depth=8),
        *framed(button("ApplyPreset_Button", 16, 48, 456, 56, "Recall", 17, depth=9)),
        *framed(button("RenamePreset_Button", 16, 118, 220, 52, "Rename", 15, depth=9)),
        *framed(button("DeletePreset_Button", 252, 118, 220, 52, "Delete", 15, depth=9))], depth=7, visible=0)
    return page("Presets_Page", [
        text("Deco_PresetsHeader", 12, TOP, 460, 30, "Presets", 17, GREY, "left", depth=8),
        vlist("Presets_List", 8, TOP + 36, 480, 11 * row_h, [ref]),
        slider("Presets_Slider", 494, TOP + 40, 22, 11 * row_h - 8, top=100),
        shape("Deco_NewFrame", 528, TOP + 36, 488, 144, PANEL, LINE, 3, 10, 2),
        text("Deco_NewCaption", 544, TOP + 44, 456, 30, "New preset of the current routing", 15, GREY, "left",
             depth=8),
        *framed(button("NewNamePreset_Button", 544, TOP + 82, 296, 52, "New Preset1", 15, depth=9)),
        *framed(button("SavePreset_Button", 852, TOP + 82, 148, 52, "Save", 15, depth=9)),
        detail,
        *framed(button("CancelPreset_Button", 528, TOP + 628, 488, 52, "Back to the switcher", 15, depth=9)),
    ])


# ---- monitoring ----------------------------------------------------------------

def lit(b):
    # The caption also in the button's pressed (selected) state, lit.
    up = b["body"]["textUp"]
    b["body"]["textDown"] = dict(up, body=dict(up["body"], r=1.0, g=0.9, b=0.4))
    return b


def tile(letter, k, x, w, h, preview):
    s = "%s%d" % (letter, k)
    items = [
        shape("Deco_TileFrame", x + 3, 3, w - 6, h - 6, TILE, LINE, 3, 8, 3),
        lit(button("Muti_Display" + s, x + 3, 3, w - 6, h - 6, "", 20 if w > 300 else 16, depth=4)),
        shape("Alarm_Display" + s, x + w - 30, 10, 18, 18, RED, RED, 3, 9, 7),
    ]
    if preview:
        items.append(image("OutPreview%s_Image" % s, x + 12, 34, w - 24, h - 46))
    return items


def tile_row(letter, per_row, w, h, preview):
    slot_w = w // per_row
    items = tile(letter, 1, 0, slot_w, h, preview)
    for k in range(2, per_row + 1):
        gname = ("InputEven_Group%s" % letter) if per_row == 2 else ("InputEven%d_Group%s" % (k, letter))
        items.append(group(gname, (k - 1) * slot_w, 0, slot_w, h, tile(letter, k, 0, slot_w, h, preview)))
    return group("Inputs_Line" + letter, 0, 0, w, h, items)


def popups(x, y):
    # The camera presets note and the default-position question, hidden
    # until their buttons open them.
    w, h = 420, 150
    presets = group("Preset_Popup_Group", x, y, w, h, [
        shape("Deco_PopupPanel", 0, 0, w, h, PANEL, AMBER, 3, 10, 30),
        text("Deco_PresetsText", 10, 10, w - 20, h - 20,
             "Presets: press a camera position to store it", 16, WHITE, depth=31)], depth=30, visible=0)
    default = group("CamDefault_Popup_Group", x, y, w, h, [
        shape("Deco_PopupPanel", 0, 0, w, h, PANEL, AMBER, 3, 10, 30),
        text("Deco_DefaultText", 10, 8, w - 20, 60, "Move the camera to its default position?", 16, WHITE,
             depth=31),
        button("Default_Yes", 40, 84, 150, 48, "Yes", 16, depth=31),
        button("Default_Cancel", w - 190, 84, 150, 48, "Cancel", 16, depth=31)], depth=30, visible=0)
    return [presets, default]


def bottom_bar(buttons):
    # Main-page buttons in a bar along the page's foot: (name, caption, width).
    items = [shape("Deco_BottomBar", 0, H - 52, W, 52, BAR)]
    x = 8
    for name, caption, w in buttons:
        items += framed(button(name, x, H - 46, w, 40, caption, 14, depth=12))
        x += w + 6
    return items


def volume_slider(name, x, y, w, h):
    # A volume of 0 to 99 on a track of ours, its knob marked.
    s = slider(name, x, y, w, h)
    s["body"].update({"max": 99, "nSteps": 100})
    knob = s["body"]["buttonCur"]
    knob["body"]["textUp"] = text("Deco_KnobMark", 0, 0, w, w, "=", 22, AMBER_T, depth=knob["depth"] + 1)
    return [shape("Deco_SliderTrack", x + w // 2 - 3, y, 6, h, LINE, LINE, 3, 3, 5), s]


def monitoring(file, title):
    # The view of the rooms above the selected room's camera keys; the room's
    # own panel beside both.
    vw, vh, rh = 700, 440, 640
    def view(name, content):
        return group(name, 0, 0, vw, vh, content)

    # The 4x2 multiviewer's layouts: four inputs, or all inputs in a grid.
    quad = []
    for n in range(1, 5):
        x, y = (n - 1) % 2 * (vw // 2), (n - 1) // 2 * (vh // 2)
        quad += [shape("Deco_TileFrame", x + 3, y + 3, vw // 2 - 6, vh // 2 - 6, TILE, LINE, 3, 8, 3),
                 lit(button("Muti_DisplayA%d" % n, x + 3, y + 3, vw // 2 - 6, vh // 2 - 6, "Input %d" % n, 20))]
    # One panel behind the grid's numbered cells.
    grid = [shape("Deco_GridPanel", 0, 0, vw, vh, TILE, LINE, 3, 8, 3)]
    gw, gh = vw // 8, vh // 8
    for n in range(1, 65):
        x, y = (n - 1) % 8 * gw, (n - 1) // 8 * gh
        grid.append(lit(button("Muti_Display%d" % n, x + 2, y + 2, gw - 4, gh - 4, str(n), 14)))
    # The layout list's rows, by its value: 1 and 2 the multiviewer, 3 and 4
    # the tiles with live previews (two and four to a row), 5 and 6 the same
    # without.
    views = [
        view("Deco_View_Quad", quad),
        view("Deco_View_Grid", grid),
        view("Deco_View_TilesB", [vlist("Inputs_ListB", 0, 0, vw, vh, [tile_row("B", 2, vw, vh // 2, True)])]),
        view("Deco_View_TilesC", [vlist("Inputs_ListC", 0, 0, vw, vh, [tile_row("C", 4, vw, vh // 4, True)])]),
        view("Deco_View_TilesD", [vlist("Inputs_ListD", 0, 0, vw, vh, [tile_row("D", 2, vw, vh // 2, False)])]),
        view("Deco_View_TilesE", [vlist("Inputs_ListE", 0, 0, vw, vh, [tile_row("E", 4, vw, vh // 4, False)])]),
    ]
    # Two lines of alarm marks under the view, one mark a room.
    alarms = []
    step = (vw + 4) // 64
    for n in range(1, 65):
        x = 8 + (n - 1) * step
        alarms.append(shape("Alarm_DisplayA%d" % n, x, TOP + vh + 6, step - 3, 12, AMBER, AMBER, 3, 3, 3, 0))
        alarms.append(shape("Alarm_Display%d" % n, x, TOP + vh + 20, step - 3, 12, RED, RED, 3, 3, 3, 0))

    # The selected room: location, volume and mute, alarm, speaker, microphone.
    rx, rw = 772, 244
    room = [
        shape("Deco_RoomPanel", rx, TOP, rw, rh, PANEL, LINE, 3, 10, 2),
        text("Deco_RoomHeader", rx + 10, TOP + 6, rw - 20, 26, "Selected room", 16, GREY, "left"),
    ]
    for i, (name, label) in enumerate((("PatFloor", "Floor"), ("PatWing", "Wing"), ("PatRoom", "Room"),
                                       ("PatBed", "Bed"))):
        y = TOP + 40 + i * 30
        room += [text("Deco_" + label + "Label", rx + 10, y, 70, 26, label, 14, GREY, "left"),
                 text(name, rx + 80, y, rw - 90, 26, "", 15, WHITE, "left")]
    room += [text("Deco_VolumeLabel", rx + 10, TOP + 166, 120, 24, "Volume", 14, GREY, "left")]
    # The room's volume a step up above the slider, a step down below it.
    room += framed(button("VolumePlus_Button", rx + 8, TOP + 194, 50, 44, "+", 20, depth=4))
    room += volume_slider("Volume_Slider", rx + 19, TOP + 246, 28, 214)
    room += framed(button("VolumeMinus_Button", rx + 8, TOP + 468, 50, 44, "-", 20, depth=4))
    bx, bw = rx + 64, rw - 76
    for i, (name, caption) in enumerate((("VolumeMute_Button", "Mute"), ("Speaker_Button", "Speaker"),
                                         ("Microphone_Button", "Microphone"), ("Alarm_Button", "Alarm"),
                                         ("Cam_Privacy", "Privacy"), ("PatientInfo_Button", "Reset Room"))):
        room += framed(button(name, bx, TOP + 194 + i * 56, bw, 48, caption, 15, depth=4))

    # The reset request's confirmation, hidden until "Reset Room" opens it.
    cw, ch = 420, 150
    confirm = group("MakeSure_Group", 8 + (vw - cw) // 2, TOP + 60, cw, ch, [
        shape("Deco_PopupPanel", 0, 0, cw, ch, PANEL, AMBER, 3, 10, 30),
        text("Deco_MakeSureText", 10, 8, cw - 20, 60, "Send a reset command to the selected room?", 16, WHITE,
             depth=31),
        button("MakeSure_Yes", 40, 84, 150, 48, "Yes", 16, depth=31),
        button("MakeSure_Cancel", cw - 190, 84, 150, 48, "Cancel", 16, depth=31)], depth=30, visible=0)

    switcher = page("Switcher_Page", [
        vlist("Muti_Display1_List", 8, TOP, vw, vh, views, layout="hfix", value=5),
        slider("Inputs_Slider", 712, TOP, 24, vh),
        slider("Inputs2_Slider", 742, TOP, 24, vh),
        text("Deco_AlarmLegend", 8, TOP + vh + 34, 600, 18, "Alarm marks of inputs 1 to 64", 12, GREY, "left"),
    ] + alarms + camera_panel(8, TOP + vh + 56, 758, 146) + room + popups(300, 260) + [confirm])
    # The station's bar; its alarm key clears the selected room's alarm too.
    main = bottom_bar([("LiveFeeds_Button", "Live Feeds", 120), ("Detailed_Button", "Detailed", 120),
                       ("Presets_Button", "Presets", 120), ("Default_Button", "Default", 120),
                       ("ipad_navbtn_livefeeds", "Live", 80), ("ipad_navbtn_detailed", "Detail", 80),
                       ("Alarm_Button", "Clear Alarm", 130)])
    return document(file, title, "the monitored rooms as tiles, two or four to a row, or the multiviewer's "
                    "layouts, with their alarm marks, the selected room's controls and its camera's keys", main, [switcher])


# ---- camera keys -------------------------------------------------------------------

# The selected camera's keys: pan and tilt round the home key (column, row of
# a 3x3 cross), zoom and focus, power, picture flip and mirror.
CAM_MOVE = (("Cam_Up_Arrow", 1, 0, "Up"), ("Cam_Left_Arrow", 0, 1, "Left"), ("Cam_Home", 1, 1, "Home"),
            ("Cam_Right_Arrow", 2, 1, "Right"), ("Cam_Down_Arrow", 1, 2, "Down"))
CAM_LENS = (("Cam_ZoomIn", "Zoom +"), ("Cam_ZoomOut", "Zoom -"), ("Cam_FocusNear", "Near"), ("Cam_FocusFar", "Far"))
CAM_PICTURE = (("Cam_PowerOn", "Pwr On"), ("Cam_PowerOff", "Pwr Off"), ("Cam_PicFlipOn", "Flip"),
               ("Cam_PicFlipOff", "Unflip"), ("Cam_LRReverseOn", "Mirror"), ("Cam_LRReverseOff", "Unmirror"))


def cam_key(name, x, y, w, h, caption, size=13):
    return framed(button(name, x, y, w, h, caption, size, depth=4))


def camera_keys(x, y, w):
    # A block w wide from (x, y), 212 high: a caption, the cross with zoom
    # and focus beside it, two lines of power, flip and mirror keys (three
    # keys a line, wide enough for their captions), and the nine stored
    # positions.
    keys = [text("Deco_CameraKeysHeader", x, y, w, 22, "Camera control", 15, GREY, "left")]
    cy = y + 26
    for name, col, row, caption in CAM_MOVE:
        keys += cam_key(name, x + col * 48, cy + row * 34, 44, 30, caption)
    zx, zw = x + 152, (w - 152 - 4) // 2
    for i, (name, caption) in enumerate(CAM_LENS):
        keys += cam_key(name, zx + i % 2 * (zw + 4), cy + i // 2 * 34, zw, 30, caption)
    keys += cam_key("Cam_FocusAuto", zx, cy + 68, 2 * zw + 4, 30, "Auto Focus")
    lw = (w - 2 * 4) // 3
    for i, (name, caption) in enumerate(CAM_PICTURE):
        keys += cam_key(name, x + i % 3 * (lw + 4), cy + 102 + i // 3 * 28, lw, 24, caption, 12)
    pw = (w - 8 * 3) // 9
    for n in range(1, 10):
        keys += cam_key("Position_%d" % n, x + (n - 1) * (pw + 3), cy + 158, pw, 28, str(n), 14)
    return keys


def camera_panel(x, y, w, h):
    # A panel of its own, the keys in four blocks side by side in three rows:
    # the cross, zoom and focus, power, flip and mirror, the nine positions.
    keys = [shape("Deco_CameraPanel", x, y, w, h, PANEL, LINE, 3, 10, 2),
            text("Deco_CameraKeysHeader", x + 10, y + 4, w - 20, 22, "Camera of the selected room", 15, GREY,
                 "left")]
    cy, kh, step = y + 30, 34, 38
    bx = x + 10
    for name, col, row, caption in CAM_MOVE:
        keys += cam_key(name, bx + col * 50, cy + row * step, 46, kh, caption)
    bx += 158
    for i, (name, caption) in enumerate(CAM_LENS):
        keys += cam_key(name, bx + i % 2 * 80, cy + i // 2 * step, 76, kh, caption)
    keys += cam_key("Cam_FocusAuto", bx, cy + 2 * step, 156, kh, "Auto Focus")
    bx += 166
    for i, (name, caption) in enumerate(CAM_PICTURE):
        keys += cam_key(name, bx + i % 2 * 86, cy + i // 2 * step, 82, kh, caption)
    bx += 178
    pw = (x + w - 10 - bx - 8) // 3
    for n in range(1, 10):
        keys += cam_key("Position_%d" % n, bx + (n - 1) % 3 * (pw + 4), cy + (n - 1) // 3 * step, pw, kh,
                        "Pos %d" % n, 14)
    return keys


# ---- courthouse ------------------------------------------------------------------

def courthouse(file, title):
    # Parties: camera button name, caption; the first three have a screen.
    parties = ["Plaintiff", "Defendant", "Judge", "Operator"]

    # Cameras: the four parties', then the further inputs by number.
    cameras = [shape("Deco_CameraPanel", 16, TOP, 320, 632, PANEL, LINE, 3, 10, 2),
               text("PatientName_Text", 26, TOP + 6, 300, 30, "Camera Control", 17, WHITE, "left")]
    for i, party in enumerate(parties):
        x, y = 26 + i % 2 * 152, TOP + 44 + i // 2 * 76
        cameras += framed(button("ButtonInput_%d" % (i + 1), x, y, 144, 68, party, 16, depth=4))
        if i < 3:
            cameras.append(shape("AlarmInput_%d" % (i + 1), x + 120, y + 6, 16, 16, RED, RED, 3, 8, 6, 0))
    cameras.append(text("Deco_MoreCamerasLabel", 26, TOP + 202, 300, 24, "Further cameras", 14, GREY, "left"))
    for n in range(5, 65):
        k = n - 5
        x, y = 26 + k % 10 * 30, TOP + 230 + k // 10 * 32
        # Verdana keeps the two digits of a small key apart.
        cameras.append(lit(button("ButtonInput_%d" % n, x, y, 28, 30, str(n), 13, depth=4, font="Verdana")))
    cameras += framed(button("Cam_Privacy", 26, TOP + 432, 300, 48, "Camera Privacy", 15, depth=4))
    # The parties' live pictures while the live feeds run.
    cameras.append(text("Deco_PreviewLabel", 26, TOP + 490, 300, 24, "Live pictures", 14, GREY, "left"))
    for i in range(4):
        cameras.append(shape("Deco_PreviewFrame%d" % (i + 1), 26 + i * 76, TOP + 518, 72, 44, TILE, LINE, 3, 4, 3))
        cameras.append(image("PreviewInput_%d" % (i + 1), 28 + i * 76, TOP + 520, 68, 40))

    # Routes: what the three screens show.
    routes = [shape("Deco_RoutePanel", 352, TOP, 320, 632, PANEL, LINE, 3, 10, 2),
              text("Deco_RouteHeader", 362, TOP + 6, 300, 30, "Screens show", 17, WHITE, "left")]
    for i, (name, caption) in enumerate((
            ("CT_Lawyer_All", "All: Plaintiff"), ("CT_Defendant_All", "All: Defendant"),
            ("CT_Judge_All", "All: Judge"), ("CT_Operator_All", "All: Operator"),
            ("CT_Judge_Lawyer", "Judge / Plaintiff"), ("CT_Judge_Defendant", "Judge / Defendant"),
            ("CT_Lawyer_Defendant", "Plaintiff / Defendant"), ("CT_Judge_Operator", "Judge / Operator"))):
        x, y = 362 + i % 2 * 152, TOP + 44 + i // 2 * 76
        routes += framed(button(name, x, y, 144, 68, caption, 14, depth=4))
    routes += framed(button("AllMute_Button", 362, TOP + 352, 300, 56, "Mute All", 16, depth=4))
    routes += camera_keys(362, TOP + 414, 300)

    # Screens: camera or laptop per party, each party on its own screen, alarms.
    screens = [shape("Deco_ScreenPanel", 688, TOP, 320, 632, PANEL, LINE, 3, 10, 2),
               text("Deco_ScreenHeader", 698, TOP + 6, 300, 30, "Camera / Laptop", 17, WHITE, "left")]
    for i, party in enumerate(parties[:3]):
        screens += framed(button("CameraLaptop%d_Button" % (i + 1), 698, TOP + 44 + i * 60, 300, 52,
                                 party + ": Laptop", 15, depth=4))
    screens += framed(button("CameraLaptop4_Button", 698, TOP + 224, 300, 52, "Each party on its screen", 15,
                             depth=4))
    screens.append(text("Deco_AlarmHeader", 698, TOP + 300, 300, 30, "Alarms", 17, WHITE, "left"))
    for i, party in enumerate(parties[:3]):
        screens += framed(button("AlarmButton_%d" % (i + 1), 698, TOP + 338 + i * 60, 300, 52, party, 15,
                                 depth=4))

    switcher = page("Switcher_Page", cameras + routes + screens + popups(302, 260))

    # Settings: per party its microphone and, for the first three, its screen.
    settings = [shape("Deco_SettingsPanel", 16, TOP, W - 32, 632, PANEL, LINE, 3, 10, 2),
                text("Deco_SettingsHeader", 26, TOP + 6, 600, 30, "Microphones and televisions", 17, WHITE,
                     "left")]
    for i, party in enumerate(parties):
        x = 32 + i * 248
        settings.append(text("Deco_%sLabel" % party, x, TOP + 44, 232, 28, party, 16, GREY))
        columns = [("Mic", "Microphone")] + ([("TV", "Television")] if i < 3 else [])
        for j, (part, caption) in enumerate(columns):
            cx = x + j * 120
            settings.append(text("Deco_%s%sLabel" % (party, part), cx, TOP + 76, 110, 24, caption, 13, GREY))
            # The level a step up above its slider, a step down below it.
            settings += framed(button("%s_%sPlus_Button" % (party, part), cx, TOP + 104, 110, 40, "+", 20,
                                      depth=4))
            settings += volume_slider("%s_%s_Slider" % (party, part), cx + 40, TOP + 152, 30, 308)
            settings += framed(button("%s_%sMinus_Button" % (party, part), cx, TOP + 468, 110, 40, "-", 20,
                                      depth=4))
            settings += framed(button("%s_%sMute_Button" % (party, part), cx, TOP + 516, 110, 48, "Mute", 15,
                                      depth=4))
    settings_page = page("Settings_Page", settings)

    main = bottom_bar([("AVSw_Button", "Audio + Video", 150), ("VideoSw_Button", "Video", 110),
                       ("AudioSw_Button", "Audio", 110), ("Presets_Button", "Presets", 120),
                       ("Default_Button", "Default", 120), ("Settings_Button", "Settings", 120)])
    main += framed(button("LiveFeeds_Button", 880, 8, 136, 40, "Live Feeds", 15, depth=12))
    return document(file, title, "the courtroom's cameras, screen routes, camera keys, camera/laptop switches "
                    "and alarms, and a settings page with the microphones and televisions", main, [switcher, settings_page])


FILES = {
    "NX470_Switcher.zcp": lambda f: enterprise(f, "4K AV Switcher", False),
    "NX470_Switcher_TV.zcp": lambda f: enterprise(f, "4K AV Switcher (TV)", True),
    "NX5700_Switcher.zcp": lambda f: enterprise(f, "NX5700 AV Switcher", False, True),
    "NX5700_Switcher_TV.zcp": lambda f: enterprise(f, "NX5700 AV Switcher (TV)", True, True),
    "NX5700_Switcher_Nurse.zcp": lambda f: monitoring(f, "Monitoring System"),
    "NX5700_Switcher_Courtroom.zcp": lambda f: courthouse(f, "Courthouse System"),
}

if __name__ == "__main__":
    import settings_keys
    for name, make in FILES.items():
        with open(os.path.join("res", name), "w", encoding="utf-8") as out:
            out.write(make(name))
        settings_keys.update(os.path.join("res", name))
