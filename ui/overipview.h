// IP Receivers (132) and IP Transmitters (133) panes: the scanned decoders or
// encoders of the NX2800 line, one row each, in a check-box tree
// (CStateTreeCtrl). The rows stand for scanned records, not GUI elements: a
// click on a row's box changes nothing, and the tree's commands and the
// toolbar's buttons have no action here.
#pragma once

#include <memory>

#include "device/scannedunits.h"
#include "ui/paneview.h"

class QPoint;
class QTreeWidget;
class CQtTreeSink;
class CStateTreeCtrl;

class COverIPView : public CPaneView {
public:
    COverIPView();
    ~COverIPView() override;

    int m_bReceivers = 0;  // set by the frame's border-style pass
    int m_nRefreshCount = 0;     // full rebuilds
    int m_nRowRefreshCount = 0;  // single rows
    void SetServices(const CPaneServices* services) override;
    // 1 lists the receivers, 0 the transmitters; the next refresh follows it.
    void SetShowReceivers(int kind) { m_bReceivers = kind; }
    // Rebuilds the rows from the session's scanned records (FillOverIpTree).
    void RefreshTree();
    // Updates or adds the unit's row only (a rebuild where the rows do not fit
    // the table around it); other units leave the pane as it is.
    void RefreshUnitRow(const ScannedUnitRef& unit);
    QTreeWidget* Tree() const;
    CStateTreeCtrl* StateTree() const;
    // The centre of the toolbar button of `id` in screen coordinates; (0, 0)
    // when the toolbar has no such button.
    QPoint GetToolbarButtonPoint(UINT id) const;

    static constexpr int IDC_OVERIP_TREE = 702;

protected:
    // The pane's tree (the child under the toolbar).
    QWidget* OnCreateView(QWidget* parent) override;
    const char* ViewName() const override { return "COverIPView"; }

private:
    // The host's role while the session is known too (null: no holder).
    CScanSession* Session() const { return m_pServices ? m_pServices->session : nullptr; }
    CQtTreeSink* Sink();
    std::unique_ptr<CQtTreeSink> m_sink;
};
