// Button releases of the generated GUI: camera stops (text and VISCA forms,
// by the device's route, the control box or an AV-over-IP unit's serial
// pass-through) and keypad key releases; and the short sends to other units.
#include <array>
#include <vector>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/guieventwatcher.h"
#include "device/guifields.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/neighbours/deviceui.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/sharedlinklease.h"
#include "gui/generated/guiunitrelay.h"

namespace {

// The kinds of camera movement a released button can end; STOP_NONE stands for a name that is no
// camera button.
enum CameraStop { STOP_NONE, STOP_FOCUS, STOP_ZOOM, STOP_PANTILT };

// Both directions of a movement share one stop, so the eight buttons come down to three kinds.
CameraStop CameraStopOf(const CString& name)
{
    static const struct {
        const char16_t* name;
        CameraStop stop;
    } kButtons[] = {{u"Cam_FocusNear", STOP_FOCUS},  {u"Cam_FocusFar", STOP_FOCUS},
                    {u"Cam_ZoomIn", STOP_ZOOM},      {u"Cam_ZoomOut", STOP_ZOOM},
                    {u"Cam_Up_Arrow", STOP_PANTILT}, {u"Cam_Down_Arrow", STOP_PANTILT},
                    {u"Cam_Left_Arrow", STOP_PANTILT}, {u"Cam_Right_Arrow", STOP_PANTILT}};
    for (const auto& b : kButtons)
        if (CompareExact(name, b.name))
            return b.stop;
    return STOP_NONE;
}

// Anything but focus and zoom gives "TS", STOP_NONE too, so callers must rule that out first.
const char16_t* StopCode(CameraStop stop) { return stop == STOP_FOCUS ? u"FS" : stop == STOP_ZOOM ? u"ZS" : u"TS"; }

// "_ZV%dCAMFS_\r" and its control-box ("SC:") and forwarded ("FWD(...)") forms.
CString PlainStop(CameraStop stop, int camera)
{
    // Camera 2 and a zoom stop give "_ZV2CAMZS_" and a CR.
    return CString::Formatted(u"_ZV%dCAM", camera) + StopCode(stop) + u"_\r";
}
CString BoxStop(CameraStop stop, int camera) { return u"SC:" + PlainStop(stop, camera); }
CString ForwardedStop(CameraStop stop, int camera)
{
    // Unlike the plain form it has no leading underscore, and the inner command ends in CR LF
    // before the bracket closes: camera 1 and a pan stop give "FWD(ZV1CAMTS_", CR LF, ")" and CR.
    return CString::Formatted(u"FWD(ZV%dCAM", camera) + StopCode(stop) + u"_\r\n)\r";
}

// "FWD(" + camera address + the VISCA stop + ")" CR: 12 or 15 bytes.
std::vector<BYTE> ViscaStop(CameraStop stop, int camera)
{
    // The first four bytes are the letters "FWD("; camera 1 becomes the VISCA address 0x81.
    std::vector<BYTE> packet = {0x46, 0x57, 0x44, 0x28, static_cast<BYTE>(0x80 + camera)};
    // Each message ends in 0xFF, the VISCA terminator, which has to stay the last byte before the
    // closing bracket.
    static const BYTE kFocus[] = {0x01, 0x04, 0x08, 0x00, 0xFF};
    static const BYTE kZoom[] = {0x01, 0x04, 0x07, 0x00, 0xFF};
    static const BYTE kPanTilt[] = {0x01, 0x06, 0x01, 0x01, 0x01, 0x03, 0x03, 0xFF};
    if (stop == STOP_FOCUS)
        packet.insert(packet.end(), std::begin(kFocus), std::end(kFocus));
    else if (stop == STOP_ZOOM)
        packet.insert(packet.end(), std::begin(kZoom), std::end(kZoom));
    else
        packet.insert(packet.end(), std::begin(kPanTilt), std::end(kPanTilt));
    packet.push_back(0x29);
    packet.push_back(0x0D);
    return packet;
}

// How long the link is held after a successful send, before the lease ends.
constexpr int EXCHANGE_PAUSE_MS = 50;
constexpr int KEY_RELEASE_PAUSE_MS = 10;

}  // namespace

