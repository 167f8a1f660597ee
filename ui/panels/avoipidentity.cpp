// The identity and network buttons of the AV-over-IP panels, and the pieces
// of a write that the pane's update-changed and rewrite-all commands share
// with them: the checks before anything is sent, the set and commit texts,
// the pauses and countdowns around the unit's restarts, and the re-show.
#include <QCheckBox>

#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/avoipunitfinders.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/neighbours/deviceui.h"
#include "platform/modal.h"
#include "ui/panels/avoipframe.h"

namespace {

// Countdown kind of the frame's wait dialog: "Please wait until Reboot done".
constexpr int WAIT_RESTART = 1;
// Each set command is followed by this pause before the next one goes out; the longer
// COMMIT_PAUSE_MS follows the command that ends a group.
constexpr int SET_PAUSE_MS = 50;
constexpr int COMMIT_PAUSE_MS = 200;
constexpr int RESTART_WAIT_S = 30;
constexpr int NETWORK_WAIT_S = 40;
constexpr int NETWORK_WAIT_SPEC_S = 50;
constexpr int LINK_USB = 0;
// The unit takes the system ID and the ports as four digits.
constexpr int SYSTEM_ID_MAX = 9999;

const char16_t* const RefusedTail = u"\nNothing was sent.";

// Compares the edited value with the reported one by meaning: the port as a decimal number, the
// rest as IP addresses. The checks and SendNetRows both use it, so a row that was skipped by the
// check is also skipped by the send.
bool RowDiffers(const CSDevice& d, const PanelField& f)
{
    if (f.kind == PanelFieldKind::Port)
        return !CompareDecimalTexts(d.*f.working, d.*f.reported);
    return !IsSameIp(d.*f.working, d.*f.reported);
}

CString RowValueText(const CSDevice& d, const PanelField& f)
{
    return f.kind == PanelFieldKind::Port ? d.*f.working : FormatIp3Digit(d.*f.working);
}

// A unit with SpecControl 1 gets 50 s after a network commit, others 40 s; a plain restart uses
// RESTART_WAIT_S instead.
int NetworkWaitSeconds(const CSDevice& d)
{
    return d.SpecControl == 1 ? NETWORK_WAIT_SPEC_S : NETWORK_WAIT_S;
}

// One duplicate question: the item's opening text ends in a double quote.
struct DuplicateItem {
    // Exactly one AVOIP_WRITE bit: ConfirmNoDuplicates uses it both as a mask and as a switch key.
    unsigned write;
    const char16_t* opening;
    const char16_t* closing;
};

// The questions come up in this order. Main and video IP share the default branches of
// ConfirmNoDuplicates, so a new kind of item needs cases of its own there.
const DuplicateItem DuplicateItems[] = {
    {CAvoipPanel::AVOIP_WRITE_NAME, u"Name \"", u").\n Do you realy want to set this Name?"},
    {CAvoipPanel::AVOIP_WRITE_ID, u"System ID \"", u").\n Do you realy want to set this ID?"},
    {CAvoipPanel::AVOIP_WRITE_MAIN_MAC, u"Main MAC Address \"", u").\n Do you realy want to set this Main MAC Address?"},
    {CAvoipPanel::AVOIP_WRITE_VIDEO_MAC, u"Video MAC Address \"", u").\n Do you realy want to set this Video MAC Address?"},
    {CAvoipPanel::AVOIP_WRITE_MAIN, u"Main IP Address \"", u").\n Do you realy want to set this Main IP Address?"},
    {CAvoipPanel::AVOIP_WRITE_VIDEO, u"Video IP Address \"", u").\n Do you realy want to set this Video IP Address?"},
};

}  // namespace

// Rows are sent from top to bottom, the address last, and CommitMainNetwork then ends the group
// with SPCETIPB. Callers pass the row count as a plain 4, so it has to follow the array.
const CAvoipPanel::AvoipNetRow CAvoipPanel::MAIN_NET_ROWS[4] = {
    {&PanelFields::Mask, u"SPCETIPM", u"IP Mask"},
    {&PanelFields::Gateway, u"SPCETIPR", u"IP Gateway"},
    {&PanelFields::Port, u"SPCETIPP", u"Port"},
    {&PanelFields::Ip, u"SPCETIPA", u"IP Address"},
};

