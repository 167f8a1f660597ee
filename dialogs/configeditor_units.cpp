// The configuration editor's "Add" and "Replace" buttons of its input (encoder)
// and output (decoder) groups: the new unit is a unit found on the network, a
// new unit read over USB, or a virtual unit connected later. The commands
// change the editor's tables in memory only; a unit read over USB comes in
// through its session's end, OnUnitConnectedForAdd.
#include <algorithm>
#include <functional>
#include <new>
#include <utility>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "dialogs/dialogconfigeditor.h"
#include "dialogs/dialogreplaceipdevice.h"
#include "platform/modal.h"
#include "scan/scancontext.h"

namespace {

// Adds a unit to a table of the switch configuration editor or puts another unit in the place of
// an existing row. Inputs and outputs share one implementation, which reaches the editor's fields
// through a Side. The user's choice leads to a unit already found on the network, a virtual unit
// built from typed settings, or a USB session that finishes later in OnUnitConnectedForAdd. A
// replacement first detaches the old unit, over the network or by a USB removal session, and then
// goes through ConnectNewUnit. The choice, target and pending operation are kept in the editor
// between these steps, and m_nRunning refuses new commands while a session is open.
constexpr int BUTTON_ADD_INPUT = 1619;
constexpr int BUTTON_ADD_OUTPUT = 1621;
constexpr int BUTTON_REPLACE_INPUT = 1625;
constexpr int BUTTON_REPLACE_OUTPUT = 1626;
constexpr int BUTTON_UPDATE_SWITCH = 1617;
constexpr int BUTTON_CANCEL = 1618;
constexpr int EDIT_INPUT_ID = 2970;
constexpr int EDIT_SWAP_INPUT_ID = 2971;
constexpr int EDIT_OUTPUT_ID = 2972;
constexpr int EDIT_SWAP_OUTPUT_ID = 2973;
constexpr int LINK_KIND_USB = 1;
constexpr int ERASE_PAUSE_MS = 100;
constexpr int OPERATION_REPLACE = 2;
constexpr int OPERATION_ADD = 3;
constexpr int CHOICE_SAME_PROPERTIES = 1;
constexpr int CHOICE_CONNECTED = 2;

// One of the two tables with everything the twin commands keep per side.
struct Side {
    // Apart from this flag, the members are references and pointers into the editor. Writing
    // through a const Side, as InsertRow does with the count, therefore changes the editor itself,
    // and a Side must not outlive it.
    bool outputs;
    std::array<std::unique_ptr<CSDevice>, EDITOR_TABLE_SIZE>& rows;
    int& count;
    int& id;
    // A zero-based row, whereas id is the one-based number typed by the user: ID 3 is row 2.
    int& current;
    int& promptRow;
    int& otherPromptRow;
    CString& newAddress;
    int* selected;
    int* state;
    CString* result;

