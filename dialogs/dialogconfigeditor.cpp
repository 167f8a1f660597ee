#include "dialogs/dialogconfigeditor.h"

#include <memory>
#include <vector>

#include "app/mainfrm.h"
#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "device/deviceconfigfile.h"
#include "device/switcherrecords.h"

CDialogConfigEditor::CDialogConfigEditor(QWidget* parent) : CDialog(IDD_CONFIG_EDITOR, parent) {}

CDialogConfigEditor::~CDialogConfigEditor() = default;

// The tables' services: their bodies come with the lists.
void CDialogConfigEditor::RefreshLists() {}
void CDialogConfigEditor::UpdateChangeMarks() {}
void CDialogConfigEditor::ClearConfiguredMarks() {}
void CDialogConfigEditor::SetProgress(int percent) { m_nProgress = percent; }
void CDialogConfigEditor::SetStatusText(const CString& text) { m_strUnitResult = text; }
void CDialogConfigEditor::OnProcedureTerminated(const CString&) {}
void CDialogConfigEditor::ClearPendingUnits() {}

bool CDialogConfigEditor::ReadConfigFile(const CString& path)
{
    if (!m_pFrame)
        return false;
    std::vector<std::unique_ptr<CSDevice>> devices;
    const ConfigDocumentResult result = ReadDeviceConfigFile(path, devices, m_pFrame);
    CString message;
    if (result.status == ConfigDocumentStatus::CannotOpen)
        message = u"Can not Open Configuration File \"" + path + u"\".";
    else if (result.status == ConfigDocumentStatus::NotJson)
        message = u"Unknown format of Configuration file \"" + path + u"\".";
    else if (!result.ok() || devices.empty())
        message = u"Configuration file \"" + path + u"\" does not have Devices.";
    if (!message.IsEmpty()) {
        m_pFrame->LogTimed(message);
        AfxMessageBox(message, MB_OK);
        return false;
    }
    for (const auto& device : devices) {
        if (device->DeviceType == DEVTYPE_NX470_SWITCHER || device->DeviceType == DEVTYPE_NX5700_SWITCHER) {
            m_nFamily = device->DeviceType == DEVTYPE_NX470_SWITCHER ? 1 : 2;
            break;
        }
    }
    return true;
}
