/*
 * Supplies the built-in pane placement and moves DockLayout values to and from named sections of
 * an XML file. Load and Parse differ only in where the text comes from: both hand the parsed
 * document to FromDocument, which builds a local layout and assigns it to the caller after the
 * last check. Save reads the existing file, swaps one section and writes the whole document back.
 * ParsePane and WritePane must agree on attribute names and value forms, since one missing
 * attribute makes the section fail to load.
 */
#include "shell/docklayout.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

#include "platform/files.h"

const PaneLayout* DockLayout::Find(int id) const
{
    for (const PaneLayout& p : panes)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The pointer leads into the panes vector, so adding or removing panes can leave it dangling.
PaneLayout* DockLayout::Find(int id)
{
    for (PaneLayout& p : panes)
        if (p.id == id)
            return &p;
    return nullptr;
}

DockLayout DefaultDockLayout()
{
    // Fields not passed here keep PaneLayout's defaults: column 0, visible, not floating, position
    // 0,0.
    auto pane = [](int id, DockSide side, int order, int tabWith, bool autoHide, int width, int height) {
        PaneLayout p;
        p.id = id;
        p.side = side;
        p.order = order;
        p.tabWith = tabWith;
        p.autoHide = autoHide;
        p.width = width;
        p.height = height;
        return p;
    };
    DockLayout layout;
    // A tab group names its lowest id as its first pane, as captured layouts do.
    // One column each side (Devices over IP System, Properties over Status):
    // the canvas between them reaches from the ribbon to the status bar.
    layout.panes = {
        pane(132, DockSide::Bottom, 0, 0, true, 1000, 170),    // IP Receivers
        pane(133, DockSide::Bottom, 0, 132, true, 1000, 170),  // IP Transmitters
        pane(136, DockSide::Bottom, 0, 132, true, 1000, 170),  // Auto Configurator
        pane(137, DockSide::Bottom, 0, 132, true, 1000, 170),  // Tool 8
        pane(130, DockSide::Left, 0, 0, false, 270, 300),      // Devices
        pane(131, DockSide::Left, 1, 0, false, 270, 240),      // IP System
        pane(135, DockSide::Right, 0, 0, false, 340, 320),     // Properties
        pane(134, DockSide::Right, 1, 0, false, 340, 220),     // Status
    };
    return layout;
}

namespace DockLayoutXml {
namespace {

struct SideEntry {
    DockSide side;
    const char* name;
};
constexpr SideEntry kSides[] = {
    {DockSide::Left, "left"}, {DockSide::Right, "right"}, {DockSide::Top, "top"}, {DockSide::Bottom, "bottom"}};

bool ParseSide(const char* text, DockSide& out)
{
    for (const SideEntry& e : kSides) {
        if (std::strcmp(text, e.name) == 0) {
            out = e.side;
            return true;
        }
    }
    return false;
}

// Whole-text decimal integer within [lo, hi]; pugixml's as_int would accept junk.
bool ParseInt(const pugi::xml_node& node, const char* name, int lo, int hi, int& out)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return false;
    const char* s = a.value();
    const char* end = s + std::strlen(s);
    int v = 0;
    auto [p, ec] = std::from_chars(s, end, v);
    // from_chars takes no leading space or plus sign and stops at the first non-digit, so "12px"
    // fails on p != end, while a number too large for int fails on ec.
    if (ec != std::errc() || p != end || p == s || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseFlag(const pugi::xml_node& node, const char* name, bool& out)
{
    int v = 0;
    if (!ParseInt(node, name, 0, 1, v))
        return false;
    out = v != 0;
    return true;
}

bool ParsePane(const pugi::xml_node& node, PaneLayout& p)
{
    pugi::xml_attribute side = node.attribute("Side");
    // The chain stops at the first bad attribute and leaves p part filled, so p counts only when
    // the result is true.
    return ParseInt(node, "Id", 1, 65535, p.id) && side && ParseSide(side.value(), p.side) &&
           ParseInt(node, "Column", 0, 1000, p.column) && ParseInt(node, "Order", 0, 1000, p.order) && ParseInt(node, "TabWith", 0, 65535, p.tabWith) &&
           ParseFlag(node, "Visible", p.visible) && ParseFlag(node, "AutoHide", p.autoHide) &&
           ParseFlag(node, "Floating", p.floating) && ParseInt(node, "Width", 0, MAX_EXTENT, p.width) &&
           ParseInt(node, "Height", 0, MAX_EXTENT, p.height) &&
           ParseInt(node, "X", -MAX_EXTENT, MAX_EXTENT, p.x) && ParseInt(node, "Y", -MAX_EXTENT, MAX_EXTENT, p.y);
}

bool FromDocument(const pugi::xml_document& doc, const std::string& section, DockLayout& out)
{
    pugi::xml_node root = doc.child(ROOT_NAME);
    if (!root || section.empty())
        return false;
    pugi::xml_node sec = root.child(section.c_str());
    if (!sec)
        return false;
    DockLayout layout;
    std::set<int> ids;
    for (pugi::xml_node n : sec.children()) {
        // Comments and text between the panes are skipped, but an element of another name fails
        // the whole section.
        if (n.type() != pugi::node_element)
            continue;
        if (std::strcmp(n.name(), "Pane") != 0)
            return false;
        PaneLayout p;
        // insert reports false for an Id already seen, so a duplicate pane fails the section too.
        if (!ParsePane(n, p) || !ids.insert(p.id).second)
            return false;
        layout.panes.push_back(p);
    }
    // The tab check below waits until every id is known, so a pane may name one that comes later
    // in the file; naming itself fails.
    if (layout.panes.empty())
        return false;
    // A tab group must name a pane of the same layout.
    for (const PaneLayout& p : layout.panes)
        if (p.tabWith != 0 && (p.tabWith == p.id || !ids.count(p.tabWith)))
            return false;
    out = std::move(layout);
    return true;
}

void WritePane(pugi::xml_node sec, const PaneLayout& p)
{
    pugi::xml_node n = sec.append_child("Pane");
    n.append_attribute("Id") = p.id;
    n.append_attribute("Side") = SideName(p.side);
    n.append_attribute("Column") = p.column;
    n.append_attribute("Order") = p.order;
    n.append_attribute("TabWith") = p.tabWith;
    // Flags are written as 1 or 0 because pugixml would store a bool as "true" or "false", which
    // ParseFlag refuses.
    n.append_attribute("Visible") = p.visible ? 1 : 0;
    n.append_attribute("AutoHide") = p.autoHide ? 1 : 0;
    n.append_attribute("Floating") = p.floating ? 1 : 0;
    n.append_attribute("Width") = p.width;
    n.append_attribute("Height") = p.height;
    n.append_attribute("X") = p.x;
    n.append_attribute("Y") = p.y;
}

}  // namespace

const char* SideName(DockSide side)
{
    for (const SideEntry& e : kSides)
        if (e.side == side)
            return e.name;
    return "left";
}

bool Load(const std::string& utf8Path, const std::string& section, DockLayout& out)
{
    pugi::xml_document doc;
    if (!doc.load_file(utf8Path.c_str()))
        return false;
    return FromDocument(doc, section, out);
}

bool Parse(const std::string& xml, const std::string& section, DockLayout& out)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size()))
        return false;
    return FromDocument(doc, section, out);
}

bool Save(const std::string& utf8Path, const std::string& section, const DockLayout& layout)
{
    if (section.empty())
        return false;
    pugi::xml_document doc;
    // When the file cannot be loaded or has another root element, reset drops whatever the load
    // left in doc and an empty document takes its place.
    if (!doc.load_file(utf8Path.c_str()) || !doc.child(ROOT_NAME)) {
        doc.reset();
        doc.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
        doc.append_child(ROOT_NAME);
    }
    pugi::xml_node root = doc.child(ROOT_NAME);
    // All sections of this name go: FromDocument reads the first match, so an old one left in
    // front would hide the one appended below.
    while (pugi::xml_node old = root.child(section.c_str()))
        root.remove_child(old);
    pugi::xml_node sec = root.append_child(section.c_str());
    sec.append_attribute("Version") = 1;
    for (const PaneLayout& p : layout.panes)
        WritePane(sec, p);
    // The text is complete in memory before the file is touched, and its write decides the result.
    std::ostringstream text;
    doc.save(text, "  ");
    return platform::WriteWholeFile(platform::PathFromBytes(utf8Path), text.str());
}

}  // namespace DockLayoutXml
