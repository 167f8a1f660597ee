// The camera keys of the press dispatcher (text and VISCA forms) and the PTZ
// camera's section.
#include <vector>

#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/deviceui.h"
#include "gui/generated/guidispatch_internal.h"

namespace {

// Turns camera key presses into text commands or VISCA packets and keeps the popup, preset and
// privacy flags in step with them. PressCameraKeys joins the press and a CameraForm in a
// CameraPress, whose Run tries the keys in a fixed order and returns true at the first match, so a
// caller can try its own keys on false. The form selects text or VISCA, the senders and the popup
// keys on offer. While CameraPresetMode is 1, the position and privacy keys store instead of
// acting, and then clear it. Redrawing is left to the caller, which looks at p.changed.
constexpr int PRIVACY_PAUSE_MS = 50;

// One camera command: its text code and its VISCA packets (without the
// address byte and the closing 0xFF; empty: no VISCA form).
struct CameraKey {
    const char16_t* name;
    const char16_t* code;  // null: the arrow's code, followed by the speed
    // One inner list per packet. A key may need several, as the focus keys do, and they leave
    // together in one buffer.
    std::vector<std::vector<BYTE>> visca;
    bool textOnly = false;  // sent in the text form in both modes
};

// Built on the first call and then reused. Arrow codes are listed without their speed, which Run
// adds.
const std::vector<CameraKey>& CommandKeys()
{
    static const std::vector<CameraKey> keys = {
        {u"Cam_PowerOn", u"ON", {{0x01, 0x04, 0x00, 0x02}}},
        {u"Cam_PowerOff", u"OFF", {{0x01, 0x04, 0x00, 0x03}}},
        {u"Cam_FocusNear", u"FN", {{0x01, 0x04, 0x38, 0x03}, {0x01, 0x04, 0x08, 0x03}}},
        {u"Cam_FocusFar", u"FF", {{0x01, 0x04, 0x38, 0x03}, {0x01, 0x04, 0x08, 0x02}}},
        {u"Cam_FocusAuto", u"FA", {{0x01, 0x04, 0x38, 0x02}}},
        {u"Cam_PicFlipOn", u"UP", {{0x01, 0x04, 0x66, 0x02}}},
        {u"Cam_PicFlipOff", u"DN", {{0x01, 0x04, 0x66, 0x03}}},
        {u"Cam_ZoomIn", u"ZI3", {{0x01, 0x04, 0x07, 0x22}}},
        {u"Cam_ZoomOut", u"ZO3", {{0x01, 0x04, 0x07, 0x32}}},
        {u"Cam_LRReverseOn", u"LF", {}, true},
        {u"Cam_LRReverseOff", u"RT", {}, true},
        {u"Cam_Up_Arrow", u"TU", {{0x01, 0x06, 0x01, 0x06, 0x06, 0x03, 0x01}}},
        {u"Cam_Down_Arrow", u"TD", {{0x01, 0x06, 0x01, 0x06, 0x06, 0x03, 0x02}}},
        {u"Cam_Left_Arrow", u"PL", {{0x01, 0x06, 0x01, 0x06, 0x06, 0x01, 0x03}}},
        {u"Cam_Right_Arrow", u"PR", {{0x01, 0x06, 0x01, 0x06, 0x06, 0x02, 0x03}}},
    };
    return keys;
}

bool IsArrow(const CameraKey& k) { return CompareExact(CString(k.name).Right(6), u"_Arrow"); }

// Lives for one press and holds references, so it must not outlast either. Its methods are const
// but still change the fields behind p.
struct CameraPress {
    GuiPress& p;
    const CameraForm& form;

    // Moves the flag from 0 to 1 and leaves any other value as it is.
    void MarkUsed() const
    {
        if (form.marksControlUsed && p.f.GuiControlUsed == 0)
            p.f.GuiControlUsed = 1;
    }
    // For camera 2 and code "TU09" the prefix is followed by "_ZV2CAMTU09_" and a carriage return.
    CString Text(const CString& code) const
    {
        return CString(form.prefix) + CString::Formatted(u"_ZV%dCAM", p.f.SelectedCamera) + code + u"_\r";
    }
    // The form's own sender replaces the device's route when there is one. The result matters to
    // the privacy key, which changes its state just when the text went out.
    bool Deliver(const CString& text) const { return form.sendText ? form.sendText(text) : p.Send(text); }
    bool SendText(const CString& code) const { return Deliver(Text(code)); }
    // "FWD(" + the packets + ")\r"; nothing for a camera outside 1..7.
    bool SendVisca(const std::vector<std::vector<BYTE>>& packets) const
    {
        const int camera = p.f.SelectedCamera;
        // Camera numbers 1..7 give the address bytes 0x81..0x87 below.
        if (camera < 1 || camera > 7 || packets.empty())
            return false;
        std::vector<BYTE> buffer = {'F', 'W', 'D', '('};
        for (const auto& packet : packets) {
            // Each packet gets its own address and closing byte. Zoom in on camera 2 becomes 82 01
            // 04 07 22 FF inside the "FWD(" wrapper.
            buffer.push_back(static_cast<BYTE>(0x80 + camera));
            buffer.insert(buffer.end(), packet.begin(), packet.end());
            buffer.push_back(0xFF);
        }
        buffer.push_back(')');
        buffer.push_back('\r');
        if (form.sendBytes)
            return form.sendBytes(buffer);
        return p.dev.Link().SendBytes(buffer.data(), static_cast<int>(buffer.size())) != 0;
    }
    // In VISCA mode a key without packets sends nothing, since SendVisca refuses an empty list;
    // textOnly keys go round that.
    bool Command(const CString& code, const std::vector<std::vector<BYTE>>& packets, bool textOnly = false) const
    {
        if (form.visca && !textOnly)
            return SendVisca(packets);
        return SendText(code);
    }
    // Compares addresses, not values: the caller passes the flag it has just set, and the other
    // two are cleared.
    void ClosePopups(int* keep) const
    {
        for (int* flag : {&p.f.CameraPresetMode, &p.f.CamSelectPopupOpen, &p.f.DefaultPopupOpen})
            if (flag != keep)
                *flag = 0;
    }

