/*
 * Sets up the shared quad panel for the 4x4 multiview matrix and adds the no-signal message of
 * each output. The rules give the base class the texts, the OSD template and the functions that
 * send OSD choices. Binding a device fills the message lists from Sw_NOS, and a pick in a list is
 * sent and settled through KeepIfSent.
 */
#include "ui/panels/taskqdr4x4properties.h"

#include <QComboBox>

#include "device/switcherpanelcommands.h"

namespace {

using Outputs = CQDR4x4OutputsTaskPanelDlg;

const SwitcherInfoRow Versions[] = {{u"Main F/W Version:", &CSDevice::MainVersion}};

// Function-local static, so the reference given to the base constructor stays valid until the
// program ends.
const CQuadPanelFrame::QuadRules& ModelRules()
{
    static const CQuadPanelFrame::QuadRules rules{
        .frame = {.model = u"ZV-QDR4x4Pro", .versions = Versions, .mac = SwitcherMac::ReadOnly,
                  .portReadOnly = true},
        .osdTemplate = CQDR4x4InputsTaskPanelDlg::IDD,
        .osdOfOutputs = false,
        .osd = {qdr4x4::OnOsdSelected, qdr4x4::OnOsdSizeSelected, qdr4x4::OnOsdPositionXChanged,
                qdr4x4::OnOsdPositionYChanged}};
    return rules;
}

}  // namespace

CTaskQDR4x4Properties::CTaskQDR4x4Properties() : CQuadPanelFrame(TaskPanelOwner::QDR4x4, ModelRules())
{
    m_multiviewSends.SetDialog(&m_wndMultiview);
}

void CTaskQDR4x4Properties::SetDevice(CSDevice* device)
{
    // Set first, so the multiview sender already has the new device while the base class switches
    // over.
    m_multiviewSends.SetDevice(device);
    CQuadPanelFrame::SetDevice(device);
}

// A stored message value the list cannot show (2 and up) reads "NA".
void CTaskQDR4x4Properties::ShowNoSignal(const CSDevice& device)
{
    COwnedTaskPanelDlg& outputs = GetOutputsDialog();
    for (int n = 1; n <= ENTRIES; ++n) {
        auto* list = outputs.GetDlgItemAs<QComboBox>(Outputs::IDC_NO_SIGNAL_FIRST + n - 1);
        // Example: 1 selects the second entry, 2 clears the selection and shows "NA", and a
        // negative value leaves the list blank.
        const int value = device.Sw_NOS[n - 1];
        outputs.ItemSetCurSel(Outputs::IDC_NO_SIGNAL_FIRST + n - 1, value >= 0 && value < 2 ? value : -1);
        if (list)
            list->setPlaceholderText(value >= 2 ? QStringLiteral("NA") : QString());
    }
}

void CTaskQDR4x4Properties::OnBindQuad(CSDevice& device)
{
    ShowNoSignal(device);
}

void CTaskQDR4x4Properties::OnNoSignalMessageSelected(int, int n, int item)
{
    CSDevice* d = GetDevice();
    if (!d || n < 1 || n > ENTRIES)
        return;
    // Read before the send, which may change the stored value.
    const int before = d->Sw_NOS[n - 1];
    KeepIfSent(qdr4x4::OnNoSignalMessageSelected(d, n, item), d->Sw_NOS[n - 1], before,
               static_cast<void (CQuadPanelFrame::*)(const CSDevice&)>(&CTaskQDR4x4Properties::ShowNoSignal));
}
