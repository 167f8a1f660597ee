// The window roles of what devices ask of their owner (the scan session's
// device context takes the window-free rest): the panes, the panels'
// options, the prompts and dialogs, and the canvas with the devices' poll
// timers. The frame owns it and hands it to the session; it works on the
// frame's panes, canvas, session and service state and keeps the state only
// these roles use (the care templates' switches, the controller GUIs'
// picture cache, the device-selection list, the object the properties pane
// shows).
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "device/neighbours/devicesessionroles.h"
#include "gui/texturecache.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "scan/scansessionroles.h"

class CChildView;
class CConfigToolCommands;
class CControllerView;
class CDesignerCommands;
class CFrameControllerGui;
class CFrameKeyFilter;
class CPropertiesView;
class CScanSession;
class CScanSessionHost;
class ServiceState;
class QMainWindow;

// The program's version as the title and the settings file show it (the
// settings file keeps the leading blank).
inline constexpr const char* PROGRAM_VERSION_TEXT = " v.1.3.05";
// The program's name as the window's title shows it, before the version.
inline constexpr const char* PROGRAM_CAPTION = "ZVMS Pro";

// The frame's pieces the window roles work on; all outlive the object's use
// of them (they are the frame's members).
struct CFrameDeviceWindowParts {
    QMainWindow& window;  // the dialogs' parent, the title, the repaint
    CChildView& canvas;
    CPropertiesView& properties;
    CControllerView& ipSystemView;
    CScanSession& session;
    CScanSessionHost& sessionHost;  // the trees refreshed, the held GUI work, the wait cursor
    const ServiceState& service;
    const CFrameKeyFilter& keys;  // Ctrl+Alt+A's direct-switch option
    CConfigToolCommands& configTool;
    CFrameControllerGui& controllerGui;
    CDesignerCommands& designer;
    // The [Project] "mms_preview" and "mms_detail" settings the frame reads.
    const int& mmsPreview;
    const int& mmsDetail;
};

class CFrameDeviceWindow : public CDeviceWindowOwner, public CObjectPropertiesOwner {
public:
    explicit CFrameDeviceWindow(const CFrameDeviceWindowParts& parts) : m(parts) {}
    CFrameDeviceWindow(const CFrameDeviceWindow&) = delete;
    CFrameDeviceWindow& operator=(const CFrameDeviceWindow&) = delete;

    // ---- panes: the properties pane, the trees, the title, the wait cursor ----
    void RefreshDevicePanelIfCurrent(CSDevice* device) override;
    // Keeps the object as the one on show (m_nCurObjectKind, m_pCurObject).
    void ShowObjectProperties(int kind, void* object) override;
    void RefreshProjectTree(int restore) override;
    void RefreshScannedUnitViews() override;
    void RefreshIpSystemTree() override;
    // The window's title, and the one place that makes it: the program's
    // name and version with one blank between them ("ZVMS Pro v.1.3.05"),
    // the same from the start on; the console service word (Ctrl+Alt+O)
    // shows in it while it is on.
    void UpdateTitle(int flag) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // ---- panels' options: the service options that service mode and
    // Ctrl+Alt+K / Ctrl+Alt+M switch, the [Project] mms settings ----
    bool IsServiceFirmware() const override;
    bool IsServiceMacEdit() const override;
    int GetMmsPreviewSetting() const override { return m.mmsPreview; }
    int GetMmsDetailSetting() const override { return m.mmsDetail; }
    bool IsDirectSwitchMode() const override;
    // The care templates of the 4K switcher systems.
    int GetLiveFeedsOn() const override { return m_nLiveFeedsOn; }
    void SetLiveFeedsOn(int on) override { m_nLiveFeedsOn = on; }
    void SetDetailedViewOn(int on) override { m_nDetailedViewOn = on; }

    // ---- prompts: the step and firmware prompts, the confirmations, the
    // preset name, the loading dialogs ----
    int RunStepPrompt(const StepPromptRequest& request) override;
    // The configuration tool's.
    int RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll) override;
    int ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString& unit) override;
    int ConfirmVideoProcessorReboot(const CString& unit) override;
    bool AskPresetName(CString& name) override;
    CSingleLoadingTarget* CreateSingleLoadingDialog() override;
    // Command 547 "System Firmware": the multi-device loading dialog, then a new scan.
    void OnSystemFirmware() override;

    // ---- canvas: the controller GUIs, their picture cache and action
    // worker's busy flag, the generated GUIs' lists; the canvas runs them as
    // an emulator ----
    bool IsEmulationMode() const override { return true; }
    void RepaintWindow() override;
    void InvalidateCanvas() override;
    void LoadDeviceTemplate(CSDevice* device) override;
    // The device's controller GUI on the canvas (the frame's controller GUI road).
    void OpenDeviceGui(CSDevice* device, int flag) override;
    void ColorIoLists(CSDevice* switcher) override;
    void FillIoLists(CSDevice* switcher) override;
    // The picture cache that every controller GUI project of the canvas
    // shares with its render scene.
    ESTextureCache* GetTextureCache() { return &m_textureCache; }
    void SetActionBusy(bool busy) override { m_bActionBusy = busy ? 1 : 0; }
    // After the refresh that asked for it has returned, and only while the
    // device is still the one whose GUI is shown (a deleted device is
    // forgotten there first).
    void RequestTemplateReload(CSDevice* device) override;
    // A press that scans or loads another GUI runs once the press has returned.
    void PostGuiAction(std::function<void()> action) override;
    void OnGuiProjectDeleted(CDeviceGuiPages* project) override;
    // The devices' poll timers are key-3 slots of the canvas.
    bool StartDeviceTimer(CSDevice* device, double seconds) override;
    void StopDeviceTimer(CSDevice* device) override;
    bool IsDeviceTimerRunning(CSDevice* device) const;
    // Command 533: does nothing.
    void OnDisplayControl() override {}
    CDeviceSelectList* GetDeviceSelectList() override;

    // ---- the state only these roles keep ----
    // The units' live preview feeds switch and the monitoring template's
    // detailed view.
    int m_nLiveFeedsOn = 0;
    int m_nDetailedViewOn = 0;
    // The device-selection list the generated GUIs show.
    CDeviceSelectList m_deviceSelectList;
    // The picture cache every controller GUI project shares (it outlives the
    // session's devices: the frame declares this object before the session).
    ESTextureCache m_textureCache;
    std::atomic<BYTE> m_bActionBusy{0};  // written by a project's action worker
    // The current object shown by the properties pane (0 none, 3 device).
    int m_nCurObjectKind = 0;
    void* m_pCurObject = nullptr;

private:
    CFrameDeviceWindowParts m;
};
