// What the AV-over-IP panels show, as texts for test expectations: the
// entries and the current text of a list, and the rows of a control-port
// group (captions, control ids, the two sub-dialogs by the names given).
#pragma once

#include <QComboBox>

#include <string>
#include <vector>

#include "platform/qt/xtptaskpanel.h"
#include "ui/panels/avoipframe.h"

namespace zvtest {

inline std::vector<std::string> ComboEntries(const QComboBox* combo)
{
    std::vector<std::string> out;
    for (int i = 0; i < combo->count(); ++i)
        out.push_back(combo->itemText(i).toStdString());
    return out;
}

inline std::string ComboText(const QComboBox* combo) { return combo->currentText().toStdString(); }

inline std::vector<std::string> PortGroupRows(CAvoipPanel& panel, int index, const std::string& rs232Name,
                                              const std::string& levelName)
{
    std::vector<std::string> rows;
    platform::qt::CXTPTaskPanelGroup* g = panel.GetPort(index).group;
    for (int k = 0; k < g->GetItemCount(); ++k) {
        platform::qt::CXTPTaskPanelGroupItem* item = g->GetAt(k);
        QWidget* control = item->GetControlHandle();
        if (!control)
            rows.push_back(item->GetCaption().ToUtf8());
        else if (control == &panel.GetRS232Dlg(index))
            rows.push_back(rs232Name);
        else if (control == &panel.GetLevelDlg(index))
            rows.push_back(levelName);
        else
            rows.push_back(std::to_string(platform::qt::GetDlgCtrlID(control)));
    }
    return rows;
}

}  // namespace zvtest
