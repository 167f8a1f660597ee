// "Select Network for Scan." (dialog 1687): before a network scan the user
// picks one of the computer's adapters and may name one additional network.
#pragma once

#include <vector>

#include "platform/qt/cdialog.h"

constexpr UINT IDD_NET_SELECT = 1687;
constexpr int IDC_NETSEL_LABEL = 1081;
constexpr int IDC_NETSEL_LIST = 1333;
constexpr int IDC_NETSEL_ADDITIONAL = 1080;
constexpr int IDC_NETSEL_ADDITIONAL_IP = 3073;

class CDialogNetSelect : public platform::qt::CDialog {
public:
    explicit CDialogNetSelect(QWidget* parent = nullptr);

    std::vector<CString> m_arrNetworks;  // the adapter addresses, filled by the frame
    CString m_strSelectedNetwork;        // after IDOK: "%03d.%03d.%03d.%03d"
    CString m_strAdditionalNetwork;      // after IDOK: empty or "%03d.%03d.%03d.%03d"
    int m_nAdditional = 0;               // 1 when "Additional Network" is ticked

    // The preselected adapter: the text, or the first adapter when the text is
    // empty (or names no address).
    void SetSelectedNetwork(const CString& text);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelectNetwork();
    void OnAdditionalClicked();
};
