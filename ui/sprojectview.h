// Devices pane (130): a toolbar of scan and connection commands over a
// drag-and-drop tree of everything the program has found or opened. The
// frame's tree builder fills the tree; the pane rebuilds it on request or
// brings one unit's row up to date, keeps the user's place, turns clicks on
// its items into the frame's selections and passes its toolbar commands on.
#pragma once

#include <QFont>

#include <array>
#include <memory>

#include "device/scannedunits.h"
#include "ui/dragdroptreectrl.h"
#include "ui/paneview.h"

class CQtTreeSink;
class QTreeWidget;
class QTreeWidgetItem;
class CSDevice;

class CSProjectView : public CPaneView {
public:
    CSProjectView();
    ~CSProjectView() override;

    // Stores the holder's services and sets the toolbar's states; the tree was filled
    // when the window was made.
    void SetServices(const CPaneServices* services) override;
    // Fills the tree from the session's records (FillIpSystemTree), in place: it ends
    // as a build afresh, but the rows that stayed keep their items. With a true
    // flag the first visible item stays in view when its object is still there.
    // The frame's current selection is selected (and bold) afterwards.
    void RefreshTree(int keepPlace);
    // Updates, inserts, moves or removes the unit's row only; selection and
    // expansion stay, and so does the first visible item (put back at the top
    // at the end of the event-loop turn, once for all the turn's rows). Where
    // the tree does not fit the frame's lists around the row, it is rebuilt
    // (keeping its place).
    void RefreshUnitRow(const ScannedUnitRef& unit);
    // Only the row of the frame's current selection is selected (and bold),
    // none when the tree has no row for it; the rows stay as they are.
    void ShowSelection();
    CDragDropTreeCtrl* Tree() const;
    int m_nRefreshCount = 0;     // full rebuilds
    int m_nRowRefreshCount = 0;  // single rows

    // The tree's commands (ui/dragdroptreectrl.h).
    void OnTreeItemClick();
    void OnTreeRightClick();
    void OnTreeDeleteKey();
    // The toolbar's commands 32920..32930; true when the id was one of them.
    bool OnToolbarCommand(UINT id);

    // Set by clicks on objects of a switcher's controller panel; it enables
    // the firmware loader's button.
    int m_bFirmwareLoader = 0;

    static constexpr int IDC_DEVICES_TREE = 700;
    // The devices' picture size in the device-icons view (the tree's are small).
    static constexpr int ICONS_VIEW_PICTURE = 32;

    // Image indexes the pane tells the items apart by.
    enum Image {
        IMAGE_NX2800_SWITCHER = 8,
        IMAGE_4K_SWITCHER = 9,
        IMAGE_PANEL_OBJECT_4K = 13,
        // A video-wall member row: its unit, or the switcher entry of a
        // member without a unit (then the click selects nothing).
        IMAGE_4K_WALL_UNIT = 14,
        IMAGE_TX_RECORD = 18,
        IMAGE_RX_RECORD = 19,
        IMAGE_NX470_ENCODER = 20,
        IMAGE_NX470_DECODER = 21,
        IMAGE_INPUT_ENTRY = 22,
        IMAGE_OUTPUT_ENTRY = 23,
        IMAGE_OTHER_DEVICE = 24,
        IMAGE_NX5700_SWITCHER = 27,
        IMAGE_NX5700_ENCODER = 28,
        IMAGE_NX5700_DECODER = 29,
        IMAGE_PANEL_OBJECT_5700 = 30,
        IMAGE_NX5700_WALL_UNIT = 31,
    };

protected:
    // The pane's tree (the child under the toolbar).
    QWidget* OnCreateView(QWidget* parent) override;
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCmdUI(CCmdUI& cmd) override;
    const char* ViewName() const override { return "CSProjectView"; }

private:
    // The holder's roles and objects while it gave every one the pane takes
    // (null: no holder).
    const CPaneServices* Held() const
    {
        const CPaneServices* s = m_pServices;
        return s && s->session && s->miscCommands && s->prompts && s->systemFiles && s->selectionHost && s->deviceGui &&
                       s->propertiesView
                   ? s
                   : nullptr;
    }
    CScanSession& Session() const { return *m_pServices->session; }
    CQtTreeSink* Sink();
    // The look of the frame's view mode: 0 network tree, 1 device icons.
    static void ApplyViewMode(CDragDropTreeCtrl& tree, int mode);
    void StartTurn();
    void EndOfTurn();
    // Selects the item of the frame's current selection; false when it has none.
    bool SelectCurrentItem();
    // The toolbar states after a refresh (`full`: also the scan buttons).
    void SetRefreshToolbarState(bool full);
    // Project device n: its unit (when it has one selected), then the controller.
    void OpenProjectDevice(int n);
    CSDevice* ProjectDevice(int n) const;
    void OnTreeCommand(UINT id);
    void OnSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

    // Toolbar control states by control index (separators not counted).
    struct ControlState {
        bool enabled = true;
        bool checked = false;
        bool checkSet = false;
    };
    static constexpr int CONTROL_COUNT = 11;
    ControlState m_controls[CONTROL_COUNT];
    void SetControl(int index, bool enabled, int checked = -1);

    // Sizes the column to the widest row, closed groups' rows included.
    void FitColumn();
    // Advances of the tree font's first 256 characters, plain and bold, as they are needed.
    struct TextWidth {
        QFont font, boldFont;
        std::array<qreal, 256> advance, boldAdvance;
        double Of(const QString& text, bool bold);
    };
    std::unique_ptr<TextWidth> m_textWidth;

    std::unique_ptr<CQtTreeSink> m_sink;
    bool m_bTurnStarted = false;  // rows were refreshed in this event-loop turn
    bool m_bRowsMoved = false;    // and some were inserted, moved or removed
    bool m_bRowsChanged = false;  // and some changed (the column is sized at the turn's end)
    void* m_pTopObject = nullptr;  // the first visible item's object at the turn's start
};
