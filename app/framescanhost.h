// The frame's side of the scan session: the window work the session asks for
// (panes, the properties panel, ribbon state, the canvas, the scan and
// connection dialogs, prompts).
// Everything else the session does itself (CSessionUnits, CStatusLog).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "comm/scanprogress.h"
#include "app/scanhostneeds.h"
#include "scan/scansession.h"

class CWaitWindow;

class CChildView;
class CFrameDeviceWindow;
class CFrameControllerGui;
class CFrameModes;
class COverIPView;
class CSProjectView;
class CScanSession;

class CNetworkData;
// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CFrameScanHostParts {
    CFrameDeviceWindow& deviceWindow;  // its roles, and the picture cache of the previews
    CSProjectView& devicesView;
    COverIPView& rxView;
    COverIPView& txView;
    CChildView& canvas;
    CScanSession& session;
    CFrameControllerGui& controllerGui;
    CFrameModes& modes;  // the medical and courtroom templates' commands
    std::vector<std::unique_ptr<CNetworkData>>& adapters;
};

class CFrameScanHost : public CScanSessionHost {
public:
    CFrameScanHost(CScanHostNeeds& needs, const CFrameScanHostParts& parts) : m_needs(needs), m(parts) {}

    // ---- panes, properties panel, wait cursor ---------------------------------------------
    void RefreshDevicesTree(int flag) override;
    void RefreshUnitRow(const ScannedUnitRef& unit) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // ---- canvas and controller GUI -------------------------------------------------------------
    void OpenDeviceGui(CSDevice* device, int flag) override;
    void LoadDeviceTemplate(CSDevice* device) override;
    void InvalidateCanvas() override;
    void RefreshDeviceSelectPage(CSDevice* device) override;
    void RefreshGui(CSDevice* device) override;
    void ColorIoLists(CSDevice* switcher) override;
    void RefreshSwitcherLinks(CSDevice* switcher) override;
    void RefreshSwitcherLinks(CSDevice& switcher) override;
    void RefreshAudioSettingsPage(CSDevice* device) override;
    void OnSpecializedUiMms() override;
    void OnSpecializedUiCcs() override;
    int RequestPreviewImage(CSDevice& controller) override;
    void LoadPreviewTexture(const CString& picture, const BYTE* data, int size) override;
    void SetPreviewImage(CSDevice& controller, const CString& element, const CString& picture) override;
    void SetVideoWallPreviewImage(CSDevice& controller, const CString& element, const CString& picture) override;

    // ---- the frame's ports and adapters ---------------------------------------------------
    bool ListLocalAdapters(std::vector<CString>& adapters) override;

    // ---- dialogs and prompts ----------------------------------------------------------------------
    bool ConfirmSaveProject() override;
    INT_PTR RunNetworkSelectDialog(CNetSelectChoice& choice) override;
    INT_PTR RunNetworkScanDialog(const CString& networkText) override;
    INT_PTR RunEnterIpDialog(CString& address, int& port) override;
    INT_PTR RunUsbSelectDialog(CUsbSelectChoice& choice) override;
    int RunUsbScanDialog(const CString& statusLine0) override;
    INT_PTR RunIsSaveDialog(int& noFlag) override;
    void RunWaitDialog(int kind, int seconds) override;
    void UpdateWaitDialog(int seconds) override;
    void EndWaitDialog() override;
    void RunPopUpWaitDialog(int seconds) override;
    void EndPopUpWaitDialog() override;
    bool RunSingleLoadingDialog(CSDevice& device) override;

    // While the network scan dialog runs, the canvas's GUI work (template
    // loads and GUI refreshes) is put into later turns of the event loop, one
    // call a turn, in the order it was asked for: the end of a large scan
    // otherwise builds the switcher GUI in the same turn that takes the found
    // units and logs their duplicates. The dialog's end (OK enabled) waits
    // for them, and they all have run when the dialog returns.
    bool HasHeldGuiWork() const { return !m_heldGui.empty(); }
    // While set, a switcher whose GUI grows rows is loaded with its set-up in
    // turns after the first paint (the start that reads a scan file).
    void BuildGuiInTurns(bool inTurns) { m_bGuiInTurns = inTurns; }

private:
    // The scan's side of the open network scan dialog: everything is passed
    // through at once except the end, which waits for the held GUI work.
    class ScanDialogRelay : public CScanProgressView {
    public:
        ScanDialogRelay(CFrameScanHost& host, CScanProgressView& dialog) : m_host(host), m_dialog(dialog) {}
        void SetProgress(int percent) override { m_dialog.SetProgress(percent); }
        void SetStatusText(const CString& text, int line) override { m_dialog.SetStatusText(text, line); }
        void SetFound(int found) override { m_dialog.SetFound(found); }
        int GetFound() const override { return m_dialog.GetFound(); }
        LRESULT OnScanFinished(WPARAM wParam, LPARAM lParam) override;
        void SetCurrentPort(const CString& text) override { m_dialog.SetCurrentPort(text); }

        CFrameScanHost& m_host;
        CScanProgressView& m_dialog;
        bool m_bFinishOwed = false;
    };

    // Runs `call` now, or holds it for a later turn while the scan dialog runs.
    void RunOrHold(std::function<void()> call, bool mayWait = true);
    void RunHeldGuiNow();
    void QueueHeldGui();
    void RunNextHeldGui();
    // A device held for a later call is still one the session knows.
    bool IsKnownDevice(const CSDevice* device);

    CWaitWindow* m_pWaitWindow = nullptr;  // the open countdown or pop-up wait
    ScanDialogRelay* m_pScanRelay = nullptr;    // while the network scan dialog runs
    std::vector<std::function<void()>> m_heldGui;
    bool m_bHeldGuiQueued = false;
    bool m_bGuiInTurns = false;

    CScanHostNeeds& m_needs;
    CFrameScanHostParts m;
};