    int Table() const { return outputs ? EDITOR_OUTPUTS : EDITOR_INPUTS; }
    const char16_t* Words() const { return outputs ? u"Outputs" : u"Inputs"; }
};

// The values are matched to the members by position. Several neighbours are plain int references,
// so a wrong order would still compile; note that the two prompt rows change places between the
// sides.
Side SideOf(CDialogConfigEditor& e, bool outputs)
{
    const int t = outputs ? EDITOR_OUTPUTS : EDITOR_INPUTS;
    if (outputs)
        return Side{true, e.m_arrOutputs, e.m_nOutputs, e.m_nOutputId, e.m_nCurrentOutput, e.m_nPromptOutputRow,
                    e.m_nPromptInputRow, e.m_strNewOutputAddress, e.m_nSelected[t], e.m_nRowState[t],
                    e.m_strRowResult[t]};
    return Side{false, e.m_arrInputs, e.m_nInputs, e.m_nInputId, e.m_nCurrentInput, e.m_nPromptInputRow,
                e.m_nPromptOutputRow, e.m_strNewInputAddress, e.m_nSelected[t], e.m_nRowState[t],
                e.m_strRowResult[t]};
}

// Found units of a type the switch family cannot hold are not offered.
bool IsExcludedType(int family, bool outputs, int type)
{
    // Family 2 leaves out 38 and 42 for outputs and 37 and 41 for inputs; other families leave out
    // just 40 or 39. A type not named here passes, so the side itself must come from the list
    // being filtered.
    if (family == 2)
        return outputs ? (type == 38 || type == 42) : (type == 37 || type == 41);
    return type == (outputs ? 40 : 39);
}

// The types returned here are ones that IsExcludedType accepts for the same family and side.
// Family 2 has one type per side and ignores modelChoice; elsewhere 0 gives 42 or 41 and other
// values 38 or 37.
int VirtualUnitType(int family, bool outputs, int modelChoice)
{
    if (family == 2)
        return outputs ? 40 : 39;
    if (modelChoice == 0)
        return outputs ? 42 : 41;
    return outputs ? 38 : 37;
}

// The last byte is the ID in hexadecimal, so output 10 ends in FE:0A and input 10 in FF:0A.
// SwapRows writes the same pattern and has to stay in step with it.
CString PlaceholderSwitchMac(bool outputs, int id)
{
    return CString::Formatted(outputs ? u"3a:c4:17:FF:FE:%02X" : u"3a:c4:17:FF:FF:%02X", id);
}

// The slot's record; slots are filled when the dialog opens, a missing one
// gets a default unit.
CSDevice& SlotUnit(const Side& s, int slot, CDeviceSessionRoles* frame)
{
    // The slot index is not checked, so callers keep it inside the table. It may be the free slot
    // just behind the last row, which is what an append asks for.
    if (!s.rows[slot]) {
        s.rows[slot] = std::make_unique<CSDevice>();
        s.rows[slot]->SetOwner(frame);
    }
    return *s.rows[slot];
}

// The typed settings of dialog 1746, both copies.
void CopyTyped(CSDevice& to, const EditorUnitChoice& typed)
{
    // Setting both copies leaves no difference between current and new values. The video MAC and
    // the device type are not touched; callers set the type from VirtualUnitType.
    to.DeviceName = to.NewDeviceName = typed.name;
    to.MainMAC = to.NewMainMAC = typed.mac;
    to.MainIPAddress = to.NewMainIPAddress = typed.mainIp;
    to.MainIPMask = to.NewMainIPMask = typed.mainMask;
    to.MainIPGateway = to.NewMainIPGateway = typed.mainGateway;
    to.VideoIPAddress = to.NewVideoIPAddress = typed.videoIp;
    to.VideoIPMask = to.NewVideoIPMask = typed.videoMask;
    to.VideoIPGateway = to.NewVideoIPGateway = typed.videoGateway;
}

void ForEachUnit(CDialogConfigEditor& e, const std::function<void(CSDevice&)>& f)
{
    // This walks the full tables, not just the counted rows, so records waiting behind the last
    // row are visited too.
    for (auto* rows : {&e.m_arrInputs, &e.m_arrOutputs})
        for (auto& unit : *rows)
            if (unit)
                f(*unit);
}

void ClearConfiguredMarksEverywhere(CDialogConfigEditor& e)
{
    ForEachUnit(e, [](CSDevice& d) { d.ConfigChangeMarks &= ~EDITOR_MARK_CONFIGURED; });
}

// InsertRow moves records without touching their switch MACs, so an insertion must be followed by
// this to match the MACs to the rows again.
void RenumberSwitchMacs(const Side& s)
{
    for (int r = 0; r < s.count && r < EDITOR_TABLE_SIZE; ++r)
        if (s.rows[r])
            s.rows[r]->SwitchMAC = PlaceholderSwitchMac(s.outputs, r + 1);
}

// Row k takes `unit`; the rows from k on move down one row with their
// selection marks, states and results, and take their new IDs.
void InsertRow(CDialogConfigEditor& e, const Side& s, int k, std::unique_ptr<CSDevice> unit)
{
    // Going from the bottom up keeps a row from being overwritten before it has moved. With 3 rows
    // and k = 1, row 2 goes to 3 with ID 4, row 1 goes to 2 with ID 3, and the new unit gets ID 2.
    // Slot count is written, so the count must be below EDITOR_TABLE_SIZE on entry; a spare record
    // held in that slot is destroyed.
    for (int i = s.count - 1; i >= k; --i) {
        s.rows[i + 1] = std::move(s.rows[i]);
        if (s.rows[i + 1]) {
            s.rows[i + 1]->NewSystemID = i + 2;
            // The mark is set on the moved rows as well as the new one, because their IDs have
            // changed too.
            s.rows[i + 1]->ConfigChangeMarks |= EDITOR_MARK_SYSTEM_ID;
        }
        s.selected[i + 1] = s.selected[i];
        s.state[i + 1] = s.state[i];
        s.result[i + 1] = s.result[i];
    }
    unit->SetOwner(e.UnitFrame());
    unit->NewSystemID = k + 1;
    unit->ConfigChangeMarks |= EDITOR_MARK_SYSTEM_ID;
    s.rows[k] = std::move(unit);
    s.selected[k] = 1;
    s.state[k] = EDITOR_ROW_NONE;
    s.result[k].Empty();
    ++s.count;
}

// The main IP and then the video IP of a new unit must be free.
bool NewUnitAddressesFree(CDialogConfigEditor& e, const CString& mainIp, const CString& videoIp)
{
    const CString tail = u" already used. Please assign unused Device IP Address.";
    // A nonzero answer means the address is taken. The first conflict ends the check, so the user
    // sees one message at a time.
    if (e.CheckIpAddress(mainIp)) {
        AfxMessageBox(u"Wrong Device IP Address! IP Address " + mainIp + tail, MB_OK);
        return false;
    }
    if (e.CheckIpAddress(videoIp)) {
        AfxMessageBox(u"Wrong Device Video IP Address! IP Address " + videoIp + tail, MB_OK);
        return false;
    }
    return true;
}

std::vector<CSDevice*> FoundUnitsToOffer(const CDialogConfigEditor& e, const Side& s)
{
    std::vector<CSDevice*> offered;
    for (CUnit* found : s.outputs ? e.UnitFrame()->Devices().GetDecoderUnits() : e.UnitFrame()->Devices().GetEncoderUnits()) {
        CSDevice* unit = found ? &found->Device() : nullptr;
        if (!unit || IsExcludedType(e.m_nFamily, s.outputs, unit->DeviceType))
            continue;
        bool inTable = false;
        // The comparison uses the rows' current addresses, not their new ones. During a
        // replacement it also leaves out a unit at the old row's own address. The pointers
        // returned are borrowed from the frame's device list.
        for (int r = 0; r < s.count && r < EDITOR_TABLE_SIZE && !inTable; ++r)
            inTable = s.rows[r] && IsSameIp(unit->MainIPAddress, s.rows[r]->MainIPAddress);
        if (!inTable)
            offered.push_back(unit);
    }
    return offered;
}

void SetSessionButtons(CDialogConfigEditor& e, bool enable)
{
    e.EnableDlgItem(BUTTON_UPDATE_SWITCH, enable ? TRUE : FALSE);
    e.EnableDlgItem(BUTTON_CANCEL, enable ? TRUE : FALSE);
}

// "Please connect the USB cable to" the unit with `id`, for `purpose`.
bool AskForUsbCable(CDialogConfigEditor& e, const Side& s, int id, const CString& purpose)
{
    StepPromptRequest request;
    request.caption = u"Request";
    request.lines[0] = u"Please connect the USB cable to";
    request.lines[1] = s.outputs ? UsbPromptUnitLine(e.m_nFamily, -1, 0, id - 1)
                                 : UsbPromptUnitLine(e.m_nFamily, id - 1, id, -1);
    request.lines[2] = purpose;
    request.continueCaption = u"Continue";
    request.buttons = StepPromptRequest::SHOW_CANCEL;
    // Any answer other than Continue counts as a refusal, and callers ask before they disable
    // buttons or set m_nRunning.
    return e.UnitFrame()->Prompts().RunStepPrompt(request) == STEP_PROMPT_CONTINUE;
}

// A session record seeded from the unit of row k, or none when it cannot be made.
std::unique_ptr<CSDevice> MakeSeededSessionUnit(CDialogConfigEditor& e, const Side& s, int k)
{
    std::unique_ptr<CSDevice> unit = e.NewSessionRecord();
    if (!unit)
        return nullptr;
    // When a unit is appended, k equals the row count and the seed comes from the spare slot
    // behind the rows.
    const CSDevice& from = SlotUnit(s, k, e.UnitFrame());
    unit->SetOwner(e.UnitFrame());
    unit->SystemID = unit->NewSystemID = from.SystemID;
    CopyEditorUnitIdentity(*unit, from);
    return unit;
}

// The session's rows and operation: its prompts and identity checks name the
// row of this side only.
void NoteSessionRow(CDialogConfigEditor& e, const Side& s, int k, int operation, const CString& expectedMac)
{
    s.promptRow = k;
    s.otherPromptRow = -1;
    s.current = k;
    // A removal passes the MAC of the old unit; an add session passes an empty text, as the new
    // unit's MAC is not yet known.
    e.m_strExpectedMac = expectedMac;
    e.m_nPendingOperation = operation;
    e.m_nPendingSide = s.Table();
}

// Starts the USB session that reads the new unit of row id - 1.
void StartUsbAddSession(CDialogConfigEditor& e, const Side& s, int id, int operation)
{
    if (!AskForUsbCable(e, s, id, u"for adding it to the switcher."))
        return;
    SetSessionButtons(e, false);
    e.m_nRunning = 1;
    // An earlier session record is released before the new one is made, so two do not exist at
    // once.
    e.m_pAddSession.reset();
    e.m_pAddSession = MakeSeededSessionUnit(e, s, id - 1);
    if (!e.m_pAddSession) {
        e.UnitFrame()->Log().LogTimed(u"Error: Can't create Device to add.\r\n");
        SetSessionButtons(e, true);
        e.m_nRunning = 0;
        return;
    }
    // The row, operation and side are what OnUnitConnectedForAdd works from, so they are stored
    // before the session is started.
    NoteSessionRow(e, s, id - 1, operation, CString());
    e.m_pAddSession->ConfigPlan = &e;
    e.m_pAddSession->Configuration().ConnectUsbToAddUnit(&e);
}

// The upper limit depends on the command: adding passes count + 1 so that a row can be appended,
// replacing passes the count. With a limit of 0 no ID is accepted.
bool ValidIdOrSay(int id, int last)
{
    if (id >= 1 && id <= last)
        return true;
    AfxMessageBox(CString::Formatted(u"Wrong Device ID! Please assign Device ID from 1 to %d.", last), MB_OK);
    return false;
}

void AddUnit(CDialogConfigEditor& e, bool outputs)
{
    if (e.IsUnitCommandRefused())
        return;
    e.ReadIdEdits();
    const Side s = SideOf(e, outputs);
    const int id = s.id;
    // A full table is refused first, because InsertRow needs one free slot behind the rows.
    if (s.count >= EDITOR_TABLE_SIZE) {
        AfxMessageBox(CString::Formatted(u"The switcher already has %d %s. No more Devices can be added.",
                                         EDITOR_TABLE_SIZE, CString(s.Words())),
                      MB_OK);
        return;
    }
    if (!ValidIdOrSay(id, s.count + 1))
        return;
    const int k = id - 1;

    e.m_nReplaceChoice = 0;
    EditorUnitChoice request;
    request.deviceId = id;
    // The kinds are 0 and 2 for adding an input or output, and 1 and 3 for replacing one. They go
    // into the same dialog field that later returns the choice.
    request.kind = outputs ? 2 : 0;
    request.family = e.m_nFamily;
    // An append to a table with rows takes its suggestions from the last row. With 3 inputs, ID 4
    // suggests the name Input 4 and addresses derived from row 2. An insertion, or the first unit
    // of an empty table, shows the values stored in the slot itself.
    if (id == s.count + 1 && s.count > 0) {
        const CSDevice& last = SlotUnit(s, s.count - 1, e.UnitFrame());
        request.name = CString::Formatted(outputs ? u"Output %d" : u"Input %d", id);
        request.mainIp = NextIpByTwo(last.NewMainIPAddress);
        request.mainMask = last.NewMainIPMask;
        request.mainGateway = GatewayOfIp(outputs ? last.NewMainIPGateway : last.NewMainIPAddress);
        request.videoIp = NextIpByTwo(last.NewVideoIPAddress);
        request.videoMask = last.NewVideoIPMask;
        request.videoGateway = GatewayOfIp(last.NewVideoIPAddress);
    } else {
        const CSDevice& here = SlotUnit(s, k, e.UnitFrame());
        request.name = here.NewDeviceName;
        request.mainIp = here.NewMainIPAddress;
        request.mainMask = here.NewMainIPMask;
        request.mainGateway = GatewayOfIp(here.NewMainIPAddress);
        request.videoIp = here.NewVideoIPAddress;
        request.videoMask = here.NewVideoIPMask;
        request.videoGateway = GatewayOfIp(here.NewVideoIPAddress);
    }
    request.foundUnits = FoundUnitsToOffer(e, s);
    if (!e.AskUnitChoice(request))
        return;
    e.m_nReplaceChoice = request.choice;
    e.m_nModelChoice = request.modelChoice;
    e.m_pFoundUnit = request.foundUnit;
    e.m_typed = request;
    e.m_pNewUnit = std::make_unique<CSDevice>();
    // A borrowed pointer to the record that m_pNewUnit owns. It must be cleared once the record is
    // in the table, or it would still name a finished add.
    e.m_pTargetUnit = e.m_pNewUnit.get();
    CSDevice& target = *e.m_pNewUnit;

    const bool isVirtual = request.choice != CHOICE_CONNECTED;
    // The user chose a connected unit but picked none from the list, so it has to be read over
    // USB; the rest of the work is done when that session ends.
    if (!isVirtual && !request.foundUnit) {
        StartUsbAddSession(e, s, id, OPERATION_ADD);
        return;
    }
    if (!isVirtual) {
        s.newAddress = request.foundUnit->MainIPAddress;
        CopyEditorUnitIdentity(target, *request.foundUnit);
    } else {
        s.newAddress = request.mainIp;
        CopyTyped(target, request);
        target.DeviceType = VirtualUnitType(e.m_nFamily, outputs, request.modelChoice);
    }
    target.NewSystemID = id;
    // The addresses are checked before InsertRow, so a conflict leaves the rows, their IDs and
    // their switch MACs as they were.
    if (!NewUnitAddressesFree(e, s.newAddress, target.NewVideoIPAddress))
        return;

    s.current = k;
    if (isVirtual) {
        // This mark makes RemoveRow skip the network erase for the row, since a virtual unit has
        // no device to send it to.
        target.ConfigChangeMarks |= EDITOR_MARK_NOT_FOUND;
        target.ConfigChangeMarks &= ~EDITOR_MARK_CONFIGURED;
    }
    // Ownership passes to the table but the object stays where it is in memory, so the reference
    // taken above still names it.
    InsertRow(e, s, k, std::move(e.m_pNewUnit));
    ClearConfiguredMarksEverywhere(e);
    RenumberSwitchMacs(s);
    e.m_nChanged = 1;
    e.m_pTargetUnit = nullptr;
    e.RefreshLists();
}

// The old unit leaves the switch over the network: its switch configuration is
// erased and its system ID set to 0. The text goes only to a unit that the
// scan found at the row's address with the row's MAC and type, so that
// whatever else answers at a stored address is left alone.
void EraseNetworkUnit(CDialogConfigEditor& e, const Side& s, const CSDevice& old)
{
    // The selection and the TCP link are dropped before the command is sent, and the link is
    // closed again after the pause, in the same order as in RemoveRow.
    e.UnitFrame()->Selection().SelectDevice(nullptr, 0);
    e.UnitFrame()->Link().DisconnectTcp();
    const EditorUnitIdentity id =
        IdentifyUnitAtRow(s.outputs ? e.UnitFrame()->Devices().GetDecoderUnits() : e.UnitFrame()->Devices().GetEncoderUnits(), old);
    CSDevice* found = id.unit;
    // Failing to identify the unit is only logged. ReplaceUnit gets no result and goes on with the
    // replacement either way.
    if (!found) {
        e.UnitFrame()->Log().LogTimed(id.found ? u"EditConfig: " + id.refusal + u" Its switch configuration was not erased.\r\n"
                                         : u"EditConfig: Device (" + old.MainIPAddress +
                                               u") not identified on the network: its switch configuration was not "
                                               u"erased.\r\n");
        return;
    }
    found->Link().SendCommand(CString::Formatted(u"SPCSWERASE\r\nSPCSID%04d\r\n", 0));
    DeviceUi().Wait(ERASE_PAUSE_MS);
    e.UnitFrame()->Link().DisconnectTcp();
}

void ReplaceUnit(CDialogConfigEditor& e, bool outputs)
{
    e.m_pFoundUnit = nullptr;
    if (e.IsUnitCommandRefused())
        return;
    e.ReadIdEdits();
    const Side s = SideOf(e, outputs);
    const int id = s.id;
    if (!ValidIdOrSay(id, std::min(s.count, EDITOR_TABLE_SIZE)))
        return;
    const int k = id - 1;
    // The reference points into the table, and m_pTargetUnit keeps the same address.
    // ConnectNewUnit later compares it with the row to see that the record is still there.
    CSDevice& old = SlotUnit(s, k, e.UnitFrame());

    EditorUnitChoice request;
    request.deviceId = id;
    request.kind = outputs ? 3 : 1;
    request.family = e.m_nFamily;
    request.foundUnits = FoundUnitsToOffer(e, s);
    request.name = old.DeviceName;
    request.mainIp = old.NewMainIPAddress;
    request.mainMask = old.NewMainIPMask;
    request.mainGateway = old.NewMainIPGateway;
    request.videoIp = old.NewVideoIPAddress;
    request.videoMask = old.NewVideoIPMask;
    request.videoGateway = old.NewVideoIPGateway;
    if (!e.AskUnitChoice(request))
        return;
    e.m_nReplaceChoice = request.choice;
    e.m_pTargetUnit = &old;
    e.m_nModelChoice = request.modelChoice;
    e.m_pFoundUnit = request.foundUnit;
    s.newAddress = request.mainIp;
    e.m_typed = request;

    // At 0 or below the whole replacement runs on from here. A positive value needs the cable, and
    // OnUnitRemoved then continues with the same ConnectNew call after the old unit has been
    // released.
    if (old.Configuration().EditorConnectionChoice <= 0) {
        EraseNetworkUnit(e, s, old);
        if (outputs)
            e.ConnectNewOutputUnit();
        else
            e.ConnectNewInputUnit();
        return;
    }
    if (!AskForUsbCable(e, s, id, u"for removing it from the switcher."))
        return;
    SetSessionButtons(e, false);
    e.m_nRunning = 1;
    e.m_pRemoveSession.reset();
    e.m_pRemoveSession = MakeSeededSessionUnit(e, s, k);
    if (!e.m_pRemoveSession) {
        e.UnitFrame()->Log().LogTimed(u"Error: Can't create Device to clear System ID.\r\n");
        SetSessionButtons(e, true);
        e.m_nRunning = 0;
        return;
    }
    // Operation 2 tells OnUnitRemoved to go on to the new unit instead of deleting the row, and
    // the stored side tells it which table to use.
    NoteSessionRow(e, s, k, OPERATION_REPLACE, old.MainMAC);
    e.m_pRemoveSession->ConfigPlan = &e;
    e.m_pRemoveSession->Configuration().ConnectUsbToRemoveUnit(&e);
}

void ConnectNewUnit(CDialogConfigEditor& e, bool outputs)
{
    CSDevice* target = e.m_pTargetUnit;
    if (!e.UnitFrame() || !target)
        return;
    const Side s = SideOf(e, outputs);
    const int id = s.id;
    if (id < 1 || id > s.count || id > EDITOR_TABLE_SIZE || s.rows[id - 1].get() != target)
        return;  // the row changed under the pending replacement
    const int k = id - 1;
    CSDevice* found = e.m_pFoundUnit;
    const int choice = e.m_nReplaceChoice;
    // Both choices need a real unit. Without a picked one the row is left as it is, and the USB
    // session's end puts its own record there.
    if ((choice == CHOICE_SAME_PROPERTIES || choice == CHOICE_CONNECTED) && !found) {
        StartUsbAddSession(e, s, id, OPERATION_REPLACE);
        return;
    }
    if (choice == CHOICE_SAME_PROPERTIES) {
        // Only the current address and the MACs come from the found unit. The row's name, new
        // addresses, masks and gateways remain, so the replacement takes over the settings planned
        // for the old unit.
        target->MainIPAddress = found->MainIPAddress;
        target->MainMAC = target->NewMainMAC = found->MainMAC;
        target->VideoMAC = target->NewVideoMAC = found->VideoMAC;
    } else if (choice == CHOICE_CONNECTED) {
        s.newAddress = found->MainIPAddress;
        CopyEditorUnitIdentity(*target, *found);
    } else {
        // Any other choice makes the row virtual. The existing record is rewritten in place, not
        // exchanged for another.
        CopyTyped(*target, e.m_typed);
        target->DeviceType = VirtualUnitType(e.m_nFamily, outputs, e.m_nModelChoice);
        target->ConfigChangeMarks |= EDITOR_MARK_NOT_FOUND;
        target->ConfigChangeMarks &= ~EDITOR_MARK_CONFIGURED;
    }
    e.m_nPendingSide = -1;  // the replacement is complete
    target->SwitchMAC = PlaceholderSwitchMac(outputs, id);
    target->NewSystemID = id;
    s.selected[k] = 1;
    s.state[k] = EDITOR_ROW_NONE;
    e.m_nChanged = 1;
    e.m_pTargetUnit = nullptr;
    ClearConfiguredMarksEverywhere(e);
    e.RefreshLists();
}

}  // namespace

