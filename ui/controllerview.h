// IP System pane (131): one AV-over-IP system, the switcher of project device 3
// with its inputs, outputs and video walls, as a tree under a toolbar. The
// user chooses the system file in the toolbar's combo box, links real units to
// the system's inputs and outputs by dragging them from the Devices pane,
// reorders entries by dragging them inside the tree, adds and deletes entries
// and walls, saves the system and loads it into the units.
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "ui/dragdroptreectrl.h"
#include "ui/paneview.h"
#include "scan/scansessionroles.h"

class CQtTreeSink;
class CSDevice;
class QTreeWidgetItem;
struct IODeviceInfo;

class CControllerView : public CPaneView, public CIpSystemTreeView {
public:
    static constexpr int IDC_IPSYSTEM_TREE = 701;
    // "Add Video Wall" on a system of the NX2800/NX230 line, whose switcher holds no walls.
    static constexpr const char16_t* NO_VIDEO_WALLS_TEXT =
        u"Video Walls and Mosaics are made in 4K and NX5700 systems only. This system is of the NX2800/NX230 line.";

    // Image indexes of the tree's items.
    enum Image {
        IMAGE_ROOT = 0,
        IMAGE_SWITCHER = 1,
        IMAGE_INPUTS = 2,
        IMAGE_OUTPUTS = 3,
        IMAGE_INPUT = 4,
        IMAGE_OUTPUT = 5,
        IMAGE_VIDEO_WALL = 6,
        IMAGE_VIDEO_WALLS = 7,
        IMAGE_WALL_OUTPUT = 8,
    };

    CControllerView();
    ~CControllerView() override;

    // Stores the frame, reads the system list into the combo box (nothing
    // chosen) and fills the tree.
    void SetServices(const CPaneServices* services) override;
    // Reads the switchers folder again, refills the combo box and, when the
    // remembered system is still listed, loads it and selects it.
    void ReloadSystemList();
    // Rebuilds the tree from the open system (CSystemFiles::BuildIpSystemTree); with a true
    // flag the first visible item stays in view. The switcher's remembered
    // tree selection is selected again.
    void RefreshTree(int keepPlace) override;
    // The combo box and the check marks of the link and address buttons.
    void UpdateToolbar();
    CDragDropTreeCtrl* Tree() const;

    // The toolbar's commands 32891..32907; true when the id was one of them.
    bool OnToolbarCommand(UINT id);
    // Command 32891: the system chosen in the combo box becomes the current one.
    void OpenSelectedSystem();
    // Command 32892: after the user agrees, deletes the shown system's file.
    void DeleteSystemFile();

    // Editing (also the frame's commands 553, 556, 557 and 559).
    void OnAddInput(int index);
    void OnAddOutput(int index);
    void OnAddVideoWall();
    void OnDeleteItem();
    void AddAfterSelection();
    void LinkInputToScanRecord(int input, int record);
    void LinkOutputToScanRecord(int output, int record);
    void LinkInputToDevice(int input, CSDevice* unit);
    void LinkOutputToDevice(int output, CSDevice* unit);
    void MoveInput(int from, int to);
    void MoveOutput(int from, int to);

    // The tree's commands (ui/dragdroptreectrl.h).
    void OnTreeItemClick();
    void OnOwnDragOver();
    void OnDevicesDragOver();
    void OnTreeDrop();

    CString m_strSystemName;       // the listed name of the system shown
    BYTE m_bDragFromDevices = 0;   // a drag of the Devices tree is over this tree
    int m_bShowAddresses = 0;      // rows show IP and MAC addresses
    int m_nRefreshCount = 0;       // tree rebuilds
    int m_bVideoWallClicked = 0;   // the last click was on a video wall
    void* m_pGuiProject = nullptr;  // nothing sets it: the GUI-project commands do nothing

protected:
    QWidget* OnCreateView(QWidget* parent) override;
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCmdUI(CCmdUI& cmd) override;
    const char* ViewName() const override { return "CControllerView"; }

private:
    // The holder's roles and objects while it gave every one the pane takes
    // (null: no holder).
    const CPaneServices* Held() const
    {
        const CPaneServices* s = m_pServices;
        return s && s->session && s->log && s->devicesView && s->propertiesView && s->systemFiles &&
                       s->miscCommands && s->systemCommands
                   ? s
                   : nullptr;
    }
    CScanSession& Session() const { return *m_pServices->session; }
    CSystemFiles& Files() const { return *m_pServices->systemFiles; }
    // The window the pane's prompts belong to.
    QWidget* DialogParent() const { return GetWindow() ? GetWindow()->window() : nullptr; }
    CSDevice* System() const;  // project device 3, or null
    CQtTreeSink* Sink();
    void OnTreeCommand(UINT id);
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnDoubleClick();
    void OnSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // The switcher becomes the current controller when the frame has none.
    void SelectSwitcherIfNone();
    // After a change: the system reselected when it is the current controller.
    void ReselectIfCurrent();
    // The remembered expansion of the switcher's node of `image`, from the item.
    void RememberExpansion(QTreeWidgetItem* item);
    int ImageOf(QTreeWidgetItem* item) const;
    void* DataOf(QTreeWidgetItem* item) const;

    std::unique_ptr<CQtTreeSink> m_sink;
};
