// Presentation systems: the control box in presentation mode and the
// presentation switchers, with the routes by which a switcher's audio and
// camera commands reach the room (plain, wrapped for the box's forwarding,
// or over the frame link to the control box itself).
#include <algorithm>
#include <string>

#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/switcherpresets.h"
#include "gui/generated/guidispatch_pageset.h"
#include "gui/generated/sharedlinklease.h"

namespace {

constexpr int BOX_PAUSE_MS = 50;
constexpr const char16_t* PREFACE = u"SPC RSB 3\r";

// ---- control box ----

// Every page-set command goes to the box as "SD:" + command.
class BoxSender : public CPageSetSender {
public:
    explicit BoxSender(GuiPress& p) : m_p(p) {}
    bool Direct(const CString& command) override { return m_p.Send(u"SD:" + command); }
    bool Audio(const CString& command) override
    {
        m_p.f.GuiControlUsed = 1;
        return m_p.Send(u"SD:" + command);
    }

private:
    GuiPress& m_p;
};

// ---- presentation switchers ----

// "FWD(" + the command without its closing "\r" + "\r\n)\r"; a camera text
// also loses its leading "_".
CString Forwarded(CString command, bool camera)
{
    if (command.GetLength() > 0 && command[command.GetLength() - 1] == u'\r')
        command = command.Left(command.GetLength() - 1);
    if (camera && command.GetLength() > 0 && command[0] == u'_')
        command = command.Mid(1);
    return u"FWD(" + command + u"\r\n)\r";
}

// The routes of one press. The control box is looked up once per press.
class SwitcherRoutes : public CPageSetSender {
public:
    explicit SwitcherRoutes(GuiPress& p) : m_p(p)
    {
        m_box = p.dev.Owner ? p.dev.Owner->Lookup().FindPresentationModeBox() : nullptr;
        if (m_box) {
            GuiFields box(*m_box);
            audioToBox = box.CX_Amp_Control == 1;
            viscaToBox = box.CX_Control_Type == 2;
        }
    }

    bool audioToBox = false;
    bool viscaToBox = false;

    bool Direct(const CString& command) override { return m_p.Send(command); }
    bool Audio(const CString& command) override
    {
        if (audioToBox)
            return ToBox(ToStdString(Forwarded(command, false)));
        if (Wrapped())
            return m_p.Send(Forwarded(command, false));
        return Plain(command);
    }
    // A camera key's text form ("_ZV%dCAM" code "_\r").
    bool CameraText(const CString& text)
    {
        if (Wrapped())
            return m_p.Send(Forwarded(text, true));
        return Plain(text);
    }
    // To the control box over the frame's link, which goes back to its
    // previous owner afterwards; a lost command is logged by the lease.
    bool ToBox(const std::string& bytes)
    {
        CSharedLinkLease lease(m_p.dev);
        if (!lease.Open(m_box->MainIPAddress, u"23") || !lease.Send(bytes))
            return false;
        CSharedLinkLease::Wait(BOX_PAUSE_MS);
        return true;
    }

private:
    bool Wrapped() const { return m_p.dev.DeviceType == 23 && m_p.dev.SpecControl == 1; }
    // The preface goes once a session. A send that has to open the frame's
    // link first (it was taken by another unit) starts a new session.
    bool Plain(const CString& command)
    {
        CSDevice& d = m_p.dev;
        if (!d.Link().HasAvoipHost() && !d.SerialThread && !d.TcpClient && !d.Link().IsSharedLinkOnThisUnit())
            m_p.f.RsbModeSet = 0;
        if (m_p.f.RsbModeSet == 0 && m_p.Send(PREFACE)) {
            m_p.f.RsbModeSet = 1;
            m_p.f.GuiControlUsed = 1;
        }
        return m_p.Send(command);
    }