void CopyEditorUnitIdentity(CSDevice& to, const CSDevice& from)
{
    // Both copies are filled from the source's current values, so changes still pending in its New
    // fields are not carried over. System ID, switch MAC, marks and connection choice are not
    // copied; callers set those they need.
    to.DeviceName = to.NewDeviceName = from.DeviceName;
    to.MainMAC = to.NewMainMAC = from.MainMAC;
    to.VideoMAC = to.NewVideoMAC = from.VideoMAC;
    to.MainIPAddress = to.NewMainIPAddress = from.MainIPAddress;
    to.MainIPMask = to.NewMainIPMask = from.MainIPMask;
    to.MainIPGateway = to.NewMainIPGateway = from.MainIPGateway;
    to.VideoIPAddress = to.NewVideoIPAddress = from.VideoIPAddress;
    to.VideoIPMask = to.NewVideoIPMask = from.VideoIPMask;
    to.VideoIPGateway = to.NewVideoIPGateway = from.VideoIPGateway;
    to.ModelName = from.ModelName;
    to.DeviceType = from.DeviceType;
}

CDeviceSessionRoles* CDialogConfigEditor::UnitFrame() const { return (m_roles.pFrame ? m_roles.pFrame->DeviceOwner() : nullptr); }

// This also covers the missing frame, which is why AddUnit and ReplaceUnit use UnitFrame() without
// testing it again.
bool CDialogConfigEditor::IsUnitCommandRefused() const { return !UnitFrame() || m_nRunning > 0; }

