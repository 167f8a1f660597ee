// Docking layouts as plain data, stored in the program's own XML form:
//
//   <DockingPaneLayouts>
//     <ZVToolLayout Version="1">
//       <Pane Id="134" Side="bottom" Column="0" Order="0" TabWith="0" Visible="1"
//             AutoHide="0" Floating="0" Width="120" Height="160" X="0" Y="0"/>
//     </ZVToolLayout>
//   </DockingPaneLayouts>
//
// A file holds any number of named sections. Loading is all or nothing: a file
// that does not parse, a missing section or any bad pane leaves the caller's
// layout untouched. No Qt here; the docking-pane manager converts to widgets.
#pragma once

#include <string>
#include <vector>

enum class DockSide { Left, Right, Top, Bottom };

struct PaneLayout {
    int id = 0;
    DockSide side = DockSide::Left;
    int column = 0;     // column (left, right) or row (top, bottom) of its side, from 0
    int order = 0;      // position inside its column, first = 0
    int tabWith = 0;    // id of the pane it shares a tab group with, 0 none
    bool visible = true;
    bool autoHide = false;
    bool floating = false;
    int width = 0;
    int height = 0;
    int x = 0;          // floating position
    int y = 0;

    bool operator==(const PaneLayout&) const = default;
};

struct DockLayout {
    std::vector<PaneLayout> panes;

    const PaneLayout* Find(int id) const;
    PaneLayout* Find(int id);
    bool operator==(const DockLayout&) const = default;
};

// The placement of the first start, the same as the shipped DefaultLayout.xml:
// Devices over IP System at the left, Properties over Status at the right, the
// IP Receivers, IP Transmitters and the two tool panes auto-hidden at the
// bottom in one tab group (shown, they open as tabs there). The widths keep
// titles and a property panel readable from 1366x768 on, and the canvas keeps
// the window's whole height: there a unit's GUI shows at a zoom its texts
// read at.
DockLayout DefaultDockLayout();

namespace DockLayoutXml {

constexpr const char* ROOT_NAME = "DockingPaneLayouts";
constexpr int MAX_EXTENT = 100000;

// Reads `section` of the file at `utf8Path` into `out`. False (and `out`
// unchanged) when the file is missing or damaged or the section is not there.
bool Load(const std::string& utf8Path, const std::string& section, DockLayout& out);
// Parses an XML text (same rules as Load).
bool Parse(const std::string& xml, const std::string& section, DockLayout& out);

// Writes `layout` as `section` of the file, keeping the file's other sections
// when it parses; a damaged file is replaced. False when it cannot be written.
bool Save(const std::string& utf8Path, const std::string& section, const DockLayout& layout);

const char* SideName(DockSide side);

}  // namespace DockLayoutXml