const CAvoipPanel::AvoipNetRow CAvoipPanel::VIDEO_NET_ROWS[3] = {
    {&PanelFields::VideoMask, u"SPAETIPM", u"Video IP Mask"},
    {&PanelFields::VideoGateway, u"SPAETIPR", u"Video IP Gateway"},
    {&PanelFields::VideoIp, u"SPAETIPA", u"Video IP Address"},
};

// ---- checks before a write ---------------------------------------------------------

bool CAvoipPanel::CanWriteToUnit() const
{
    // The set and apply buttons need an owner for the duplicate search and the countdowns, and
    // give up silently in link state 1.
    const CSDevice* d = GetDevice();
    return d && d->Owner && d->GetLinkState() != 1;
}

// With `all` each selected value is checked, otherwise only those that differ from the reported
// ones, so an odd value the unit itself reports does not block an unrelated change. It stops at
// the first refusal, which means one message at a time. The device must not be null.
bool CAvoipPanel::CheckValuesBeforeWrite(unsigned writes, bool all)
{
    CSDevice& d = *GetDevice();
    if ((writes & AVOIP_WRITE_NAME) && (all || !CompareExact(d.NewDeviceName, d.DeviceName)) &&
        (!CheckCommandText(d.NewDeviceName, u"device name") ||
         !CheckFieldBeforeWrite(PanelFields::Name.id, RefusedTail)))
        return false;
    // Both 0 and 9999 pass; 10000 would come out of "%04d" as five digits.
    if ((writes & AVOIP_WRITE_ID) && (all || d.NewSystemID != d.SystemID) &&
        (d.NewSystemID < 0 || d.NewSystemID > SYSTEM_ID_MAX)) {
        DeviceUi().MessageBox(CString::Formatted(u"Error! Wrong System ID: %d (0 to %d).", d.NewSystemID,
                                                 SYSTEM_ID_MAX) +
                                  RefusedTail,
                              MB_OK | MB_ICONWARNING);
        return false;
    }
    struct Group {
        unsigned write;
        const AvoipNetRow* rows;
        int count;
    };
    const Group groups[] = {{AVOIP_WRITE_MAIN, MAIN_NET_ROWS, 4}, {AVOIP_WRITE_VIDEO, VIDEO_NET_ROWS, 3}};
    for (const Group& g : groups) {
        if (!(writes & g.write))
            continue;
        for (int i = 0; i < g.count; ++i) {
            const PanelField& f = *g.rows[i].field;
            if (!all && !RowDiffers(d, f))
                continue;
            if (!CheckFieldBeforeWrite(f.id, RefusedTail))
                return false;
        }
    }
    return true;
}

// Asks once for each changed value that another unit already uses. Cancel sets the edited value
// back to the reported one, so the send steps that follow see no difference and skip it; the other
// values still go out. The result is false when at least one value was put back.
bool CAvoipPanel::ConfirmNoDuplicates(unsigned writes)
{
    CSDevice& d = *GetDevice();
    if (!d.Owner)
        return true;
    const CDeviceSessionRoles& frame = *d.Owner;
    bool allKept = true;
    for (const DuplicateItem& item : DuplicateItems) {
        if (!(writes & item.write))
            continue;
        CString shown;
        CSDevice* other = nullptr;
        switch (item.write) {
        case AVOIP_WRITE_NAME:
            // Here `continue` leaves the switch and goes on with the next item, so an unchanged
            // value is never asked about, even if another unit shares it.
            if (CompareExact(d.NewDeviceName, d.DeviceName))
                continue;
            shown = d.NewDeviceName;
            other = FindOtherIpUnitWithName(frame, &d, shown);
            break;
        case AVOIP_WRITE_ID:
            if (d.NewSystemID == d.SystemID)
                continue;
            shown = CString::Formatted(u"%d", d.NewSystemID);
            other = FindOtherIpUnitWithGroupId(frame, &d, d.NewSystemID);
            break;
        case AVOIP_WRITE_MAIN_MAC:
        case AVOIP_WRITE_VIDEO_MAC: {
            const bool video = item.write == AVOIP_WRITE_VIDEO_MAC;
            shown = video ? d.NewVideoMAC : d.NewMainMAC;
            if (IsSameMac(shown, video ? d.VideoMAC : d.MainMAC))
                continue;
            other = FindOtherIpUnitWithMac(frame, &d, shown);
            break;
        }
        default: {
            const bool video = item.write == AVOIP_WRITE_VIDEO;
            shown = video ? d.NewVideoIPAddress : d.NewMainIPAddress;
            if (IsSameIp(shown, video ? d.VideoIPAddress : d.MainIPAddress))
                continue;
            other = FindOtherIpUnitWithIp(frame, &d, shown);
            break;
        }
        }
        if (!other)
            continue;
        // For a name "Hall" held by unit 12 the text reads: Name "Hall" already used by Device:
        // (name: Hall, ID: 12, IP: ...). The closing text supplies the bracket and the question.
        const CString text = item.opening + shown + u"\" already used by Device:\n (name: " + other->DeviceName +
                             CString::Formatted(u", ID: %d, IP: ", other->SystemID) + other->MainIPAddress +
                             item.closing;
        if (::MessageBox(text, u"Wrong Setting.", MB_OKCANCEL | MB_ICONSTOP) == IDOK)
            continue;
        allKept = false;
        switch (item.write) {
        case AVOIP_WRITE_NAME: d.NewDeviceName = d.DeviceName; break;
        case AVOIP_WRITE_ID: d.NewSystemID = d.SystemID; break;
        case AVOIP_WRITE_MAIN_MAC: d.NewMainMAC = d.MainMAC; break;
        case AVOIP_WRITE_VIDEO_MAC: d.NewVideoMAC = d.VideoMAC; break;
        case AVOIP_WRITE_MAIN: d.NewMainIPAddress = d.MainIPAddress; break;
        default: d.NewVideoIPAddress = d.VideoIPAddress; break;
        }
    }
    return allKept;
}

