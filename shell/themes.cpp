/*
 * Maps a theme command to its border, docking and command-bar settings, and a docking theme number
 * to the task-panel theme that goes with it. Both are fixed lookups without state.
 */
#include "shell/themes.h"

namespace Themes {
namespace {

using D = DockObject;
// 2789 to 2792 set the same values as 2780 and differ from one another only in id and caption;
// 2780 is the one entry that does not store its id.
constexpr ThemeCommand kThemes[] = {
    {2771, "Default", 0, 0, D::None, 0, true},
    {2772, "Office XP", 1, 1, D::None, 1, true},
    {2773, "Office 2003", 1, 2, D::None, 2, true},
    {2774, "Win XP Theme", 4, 3, D::None, 3, true},
    {2775, "Grippered", 4, 4, D::None, 0, true},
    {2777, "Whidbey", 1, 9, D::None, 4, true},
    {2778, "ShortcutBar 2003", 1, 7, D::None, 2, true},
    {2779, "Explorer", 4, 8, D::None, 3, true},
    {2780, nullptr, 1, 10, D::None, 6, false},
    {2781, "Word 2007", 1, 11, D::None, 6, true},
    {2782, nullptr, 5, 0, D::None, 0, true},
    {2783, nullptr, 5, 5, D::None, 1, true},
    {2784, nullptr, 5, 2, D::None, 2, true},
    {2785, nullptr, 19, -1, D::CustomTheme, 1, true},
    {2786, "Tabs at Top", 4, -1, D::DefaultObject, 0, true},
    {2787, nullptr, 1, -1, D::OfficeXpObject, 1, true},
    {2788, "Excel", 5, -1, D::OfficeXpObject, 1, true},
    {2789, "Office 2007 Blue", 1, 10, D::None, 6, true},
    {2790, "Office 2007 Black", 1, 10, D::None, 6, true},
    {2791, "Office 2007 Silver", 1, 10, D::None, 6, true},
    {2792, "Office 2007 Aqua", 1, 10, D::None, 6, true},
};

}  // namespace

// Searches by id, since the gap at 2776 rules out using id - 2771 as an index. The pointer stays
// valid for the whole run.
const ThemeCommand* Find(int id)
{
    for (const ThemeCommand& t : kThemes)
        if (t.id == id)
            return &t;
    return nullptr;
}

int TaskPanelThemeFor(int dockingTheme)
{
    switch (dockingTheme) {
    case 1:
    case 8:
        return 7;
    case 2:
        return 1;
    case 3:
        return 2;
    case 5:
        return 5;
    case 7:
        return 12;
    case 9:
        return 8;
    case 10:
    case 11:
        return 13;
    // Takes 0, 4 and the -1 of object themes.
    default:
        return 0;
    }
}

}  // namespace Themes
