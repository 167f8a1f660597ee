// The panel of an AV-over-IP switcher (type codes 43 and 44) showing its
// selected mosaic: name, ID and number of outputs (read-only), the button
// that imports a mosaic layout file into the switcher and its decoders
// (device/mosaiclayoutfile.h), and "Edit Mosaic Settings", which does
// nothing. The panel sends no settings of its own; the host skips the
// pane's Update and Re-write All for it.
#pragma once

#include "ui/mosaictaskpaneldlgs.h"
#include "ui/proppanel.h"

class QLineEdit;

class CTaskMosaicProperties : public CPropPanel, public CMosaicFileOwner {
public:
    CTaskMosaicProperties();

    // Always false: the panel never holds a changed value. Sets pane buttons 374 and 372.
    bool CheckModified() override;
    // Button 3000: asks for a file, checks it and imports it.
    void OnImportMosaicFile() override;
    // Button 3003.
    void OnEditMosaicSettings() override {}

    platform::qt::CXTPTaskPanelGroup* GetGroup() const { return m_pGroup; }
    QLineEdit* GetNameEdit() const { return m_pName; }
    QLineEdit* GetIdEdit() const { return m_pId; }
    QLineEdit* GetOutputsEdit() const { return m_pOutputs; }
    CMosaicFileTaskPanelDlg& GetFileDialog() { return m_wndFile; }
    CMosaicSettingsTaskPanelDlg& GetSettingsDialog() { return m_wndSettings; }

protected:
    void BuildGroups() override;
    // Shows the selected mosaic; a switcher without one leaves the edits as they are.
    void BindDevice(CSDevice& device) override;

private:
    QLineEdit* AddReadOnlyRow(const CString& caption);

    platform::qt::CXTPTaskPanelGroup* m_pGroup = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pId = nullptr;
    QLineEdit* m_pOutputs = nullptr;
    CMosaicFileTaskPanelDlg m_wndFile;
    CMosaicSettingsTaskPanelDlg m_wndSettings;
};