void CDialogConfigEditor::ReadIdEdits()
{
    const std::pair<int, int*> edits[] = {{EDIT_INPUT_ID, &m_nInputId},
                                          {EDIT_SWAP_INPUT_ID, &m_nSwapInputId},
                                          {EDIT_OUTPUT_ID, &m_nOutputId},
                                          {EDIT_SWAP_OUTPUT_ID, &m_nSwapOutputId}};
    for (const auto& [control, member] : edits) {
        // A missing control or text that is not a number leaves the previous ID in place. Negative
        // numbers are read as such and fail the later range checks.
        if (!GetDlgItem(control))
            continue;
        BOOL ok = FALSE;
        const int value = static_cast<int>(GetDlgItemInt(control, &ok, TRUE));
        if (ok)
            *member = value;
    }
}

bool CDialogConfigEditor::AskUnitChoice(EditorUnitChoice& choice)
{
    CDialogReplaceIPDevice dlg(this);
    dlg.m_nDeviceID = choice.deviceId;
    dlg.m_nEditRequest = choice.kind;
    dlg.m_nFamily = choice.family;
    dlg.m_arrCandidates = choice.foundUnits;
    dlg.m_nVirtualType = choice.modelChoice;
    // One list of pairs serves both directions: the texts go into the dialog before it opens and
    // come back after OK, so a new field needs adding only here. On cancel the caller's choice is
    // unchanged.
    const std::pair<CString*, CString*> texts[] = {
        {&choice.name, &dlg.m_strName},           {&choice.mac, &dlg.m_strMAC},
        {&choice.mainIp, &dlg.m_strIPAddress},    {&choice.mainMask, &dlg.m_strIPMask},
        {&choice.mainGateway, &dlg.m_strIPGateway}, {&choice.videoIp, &dlg.m_strVideoIPAddress},
        {&choice.videoMask, &dlg.m_strVideoIPMask}, {&choice.videoGateway, &dlg.m_strVideoIPGateway}};
    for (const auto& [from, to] : texts)
        *to = *from;
    if (dlg.DoModal() != IDOK)
        return false;
    // The dialog uses one field for both purposes: it holds the request kind on the way in and the
    // user's choice on the way out.
    choice.choice = dlg.m_nEditRequest;
    choice.modelChoice = dlg.m_nVirtualType;
    choice.foundUnit = dlg.m_pChosenUnit;
    for (const auto& [to, from] : texts)
        *to = *from;
    return true;
}

