// Theme commands 2771..2792 of the frame: what each sets, and the task-panel
// theme that follows from a docking theme.
#pragma once

namespace Themes {

constexpr int FIRST_THEME_COMMAND = 2771;
constexpr int LAST_THEME_COMMAND = 2792;
constexpr int THEME_OFFICE2003 = 2773;
constexpr int THEME_OFFICE2007 = 2780;       // used by frame creation, not stored
constexpr int THEME_OFFICE2007_SILVER = 2791;
constexpr int FIRST_OFFICE2007_STYLE = 2789;

// Docking theme given as an object rather than a number.
enum class DockObject { None, CustomTheme, DefaultObject, OfficeXpObject };

struct ThemeCommand {
    int id;
    const char* caption;    // nullptr: no menu entry
    int borderStyle;        // 0, 1, 4, 5 or 19
    int dockingTheme;       // kit number; -1 when dockObject is used
    DockObject dockObject;
    int commandBarTheme;
    bool storesId;
};

// The entry of a theme command, or nullptr (2776 and ids outside the range
// have none).
const ThemeCommand* Find(int id);
// A value from the settings file is taken as a theme only when it names one.
inline bool IsThemeCommand(int id) { return Find(id) != nullptr; }

int TaskPanelThemeFor(int dockingTheme);

}  // namespace Themes
