// The group icon of the settings panels: every group of a panel shows it at
// the left of its caption.
//
//   group->SetIconIndex(TASK_PANEL_GROUP_ICON);  // each group, as it is added
//   LoadTaskPanelIcons(m_wndTaskPanel);           // once, after the groups
#pragma once

#include "platform/qt/xtptaskpanel.h"

// The image id that every panel gives its groups.
constexpr int TASK_PANEL_GROUP_ICON = 194;

// Loads the panels' group icon into a task panel as image TASK_PANEL_GROUP_ICON at 32 x 32.
void LoadTaskPanelIcons(platform::qt::CXTPTaskPanel& panel);