std::unique_ptr<CSDevice> CDialogConfigEditor::NewSessionRecord()
{
    return std::unique_ptr<CSDevice>(new (std::nothrow) CSDevice());
}

void CDialogConfigEditor::RegisterUnitCommandHandlers()
{
    // The handlers capture this, so they are valid only as long as the dialog object exists.
    AddNotifyHandler(BUTTON_ADD_INPUT, BN_CLICKED, [this] { OnAddInput(); });
    AddNotifyHandler(BUTTON_ADD_OUTPUT, BN_CLICKED, [this] { OnAddOutput(); });
    AddNotifyHandler(BUTTON_REPLACE_INPUT, BN_CLICKED, [this] { OnReplaceInput(); });
    AddNotifyHandler(BUTTON_REPLACE_OUTPUT, BN_CLICKED, [this] { OnReplaceOutput(); });
}

void CDialogConfigEditor::OnAddInput() { AddUnit(*this, false); }
void CDialogConfigEditor::OnAddOutput() { AddUnit(*this, true); }
void CDialogConfigEditor::OnReplaceInput() { ReplaceUnit(*this, false); }
void CDialogConfigEditor::OnReplaceOutput() { ReplaceUnit(*this, true); }
void CDialogConfigEditor::ConnectNewInputUnit() { ConnectNewUnit(*this, false); }
void CDialogConfigEditor::ConnectNewOutputUnit() { ConnectNewUnit(*this, true); }

