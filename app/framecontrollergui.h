// The road from a selection to a device's controller GUI on the canvas, and
// the preview mode: the window's preview flag and pin kept together with the
// canvas's preview mode. The frame owns it; its bodies are in
// app/framecontrollergui.cpp.
#pragma once

#include "app/controllerguihost.h"
#include "ui/paneservices.h"

class CSDevice;

class CChildView;
class CDeviceWindowOwner;
class CSProjectView;
class CScanSession;
class CSystemFiles;

// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
class CFrameMiscCommands;
class CFrameModes;

struct CFrameControllerGuiParts {
    CChildView& canvas;
    CScanSession& session;
    CSystemFiles& systemFiles;
    CSProjectView& devicesView;
    CDeviceWindowOwner& deviceWindow;
    CFrameModes& modes;               // the specialized controller interfaces
    CFrameMiscCommands& commands;     // the devices pane's filter
};

class CFrameControllerGui final : public CDeviceGuiHost {
public:
    CFrameControllerGui(CControllerGuiHost& host, const CFrameControllerGuiParts& parts) : m_host(host), m(parts) {}

    // The device's GUI on the canvas (null: none); `flag` shows the device's
    // panel also when its GUI is shown already.
    void OpenDeviceGui(CSDevice* device, int flag) override;
    // The first found product that is not a switcher (type codes 35..45).
    void OpenFirstControllerGui();

    void EnterPreviewMode();
    void LeavePreviewMode();
    void TogglePreviewMode();
    // Command 595: the canvas runs the GUI as the emulator.
    void OnToggleEmulator();
    // The window closes: the canvas leaves the preview mode.
    void EndPreviewMode();

    // The preview flag, and the pin held while the canvas switches its mode
    // (the canvas's own leaving then keeps the flag).
    int m_nPreviewState = 0;
    int m_bPreviewEnding = 0;

private:
    CControllerGuiHost& m_host;
    CFrameControllerGuiParts m;
};
