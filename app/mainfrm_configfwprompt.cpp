// The firmware prompts that the configuration tool's and editor's identity
// check shows for a unit: its firmware is too old, or the installer asked to
// be offered an update. The prompt shows the firmware file held for the
// unit's model and lets the user pick or download another one into it.
#include <memory>

#include "app/mainfrm.h"

#include "device/csdevice.h"
#include "dialogs/guistepprompts.h"
#include "device/firmwareloading.h"

namespace {

// The unit as the firmware prompts see it.
class UnitFirmwareStep : public CFirmwareStepDevice {
public:
    explicit UnitFirmwareStep(CSDevice& unit) : d(unit) {}
    int GetDeviceType() const override { return d.DeviceType; }
    int GetHardwareVariant() const override { return UnitHardwareVariant(d); }
    CString GetFirmwareFile() const override { return d.FirmwareFile; }
    CString GetFirmwareVersion() const override { return d.FirmwareVersion; }
    CString GetFirmwareRelease() const override { return d.FirmwareRelease; }
    void SelectFirmwareFile(const CString& path) override { d.SelectFirmwareFile(path); }
    void DownloadFirmwareDescriptor(int flag) override { d.DownloadFirmwareDescriptor(flag); }

private:
    CSDevice& d;
};

}  // namespace

int CMainFrame::RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll)
{
    applyForAll = 0;
    std::unique_ptr<UnitFirmwareStep> step;
    if (device)
        step = std::make_unique<UnitFirmwareStep>(*device);
    std::unique_ptr<CFirmwarePromptDlg> dlg;
    if (request.kind == FirmwarePromptRequest::UPDATE_REQUEST) {
        auto second = std::make_unique<CDialogFWGUIStep2>(this);
        if (device)
            second->m_strRelease = device->FirmwareRelease;
        second->m_nButtons = 1;  // "Update FW" and "Skip Update"
        dlg = std::move(second);
    } else {
        dlg = std::make_unique<CDialogFWGUIStep>(this);
        dlg->m_nButtons = 7;  // "Update FW", "Skip" and "Cancel"
    }
    dlg->m_pDevice = step.get();
    dlg->m_strCaption = request.caption;
    dlg->m_strLine1 = request.lines[0];
    dlg->m_strLine2 = request.lines[1];
    dlg->m_strLine3 = request.lines[2];
    if (dlg->DoModal() != IDOK)
        return STEP_PROMPT_CANCEL;
    if (dlg->m_nResult == 1)
        return STEP_PROMPT_SKIP;
    applyForAll = dlg->m_nApplyForAll;
    return STEP_PROMPT_CONTINUE;
}
