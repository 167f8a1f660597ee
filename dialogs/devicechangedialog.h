// "Change Controlling Device": pick a device and one of four changing types.
// Nothing fills the device list today, so only "No Changing" and "Cancel" can
// end it; an opener that adds entries (AddDeviceEntry, after the start) gets
// the chosen device's name back.
//
//   CDeviceChangeDialog dlg;
//   dlg.m_strDeviceName = current; dlg.SetPreselect(1);
//   if (dlg.DoModal() == IDOK && dlg.m_nChanged) Use(dlg.m_nChangingType, dlg.m_strDeviceName);
#pragma once

#include <vector>

#include "platform/qt/cdialog.h"

class CSDevice;

constexpr UINT IDD_DEVICE_CHANGE = 1169;
constexpr int IDC_CHANGE_TYPE = 1001;
constexpr int IDC_CHANGE_DEVICE = 1002;
constexpr int IDC_NO_CHANGING = 1003;

// The changing types of list 1001, by index.
extern const char16_t* const kChangingTypes[4];

class CDeviceChangeDialog : public platform::qt::CDialog {
public:
    explicit CDeviceChangeDialog(QWidget* parent = nullptr);

    int m_nChangingType = 1;   // index into kChangingTypes
    CString m_strDeviceName;   // set by the opener (preselection) and by OK
    int m_nChanged = 0;        // 1 after OK with a device
    int m_nReserved1 = 6;      // kept for the opener, never read
    int m_bPreselect = 0;
    int m_nReserved2 = 0;

    // 0 runs the OK handling; any other value becomes the preselect flag.
    void SetPreselect(int value);
    // Adds an entry to list 1002 with its device (nullptr: an entry without one).
    int AddDeviceEntry(const CString& text, CSDevice* device);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnNoChanging();

private:
    std::vector<CSDevice*> m_devices;  // the data of list 1002's entries, by index
};
