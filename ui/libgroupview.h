// Tool 8 pane (137): toolbar 368 over a task panel with one search group (two
// edits and a drop-down list under their labels). Nothing reads the fields
// and the toolbar's commands do nothing.
#pragma once

#include <QPointer>

#include "ui/paneview.h"

namespace platform::qt {
class CXTPTaskPanel;
}
class QComboBox;
class QLineEdit;

class CLibGroupView : public CPaneView {
public:
    CLibGroupView();
    ~CLibGroupView() override;

    void SetServices(const CPaneServices* services) override;
    void Refresh() {}

    platform::qt::CXTPTaskPanel* TaskPanel() const;
    QLineEdit* FileNameEdit() const;
    QLineEdit* PhraseEdit() const;
    QComboBox* LookInCombo() const;

    // The commands of the toolbar range 32891..32903 that this view takes.
    static constexpr UINT FIRST_COMMAND = 32891;
    static constexpr UINT LAST_COMMAND = 32903;

protected:
    QWidget* OnCreateView(QWidget* parent) override;
    bool OnCmdMsg(UINT id) override;
    const char* ViewName() const override { return "CLibGroupView"; }

private:
    QPointer<platform::qt::CXTPTaskPanel> m_wndTaskPanel;
    QPointer<QLineEdit> m_wndEditName;
    QPointer<QLineEdit> m_wndEditPhrase;
    QPointer<QComboBox> m_wndLookIn;
};