// ---- the pieces of a write -----------------------------------------------------------

void CAvoipPanel::PauseUi(int ms)
{
    DeviceUi().Wait(ms);
}

// Closes the link before the countdown and leaves it closed; the caller decides whether the unit
// can be reached again and opens it. Without an owner there is no countdown and the call returns
// at once.
void CAvoipPanel::RestartWait(int kind, int seconds)
{
    CSDevice& d = *GetDevice();
    d.Link().CloseSerialLink();
    if (d.Owner)
        d.Owner->Waits().RunWaitCountdown(kind, seconds, false);
}

// Passes may nest, for instance when one command runs another's steps. Only the outermost one
// clears the stop flag, so an inner pass cannot let sending go on after a failure.
CAvoipPanel::WritePass::WritePass(CAvoipPanel& panel) : m_panel(panel)
{
    if (m_panel.m_passDepth++ == 0)
        m_panel.m_passStopped = false;
}

CAvoipPanel::WritePass::~WritePass()
{
    // The decrement has to happen on each exit. The message waits for the outermost pass, so
    // however many commands were skipped, the user reads it once.
    if (--m_panel.m_passDepth > 0 || !m_panel.m_passStopped)
        return;
    m_panel.m_passStopped = false;
    DeviceUi().MessageBox(WRITE_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
}

// SendDeviceCommand returns 0 when the text did not go out. From then on each call returns false
// without trying, which keeps later commits and restarts from following a partial write. It relies
// on an open WritePass to reset the flag and show the message.
bool CAvoipPanel::PassSend(const CString& text)
{
    if (m_passStopped)
        return false;
    if (SendDeviceCommand(text) != 0)
        return true;
    m_passStopped = true;
    return false;
}

// The reported name follows only a successful send; after a failure the two still differ and the
// name stays marked as changed.
void CAvoipPanel::SendSetName()
{
    CSDevice& d = *GetDevice();
    if (PassSend(u"SPCDN" + d.NewDeviceName + u"\r\n"))
        d.DeviceName = d.NewDeviceName;
}

// The caller supplies the whole text, including whatever restarts the unit. A failed send returns
// before the link is closed and before SystemID is taken over, so the edit remains pending.
void CAvoipPanel::SendSystemIdAndWait(const CString& text, int kind)
{
    CSDevice& d = *GetDevice();
    if (!PassSend(text))
        return;
    PauseUi(COMMIT_PAUSE_MS);
    d.Link().CloseSerialLink();
    d.SystemID = d.NewSystemID;
    if (d.Owner)
        d.Owner->Waits().RunWaitCountdown(kind, RESTART_WAIT_S, false);
    d.Link().OpenLinkForSettings();
}

// True means at least one row went out and none failed. A failure halfway returns false like
// "nothing to send", so the caller does not commit half a set. The reported values stay as they
// were; the commit methods take them over.
bool CAvoipPanel::SendNetRows(const AvoipNetRow* rows, int count, bool all)
{
    const CSDevice& d = *GetDevice();
    bool sent = false;
    for (int i = 0; i < count; ++i) {
        const PanelField& f = *rows[i].field;
        if (!all && !RowDiffers(d, f))
            continue;
        if (!PassSend(rows[i].command + RowValueText(d, f) + u"\r"))
            return false;
        PauseUi(SET_PAUSE_MS);
        sent = true;
    }
    return sent;
}

// Unlike the network rows, a MAC is taken as reported right after its own send, with no commit.
// The caller uses the result to decide on a restart with SPCRST.
bool CAvoipPanel::SendChangedMac(bool video)
{
    CSDevice& d = *GetDevice();
    CString& edited = video ? d.NewVideoMAC : d.NewMainMAC;
    CString& reported = video ? d.VideoMAC : d.MainMAC;
    // Another maker's MAC is left unsent and stays marked.
    if (IsSameMac(edited, reported) || !IsVendorMac(edited))
        return false;
    if (!PassSend((video ? u"SPAETMAC" : u"SPCETMAC") + FormatMac(edited) + u"\r"))
        return false;
    reported = edited;
    PauseUi(SET_PAUSE_MS);
    return true;
}

// Returns whether the unit stays in the same /24 network, and so whether the link is open again.
// After false the caller must not send anything more.
bool CAvoipPanel::CommitMainNetwork(int kind, bool videoOnUsb)
{
    CSDevice& d = *GetDevice();
    CString commit = u"SPCETIPB\r";
    // On such a unit over USB the video commit travels in the same send, because the link is
    // closed right after it.
    if (videoOnUsb && d.SpecControl == 0 && d.ConnectionKind == LINK_USB)
        commit += u"SPAETIPB\r";
    if (!PassSend(commit))
        return false;
    const bool sameSubnet = IsSameSubnet24(d.MainIPAddress, d.NewMainIPAddress);
    d.MainIPAddress = d.NewMainIPAddress;
    d.MainIPMask = d.NewMainIPMask;
    d.MainIPGateway = d.NewMainIPGateway;
    d.MainIPPort = d.NewMainIPPort;
    PauseUi(COMMIT_PAUSE_MS);
    // Units with SpecControl 0 get the pause twice, 400 ms in all, before the link closes.
    if (d.SpecControl == 0)
        PauseUi(COMMIT_PAUSE_MS);
    RestartWait(kind, NetworkWaitSeconds(d));
    // In another /24 network the unit cannot be reached the old way.
    if (sameSubnet)
        d.Link().OpenLinkForSettings();
    return sameSubnet;
}

// The main address does not change here, so the link is opened again without the subnet test of
// CommitMainNetwork.
void CAvoipPanel::CommitVideoNetwork(int kind)
{
    CSDevice& d = *GetDevice();
    if (!PassSend(u"SPAETIPB\r"))
        return;
    d.VideoIPAddress = d.NewVideoIPAddress;
    d.VideoIPMask = d.NewVideoIPMask;
    d.VideoIPGateway = d.NewVideoIPGateway;
    PauseUi(COMMIT_PAUSE_MS);
    if (d.ConnectionKind == LINK_USB)
        PauseUi(COMMIT_PAUSE_MS);
    RestartWait(kind, NetworkWaitSeconds(d));
    d.Link().OpenLinkForSettings();
}

void CAvoipPanel::RestartUnitAndWait(const CString& restart, int kind)
{
    if (!PassSend(restart))
        return;
    PauseUi(COMMIT_PAUSE_MS);
    RestartWait(kind, RESTART_WAIT_S);
    GetDevice()->Link().OpenLinkForSettings();
}

// Refreshes the tree first, then sets the same device again so that the controls show the values
// as they stand after the write.
void CAvoipPanel::ReshowAfterWrite(CSDevice* treeDevice)
{
    CSDevice* d = GetDevice();
    if (d->Owner)
        d->Owner->Selection().RefreshDeviceTree(treeDevice);
    SetDevice(d);
}

// ---- the buttons -------------------------------------------------------------------

void CAvoipPanel::OnApplyNameAndId()
{
    if (!CanWriteToUnit())
        return;
    // Lives until the handler returns, so a "not sent" message appears after the panel has been
    // shown again.
    const WritePass pass(*this);
    CSDevice& d = *GetDevice();
    constexpr unsigned writes = AVOIP_WRITE_NAME | AVOIP_WRITE_ID;
    if (!CheckValuesBeforeWrite(writes, false))
        return;
    // A cancelled duplicate changed an edited value behind the control, so the panel has to be
    // shown again even if nothing is sent.
    bool applied = !ConfirmNoDuplicates(writes);
    // The name goes before the ID because the ID send closes the link and runs the restart
    // countdown.
    if (!CompareExact(d.DeviceName, d.NewDeviceName)) {
        SendSetName();
        applied = true;
    }
    if (d.NewSystemID != d.SystemID) {
        // ID 42 goes out as SPCSID0042, followed by the reset in the same text.
        SendSystemIdAndWait(CString::Formatted(u"SPCSID%04d\r\n(GLRESET)", d.NewSystemID), WAIT_RESTART);
        applied = true;
    }
    if (applied)
        ReshowAfterWrite(nullptr);
}

void CAvoipPanel::OnSetFactoryDefault()
{
    CSDevice* d = GetDevice();
    if (d && d->GetLinkState() != 1)
        d->Link().ResetToFactoryDefault();
}

void CAvoipPanel::OnRebootDevice()
{
    CSDevice* d = GetDevice();
    if (d && d->GetLinkState() != 1)
        d->Link().RebootDevice();
}

void CAvoipPanel::OnDhcpClicked()
{
    CSDevice* d = GetDevice();
    if (!d || !m_pDhcpCheck)
        return;
    // Only the edited value changes here; nothing is sent.
    d->NewNdValue = m_pDhcpCheck->isChecked() ? 1 : 0;
    CheckModified();
}

void CAvoipPanel::OnApplyMainIp()
{
    if (!CanWriteToUnit())
        return;
    const WritePass pass(*this);
    CSDevice& d = *GetDevice();
    // A MAC without the maker's prefix is never sent, so not asked about.
    const unsigned writes = (IsVendorMac(d.NewMainMAC) ? AVOIP_WRITE_MAIN_MAC : 0u) | AVOIP_WRITE_MAIN;
    if (!CheckValuesBeforeWrite(writes, false))
        return;
    bool applied = !ConfirmNoDuplicates(writes);
    // The MAC goes first, since the commit of the network rows may leave the link closed.
    const bool macSent = SendChangedMac(false);
    // Starts as true so that a change of the MAC alone still gets its restart.
    bool sameSubnet = true;
    if (SendNetRows(MAIN_NET_ROWS, 4, false)) {
        applied = true;
        sameSubnet = CommitMainNetwork(WAIT_RESTART, true);
    }
    // In another network the link stays closed and SPCRST could not be delivered; the network
    // commit has already run its own countdown.
    if (macSent && sameSubnet) {
        applied = true;
        RestartUnitAndWait(u"SPCRST\r", WAIT_RESTART);
    }
    if (applied)
        ReshowAfterWrite(&d);
}

void CAvoipPanel::OnRebootVideo()
{
    if (CSDevice* d = GetDevice())
        d->Link().RebootVideoProcessor();
}

void CAvoipPanel::OnStaticVideoIpClicked()
{
    CSDevice* d = GetDevice();
    if (!d || !m_pStaticVideoIpCheck)
        return;
    d->NewVideoValid = m_pStaticVideoIpCheck->isChecked() ? 1 : 0;
    CheckModified();
}

void CAvoipPanel::OnApplyVideoIp()
{
    if (!CanWriteToUnit())
        return;
    const WritePass pass(*this);
    const CSDevice& d = *GetDevice();
    const unsigned writes = (IsVendorMac(d.NewVideoMAC) ? AVOIP_WRITE_VIDEO_MAC : 0u) | AVOIP_WRITE_VIDEO;
    if (!CheckValuesBeforeWrite(writes, false))
        return;
    bool applied = !ConfirmNoDuplicates(writes);
    const bool macSent = SendChangedMac(true);
    if (SendNetRows(VIDEO_NET_ROWS, 3, false)) {
        applied = true;
        CommitVideoNetwork(WAIT_RESTART);
    }
    // No subnet condition is needed: CommitVideoNetwork opens the link again after its countdown.
    if (macSent) {
        applied = true;
        RestartUnitAndWait(u"SPCRST\r", WAIT_RESTART);
    }
    if (applied)
        ReshowAfterWrite(nullptr);
}