// The watcher hears of every release first, even one that leads to no command. Then the device
// type alone picks the branch, and each branch sends the stop in the form and over the route its
// device needs.
void CControllerGuiInput::OnGuiRelease(const CString& name, CDeviceProject* project)
{
    CSDevice& d = m_device;
    NoteGuiEvent(d, {CSDeviceGuiEvent::RELEASE, name, {}, 0, 0, project});
    GuiFields f(d);
    const int camera = f.CamSelected;
    const CameraStop stop = CameraStopOf(name);

    if (d.DeviceType == 47) {
        if (stop != STOP_NONE)
            d.Link().SendCommand(PlainStop(stop, camera));
        return;
    }
    if (d.DeviceType >= 17 && d.DeviceType <= 27) {
        if (stop == STOP_NONE)
            return;
        CSDevice* box = d.Owner ? d.Owner->Lookup().FindPresentationModeBox() : nullptr;
        // A box of control type 2 gets the VISCA form over the shared link. If the link does not
        // open or the send fails, the stop is dropped; the text form is not tried.
        if (box && GuiFields(*box).CX_Control_Type == 2) {
            const std::vector<BYTE> packet = ViscaStop(stop, camera);
            CSharedLinkLease lease(d);
            if (lease.Open(box->MainIPAddress, u"23") &&
                lease.Send(packet.data(), static_cast<int>(packet.size())))
                CSharedLinkLease::Wait(EXCHANGE_PAUSE_MS);
            return;
        }
        // Only type 23 with SpecControl 1 needs the command wrapped for forwarding; the other
        // types here take it plain.
        d.Link().SendCommand(d.DeviceType == 23 && d.SpecControl == 1 ? ForwardedStop(stop, camera) : PlainStop(stop, camera));
        return;
    }
    if (d.DeviceType == 32) {
        // The box sends a stop only if it has cameras by either field, and its CX_Dev_Type is 0 or
        // one of the types 17 to 27.
        const bool cameras = f.CamNumber > 0 || f.CX_Cam_Control > 0;
        const bool switcher = f.CX_Dev_Type == 0 || (f.CX_Dev_Type >= 17 && f.CX_Dev_Type <= 27);
        if (!cameras || !switcher || stop == STOP_NONE)
            return;
        // Control type 2 means VISCA bytes here too, but they go over the device's own link,
        // without a lease.
        if (f.CX_Control_Type == 2) {
            const std::vector<BYTE> packet = ViscaStop(stop, camera);
            d.Link().SendBytes(packet.data(), static_cast<int>(packet.size()));
        } else {
            d.Link().SendCommand(BoxStop(stop, camera));
        }
        return;
    }
    if (d.DeviceType == 28 || d.DeviceType == 31) {
        for (int k = 1; k <= 8; ++k)
            if (CompareExact(name, CString::Formatted(u"KeyButton_%d", k))) {
                // Releasing "KeyButton_3" sends "KWP3R" and a CR.
                d.Link().SendCommand(CString::Formatted(u"KWP%dR\r", k));
                DeviceUi().Wait(KEY_RELEASE_PAUSE_MS);
            }
        return;
    }
    if ((d.DeviceType == 43 || d.DeviceType == 44) && (d.SpecControl == 2 || d.SpecControl == 1)) {
        if (stop == STOP_NONE || !d.Owner)
            return;
        // SpecControl decides which table the selected number is looked up in: the outputs for 2,
        // the inputs for 1.
        const auto& rows = d.SpecControl == 2 ? d.Outputs : d.Inputs;
        const IODeviceInfo* row = GuiRow(rows, f.SelectedOutput);
        if (!row)
            return;
        // The stop goes out of the unit's serial port: wake, envelope, sleep.
        RelayFramedToUnit(d, row, {{SerialTextEnvelope(d, *row, PlainStop(stop, camera))}});
    }
}

void CControllerGuiInput::SendTextToUnit(CSDevice& unit, const CString& text)
{
    // The local string owns the bytes and must live until the send has returned; its size is the
    // length sent.
    const std::string bytes = ToStdString(text);
    SendBytesToUnit(unit, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()));
}

void CControllerGuiInput::SendBytesToUnit(CSDevice& unit, const BYTE* data, int length)
{
    // The link belongs to the frame, so a device without an owner has none to borrow.
    if (!m_device.Owner)
        return;
    // The lease is taken for this device, while the address and port are the other unit's. It must
    // stay in scope through the pause, as its end gives the link back.
    CSharedLinkLease lease(m_device);
    if (lease.Open(unit.MainIPAddress, unit.MainIPPort) && lease.Send(data, length))
        CSharedLinkLease::Wait(EXCHANGE_PAUSE_MS);
}
