// The commands' pictures: the rows of the frame's command table
// (app/framecommands.h) that name one, looked up through the shell's icon
// theme (platform/qt/shellicons.h).
#pragma once

#include <QIcon>
#include <QString>

#include <map>
#include <vector>

#include "platform/qt/shellicons.h"
#include "platform/types.h"

class QAction;

namespace ShellIcons {

struct CommandIconRow {
    UINT id;
    IconNames names;
};
// Commands shown with a picture (ribbon buttons, panes, the status bar's layout
// buttons, About and Exit): the rows of the command table that name one.
const std::vector<CommandIconRow>& CommandIconTable();
const IconNames* FindCommandIcon(UINT id);

// A command's picture from the table; the placeholder when it has no row.
ResolvedIcon ResolveCommand(UINT id, const QString& caption);
QIcon CommandIcon(UINT id, const QString& caption);
// Gives every action of `actions` whose command has a row its picture.
void SetCommandIcons(const std::map<UINT, QAction*>& actions);

}  // namespace ShellIcons