void CDialogConfigEditor::OnUnitConnectedForAdd(int typeCode, int found)
{
    SetSessionButtons(*this, true);
    m_nRunning = 0;
    // The side is copied and then cleared at once, so none of the early returns below can leave it
    // set for a later session.
    const int side = m_nPendingSide;
    m_nPendingSide = -1;
    CDeviceSessionRoles* frame = UnitFrame();
    if (frame)
        frame->Devices().SetCurrentDevice(nullptr);
    if (!found || !frame)
        return;
    if (!m_pAddSession) {
        AfxMessageBox(CString(u"USB Device not found.") + u" Please try one more time.", MB_OK);
        return;
    }
    const bool outputs = !IsEncoderType(typeCode);
    // The session was started for a row of one side: a unit of the other
    // side cannot take that row.
    if (side >= 0 && outputs != (side == EDITOR_OUTPUTS)) {
        AfxMessageBox(CString(u"Wrong Device type! Please connect ") + (outputs ? u"an Encoder" : u"a Decoder") +
                          u" and try one more time.",
                      MB_OK);
        return;
    }
    const Side s = SideOf(*this, outputs);
    const int k = s.current;
    // An add may name the row just behind the last one, so k can equal the count. A replacement
    // needs a row that exists, so there k must be below it.
    if (m_nPendingOperation == OPERATION_ADD) {
        if (k < 0 || k > s.count || s.count >= EDITOR_TABLE_SIZE)
            return;
        s.newAddress = m_pAddSession->MainIPAddress;
        // The check comes before the record is moved, so a conflict leaves the table unchanged and
        // the record still with m_pAddSession.
        if (!NewUnitAddressesFree(*this, s.newAddress, m_pAddSession->VideoIPAddress))
            return;
        InsertRow(*this, s, k, std::move(m_pAddSession));
        RenumberSwitchMacs(s);
    } else {
        if (k < 0 || k >= s.count || k >= EDITOR_TABLE_SIZE)
            return;
        m_pAddSession->SetOwner(frame);
        // The assignment destroys the old record of the row. m_pTargetUnit may still point to it,
        // so it has to be cleared before this method ends.
        s.rows[k] = std::move(m_pAddSession);
        s.rows[k]->SwitchMAC = PlaceholderSwitchMac(outputs, k + 1);
        s.selected[k] = 1;
        s.state[k] = EDITOR_ROW_NONE;
    }
    // The positive value sends a later removal or replacement of this row down the USB route
    // instead of the network one.
    s.rows[k]->Configuration().EditorConnectionChoice = LINK_KIND_USB;
    s.rows[k]->NewSystemID = k + 1;
    m_nChanged = 1;
    m_pTargetUnit = nullptr;
    RefreshLists();
}
