// "USB Device Scan" (dialog 1723): before a USB connection the user picks a
// USB serial port or automatic search and says whether the unit is a master
// controller.
#pragma once

#include <vector>

#include "platform/qt/cdialog.h"

constexpr UINT IDD_USB_SELECT = 1723;
constexpr int IDC_USBSEL_AUTOSCAN = 3;  // hidden "Auto-Scan"
constexpr int IDC_USBSEL_MASTER = 1080;
constexpr int IDC_USBSEL_PORTLABEL = 1081;
constexpr int IDC_USBSEL_MODELS1 = 1083;
constexpr int IDC_USBSEL_QUESTION = 1084;
constexpr int IDC_USBSEL_MODELS2 = 1085;
constexpr int IDC_USBSEL_PORTS = 2957;

class CDialogUSBSelect : public platform::qt::CDialog {
public:
    explicit CDialogUSBSelect(QWidget* parent = nullptr);

    std::vector<CString> m_arrPorts;  // entries "  <name>  ", filled by the frame
    CString m_strSelectedPort;        // after IDOK: "Auto" or the chosen entry
    int m_nMasterController = 0;      // 1 "YES", 0 "NO"

    // The preselected port: the text, or the first port entry when it is empty.
    void SetSelectedPort(const CString& text);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelectPort();
    void OnSelectMaster();
    void OnAutoScan();
};
