// Devices pane (130): the tree of everything found or opened. The frame's
// tree builder fills it; the pane rebuilds it on request, or brings one
// unit's row up to date.
#pragma once

#include <memory>

#include "device/scannedunits.h"
#include "ui/paneview.h"

class QTreeWidget;
class CQtTreeSink;

class CSProjectView : public CPaneView {
public:
    CSProjectView();
    ~CSProjectView() override;

    // Stores the frame and refreshes the tree from the frame's lists.
    void SetMainFrame(CMainFrame* frame) override;
    // Rebuilds the tree through CMainFrame::FillDevicesTree; with a true flag
    // the first visible item stays in view when its object is still there.
    void RefreshTree(int keepPlace);
    // Updates, inserts, moves or removes the unit's row only; selection and
    // expansion stay, and so does the first visible item (put back at the top
    // at the end of the event-loop turn, once for all the turn's rows). Where
    // the tree does not fit the frame's lists around the row, it is rebuilt
    // (keeping its place).
    void RefreshUnitRow(const ScannedUnitRef& unit);
    QTreeWidget* Tree() const;
    int m_nRefreshCount = 0;     // full rebuilds
    int m_nRowRefreshCount = 0;  // single rows

    static constexpr int IDC_DEVICES_TREE = 700;

protected:
    // The pane's tree (the child under the toolbar).
    QWidget* OnCreateView(QWidget* parent) override;
    const char* ViewName() const override { return "CSProjectView"; }

private:
    CQtTreeSink* Sink();
    void StartTurn();
    void EndOfTurn();

    std::unique_ptr<CQtTreeSink> m_sink;
    bool m_bTurnStarted = false;  // rows were refreshed in this event-loop turn
    bool m_bRowsMoved = false;    // and some were inserted, moved or removed
    void* m_pTopObject = nullptr;  // the first visible item's object at the turn's start
};
