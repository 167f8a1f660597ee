/*
 * Finds the picture that a command names in the frame's command table and resolves it by caption.
 * Setting the icons of many actions goes through the same lookup as asking for one.
 */
#include "app/commandicons.h"

#include <QAction>

#include "app/framecommands.h"

namespace ShellIcons {

// ---------------------------------------------------------------------------
// Commands: the pictures are part of the rows of the frame's command table.

const std::vector<CommandIconRow>& CommandIconTable()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<CommandIconRow> rows = [] {
        std::vector<CommandIconRow> v;
        for (const FrameCommand& row : FrameCommandTable())
            if (row.icon.name)
                v.push_back({row.id, row.icon});
        return v;
    }();
    return rows;
}

const IconNames* FindCommandIcon(UINT id)
{
    const FrameCommand* row = FindFrameCommand(id);
    return row && row->icon.name ? &row->icon : nullptr;
}

ResolvedIcon ResolveCommand(UINT id, const QString& caption)
{
    if (const IconNames* names = FindCommandIcon(id))
        return Resolve(*names, caption);
    // With two null names, Resolve() has just the caption to go by.
    return Resolve(IconNames{nullptr, nullptr}, caption);
}

QIcon CommandIcon(UINT id, const QString& caption) { return ResolveCommand(id, caption).icon; }

void SetCommandIcons(const std::map<UINT, QAction*>& actions)
{
    for (const auto& [id, action] : actions) {
        if (!action || !FindCommandIcon(id))
            continue;
        QString caption = action->text().isEmpty() ? action->toolTip() : action->text();
        // The '&' marks a mnemonic: "&Open" is looked up as "Open".
        action->setIcon(CommandIcon(id, caption.remove(QLatin1Char('&'))));
    }
}

}  // namespace ShellIcons
