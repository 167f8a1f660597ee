// The device as the unit its console session runs for (comm/mc_linkunit.h):
// copies of its record and settings for the session, and the owner's
// services the session asks of its unit, reached through the device's
// owner (a device without one shows and logs nothing).
#include <algorithm>

#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/deviceguipages.h"
#include "device/modeltitle.h"
#include "device/replydispatch.h"
#include "device/unitreplyreader.h"

namespace {

// Built-in arrays cannot be assigned, hence the copy by element. Both parameters share N, so rows
// of different lengths fail to compile instead of being cut short.
template <class T, size_t N>
void CopyRows(T (&to)[N], const T (&from)[N])
{
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

// This and the array form below let one macro list mix single values and arrays; for an array the
// compiler prefers the more specialised form.
template <class T>
void CopyValue(T& to, const T& from)
{
    to = from;
}

template <class T, size_t N>
void CopyValue(T (&to)[N], const T (&from)[N])
{
    CopyRows(to, from);
}

}  // namespace

// The settings a session writes, each held twice by the device: as edited
// (New + name) and as the unit last reported it (name).
#define ZV_UNIT_SETTINGS(X) \
    X(DeviceName) X(MainMAC) X(VideoMAC) X(MainIPAddress) X(MainIPMask) X(MainIPGateway) X(MainIPPort) \
    X(NdValue) X(Control_Mode) X(RcValue) X(PcValue) X(Main_APIPort) X(PortMode) X(APIMode) X(IRType) X(Level) \
    X(RSBaudrate) X(RSLength) X(RSParity) X(RSStop) X(APIPort) X(TxGID) X(RxGID) X(VideoIPAddress) \
    X(VideoIPMask) X(VideoIPGateway) X(ExpInputsNum) X(ExpOutputsNum) X(ExpDevicesNum) X(SystemID)

// Returns a snapshot, so a later change in the device does not show in it and the caller has to
// ask again. The serial thread and the loading and reading dialogs are passed on only as yes or
// no.
McUnitFacts CSDevice::LinkFacts() const
{
    McUnitFacts f;
    f.DeviceType = DeviceType;
    f.SpecControl = SpecControl;
    f.ConnectionKind = ConnectionKind;
    f.NumInputs = NumInputs;
    f.NumOutputs = NumOutputs;
    f.MainVersionNumber = MainVersionNumber;
    f.OnSerialPort = SerialThread != nullptr;
    f.MultiLoading = LoadingDialog != nullptr;
    f.AllSwitchReading = ReadingDialog != nullptr;
    f.ConfigWizard = ConfigWizard;
    f.ConfigEditor = ConfigEditor;
    f.UsbSessionPurpose = UsbSessionPurpose;
    f.ConfigProcedureArgument = ConfigProcedureArgument;
    return f;
}

// The macro pastes the prefix on: X(MainMAC) becomes CopyValue(s.MainMAC, NewMainMAC). A name
// added to the list therefore needs a field in McUnitSettings and both members in the device, or
// the build fails.
McUnitSettings CSDevice::WrittenSettings() const
{
    McUnitSettings s;
#define ZV_EDITED(name) CopyValue(s.name, New##name);
    ZV_UNIT_SETTINGS(ZV_EDITED)
#undef ZV_EDITED
    return s;
}

// Filled from the same list as WrittenSettings, so the two results can be compared field by field.
McUnitSettings CSDevice::ReportedSettings() const
{
    McUnitSettings s;
#define ZV_REPORTED(name) CopyValue(s.name, name);
    ZV_UNIT_SETTINGS(ZV_REPORTED)
#undef ZV_REPORTED
    return s;
}

// Unlike the settings, these values are listed by hand: a field added to McCommandValues stays
// unfilled until it gets its own line here.
McCommandValues CSDevice::CommandValues() const
{
    McCommandValues v;
    v.MainVersion = MainVersion;
    v.ReleaseDate = ReleaseDate;
    v.MMS_Mode = MMS_Mode;
    v.AutoSense = AutoSense;
    CopyRows(v.Sw_Mode, Sw_Mode);
    CopyRows(v.Sw_InLink, Sw_InLink);
    CopyRows(v.Sw_Balanced, Sw_Balanced);
    CopyRows(v.Sw_Multiview, Sw_Multiview);
    CopyRows(v.Sw_OnOff, Sw_OnOff);
    CopyRows(v.Sw_OutVFormat, Sw_OutVFormat);
    CopyRows(v.Sw_ScreenSettings, Sw_ScreenSettings);
    CopyRows(v.Sw_EDID, Sw_EDID);
    CopyRows(v.Sw_ControlType, Sw_ControlType);
    CopyRows(v.Sw_Control2, Sw_Control2);
    CopyRows(v.Sw_HDBTLongRange, Sw_HDBTLongRange);
    CopyRows(v.Sw_Control3, Sw_Control3);
    CopyRows(v.Sw_Control4, Sw_Control4);
    CopyRows(v.Sw_Relay, Sw_Relay);
    CopyRows(v.Sw_Balance, Sw_Balance);
    CopyRows(v.Sw_Enable, Sw_Enable);
    CopyRows(v.Sw_OutVideoFormat, Sw_OutVideoFormat);
    return v;
}

// Dereferences without a test, so a link must have been set before the first call.
CLinkUnitPort& CSDevice::LinkPort()
{
    return *m_link;
}

// A null link is ignored and the present one stays, which keeps LinkPort usable. Replacing the
// link destroys the old one, so references taken from LinkPort before that must not be used
// afterwards.
void CSDevice::SetLink(std::unique_ptr<CDeviceLink> link)
{
    if (link)
        m_link = std::move(link);
}

void CSDevice::ShowReadStatusImage(bool visible)
{
    if (Project)
        Project->SetElementProperty(0, u"Main_Page", u"", u"", u"Read_Status_Image", u"visible", visible ? u"1" : u"0");
}

void CSDevice::RepaintWindow()
{
    if (Owner)
        Owner->Canvas().RepaintWindow();
}

// The index counts from 0, and one outside the rows is dropped. Field 0 is the name, 1 the IP and
// any other value the MAC: output true, field 1 and index 2 set the IP of the third output.
void CSDevice::StoreIoName(bool output, int field, int index, const CString& name)
{
    auto& rows = output ? Outputs : Inputs;
    IODeviceInfo* row = index >= 0 && static_cast<size_t>(index) < rows.size() ? rows[index].get() : nullptr;
    if (!row)
        return;
    CString& target = field == 0 ? row->Name : field == 1 ? row->IP : row->MAC;
    target = name;
}

void CSDevice::OnStatusReply(int linkModelCode, const CString& reply)
{
    // Copied before the parse, which may overwrite DeviceName; the comparison afterwards is the
    // only sign that the name has changed.
    const CString before = DeviceName;
    ReadStatusReply(*this, linkModelCode, StatusCommand::Status, reply);
    if (!CompareExact(before, DeviceName))
        CUnitReplyReader(*this).OnNameReportedInStatus();
    StampReplyTime();
    // Hidden before the repaint below, so that the repaint already shows the page without it.
    ShowReadStatusImage(false);
    if (CLinkUnitGui* gui = LinkGui())
        gui->RefreshGui();
    RepaintWindow();
    ShowPropertyPanel();
}

// Does less than OnStatusReply: it stamps no reply time and refreshes no GUI, and it repaints only
// when the name changed and there is an owner.
void CSDevice::OnStatusAllReply(const CString& reply)
{
    const CString before = DeviceName;
    ReadStatusReply(*this, 0, StatusCommand::StatusAll, reply);
    if (Owner && !CompareExact(before, DeviceName)) {
        CUnitReplyReader(*this).OnNameReportedInStatus();
        RepaintWindow();
    }
}

// A status reply gave the unit another name: the trees and the canvas title show it.
bool CSDevice::TakeSwitchFileAfterStatusAll()
{
    if (!Owner)
        return false;
    // Only a unit with connection kind 0 can become the source, and only while there is none. It
    // then gives its switch file and the result is true; any other unit is checked against the
    // present file and the result is false.
    if (!Owner->Devices().GetSwitchFileSourceUnit() && ConnectionKind == 0) {
        Owner->Devices().SetSwitchFileSourceUnit(this);
        Owner->SwitchData().AdoptUnitSwitchFile(this, 1);
        return true;
    }
    Owner->SwitchData().CheckSwitchFileCompatibility(this);
    return false;
}

CLogLines* CSDevice::LinkLog()
{
    return Owner ? Owner->pLog : nullptr;
}

CDeviceLogSwitches* CSDevice::LinkLogSwitches()
{
    return Owner ? Owner->pLogSwitches : nullptr;
}

void CSDevice::ShowCurrentGuiReadStatus(bool visible)
{
    if (!Owner)
        return;
    // Acts on the device whose GUI is current, which may be another one than this.
    if (CSDevice* gui = Owner->Devices().GetCurrentGuiDevice()) {
        gui->ShowReadStatusImage(visible);
        gui->RepaintWindow();
    }
}

void CSDevice::RefreshPanelIfCurrent()
{
    if (Owner)
        Owner->Panes().RefreshDevicePanelIfCurrent(this);
}

void CSDevice::ShowLoadProgress(int percent)
{
    if (Owner)
        Owner->SwitchData().ShowLoadProgress(percent, this);
}

int CSDevice::StatusAllReportSize()
{
    return Owner ? Owner->SwitchData().GetUnitSwitcherSize(this) : 0;
}

CScanProgressView* CSDevice::UsbScanDialog()
{
    return Owner ? Owner->UsbPorts().GetUsbScanDialog() : nullptr;
}

bool CSDevice::IsStatusReadOn()
{
    return Owner && Owner->Waits().IsStatusReadOn();
}

void CSDevice::DropAfterLinkLoss(bool avoipUnit)
{
    // Comes before the owner test, so the link is told of the loss even for a device without an
    // owner.
    Link().OnLinkLost();
    if (!Owner)
        return;
    // An AV-over-IP unit is deselected, while for other units the canvas is set to no device.
    if (avoipUnit)
        Owner->Selection().SelectDevice(nullptr, 1);
    else
        Owner->Canvas().OpenDeviceGui(nullptr, 1);
}

void CSDevice::OnAddressLinkUnidentified()
{
    if (Owner)
        Owner->UsbPorts().OnConnectionFoundNoUnit(this);
}

int CSDevice::RunStepPrompt(const StepPromptRequest& request)
{
    // Without an owner nobody can be asked, so the session gets a cancel as its answer.
    return Owner ? Owner->Prompts().RunStepPrompt(request) : STEP_PROMPT_CANCEL;
}

void CSDevice::StoreTextReply(int operation, CString text)
{
    // The reader is made for this one reply and works on this device; the operation code picks
    // what is stored. The number and port replies below go the same way.
    CUnitReplyReader reader(*this);
    DispatchTextReply(reader, operation, text);
}

void CSDevice::StoreNumberReply(int operation, int value)
{
    CUnitReplyReader reader(*this);
    DispatchNumberReply(reader, operation, value);
}

void CSDevice::StorePortReply(int operation, int port, int value)
{
    CUnitReplyReader reader(*this);
    DispatchPortReply(reader, operation, port, value);
}