    GuiPress& m_p;
    CSDevice* m_box = nullptr;
};

void ShowPresetsTab(GuiPress& p, bool presets)
{
    p.Write(u"Switcher_Button", u"value", presets ? u"up" : u"down");
    p.Write(u"Presets_Button", u"value", presets ? u"down" : u"up");
}

// The presets group: the first name that matches acts. True when the
// property panel is to be shown again.
bool PressSwitcherPresetKeys(GuiPress& p)
{
    CSDevice& d = p.dev;
    if (PressSwitcherPageKey(p))
        return false;
    if (p.Is(u"Presets_Button")) {
        p.f.SelectedPreset = 0;
        ShowPresetsTab(p, true);
        d.SwitcherPresets().ReadPresetsFile();
        d.SwitcherPresets().RefreshPresetsPage(true);
        p.GoTo(u"Main_Page", u"Presets_Page");
        return false;
    }
    if (p.Is(u"CancelPreset_Button")) {
        p.f.SelectedPreset = 0;
        p.f.SwitchMode = 0;
        ShowPresetsTab(p, false);
        p.GoTo(u"Main_Page", u"Switcher_Page");
        return false;
    }
    if (p.Is(u"ApplyPreset_Button")) {
        d.SwitcherPresets().ApplyPreset();
        // Only inputs the model has go out.
        const int outputs = std::min(d.NumOutputs, GuiPortTable::COUNT);
        for (int i = 1; i <= outputs; ++i) {
            const int input = p.f.Out_Input[i - 1];
            if (input >= 1 && input <= d.NumInputs)
                p.Send(CString::Formatted(u"SPO%02dSI%02d\r\n", i, input));
        }
        return true;
    }
    PressPresetListKeys(p);
    return false;
}

}  // namespace

void PressControlBox(GuiPress& p)
{
    p.changed = false;
    PressSwitcherPageKey(p);

    const bool tab = PressPageSetTabs(p);
    // Without a switcher the box has the camera tab only.
    if (p.f.CX_Dev_Type == 0)
        p.f.PageTab = 2;
    if (tab)
        WritePageSetTabDisplay(p);
    p.changed = false;

    BoxSender send(p);
    if (p.f.AutoSense != 2)
        PressPageSetInputs(p, p.f.CX_Dev_Type, send);
    p.changed = false;
    PressPageSetAudio(p, send);
    PressPageSetDisplays(p, send);

    CameraForm form;
    form.arrowSpeed = u"03";
    form.prefix = u"SC:";
    form.visca = p.f.CX_Control_Type == 2;
    form.marksControlUsed = true;
    PressCameraKeys(p, form);

    if (p.changed)
        p.Refresh();
}

void PressPresentationSwitcher(GuiPress& p)
{
    p.changed = false;
    SwitcherRoutes routes(p);
    bool showPanel = PressSwitcherPresetKeys(p);

    if (PressPageSetTabs(p))
        WritePageSetTabDisplay(p);
    p.changed = false;

    if (p.f.AutoSense != 2 && PressPageSetInputs(p, p.dev.DeviceType, routes))
        showPanel = true;
    p.changed = false;
    PressPageSetAudio(p, routes);
    PressPageSetDisplays(p, routes);

    // Camera keys: VISCA bytes to the box when it drives the cameras (its
    // reverse keys as "SC:" texts), else the text form by the switcher's route.
    CameraForm form;
    form.arrowSpeed = u"09";
    if (routes.viscaToBox) {
        form.visca = true;
        form.prefix = u"SC:";
        form.sendText = [&routes](const CString& text) { return routes.ToBox(ToStdString(text)); };
        form.sendBytes = [&routes](const std::vector<BYTE>& bytes) {
            return routes.ToBox(std::string(bytes.begin(), bytes.end()));
        };
    } else {
        form.sendText = [&routes](const CString& text) { return routes.CameraText(text); };
    }
    PressCameraKeys(p, form);

    if (showPanel)
        p.dev.ShowPropertyPanel();
    if (p.changed)
        p.Refresh();
}
