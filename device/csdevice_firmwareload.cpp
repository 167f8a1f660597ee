// The device's side of its firmware load: the load it holds and the
// controller link's report of a load that failed (its session in the
// bootloader ran out).
#include "comm/configchecktargets.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/devicefirmwareload.h"
#include "device/firmwareloading.h"

// The previous load is destroyed here, so references from FirmwareLoad() end with it; null must
// not be passed, since the accessor dereferences the pointer.
void CSDevice::SetFirmwareLoad(std::unique_ptr<CDeviceFirmwareLoad> load) { m_firmwareLoad = std::move(load); }

void CSDevice::OnFirmwareLoadFailed()
{
    // With this cleared, OnDetectTimer no longer sends its ticks to OnLoadingTick.
    FirmwareLoadingActive = 0;
    m_firmwareLoad->BootDownload.reset();
    // A unit already marked loaded keeps its result and text; a late time-out must not turn it
    // into a failure.
    auto failUnlessLoaded = [](CFirmwareLoadingTarget& t) {
        if (t.GetUnitResult() != UNIT_RESULT_LOADED) {
            t.SetUnitResult(UNIT_RESULT_FAILED);
            t.SetStatusText(u"Bootloader Stop by Timeout.");
        }
    };
    if (CMultiLoadingTarget* multi = LoadingDialog) {
        failUnlessLoaded(*multi);
        Link().DisconnectTcp();
        Link().ForgetTcpClient();
        multi->OnUnitLoadingFinished();
        // Cleared only after the dialog's call returns; until then OnDetectTimer stops short of
        // the port search and the controller's tick.
        SingleLoadingModal = 0;
        return;
    }
    if (SingleLoadingDialog) {
        failUnlessLoaded(*SingleLoadingDialog);
        Link().DisconnectTcp();
        Link().ForgetTcpClient();
        SingleLoadingDialog->OnLoadingFinished();
        SingleLoadingModal = 0;
    }
    // Only session mode 6 goes on to end the wizard's or editor's step.
    if (SessionMode != 6)
        return;
    if (SingleLoadingDialog)
        SingleLoadingDialog->OnCloseButton();
    if (Owner)
        Owner->Panes().EndWaitCursor();
    Link().CloseConnection();
    CConfigToolTarget* procedures[] = {ConfigWizard, ConfigEditor};
    for (CConfigToolTarget* p : procedures) {
        if (!p)
            continue;
        p->SetStatusText(u"Error: Firmware Load Failed.");
        // Terminated first, then stepped, the order RunProcedureDetectionPrompt also uses for a
        // skipped unit.
        p->OnProcedureTerminated(CString());
        p->RunProcedureStep();
    }
}
