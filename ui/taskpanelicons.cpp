#include "platform/qt/shellicons.h"
#include "ui/taskpanelicons.h"

void LoadTaskPanelIcons(platform::qt::CXTPTaskPanel& panel)
{
    // A settings picture from the icon theme (a lettered tile where the theme has none).
    static const ShellIcons::IconNames kGroupIcon{"preferences-system", "configure"};
    panel.SetGroupIconSize(QSize(32, 32));
    panel.SetImage(TASK_PANEL_GROUP_ICON, ShellIcons::Resolve(kGroupIcon, QStringLiteral("Settings")).icon);
}
