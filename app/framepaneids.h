// The ids of the main frame's docking panes, in the order the frame makes them.
#pragma once

struct FramePaneIds {
    static constexpr int ID_PANE_DEVICES = 130;
    static constexpr int ID_PANE_IPSYSTEM = 131;
    static constexpr int ID_PANE_RECEIVERS = 132;
    static constexpr int ID_PANE_TRANSMITTERS = 133;
    static constexpr int ID_PANE_STATUS = 134;
    static constexpr int ID_PANE_PROPERTIES = 135;
    static constexpr int ID_PANE_AUTOCONFIG = 136;
    static constexpr int ID_PANE_TOOL8 = 137;
};
