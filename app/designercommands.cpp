// The designer's commands: the "Element" (401..438, 448, 479) and "New
// Element" (630..651) popup menus with their update rules, the edit state and
// the end of the canvas modes. The canvas only emulates, so no element is ever
// selected: the element commands stay disabled and the menus are shown by
// nothing.
#include "app/designercommands.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QRandomGenerator>

#include <algorithm>

#include "app/framecommands.h"
#include "app/framecontrollergui.h"
#include "app/framepaneids.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/view/childview.h"
#include "scan/scansession.h"
#include "ui/cmdui.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/nameprompts.h"
#include "gui/arrange.h"
#include "gui/buttonelement.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/graphicelement.h"
#include "gui/page.h"
#include "gui/textelement.h"
#include "ui/galleryitems.h"

namespace {

constexpr UINT ID_DESELECT = 401;
constexpr UINT ID_CLICK_SELECTION = 402;
constexpr UINT ID_AREA_SELECTION = 403;
constexpr UINT ID_LINE_SELECTION = 404;
constexpr UINT ID_ELEMENT_VISIBLE = 405;
constexpr UINT ID_ARRANGE_ESCAPE = 406;
constexpr UINT ID_ARRANGE_FIRST = 407;  // .. 424: arrange modes 1 .. 18
constexpr UINT ID_ARRANGE_LAST = 424;
constexpr UINT ID_ROWS_AUTODETECT = 425;
constexpr UINT ID_ROWS_LAST = 429;      // 426 .. 429: 2 .. 5 rows
constexpr UINT ID_CHANGE_ELEMENT_TEXT = 430;
constexpr UINT ID_ELEMENT_DUPLICATE = 431;
constexpr UINT ID_ELEMENT_COPY = 432;
constexpr UINT ID_ELEMENT_CUT = 433;
constexpr UINT ID_ELEMENT_DELETE = 434;
constexpr UINT ID_ELEMENT_PASTE = 435;
constexpr UINT ID_ELEMENT_ADD_TO_LIBRARY = 436;
constexpr UINT ID_ELEMENT_UNDO = 437;
constexpr UINT ID_ELEMENT_REDO = 438;
constexpr UINT ID_DEFAULT_DEPTH = 448;
constexpr UINT ID_UNDO_GALLERY = 468;
constexpr UINT ID_EDIT_MODULE = 479;
constexpr UINT ID_NEW_ELEMENT_FIRST = 630;  // .. 642 make an element
constexpr UINT ID_NEW_ELEMENT_MADE_LAST = 642;
constexpr UINT ID_NEW_ELEMENT_LAST = 651;

// OnElementCommand() and its update rule take m_pSelectedElement into `selected` in this state; in
// other states `selected` is null.
constexpr int EDIT_STATE_ELEMENTS = 15;
// CanSaveAsModule() asks for this state together with a designer page.
constexpr int EDIT_STATE_PAGE = 14;

// One menu row. Text after a tab, as in "Horizontal Center\tF5", is drawn by Qt in the menu's
// shortcut column and binds no key by itself.
struct Caption {
    UINT id;
    const char* text;
};

// Menu 4109 in its order; 0 is a separator, and the arrange modes and the
// row settings are its two sub-menus.
constexpr Caption kElementCaptions[] = {
    {401, "Deselect"},         {0, nullptr},
    {402, "Click Selection"},  {403, "Area Selection"},      {404, "Line Selection"},
    {0, nullptr},              {405, "Visible"},             {448, "Default Depth"},
    {0, nullptr},              {406, "Escape"},
    {407, "Horizontal Top"},   {408, "Horizontal Center\tF5"}, {409, "Horizontal Bottom"},
    {410, "Vertical Left"},    {411, "Vertical Center\tF6"}, {412, "Vertical Right"},
    {413, "Horizontal From Left"}, {414, "Horizontal Dividing\tF7"}, {415, "Horizontal From Right"},
    {416, "Vertical From Top"}, {417, "Vertical Dividing\tF8"}, {418, "Vertical From Bottom"},
    {419, "Left-Top Based"},   {420, "Left-Top Dividing\tF9"}, {421, "Right-Bottom Based"},
    {422, "Right-Top Based"},  {423, "Left-Bottom Dividing"}, {424, "Left-Bottom Based"},
    {425, "Autodetect"},       {426, "2 Rows"},              {427, "3 Rows"},
    {428, "4 Rows"},           {429, "5 Rows"},
    {0, nullptr},              {430, "Change Element Text"}, {431, "Duplicate"},
    {432, "Copy"},             {433, "Cut"},                 {434, "Delete"},
    {435, "Paste"},            {0, nullptr},                 {436, "Add to Library"},
    {0, nullptr},              {437, "Undo"},                {438, "Redo"},
    {479, "Edit Module"},
};

// Menu 4110 in its order. Rows 643..651 have a caption but no entry in kNewElementKinds, so
// OnNewElement() ignores them.
constexpr Caption kNewElementCaptions[] = {
    {630, "Graphic (Line)"},      {631, "Graphic (GroupBox)"},   {632, "Graphic (GroupBox Adv.)"},
    {633, "Graphic (Hexagon)"},   {634, "Text (Black)"},         {635, "Text (White)"},
    {636, "Image"},               {637, "Button (Empty)"},       {638, "Button (With Text)"},
    {639, "List"},                {640, "Slider (Vertical)"},    {641, "Slider (Horizontal)"},
    {642, "Group"},               {643, "WEB Control"},          {644, "iPort Player (iPad)"},
    {645, "Onkyo Player (iPad)"}, {646, "Multi Player (iPad)"},  {647, "iOS Player (iPad)"},
    {648, "iPort Player (iPod)"}, {649, "Onkyo Player (iPod)"},  {650, "Multi Player (iPod)"},
    {651, "iOS Player (iPod)"},
};

// Searches both tables in turn. An id found in neither gives null, and so does 0, because it meets
// a separator's null text first. 468 is in neither table, so CommandRows() writes that caption
// out.
const char* CaptionOf(UINT id)
{
    for (const Caption& c : kElementCaptions)
        if (c.id == id)
            return c.text;
    for (const Caption& c : kNewElementCaptions)
        if (c.id == id)
            return c.text;
    return nullptr;
}

// True for 402, 405 and 407..429. CommandRows() turns this into the check look and AddCommand()
// into a checkable action, so an id whose update rule calls SetCheck() belongs here.
bool IsCheckCommand(UINT id)
{
    return id == ID_CLICK_SELECTION || id == ID_ELEMENT_VISIBLE || (id >= ID_ARRANGE_FIRST && id <= ID_ROWS_LAST);
}

// The kind and set-up of the elements that 630..642 make.
struct NewElementKind {
    int kind;
    // Fills in the new element; when it returns false, OnNewElement() throws the element away.
    bool (CElement::*setup)();
};
// Indexed by id - 630, so the order must follow the ids: 637 takes row 7, the empty button. The 13
// rows end at 642, and ID_NEW_ELEMENT_MADE_LAST has to move with them.
constexpr NewElementKind kNewElementKinds[] = {
    {GUI_KIND_GRAPHIC, &CElement::SetupGraphicLine},    {GUI_KIND_GRAPHIC, &CElement::SetupGroupBox},
    {GUI_KIND_GRAPHIC, &CElement::SetupGroupBoxAdv},    {GUI_KIND_GRAPHIC, &CElement::SetupHexagon},
    {GUI_KIND_TEXT, &CElement::SetupTextBlack},         {GUI_KIND_TEXT, &CElement::SetupTextWhite},
    {GUI_KIND_IMAGE, &CElement::SetupImage},            {GUI_KIND_BUTTON, &CElement::SetupButtonEmpty},
    {GUI_KIND_BUTTON, &CElement::SetupButtonWithText},  {GUI_KIND_LIST, &CElement::SetupList},
    {GUI_KIND_SLIDER, &CElement::SetupSliderVertical},  {GUI_KIND_SLIDER, &CElement::SetupSliderHorizontal},
    {GUI_KIND_GROUP, &CElement::SetupGroup},
};

// A designer record (target 15) that owns the copies it holds.
std::unique_ptr<arrange::EditCopiesEntry> MakeCopiesEntry(int action, CDeviceSessionRoles* owner)
{
    auto entry = std::make_unique<arrange::EditCopiesEntry>();
    entry->m_nActionKind = action;
    entry->m_nTargetKind = EditHistoryEntry::TARGET_CANVAS_ELEMENTS;
    entry->m_pOwner = owner;
    return entry;
}

// The copies belong to the entry alone, free of page and project, so that
// deleting them later never reaches a project that went away.
void AddCopy(arrange::EditCopiesEntry& entry, CElement* original, CElement* copy)
{
    entry.AddDetached(original, copy);
}

// Writes the value and the shown text together so that the two agree. A null element or one
// without a text body is left alone, so callers can pass the result of Duplicate() unchecked.
void SetTextBodyTexts(CElement* element, const CString& text)
{
    if (element && element->m_pTextBody) {
        element->m_pTextBody->m_strValue = text;
        element->m_pTextBody->m_strShownText = text;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The rows of the frame's command table

std::vector<FrameCommand> CDesignerCommands::CommandRows(const RowHandlers& to)
{
    // The generic first parameter lets these captureless lambdas convert to the table's function
    // pointer types without naming the frame's class.
    static constexpr FrameCommand::UpdateRule enabled = [](auto&, CCmdUI& c) { c.Enable(true); };
    static constexpr FrameCommand::Handler nothing = [](auto&, UINT) {};
    std::vector<FrameCommand> rows;
    // Meant for ids listed in the caption tables above, because the text comes from CaptionOf().
    auto add = [&rows](UINT id, FrameCommand::Handler run, FrameCommand::UpdateRule update) {
        rows.push_back({.id = id, .caption = CaptionOf(id),
                        .look = IsCheckCommand(id) ? CommandLook::Check : CommandLook::Plain, .run = run,
                        .update = update});
    };
    for (UINT id = ID_DESELECT; id <= ID_ELEMENT_REDO; ++id)
        add(id, to.element, to.elementRule);
    add(ID_DEFAULT_DEPTH, to.element, to.elementRule);
    add(ID_EDIT_MODULE, to.element, to.elementRule);
    // 630..647 get the rule that enables them, 648..651 get no rule. All 22 share one handler,
    // which tells them apart by id.
    for (UINT id = ID_NEW_ELEMENT_FIRST; id <= ID_NEW_ELEMENT_LAST; ++id)
        add(id, to.newElement, id <= 647 ? enabled : nullptr);
    // Choosing the gallery runs nothing here; the row carries its caption and update rule.
    rows.push_back({.id = ID_UNDO_GALLERY, .caption = "Undo", .run = nothing, .update = to.undoGalleryRule});
    // "Save as Module" is taken elsewhere; it needs a page being edited.
    rows.push_back({.id = ID_SAVE_AS_MODULE, .caption = "Save as Module", .run = nothing, .update = to.saveAsModuleRule});
    rows.push_back({.id = ID_FIX_BY_DEVELOPER, .caption = "Fix by Developer", .run = to.designer, .update = enabled});
    rows.push_back({.id = ID_FREE_BY_DEVELOPER, .caption = "Free by Developer", .run = to.designer, .update = enabled});
    return rows;
}

bool CDesignerCommands::CanSaveAsModule() const { return m_nEditState == EDIT_STATE_PAGE && m_pDesignerPage != nullptr; }

// ---------------------------------------------------------------------------
// Update rules

void CDesignerCommands::OnUpdateElementCommand(CCmdUI& cmd)
{
    const UINT id = cmd.m_nID;
    // A selection counts in state 15 alone. A pointer still held in another state is treated as
    // none, which disables the commands that need an element.
    CElement* selected = m_nEditState == EDIT_STATE_ELEMENTS ? m_pSelectedElement : nullptr;
    const bool element = selected != nullptr;
    const int arrange = m.canvas.m_nArrangeMode;
    if (id >= ID_ARRANGE_FIRST && id <= ID_ARRANGE_LAST) {
        cmd.Enable(true);
        // 407 stands for mode 1 and 424 for mode 18. Mode 0 matches no row, so no arrange command
        // is checked then.
        cmd.SetCheck(arrange == static_cast<int>(id - ID_ARRANGE_FIRST) + 1);
        return;
    }
    if (id >= ID_ROWS_AUTODETECT && id <= ID_ROWS_LAST) {
        cmd.Enable(true);
        // Autodetect (425) is stored as 1 and 426..429 as 2..5, so from 426 on the stored number
        // equals the rows in the caption.
        cmd.SetCheck(m.canvas.m_nMatrixRows == static_cast<int>(id - ID_ROWS_AUTODETECT) + 1);
        return;
    }
    switch (id) {
    case ID_CLICK_SELECTION:
        cmd.Enable(true);
        cmd.SetCheck(true);
        break;
    case ID_AREA_SELECTION:
    case ID_LINE_SELECTION:
    case ID_EDIT_MODULE:
        cmd.Enable(false);
        break;
    case ID_ELEMENT_VISIBLE:
        cmd.Enable(element);
        // The test for an element comes first so that a null `selected` is not followed. Any
        // non-zero m_fVisible counts as visible.
        cmd.SetCheck(element && selected->m_fVisible != 0.0);
        break;
    case ID_ARRANGE_ESCAPE:
        cmd.Enable(arrange != 0);
        break;
    case ID_CHANGE_ELEMENT_TEXT:
        cmd.Enable(element && selected->HasEditableText());
        break;
    case ID_ELEMENT_DUPLICATE: {
        const int state = m_nEditState;
        const bool guiShown = m.session.m_scan.m_pGuiDevice != nullptr;
        // Duplicate can be enabled without an element: states 3 and 6..9 need a GUI device, state
        // 5 needs m_pDesignerObject. With a GUI device, state 7 enables it and state 4 does not.
        cmd.Enable(element || ((state == 3 || (state >= 6 && state <= 9)) && guiShown) ||
                   (state == 5 && m_pDesignerObject != nullptr));
        break;
    }
    case ID_ELEMENT_UNDO:
        cmd.Enable(m_history.HasUndo());
        break;
    case ID_ELEMENT_REDO:
        cmd.Enable(m_history.HasRedo());
        break;
    default:  // 401, 432 .. 436, 448
        cmd.Enable(element);
        break;
    }
}

void CDesignerCommands::OnUpdateUndoGallery(CCmdUI& cmd, CControlGalleryUndo* gallery)
{
    if (m_host.IsInPrintPreview())
        return;
    cmd.Enable(true);
    if (!gallery)
        return;
    // Both ways give 3 to 22 entries: clamp() includes its upper limit and bounded() excludes it,
    // hence 22 and 23. A supplied count of 40 becomes 22, and 0 becomes 3.
    const int count = m_undoGalleryCount ? std::clamp(m_undoGalleryCount(), 3, 22)
                                         : QRandomGenerator::global()->bounded(3, 23);
    // Emptied first, since this runs again at later updates and the entries would pile up.
    gallery->RemoveAll();
    FillUndoList(*gallery, count);
}

// ---------------------------------------------------------------------------
// The element commands

void CDesignerCommands::OnElementCommand(UINT id)
{
    // Tested again here, so a command that arrives outside state 15 finds no element, whatever its
    // menu row showed.
    CElement* selected = m_nEditState == EDIT_STATE_ELEMENTS ? m_pSelectedElement : nullptr;
    if (id >= ID_ARRANGE_FIRST && id <= ID_ARRANGE_LAST) {
        // The same sum as in the update rule, and the two must change together: 414 starts mode 8
        // here and is the row checked for mode 8 there.
        ArrangeSelection(static_cast<int>(id - ID_ARRANGE_FIRST) + 1);
        return;
    }
    if (id >= ID_ROWS_AUTODETECT && id <= ID_ROWS_LAST) {
        m.canvas.m_nMatrixRows = static_cast<int>(id - ID_ROWS_AUTODETECT) + 1;
        m.canvas.Invalidate(id != ID_ROWS_AUTODETECT);
        return;
    }
    switch (id) {
    // Looks at m_pSelectedElement itself rather than `selected`, so the edit state does not matter
    // here. The canvas's own selection is cleared while an arrange mode is on.
    case ID_DESELECT:
        if (m_pSelectedElement)
            SelectElement(nullptr, true);
        if (m.canvas.m_nArrangeMode != 0)
            m.canvas.ClearSelection();
        break;
    case ID_ELEMENT_VISIBLE:
        if (selected) {
            // The element is not changed here. A sibling gets the flipped value (0.0 becomes 1.0,
            // anything else 0.0) and goes into the history paired with the original.
            auto entry = MakeCopiesEntry(EditHistoryEntry::ACTION_MOVE_BY_COPIES, m_host.DeviceOwner());
            CElement* copy = selected->CreateSibling();
            if (copy)
                copy->m_fVisible = selected->m_fVisible != 0.0 ? 0.0 : 1.0;
            AddCopy(*entry, selected, copy);
            PushHistory(std::move(entry));
        }
        break;
    case ID_DEFAULT_DEPTH:
        if (selected) {
            CDialogIsCustom dlg(&m_host.Window());
            // Only "Yes" sets the depth: "No" and closing the box leave it.
            if (dlg.DoModal() == IDOK && !dlg.m_nNo)
                selected->SetDepth(100);
        }
        break;
    case ID_ARRANGE_ESCAPE:
        m.canvas.SetArrangeMode(0, true);
        break;
    case ID_CHANGE_ELEMENT_TEXT:
        OnChangeElementText();
        break;
    case ID_ELEMENT_DUPLICATE:
        // Not guarded by `selected`, because the update rule also enables Duplicate without an
        // element. Paste takes its input from the clipboard, so the copy has to come first.
        CopySelection();
        PasteElements(GetClipboardValue(0));
        break;
    case ID_ELEMENT_COPY:
        if (selected)
            CopySelection();
        break;
    case ID_ELEMENT_CUT:
        if (selected) {
            // The copy must be taken while the selection is still there.
            CopySelection();
            DeleteSelection();
        }
        break;
    case ID_ELEMENT_DELETE:
        // Skipped while the host reports edit focus, so that a delete during text entry does not
        // take the element away.
        if (selected && !m_host.HasEditFocus())
            DeleteSelection();
        break;
    case ID_ELEMENT_PASTE:
        if (selected)
            PasteElements(GetClipboardValue(0));
        break;
    case ID_ELEMENT_ADD_TO_LIBRARY:
        if (selected) {
            // Preview and arrange mode end before the selection is taken for the library.
            EndCanvasModes();
            AddSelectionToLibrary();
        }
        break;
    case ID_ELEMENT_UNDO:
        Undo();
        break;
    case ID_ELEMENT_REDO:
        Redo();
        break;
    default:  // 402 .. 404, 479
        break;
    }
}

void CDesignerCommands::OnNewElement(UINT id)
{
    // 643..651 stop here, and so does every id while there is no page. The test also bounds the
    // index: 642 - 630 = 12 is the last row. Callers must pass 630 or more, because the
    // subtraction is unsigned.
    if (id > ID_NEW_ELEMENT_MADE_LAST || !m_pDesignerPage)
        return;
    const NewElementKind& made = kNewElementKinds[id - ID_NEW_ELEMENT_FIRST];
    CPage* page = m_pDesignerPage;
    auto* element = new CElement(*page->m_pKinds, page, page->m_pProject, nullptr);
    // The order matters: the kind is set before CreateBody() runs, and the set-up comes last, on
    // an element that has been through both.
    element->m_nKind = made.kind;
    element->CreateBody();
    if (!(element->*made.setup)()) {
        // The element has not been inserted into the page yet, so a failed set-up has to free it
        // here.
        delete element;
        return;
    }
    PlaceNewElement(element, 0, 0);
}

// Takes the element over into the designer page and makes it the newest one. Without a page
// nothing happens and the element stays the caller's, which is why OnNewElement() checks the page
// before it allocates.
void CDesignerCommands::PlaceNewElement(CElement* element, int x, int y)
{
    CPage* page = m_pDesignerPage;
    if (!page || !element)
        return;
    // The shift is the distance from the present corner: an element at (10, 20) placed at (0, 0)
    // is moved by (-10, -20).
    const CGuiRect moved = element->m_rect.Offset(x - element->m_rect.left, y - element->m_rect.top);
    element->m_rect = moved;
    // The saved rectangle is set as well, so that it does not keep the old place.
    element->m_rectSaved = moved;
    // One above the page's highest depth, capped at 32766, then one less unless that is already 1.
    // MaxDepth() 0 gives 1; 5 gives 6 and then 5; 40000 gives 32766 and then 32765.
    int depth = std::min(page->MaxDepth() + 1, 32766);
    if (depth > 1)
        depth -= 1;
    // The page holds the element from here on (nothing else would own it).
    if (std::find(page->m_elements.begin(), page->m_elements.end(), element) == page->m_elements.end())
        page->InsertElement(element, -1);
    element->SetOwners(page, page->m_pProject, nullptr, true);
    // AddDepth() is given a difference: an element at depth 2 that belongs at 5 gets 3.
    element->AddDepth(depth - element->m_nDepth);
    // Also ends preview and arrange mode and asks for the properties pane. It comes before
    // SelectElement() because a selection counts in state 15.
    SetEditState(EDIT_STATE_ELEMENTS, true);
    SelectElement(element, true);
    m_pNewestElement = element;
}

void CDesignerCommands::OnChangeElementText()
{
    CElement* selected = m_pSelectedElement;
    if (m_nEditState != EDIT_STATE_ELEMENTS || !selected)
        return;
    // At most one of the three applies, as each needs its own kind and a body. Other kinds, and
    // graphics without editable text, return before the dialog is shown.
    CButtonElement* button = selected->m_nKind == GUI_KIND_BUTTON ? selected->m_pButtonBody : nullptr;
    const bool text = selected->m_nKind == GUI_KIND_TEXT && selected->m_pTextBody;
    CGraphicElement* graphic = selected->m_nKind == GUI_KIND_GRAPHIC ? selected->m_pGraphicBody : nullptr;
    if (graphic && !graphic->HasEditableText())
        graphic = nullptr;
    if (!button && !text && !graphic)
        return;
    CDialogParam1 dlg(&m_host.Window());
    dlg.m_strCaption = u"Change Element Text";
    dlg.m_strValue = selected->GetDisplayText();
    // Cancelling leaves before an entry is made, so the history gets no empty record.
    if (dlg.DoModal() != IDOK)
        return;
    const CString value = dlg.m_strValue;
    // All copies go into this one entry, so changing a button with three texts makes one history
    // record, not three.
    auto entry = MakeCopiesEntry(EditHistoryEntry::ACTION_GRAPHIC_BY_DUPLICATE, m_host.DeviceOwner());
    if (button) {
        for (CElement* state : button->m_pTexts) {
            if (!state)
                continue;
            CElement* copy = state->Duplicate();
            // The original text keeps its old value; the new one is written to the copy alone.
            SetTextBodyTexts(copy, value);
            AddCopy(*entry, state, copy);
        }
    } else if (text) {
        CElement* copy = selected->Duplicate();
        SetTextBodyTexts(copy, value);
        AddCopy(*entry, selected, copy);
    } else {
        CElement* copy = selected->Duplicate();
        if (copy && copy->m_pGraphicBody) {
            // A graphic has no text body to fill, so its two value strings are set directly, again
            // to the same text.
            copy->m_pGraphicBody->m_strValue = value;
            copy->m_pGraphicBody->m_strCurrentValue = value;
        }
        AddCopy(*entry, selected, copy);
    }
    PushHistory(std::move(entry));
}

void CDesignerCommands::ArrangeSelection(int mode)
{
    // Preview and any selection go before the mode starts. The second argument below is false,
    // whereas the calls that end a mode pass 0 and true.
    if (m.controllerGui.m_nPreviewState)
        m.controllerGui.LeavePreviewMode();
    if (m_pSelectedElement) {
        SelectElement(nullptr, true);
        m.canvas.ClearSelection();
    }
    m.canvas.SetArrangeMode(mode, false);
}

bool CDesignerCommands::IsEmulationMode() const { return m.deviceWindow.IsEmulationMode(); }

CDeviceSessionRoles* CDesignerCommands::GetOwner() { return m_host.DeviceOwner(); }

void CDesignerCommands::OnDesignerCommand(UINT id)
{
    EndCanvasModes();
    // Shift is read from the keyboard at the time of the call and counts for the lock and unlock
    // ids; with any other id the canvas is given false.
    const bool shift = (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    m.canvas.OnDesignerCommand(id, (id == ID_DESIGN_LOCK || id == ID_DESIGN_UNLOCK) && shift);
}

// Leaves m_pSelectedElement as it is, in keeping with a canvas that only emulates. Callers must
// not rely on the pointer having changed afterwards.
void CDesignerCommands::SelectElement(CElement* element, bool notify)
{
    (void)element;
    (void)notify;
}

void CDesignerCommands::ListSelectedElementVariables(CGuiComboBox* combo, uint16_t flags)
{
    if (!combo || !m_pSelectedElement)
        return;
    // The last state counts too, so the list is still filled after a change from 15 to 3:
    // SetEditState() has then kept 15 in m_nLastEditState.
    if (m_nEditState == EDIT_STATE_ELEMENTS || m_nLastEditState == EDIT_STATE_ELEMENTS)
        m_pSelectedElement->ListVariables(combo, flags);
}

// ---------------------------------------------------------------------------
// Menus

namespace {

QAction* AddCommand(CDesignerCommandsHost& host, QMenu* menu, UINT id)
{
    auto* action = menu->addAction(QString::fromLatin1(CaptionOf(id)));
    action->setData(static_cast<int>(id));
    action->setCheckable(IsCheckCommand(id));
    CCmdUI cmd;
    cmd.m_nID = id;
    // The update rule is asked once, while the menu is built. The action does not follow later
    // changes, so the Show functions build a new menu each time.
    host.OnUpdateCmdUI(cmd);
    action->setEnabled(cmd.m_bEnabled);
    // Set when the rule gave a check state; otherwise the action keeps Qt's unchecked default.
    if (cmd.m_bCheckSet)
        action->setChecked(cmd.m_bChecked);
    // triggered() is not sent by the setChecked() above, so building a menu runs no command. With
    // the window as context, Qt drops the connection when the window goes. The lambda holds a
    // reference to the host, which must live as long.
    QObject::connect(action, &QAction::triggered, &host.Window(), [&host, id] { host.OnCmdMsg(id); });
    return action;
}

}  // namespace

QMenu* CDesignerCommands::BuildElementMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Element"), parent);
    menu->setObjectName(QStringLiteral("Menu4109"));
    // Each sub-menu is made at the first id of its range, so its place in the menu comes from the
    // caption table: Arrange follows Escape, and Matrix Rows follows Arrange.
    QMenu* arrange = nullptr;
    QMenu* rows = nullptr;
    for (const Caption& c : kElementCaptions) {
        if (c.id == 0) {
            menu->addSeparator();
        } else if (c.id >= ID_ARRANGE_FIRST && c.id <= ID_ARRANGE_LAST) {
            if (!arrange)
                arrange = menu->addMenu(QStringLiteral("Arrange"));
            AddCommand(m_host, arrange, c.id);
        } else if (c.id >= ID_ROWS_AUTODETECT && c.id <= ID_ROWS_LAST) {
            if (!rows)
                rows = menu->addMenu(QStringLiteral("Matrix Rows"));
            AddCommand(m_host, rows, c.id);
        } else {
            AddCommand(m_host, menu, c.id);
        }
    }
    return menu;
}

QMenu* CDesignerCommands::BuildNewElementMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("New Element"), parent);
    menu->setObjectName(QStringLiteral("Menu4110"));
    for (const Caption& c : kNewElementCaptions)
        AddCommand(m_host, menu, c.id);
    return menu;
}

void CDesignerCommands::ShowElementMenu()
{
    if (m.controllerGui.m_nPreviewState)
        return;
    QMenu* menu = BuildElementMenu(&m_host.Window());
    // popup() returns at once, so the menu has to outlive this function. The attribute frees it on
    // closing; otherwise each shown menu would stay with the window, its parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

void CDesignerCommands::ShowNewElementMenu()
{
    if (m.controllerGui.m_nPreviewState)
        return;
    QMenu* menu = BuildNewElementMenu(&m_host.Window());
    // Freed on closing, as in ShowElementMenu().
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

// ---------------------------------------------------------------------------
// Edit state and canvas modes

void CDesignerCommands::EndCanvasModes()
{
    // Each mode is tested first, so calling this with neither one running changes nothing.
    if (m.controllerGui.m_nPreviewState)
        m.controllerGui.LeavePreviewMode();
    if (m.canvas.m_nArrangeMode != 0)
        m.canvas.SetArrangeMode(0, true);
}

void CDesignerCommands::SetEditState(int state, bool showProperties)
{
    // Runs while m_nEditState still holds the old state.
    EndCanvasModes();
    switch (m_nEditState) {
    // These five states are the ones remembered. Going from 15 to 3 and then to 14 leaves
    // m_nLastEditState at 15, because 3 is not in the list.
    case 5: case 13: case 14: case 15: case 20:
        if (m_nEditState != m_nLastEditState)
            m_nLastEditState = m_nEditState;
        break;
    default:
        break;
    }
    m_nEditState = state;
    // Sent after the new state is stored, so that whatever answers the pane command reads the new
    // one.
    if (showProperties)
        m_host.OnCmdMsg(FramePaneIds::ID_PANE_PROPERTIES);
}