    // Commands, home, privacy, positions and popup answers come before the gate on CamAmpControl,
    // the keys that open popups after it. True means the key was handled, whether or not anything
    // was sent.
    bool Run() const
    {
        for (const CameraKey& k : CommandKeys()) {
            if (!p.Is(k.name))
                continue;
            MarkUsed();
            // The speed affects the text form alone; in VISCA the speed bytes are fixed in the
            // table.
            Command(IsArrow(k) ? CString(k.code) + form.arrowSpeed : CString(k.code), k.visca, k.textOnly);
            return true;
        }
        if (p.Is(u"Cam_Home")) {
            MarkUsed();
            if (p.f.CameraPresetMode == 1) {
                // In preset mode the home key has a text form only, so with VISCA nothing is sent,
                // but the mode still ends below.
                if (!form.visca)
                    SendText(u"SPH");
                p.changed = true;
            } else {
                Command(u"HM", {{0x01, 0x06, 0x04}});
            }
            p.f.CameraPresetMode = 0;
            return true;
        }
        if (p.Is(u"Cam_Privacy")) {
            MarkUsed();
            p.changed = true;
            if (form.visca) {
                // No VISCA form: nothing goes out, so the privacy state stays.
                p.f.CameraPresetMode = 0;
                return true;
            }
            // The privacy state follows what the camera was told.
            const bool store = p.f.CameraPresetMode == 1;
            // Cleared after its value was saved in store, so one press uses up the preset mode.
            p.f.CameraPresetMode = 0;
            if (store) {
                SendText(u"SPP");
            } else if (p.f.PrivacyOn) {
                if (SendText(u"RP0"))
                    p.f.PrivacyOn = 0;
            } else if (form.privacyInOneText) {
                // Both codes travel in one text, so a single result decides whether the privacy
                // state changes.
                if (Deliver(Text(u"SP0") + Text(u"PV")))
                    p.f.PrivacyOn = 1;
            } else if (SendText(u"SP0")) {
                p.f.PrivacyOn = 1;
                // Keeps the two separate texts 50 ms apart.
                DeviceUi().Wait(PRIVACY_PAUSE_MS);
                SendText(u"PV");
            }
            return true;
        }
        for (int n = 1; n <= 9; ++n) {
            if (!p.Is(CString::Formatted(u"Position_%d", n)))
                continue;
            MarkUsed();
            const bool store = p.f.CameraPresetMode == 1;
            // The operation byte tells store (1) from recall (2). Position_4 in preset mode sends
            // "SP4", or 01 04 3F 01 04 in VISCA.
            const BYTE op = store ? 0x01 : 0x02;
            Command(CString::Formatted(store ? u"SP%d" : u"RP%d", n),
                    {{0x01, 0x04, 0x3F, op, static_cast<BYTE>(n)}});
            // A recall changes nothing on the page, so it asks for no redraw.
            if (store)
                p.changed = true;
            p.f.CameraPresetMode = 0;
            return true;
        }
        // The form's flag is part of the loop condition, so without camera selection these names
        // are not even compared.
        for (int n = 1; n <= 7 && form.camSelectKeys; ++n) {
            if (!p.Is(CString::Formatted(u"CamSelect_%d", n)))
                continue;
            p.f.SelectedCamera = n;
            p.f.CamSelectPopupOpen = 0;
            p.changed = true;
            return true;
        }
        if (p.Is(u"Default_Cancel")) {
            p.f.DefaultPopupOpen = 0;
            p.changed = true;
            return true;
        }
        if (p.Is(u"Default_Yes")) {
            MarkUsed();
            Command(u"RST", {{0x01, 0x06, 0x05}});
            p.f.DefaultPopupOpen = 0;
            p.changed = true;
            return true;
        }
        // Ends with false, so the caller may still use these key names itself; Presets_Button, for
        // one, is also a tab elsewhere.
        if (form.popupsByCamAmp && (p.f.CamAmpControl & 1) == 0)
            return false;
        if (p.Is(u"Presets_Button")) {
            p.f.CameraPresetMode = p.f.CameraPresetMode ? 0 : 1;
            // With camera selection all other popups close; without it just the default popup
            // does, and CamSelectPopupOpen is left alone.
            if (form.camSelectKeys)
                ClosePopups(&p.f.CameraPresetMode);
            else
                p.f.DefaultPopupOpen = 0;
            p.changed = true;
            return true;
        }
        if (p.Is(u"Default_Button")) {
            p.f.DefaultPopupOpen = 1;
            if (form.camSelectKeys)
                ClosePopups(&p.f.DefaultPopupOpen);
            else
                p.f.CameraPresetMode = 0;
            p.changed = true;
            return true;
        }
        if (form.camSelectKeys && p.Is(u"CamSelect_Button")) {
            p.f.CamSelectPopupOpen = 1;
            ClosePopups(&p.f.CamSelectPopupOpen);
            p.changed = true;
            return true;
        }
        return false;
    }
};

}  // namespace

bool PressCameraKeys(GuiPress& p, const CameraForm& form) { return CameraPress{p, form}.Run(); }

// Uses the form's defaults apart from the arrow speed, and redraws once after the key was handled.
void PressPtzCamera(GuiPress& p)
{
    CameraForm form;
    form.arrowSpeed = u"09";
    PressCameraKeys(p, form);
    if (p.changed)
        p.Refresh();
}

