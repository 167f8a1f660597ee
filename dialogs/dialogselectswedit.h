// "Edit Existing AVoIP Configuration File" (dialog 1745): the System Editor
// asks where the switch configuration to edit comes from. Each of the three
// choice buttons ends the dialog with IDOK and leaves its choice in
// m_nFileChoice; Cancel leaves the choice as it was.
//
//   CDialogSelectSwEdit dlg(this);
//   dlg.m_strNetworkText = ...;            // "New From Network ..." or "Not enough Devices on the Network"
//   dlg.m_strSwitchText = ...;             // "Existing from Scanned ..." or SELECT_SW_NO_SWITCH
//   dlg.m_strLastFile = lastFile;
//   dlg.m_bCollectInfo = collect;
//   if (dlg.DoModal() == IDOK) { ... dlg.m_nFileChoice ... dlg.m_bCollectInfo ... }
#pragma once

#include "platform/qt/cdialog.h"

constexpr UINT IDD_SELECT_SW_EDIT = 1745;
constexpr int IDC_SELSW_COLLECT_SCANNED = 3030;  // choice 0
constexpr int IDC_SELSW_SWITCH_TEXT = 3031;      // hidden label
constexpr int IDC_SELSW_BROWSE = 3026;           // choice 1
constexpr int IDC_SELSW_LAST_USED = 3027;        // choice 2
constexpr int IDC_SELSW_LAST_FILE = 3039;
constexpr int IDC_SELSW_COLLECT_INFO = 1080;

// The switch text while no 4K or NX5700 switcher is the selected controller
// (button 3030 is disabled with it), and the network text without units.
inline constexpr const char16_t* SELECT_SW_NO_SWITCH = u"Scaned AVOIP Switch not Selected";
inline constexpr const char16_t* SELECT_SW_NO_UNITS = u"Not enough Devices on the Network";

class CDialogSelectSwEdit : public platform::qt::CDialog {
public:
    // What m_nFileChoice holds after IDOK.
    enum FileChoice { COLLECT_FROM_SCANNED = 0, BROWSE_FILE = 1, LAST_USED_FILE = 2, NEW_FROM_NETWORK = 3 };

    explicit CDialogSelectSwEdit(QWidget* parent = nullptr);

    CString m_strNetworkText;  // not shown
    CString m_strSwitchText;   // label 3031
    CString m_strLastFile;     // 3039
    int m_nFileChoice = COLLECT_FROM_SCANNED;
    int m_bCollectInfo = 1;    // check box 1080

    BOOL OnInitDialog() override;
    // Reads the labels into the texts, then closes with IDOK.
    void OnOK() override;
    // Texts to the labels 3031 and 3039 (`save` false) or back.
    void DoDataExchange(bool save);

    void OnCollectFromScanned();
    void OnBrowseFile();
    void OnLastUsedFile();
    void OnCollectInfoClicked();

private:
    void OnChoice(int choice);
};
