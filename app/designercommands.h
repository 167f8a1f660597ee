// The GUI designer's commands of the main window: the "Element" (401..438,
// 448, 479) and "New Element" (630..651) commands with their update rules and
// popup menus, the designer commands 216..491 the canvas runs, the edit state,
// the end of the canvas modes, and the designer's selection, edit history and
// clipboard. It is also what the canvas designer asks of the window
// (CDesignerHost). The frame owns it; the command table calls into it. Its
// bodies (app/designercommands.cpp) work on the frame's canvas, panes and
// commands.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui/arrange.h"
#include "gui/edithistory.h"
#include "app/designercommandshost.h"
#include "app/framecommands.h"
#include "platform/types.h"

class CControlGalleryUndo;
class CElement;
class CGuiComboBox;
class CPage;
class CSDevice;
class QMenu;
class QWidget;
struct CCmdUI;

class CChildView;
class CDeviceWindowOwner;
class CFrameControllerGui;
class CScanSession;

// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CDesignerCommandsParts {
    CChildView& canvas;
    CScanSession& session;
    CFrameControllerGui& controllerGui;
    CDeviceWindowOwner& deviceWindow;
};

class CDesignerCommands : public CDesignerHost {
public:
    CDesignerCommands(CDesignerCommandsHost& host, const CDesignerCommandsParts& parts) : m_host(host), m(parts) {}

    // The rows of the Element (401..438, 448, 479) and New Element (630..651)
    // commands, 468, 820, 821 and 822; the frame's table appends them.
    // `to`: the frame's handlers and rules that reach this object.
    struct RowHandlers {
        FrameCommand::Handler element;
        FrameCommand::UpdateRule elementRule;
        FrameCommand::Handler newElement;
        FrameCommand::UpdateRule undoGalleryRule;
        FrameCommand::UpdateRule saveAsModuleRule;
        FrameCommand::Handler designer;
    };
    static std::vector<FrameCommand> CommandRows(const RowHandlers& to);
    // "Save as Module" needs a page being edited.
    bool CanSaveAsModule() const;
    void OnElementCommand(UINT id);
    // One rule for 401..438, 448 and 479: most need a selected element in state 15.
    void OnUpdateElementCommand(CCmdUI& cmd);
    void OnNewElement(UINT id);
    // Command 468: enabled; a gallery behind it gets 3..22 undo lines. Nothing
    // while the print preview is on.
    void OnUpdateUndoGallery(CCmdUI& cmd, CControlGalleryUndo* gallery);
    std::function<int()> m_undoGalleryCount;  // tests fix the count; random 3..22 otherwise
    // The designer commands 216..491: the canvas modes end, then the canvas runs it.
    void OnDesignerCommand(UINT id);
    // Leaves preview mode, deselects, then sets arrange mode `mode` keeping the marks.
    void ArrangeSelection(int mode);
    void OnChangeElementText();
    void PlaceNewElement(CElement* element, int x, int y);
    // Menus 4109 "Element" and 4110 "New Element": the commands with their
    // states; the caller owns the menu.
    QMenu* BuildElementMenu(QWidget* parent);
    QMenu* BuildNewElementMenu(QWidget* parent);
    void ShowElementMenu();
    void ShowNewElementMenu();
    // Empty while the canvas only emulates.
    void SelectElement(CElement* element, bool notify);
    void CopySelection() {}
    void DeleteSelection() {}
    void PasteElements(EditHistoryEntry* entry) { (void)entry; }
    void AddSelectionToLibrary() {}
    void OnEditorIdle() {}
    CSDevice* GetElementDevice() const { return nullptr; }
    // Adds the selected element's variables while elements are edited.
    void ListSelectedElementVariables(CGuiComboBox* combo, uint16_t flags);

    // The edit history and the clipboard entry.
    void Undo() { m_history.Undo(); }
    void Redo() { m_history.Redo(); }
    void SetClipboardEntry(std::unique_ptr<EditHistoryEntry> entry) { m_clipboard.SetEntry(std::move(entry)); }
    // Kind 0 asks for the current edit state's kind.
    EditHistoryEntry* GetClipboardValue(int kind) const { return m_clipboard.GetValue(kind, m_nEditState); }

    // The canvas modes (preview, arrange) end.
    void EndCanvasModes();
    // The edit state (an object kind index: 3 devices, 4 zones, 14 pages, 15
    // elements ...): the canvas modes end, the state left becomes the last one
    // when it was 5, 13, 14, 15 or 20, and with showProperties the Properties
    // pane is shown (command 135).
    void SetEditState(int state, bool showProperties) override;

    // What the canvas designer asks of the window.
    bool IsEmulationMode() const override;
    CElement* GetSelectedElement() const override { return m_pSelectedElement; }
    void SelectElement(CElement* element) override { SelectElement(element, true); }
    int GetEditState() const override { return m_nEditState; }
    // The menu opens at the pointer itself.
    void ShowElementMenu(CGuiPoint point) override
    {
        (void)point;
        ShowElementMenu();
    }
    void PushHistory(std::unique_ptr<EditHistoryEntry> entry) override { m_history.Push(std::move(entry)); }
    CDeviceSessionRoles* GetOwner() override;

    int m_nEditState = 0;
    int m_nLastEditState = 0;
    CElement* m_pSelectedElement = nullptr;  // none while the canvas emulates
    CPage* m_pDesignerPage = nullptr;
    void* m_pDesignerObject = nullptr;
    CElement* m_pNewestElement = nullptr;    // the element PlaceNewElement placed last
    EditHistory m_history;
    EditClipboard m_clipboard;

private:
    CDesignerCommandsHost& m_host;
    CDesignerCommandsParts m;
};
